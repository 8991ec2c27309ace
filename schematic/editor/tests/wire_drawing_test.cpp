// Drawing wires and buses and rewiring them in an editing session on a copy of the example:
// each step is driven by clicks through the window's input decoding, checked in the model and
// in the nets the netlister reads from the saved file, and undone and redone.
#include "editor_session.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/commands.h"
#include "capture/editor/wire_gesture.h"
#include "capture/error_reporter.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/string_table.h"

#include <functional>
#include <random>

namespace capture {
namespace {

struct wireSession : editorSession {
    int64_t snapWas = cfg::SnapToPin.value;
    int64_t endJoinedWas = cfg::EndJoinedWire.value;
    int64_t gridWas = cfg::stayOnGrid.value;
    int64_t autoRptWas = cfg::autoRpt.value;
    int64_t autorefdesWas = cfg::autorefdes.value;

    void SetUp() override {
        editorSession::SetUp();
        cfg::SnapToPin.value = 1;
        cfg::EndJoinedWire.value = 1;
        cfg::stayOnGrid.value = 1;
        cfg::orthogonal.value = 1;
        cfg::autoRpt.value = 0;
        cfg::autorefdes.value = 1;
        errorReporter::takeLastShown();
    }
    void TearDown() override {
        cfg::SnapToPin.value = snapWas;
        cfg::EndJoinedWire.value = endJoinedWas;
        cfg::stayOnGrid.value = gridWas;
        cfg::autoRpt.value = autoRptWas;
        cfg::autorefdes.value = autorefdesWas;
        editorSession::TearDown();
    }
    schState& st() { return *act->getState(); }

    // A resistor placed at the point; its designator.
    std::string placeResistor(zpoint at) {
        host.part = "R";
        pointAt(at);
        commands.run(*act, cmd::getNewPart);
        clickAt(at);
        commands.run(*act, cmd::cancel);
        for (schitem* item : itemsOf(pg().parts))
            if (*item->getPos() == at && item->attrs)
                if (const char* refdes = item->attrs->valueOfKind(akREFDES))
                    return refdes;
        ADD_FAILURE() << "no part placed at " << at.x << "," << at.y;
        return {};
    }
    bool hasSegment(zpoint a, zpoint b, bool bus = false) { return hasSegmentBetween(pg(), a, b, bus); }
    int segmentCount() {
        int n = 0;
        for (pageItemList* list :
             {static_cast<pageItemList*>(&pg().wires), static_cast<pageItemList*>(&pg().buses)})
            for (schitem* item : itemsOf(*list))
                if (copper* c = item->getCopper())
                    n += c->liveSegmentCount();
        return n;
    }
    bool junctionDotAt(zpoint p) {
        for (schitem* j : itemsOf(pg().junctions))
            if (j->position == p)
                return true;
        return false;
    }
    std::set<std::set<std::string>> nets() {
        EXPECT_TRUE(commands.run(*act, cmd::save));
        return savedNets(file);
    }
    // The label dialog answered with the text for the segment under the point.
    void labelAt(zpoint at, const std::string& text) {
        scriptedDialogs dialogs;
        dialogs.answer([text](dialog& d) { d.setItemText(301, text); });
        act->doAction(actevent::click, at);
        commands.run(*act, cmd::labelAsk);
    }
    void undo() { commands.run(*act, cmd::undo); }
    void redo() { commands.run(*act, cmd::redo); }
};

TEST_F(wireSession, ADesignerDrawsWiresABusWithTapsAndRewiresAndTheNetlistFollowsEachStep) {
    const std::string r7 = placeResistor({600, 300});
    const std::string r8 = placeResistor({800, 400});
    const std::string r9 = placeResistor({700, 600});
    const auto placed = nets();

    // A wire from R7.2 to R8.1 with a bend: the second click lands on the pin and ends the wire.
    ASSERT_TRUE(commands.run(*act, cmd::drawWire));
    EXPECT_EQ(st().mode, actmode::wireStart);
    clickAt({640, 300});
    EXPECT_EQ(st().mode, actmode::wireDraw);
    pointAt({800, 400});
    ASSERT_TRUE(st().wire.second.has_value());
    EXPECT_EQ(st().wire.first->end, (zpoint{800, 300}))
        << "the pointer moved more in x: the bend is below the end";
    clickAt({801, 401});
    EXPECT_EQ(st().mode, actmode::wireStart) << "the wire ended on the pin; the next click starts another";
    EXPECT_TRUE(hasSegment({640, 300}, {800, 300}));
    EXPECT_TRUE(hasSegment({800, 300}, {800, 400}));
    EXPECT_TRUE(pageValid());
    const auto pinToPin = nets();
    EXPECT_EQ(pinToPin, joined(placed, r7 + ".2", r8 + ".1"));

    // A wire from R7.1 ending on the GND wire: a junction dot where it meets the wire. (The
    // save above ended the wire mode, as any command ends a gesture.)
    commands.run(*act, cmd::drawWire);
    clickAt({600, 300});
    pointAt({400, 300});
    clickAt({400, 300});
    EXPECT_EQ(st().mode, actmode::wireStart);
    EXPECT_TRUE(hasSegment({600, 300}, {400, 300}));
    EXPECT_TRUE(junctionDotAt({400, 300}));
    EXPECT_TRUE(pageValid());
    const auto onWire = nets();
    EXPECT_EQ(onWire, joined(pinToPin, r7 + ".1", "R2.2"));
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(st().mode, actmode::idle);

    // A bus, labeled D[0-1], and two taps from R8.2 and R9.1 labeled D0: the member joins them.
    commands.run(*act, cmd::drawBus);
    EXPECT_EQ(st().mode, actmode::busStart);
    clickAt({600, 500});
    pointAt({900, 500});
    doubleClickAt({900, 500});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_TRUE(hasSegment({600, 500}, {900, 500}, true));
    labelAt({750, 500}, "D[0-1]");
    commands.run(*act, cmd::drawWire);
    clickAt({840, 400});
    pointAt({840, 500});
    clickAt({840, 500});
    clickAt({700, 600});
    pointAt({700, 500});
    clickAt({700, 500});
    commands.run(*act, cmd::cancel);
    EXPECT_TRUE(hasSegment({840, 400}, {840, 500}));
    EXPECT_TRUE(hasSegment({700, 600}, {700, 500}));
    labelAt({840, 450}, "D0");
    labelAt({700, 550}, "D0");
    EXPECT_TRUE(pageValid());
    const auto tapped = nets();
    EXPECT_EQ(tapped, joined(onWire, r8 + ".2", r9 + ".1"));

    // A tap labeled with a name the bus does not carry is refused with the model's message. (The
    // tap was labeled a moment ago: a click on it selects it again.)
    labelAt({700, 580}, "X9");
    EXPECT_EQ(errorReporter::takeLastShown(), std::string(resText(itemerr::wireNotInBus)) + " X9");
    boxes.clear();
    EXPECT_EQ(nets(), tapped) << "the refused label changes nothing";

    // Rewire the bend's first leg: picked near its corner end, routed up, across and back down
    // to the kept end, where the rewire ends by itself.
    commands.run(*act, cmd::rewire);
    EXPECT_EQ(st().mode, actmode::rewireStart);
    clickAt({780, 300});
    ASSERT_EQ(st().mode, actmode::rewireDraw);
    EXPECT_EQ(st().wire.kept, (zpoint{640, 300}));
    EXPECT_EQ(st().wire.released, (zpoint{800, 300}));
    clickAt({800, 250});
    clickAt({640, 250});
    EXPECT_TRUE(hasSegment({640, 300}, {800, 300})) << "the page changes when the rewire ends";
    clickAt({640, 300});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_FALSE(hasSegment({640, 300}, {800, 300}));
    EXPECT_TRUE(hasSegment({800, 300}, {800, 250}));
    EXPECT_TRUE(hasSegment({800, 250}, {640, 250}));
    EXPECT_TRUE(hasSegment({640, 250}, {640, 300}));
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(nets(), tapped) << "a rewire that keeps both ends joined changes no net";
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0]);

    // A rewire whose route reaches another net says so; undo takes it back.
    commands.run(*act, cmd::rewire);
    clickAt({800, 390});
    EXPECT_EQ(st().wire.released, (zpoint{800, 400}));
    clickAt({840, 400});
    doubleClickAt({840, 400});
    EXPECT_EQ(st().mode, actmode::idle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("joins the nets"), std::string::npos) << boxes[0];
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(nets(), joined(tapped, r8 + ".1", r8 + ".2"));

    // Undo steps back through every edit, redo forward again.
    const std::vector<std::set<std::set<std::string>>> stages = {placed, pinToPin, onWire, tapped};
    undo();
    EXPECT_EQ(nets(), tapped);
    undo();
    EXPECT_TRUE(hasSegment({640, 300}, {800, 300}));
    EXPECT_EQ(nets(), tapped);
    for (int labels = 0; labels < 2; ++labels)
        undo();
    EXPECT_EQ(nets(), onWire) << "the taps without their labels join nothing";
    for (int steps = 0; steps < 4; ++steps) // two taps, the bus's label, the bus
        undo();
    EXPECT_FALSE(hasSegment({600, 500}, {900, 500}, true));
    EXPECT_EQ(nets(), onWire);
    undo();
    EXPECT_FALSE(junctionDotAt({400, 300}));
    EXPECT_EQ(nets(), pinToPin);
    undo();
    EXPECT_FALSE(hasSegment({800, 300}, {800, 400}));
    EXPECT_EQ(nets(), placed);
    EXPECT_TRUE(pageValid());
    for (int steps = 0; steps < 10; ++steps)
        redo();
    EXPECT_EQ(nets(), joined(tapped, r8 + ".1", r8 + ".2"));
    EXPECT_TRUE(pageValid());
}

// A part dragged off the line of a straight wire to another part's pin, in orthogonal mode: the
// wire becomes a Z (a leg moving with the pin, a jog at the midpoint, the rest where it was),
// the nets stay as they were, and Undo brings the straight wire back.
TEST_F(wireSession, AStraightWireBetweenPinsBecomesAZWhenAPartIsDraggedOffItsLine) {
    placeResistor({600, 300});
    placeResistor({800, 300});
    commands.run(*act, cmd::drawWire);
    clickAt({640, 300});
    pointAt({800, 300});
    clickAt({800, 300});
    commands.run(*act, cmd::cancel);
    ASSERT_TRUE(hasSegment({640, 300}, {800, 300}));
    const auto before = nets();
    const int segmentsBefore = segmentCount();

    click({620, 300});
    dragFromTo({620, 300}, {620, 340});
    EXPECT_TRUE(hasSegment({640, 340}, {720, 340}));
    EXPECT_TRUE(hasSegment({720, 340}, {720, 300}));
    EXPECT_TRUE(hasSegment({720, 300}, {800, 300}));
    EXPECT_EQ(segmentCount(), segmentsBefore + 2);
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(nets(), before) << "the Z joins what the straight wire joined";
    undo();
    EXPECT_TRUE(hasSegment({640, 300}, {800, 300}));
    EXPECT_EQ(segmentCount(), segmentsBefore);
    EXPECT_TRUE(pageValid());
    redo();
    EXPECT_TRUE(hasSegment({720, 340}, {720, 300}));
    EXPECT_TRUE(pageValid());
}

// A piece of a labeled bus copied alone carries the bus's name: the pasted bus is labeled
// D[0-1] as its source is, and the source keeps its label on the piece that showed it.
TEST_F(wireSession, ACopiedPieceOfALabeledBusKeepsTheBusesName) {
    commands.run(*act, cmd::drawBus);
    clickAt({600, 500});
    pointAt({900, 500});
    clickAt({900, 500});
    pointAt({900, 700});
    doubleClickAt({900, 700});
    ASSERT_TRUE(hasSegment({600, 500}, {900, 500}, true));
    ASSERT_TRUE(hasSegment({900, 500}, {900, 700}, true));
    labelAt({750, 500}, "D[0-1]");
    act->deselectAll();
    const auto labels = [&] {
        std::vector<std::string> out;
        for (schitem* item : itemsOf(pg().buses))
            if (copper* c = item->getCopper())
                out.push_back(c->labelValue() ? c->labelValue() : "");
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(labels(), std::vector<std::string>{"D[0-1]"});

    click({900, 600});
    ASSERT_TRUE(commands.run(*act, cmd::copy));
    act->deselectAll();
    commands.run(*act, cmd::paste);
    pointAt({1300, 600});
    click({1300, 600});
    commands.run(*act, cmd::cancel);
    EXPECT_EQ(labels(), (std::vector<std::string>{"D[0-1]", "D[0-1]"}));
    for (schitem* item : itemsOf(pg().buses))
        for (segment* s : item->getCopper()->liveSegments())
            if (s->position.x < 1000) {
                EXPECT_EQ(s->getBusName(), nullptr) << "the source takes its lent name back";
            }
    EXPECT_TRUE(pageValid());
}

// A piece of a labeled bus dragged off it, rubber-banding off, takes the bus's name along.
TEST_F(wireSession, ADraggedPieceOfALabeledBusKeepsTheBusesName) {
    cfg::rubberband.value = 0;
    commands.run(*act, cmd::drawBus);
    clickAt({600, 500});
    pointAt({900, 500});
    clickAt({900, 500});
    pointAt({900, 700});
    doubleClickAt({900, 700});
    labelAt({750, 500}, "D[0-1]");
    act->deselectAll();
    click({900, 600});
    dragFromTo({900, 600}, {1200, 600});
    std::vector<std::string> out;
    for (schitem* item : itemsOf(pg().buses))
        if (copper* c = item->getCopper())
            out.push_back(c->labelValue() ? c->labelValue() : "");
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{"D[0-1]", "D[0-1]"}));
    EXPECT_TRUE(pageValid());
}

// A wire from R1.2 to a free end with R2.1 inside it, joined there (a file written elsewhere:
// the editor's own tools cut a wire at the pins put down on it). Dragging R2, straight and in
// any-angle mode, keeps R2.1 on the wire's net: both sides of the wire follow the pin. Undo
// puts the straight wire back.
struct pinInsideSession : wireSession {
    void SetUp() override {
        writePinInsideWireDesign(file);
        wireSession::SetUp();
    }
};

TEST_F(pinInsideSession, APinInsideAWireTakesTheWireAlongWhenItsPartIsDragged) {
    ASSERT_TRUE(hasSegment({600, 300}, {600, 500}));
    const auto before = nets();
    ASSERT_TRUE(before.count({"R1.2", "R2.1"})) << "the pin inside the wire is on its net";
    for (const int orthogonal : {1, 0}) {
        SCOPED_TRACE(orthogonal ? "orthogonal" : "any angle");
        cfg::orthogonal.value = orthogonal;
        click({620, 400});
        dragFromTo({620, 400}, {700, 430});
        EXPECT_TRUE(pageValid());
        EXPECT_FALSE(hasSegment({600, 300}, {600, 500}));
        EXPECT_EQ(nets(), before) << "R2.1 stays on the wire's net";
        undo();
        EXPECT_TRUE(hasSegment({600, 300}, {600, 500}));
        EXPECT_EQ(nets(), before);
        EXPECT_TRUE(pageValid());
        commands.run(*act, cmd::cancel);
    }
}

struct cornerCase {
    const char* what;
    rubberLeg first;
    zpoint previous;
    zpoint point;
    zpoint track; // trackCorner
    zpoint click; // clickCorner
};

TEST(wireCorners, ALegKeepsItsDirectionAndAFreshOneFollowsThePointer) {
    const cornerCase cases[] = {
        {"fresh leg, pointer moved more in x", {{0, 0}, {0, 0}}, {0, 0}, {30, 10}, {30, 0}, {30, 0}},
        {"fresh leg, pointer moved more in y", {{0, 0}, {0, 0}}, {0, 0}, {10, 30}, {0, 30}, {0, 30}},
        {"fresh leg, equal moves go across first", {{0, 0}, {0, 0}}, {0, 0}, {20, 20}, {20, 0}, {20, 0}},
        {"a horizontal leg keeps y", {{0, 0}, {30, 0}}, {30, 10}, {40, 90}, {40, 0}, {40, 0}},
        {"a vertical leg keeps x", {{0, 0}, {0, 30}}, {10, 30}, {90, 40}, {0, 40}, {0, 40}},
        {"a click straight below a fresh leg's start is one segment",
         {{0, 0}, {0, 0}},
         {100, 60},
         {0, 60},
         {0, 0},
         {0, 60}},
        {"a click beside it too", {{5, 5}, {5, 5}}, {80, 50}, {80, 5}, {5, 5}, {80, 5}},
    };
    for (const cornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trackCorner(c.first, c.previous, c.point), c.track);
        EXPECT_EQ(clickCorner(c.first, c.previous, c.point), c.click);
    }
}

// Bad input in the wire gestures: each case from the same page, undone afterwards.
struct badWireCase {
    const char* what;
    std::function<void(wireSession&)> steps;
    int newSegments;     // live segments more than before
    const char* message; // the box shown (its start), or null for none
    int mode;            // the mode after the steps
};

TEST_F(wireSession, BadInputCommitsNothingOrSaysWhatItJoined) {
    const auto labeledBus = [](wireSession& t) {
        // A bus D[0-1] and a wire labeled CLK beside it.
        t.commands.run(*t.act, cmd::drawBus);
        t.clickAt({600, 800});
        t.doubleClickAt({800, 800});
        t.labelAt({700, 800}, "D[0-1]");
        t.commands.run(*t.act, cmd::drawWire);
        t.clickAt({700, 700});
        t.doubleClickAt({750, 700});
        t.labelAt({720, 700}, "CLK");
        t.boxes.clear();
        t.commands.run(*t.act, cmd::drawWire);
    };
    const badWireCase cases[] = {
        {"a second click on the start commits nothing",
         [](wireSession& t) {
             t.clickAt({600, 700});
             t.clickAt({600, 700});
         },
         0, nullptr, actmode::wireDraw},
        {"a click off the page is refused and the wire goes on",
         [](wireSession& t) {
             t.clickAt({1450, 700});
             t.pointAt({1600, 700});
             t.clickAt({1600, 700});
         },
         0, "Wire not drawn", actmode::wireDraw},
        {"a wire cannot start off the page",
         [](wireSession& t) {
             t.clickAt({1550, 700});
         },
         0, "Wire not drawn", actmode::wireStart},
        {"a leg run back onto its own wire ends there and adds no second segment",
         [](wireSession& t) {
             t.clickAt({600, 700});
             t.clickAt({700, 700});
             t.clickAt({650, 700});
         },
         1, nullptr, actmode::wireStart},
        {"a labeled wire extended onto a bus not carrying its name says so, kept for undo",
         [&](wireSession& t) {
             labeledBus(t);
             t.clickAt({750, 700});
             t.pointAt({750, 800});
             t.clickAt({750, 800});
         },
         // the bus (split where the tap meets it), the CLK wire and the new leg
         4, "Wire not in bus's list of signals CLK", actmode::wireStart},
    };
    // The page's lines in any order: a page written anew lists its items in another order than
    // the file it was read from.
    const auto pageLines = [&] {
        EXPECT_TRUE(commands.run(*act, cmd::save));
        std::multiset<std::string> lines;
        std::istringstream in(firstPageText(readText(file)));
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    };
    const auto baseline = pageLines();
    const int32_t baseLevel = pg().undoLevel;
    const int baseSegments = segmentCount();
    for (const badWireCase& c : cases) {
        SCOPED_TRACE(c.what);
        commands.run(*act, cmd::drawWire);
        boxes.clear();
        c.steps(*this);
        EXPECT_EQ(segmentCount() - baseSegments, c.newSegments);
        if (c.message) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back().rfind(c.message, 0), 0u) << boxes.back();
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
        }
        EXPECT_EQ(st().mode, c.mode);
        EXPECT_TRUE(pageValid());
        commands.run(*act, cmd::cancel);
        while (pg().undoLevel > baseLevel)
            undo();
        EXPECT_EQ(pageLines(), baseline) << "undo leaves the page as it was";
    }
}

TEST_F(wireSession, RepeatPutsTheLastWireDownAgainAndF5BendsTheLegs) {
    // A wire of two legs, then Repeat with auto-repeat puts it down twice more, 10 lower each.
    commands.run(*act, cmd::drawWire);
    clickAt({600, 700});
    pointAt({700, 750});
    clickAt({700, 750});
    doubleClickAt({700, 750});
    EXPECT_TRUE(hasSegment({600, 700}, {700, 700}));
    EXPECT_TRUE(hasSegment({700, 700}, {700, 750}));
    cfg::autoRpt.value = 1;
    const int64_t dx = cfg::autoRptX.value, dy = cfg::autoRptY.value;
    cfg::autoRptX.value = 0;
    cfg::autoRptY.value = 100;
    commands.run(*act, cmd::repeat);
    commands.run(*act, cmd::repeat);
    cfg::autoRptX.value = dx;
    cfg::autoRptY.value = dy;
    for (int32_t y : {800, 900}) {
        EXPECT_TRUE(hasSegment({600, y}, {700, y})) << y;
        EXPECT_TRUE(hasSegment({700, y}, {700, y + 50})) << y;
    }
    EXPECT_EQ(st().selection.items.size(), 2u) << "the last copies are selected";
    undo();
    EXPECT_FALSE(hasSegment({600, 900}, {700, 900})) << "each repeat is one edit";
    EXPECT_TRUE(hasSegment({600, 800}, {700, 800}));
    EXPECT_TRUE(pageValid());

    // Any angle: one rubber leg straight to the pointer; F5 bends it at once, Shift+F5 straightens.
    cfg::orthogonal.value = 0;
    commands.run(*act, cmd::drawWire);
    clickAt({900, 700});
    pointAt({1000, 760});
    EXPECT_FALSE(st().wire.second.has_value());
    EXPECT_EQ(st().wire.first->end, (zpoint{1000, 760}));
    act->onKeyDown(vkey::f5);
    ASSERT_TRUE(st().wire.second.has_value());
    EXPECT_EQ(st().wire.first->end, (zpoint{900, 760}));
    EXPECT_EQ(st().wire.second->end, (zpoint{1000, 760}));
    st().keyFlags = keyflag::shift;
    act->onKeyDown(vkey::f5);
    st().keyFlags = 0;
    EXPECT_FALSE(st().wire.second.has_value());
    EXPECT_EQ(st().wire.first->end, (zpoint{1000, 760}));
    doubleClickAt({1000, 760});
    EXPECT_TRUE(hasSegment({900, 700}, {1000, 760})) << "any angle keeps the slanted segment";
    EXPECT_TRUE(pageValid());
}

// Random wiring on a generated page: resistors at random places, then wires and buses drawn
// between pins, onto other wires and into empty space, rewired, deleted, undone and redone. After
// every step the page checks itself; every few steps the saved page's nets, buses and taps are
// compared by an outside script with those its geometry gives (networkx); at the end the file
// read back and written anew has the same lines. Each step is written down ("wire ortho 250,620
// to 310,410"), so that a failure names the steps that led to it.
struct randomWiring {
    wireSession& t;
    std::mt19937 rng;
    std::vector<zpoint> pins;
    std::string step;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool chance(int percent) { return pick(100) < percent; }
    zpoint gridPoint() { return {10 * (5 + pick(135)), 10 * (5 + pick(85))}; }
    static std::string text(const zpoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    std::vector<std::pair<zpoint, zpoint>> segments() {
        std::vector<std::pair<zpoint, zpoint>> out;
        for (pageItemList* list :
             {static_cast<pageItemList*>(&t.pg().wires), static_cast<pageItemList*>(&t.pg().buses)})
            for (schitem* item : t.itemsOf(*list))
                if (copper* c = item->getCopper())
                    for (segment* s : c->liveSegments())
                        out.emplace_back(s->startPoint(), s->endPoint());
        return out;
    }
    std::pair<zpoint, zpoint> anySegment(const std::vector<std::pair<zpoint, zpoint>>& segs) {
        return segs[static_cast<size_t>(pick(static_cast<int>(segs.size())))];
    }
    // A pin, a point on a segment (on the grid when the segment allows), or any grid point.
    zpoint target() {
        const int kind = pick(10);
        if (kind < 5 && !pins.empty())
            return pins[static_cast<size_t>(pick(static_cast<int>(pins.size())))];
        const auto segs = segments();
        if (kind < 7 && !segs.empty()) {
            const auto [a, b] = anySegment(segs);
            if (a.x != b.x && a.y != b.y)
                return a;
            const int32_t lo = a.x == b.x ? std::min(a.y, b.y) : std::min(a.x, b.x);
            const int32_t hi = a.x == b.x ? std::max(a.y, b.y) : std::max(a.x, b.x);
            const int32_t v = lo + 10 * pick((hi - lo) / 10 + 1);
            return a.x == b.x ? zpoint{a.x, v} : zpoint{v, a.y};
        }
        return gridPoint();
    }
    void draw(bool bus) {
        cfg::orthogonal.value = chance(70) ? 1 : 0;
        t.commands.run(*t.act, bus ? cmd::drawBus : cmd::drawWire);
        const int start = bus ? actmode::busStart : actmode::wireStart;
        const zpoint first = target();
        step =
            std::string(bus ? "bus" : "wire") + (cfg::orthogonal.value ? " ortho " : " any ") + text(first);
        t.clickAt(first);
        for (int clicks = 1 + pick(3); clicks > 0 && t.st().mode != start; --clicks) {
            const zpoint p = target();
            const bool twice = clicks == 1 && chance(50);
            step += (twice ? " dbl " : " to ") + text(p);
            t.pointAt(p);
            if (twice)
                t.doubleClickAt(p);
            else
                t.clickAt(p);
        }
        t.commands.run(*t.act, cmd::cancel);
    }
    void rewire() {
        const auto segs = segments();
        if (segs.empty())
            return;
        const auto [a, b] = anySegment(segs);
        if (!(a.x == b.x || a.y == b.y) || std::abs(a.x - b.x) + std::abs(a.y - b.y) < 40)
            return;
        cfg::orthogonal.value = chance(70) ? 1 : 0;
        t.commands.run(*t.act, cmd::rewire);
        // Inside the segment near its end point: that end is released, the start kept.
        const zpoint near{b.x - (b.x - a.x) / 4, b.y - (b.y - a.y) / 4};
        step = std::string("rewire") + (cfg::orthogonal.value ? " ortho " : " any ") + text(near);
        t.clickAt(near);
        for (int clicks = 1 + pick(2); clicks > 0 && t.st().mode == actmode::rewireDraw; --clicks) {
            const zpoint g = gridPoint();
            step += " to " + text(g);
            t.clickAt(g);
        }
        if (t.st().mode == actmode::rewireDraw) {
            const bool toKept = chance(50);
            step += toKept ? " to the kept end" : " double-click";
            if (toKept)
                t.clickAt(t.st().wire.kept);
            else
                t.doubleClickAt(t.st().wire.routeEnd());
        }
        t.commands.run(*t.act, cmd::cancel);
    }
    void removeOne() {
        const auto segs = segments();
        if (segs.empty())
            return;
        const auto [a, b] = anySegment(segs);
        const zpoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        step = "delete at " + text(middle);
        t.act->doAction(actevent::click, middle);
        t.commands.run(*t.act, cmd::del);
    }
    // Where the resistors stand now (unrotated: pins at the position and 40 to its right).
    std::vector<zpoint> resistors() {
        std::vector<zpoint> out;
        for (schitem* item : t.itemsOf(t.pg().parts))
            if (auto* part = dynamic_cast<epart*>(item); part && part->pinCount() == 2)
                out.push_back(part->position);
        return out;
    }
    // A resistor dragged by its body with the rubber band on (orthogonal mostly): whatever it
    // was joined to stays joined. Answers false when it could not be checked (nothing dragged).
    bool dragPart() {
        const std::vector<zpoint> parts = resistors();
        if (parts.empty())
            return false;
        cfg::orthogonal.value = chance(80) ? 1 : 0;
        const zpoint at = parts[static_cast<size_t>(pick(static_cast<int>(parts.size())))];
        const zpoint grab{at.x + 20, at.y};
        const zpoint to{grab.x + 10 * (pick(13) - 6), grab.y + 10 * (pick(13) - 6)};
        step = std::string("drag") + (cfg::orthogonal.value ? " ortho " : " any ") + text(grab) + " to " +
               text(to);
        t.commands.run(*t.act, cmd::cancel);
        t.click(grab);
        // A wire drawn across the body is picked before the part: no part drag then.
        const auto& picked = t.st().selection.items;
        if (picked.size() != 1 || !dynamic_cast<epart*>(picked[0])) {
            t.commands.run(*t.act, cmd::cancel);
            return false;
        }
        t.dragFromTo(grab, to);
        t.commands.run(*t.act, cmd::cancel);
        pins.clear();
        for (const zpoint& p : resistors()) {
            pins.push_back(p);
            pins.push_back({p.x + 40, p.y});
        }
        return true;
    }
    void next() {
        const int what = pick(100);
        step.clear();
        if (what < 55)
            draw(false);
        else if (what < 65)
            draw(true);
        else if (what < 80)
            rewire();
        else if (what < 90)
            removeOne();
        else if (what < 96) {
            step = "undo";
            t.undo();
        } else {
            step = "redo";
            t.redo();
        }
    }
};

TEST_F(wireSession, RandomWiringKeepsThePageConnectedAsItsGeometrySays) {
    TSN_REQUIRE_PYTHON("networkx");
    const std::string script =
        (tsn::test::projectDir() / "schematic/editor/tests/wire_connectivity.py").string();
    const auto checkSaved = [&](const std::string& when) {
        ASSERT_TRUE(commands.run(*act, cmd::save));
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(), script, file.string(), "1", "R=0,0;40,0"});
        EXPECT_EQ(r.exitCode, 0) << when << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("ok ", 0), 0u) << r.output;
    };
    // Each seed once found a fault: Delete refused on wires that split as their segments went;
    // a bus ending on an older wire; a dot left by a stale selected state; a dot between two
    // pieces of a straight run; a junction naming an undone wire (a crash in the next rewire).
    for (const unsigned seed : {11u, 29u, 5u, 109u, 43u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A generated page: the example's page emptied, resistors placed at random.
        boxes.clear();
        commands.run(*act, cmd::selectAll);
        commands.run(*act, cmd::del);
        randomWiring r{*this, std::mt19937(seed), {}, {}};
        ASSERT_TRUE(r.segments().empty()) << (boxes.empty() ? "" : boxes[0]);
        std::string steps = "resistors at";
        for (int i = 0; i < 6; ++i) {
            const zpoint at = r.gridPoint();
            placeResistor(at);
            r.pins.push_back(at);
            r.pins.push_back({at.x + 40, at.y});
            steps += " " + randomWiring::text(at);
        }
        for (int i = 0; i < 45; ++i) {
            r.next();
            steps += "\n" + r.step;
            for (pageItemList* list :
                 {static_cast<pageItemList*>(&pg().wires), static_cast<pageItemList*>(&pg().buses)})
                for (schitem* item : itemsOf(*list)) {
                    copper* c = item->getCopper();
                    for (segment* s : c ? c->liveSegments() : std::vector<segment*>{}) {
                        ASSERT_EQ(s->getCopper(), c) << "a segment names another wire than holds it\n"
                                                     << steps;
                    }
                }
            ASSERT_TRUE(pageValid()) << steps;
            if (i % 8 == 7)
                checkSaved(steps);
            if (HasFailure())
                return;
        }
        checkSaved(steps);
    }
    // Read back and written anew, the last page has the same lines.
    const auto lines = [](const std::string& text) {
        std::multiset<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.insert(line);
        return out;
    };
    const std::string saved = firstPageText(readText(file));
    doc.OnCloseDocument();
    CVschedDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(file.string()));
    page* again = nullptr;
    ASSERT_EQ(reread.getSchematic()->loadPage(1, &again, 0), 0);
    again->markModified(1);
    ASSERT_EQ(reread.save(), 0);
    EXPECT_EQ(lines(firstPageText(readText(file))), lines(saved));
}

// Resistors dragged at random among random wires: after every drag the nets that were joined
// stay joined (the rubber band never tears a connection; a Z wire joins what its straight wire
// joined), and the saved file's connectivity agrees with its geometry as networkx computes it.
TEST_F(wireSession, RandomPartDragsKeepEveryConnection) {
    TSN_REQUIRE_PYTHON("networkx");
    const std::string script =
        (tsn::test::projectDir() / "schematic/editor/tests/wire_connectivity.py").string();
    cfg::rubberband.value = 1;
    for (const unsigned seed : {3u, 17u, 71u, 90u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        commands.run(*act, cmd::selectAll);
        commands.run(*act, cmd::del);
        randomWiring r{*this, std::mt19937(seed), {}, {}};
        std::string steps = "resistors at";
        // In pairs on one row, so that straight wires run from pin to pin.
        for (int i = 0; i < 8; ++i) {
            zpoint at = r.gridPoint();
            if (i % 2)
                at = {std::min(r.pins.back().x + 40 + 10 * r.pick(20), 1300), r.pins.back().y};
            placeResistor(at);
            r.pins.push_back(at);
            r.pins.push_back({at.x + 40, at.y});
            steps += " " + randomWiring::text(at);
        }
        for (size_t i = 1; i < r.pins.size(); i += 4) {
            commands.run(*act, cmd::drawWire);
            clickAt(r.pins[i]);
            pointAt(r.pins[i + 1]);
            clickAt(r.pins[i + 1]);
            commands.run(*act, cmd::cancel);
        }
        for (int i = 0; i < 8; ++i) {
            r.draw(false);
            steps += "\n" + r.step;
        }
        for (int i = 0; i < 10; ++i) {
            const auto before = nets();
            if (!r.dragPart())
                continue;
            steps += "\n" + r.step;
            ASSERT_TRUE(pageValid()) << steps;
            const auto after = nets();
            for (const auto& net : before) {
                const bool kept =
                    std::any_of(after.begin(), after.end(), [&](const std::set<std::string>& a) {
                        return std::includes(a.begin(), a.end(), net.begin(), net.end());
                    });
                std::string lost;
                for (const auto& pin : net)
                    lost += pin + " ";
                for (const auto& a : after)
                    for (const auto& pin : net)
                        if (a.count(pin)) {
                            lost += "| now with:";
                            for (const auto& q : a)
                                lost += " " + q;
                        }
                for (schitem* item : itemsOf(pg().parts))
                    lost += "\n part " + std::string(item->attrs->valueOfKind(akREFDES)) + " at " +
                            randomWiring::text(item->position);
                std::string segs;
                for (const auto& [a, b] : r.segments())
                    segs += randomWiring::text(a) + "-" + randomWiring::text(b) + " ";
                EXPECT_TRUE(kept) << "a net came apart: " << lost << "\n"
                                  << steps << "\nsegments now: " << segs;
            }
            const auto check =
                tsn::test::runTool({tsn::test::pythonProgram(), script, file.string(), "1", "R=0,0;40,0"});
            EXPECT_EQ(check.exitCode, 0) << steps << "\n" << check.output;
            if (HasFailure())
                return;
        }
    }
}

// Faults the random wiring found, each as the designer's steps that showed it; the page checks
// itself after every step.
TEST_F(wireSession, StepsThatOnceLeftThePageUnsoundKeepItSound) {
    commands.run(*act, cmd::selectAll);
    commands.run(*act, cmd::del);
    placeResistor({310, 410});
    // A wire to R.1, rewired from its corner round to the left and down, then a wire drawn back
    // along the rewired run through both pins: the merge left a dot between two pieces of the
    // straight run (a wire's own junctions were not settled as a bus's are).
    commands.run(*act, cmd::drawWire);
    clickAt({250, 620});
    pointAt({310, 410});
    clickAt({310, 410});
    commands.run(*act, cmd::cancel);
    ASSERT_TRUE(pageValid());
    commands.run(*act, cmd::rewire);
    clickAt({250, 462});
    clickAt({80, 400});
    clickAt({360, 680});
    doubleClickAt(st().wire.routeEnd());
    ASSERT_TRUE(pageValid());
    commands.run(*act, cmd::drawWire);
    clickAt({220, 410});
    pointAt({750, 470});
    clickAt({750, 470});
    commands.run(*act, cmd::cancel);
    EXPECT_TRUE(pageValid());
}

} // namespace
} // namespace capture

// Drawing wires and buses and rewiring them in an editing session on a copy of the example:
// each step is driven by clicks through the window's input decoding, checked in the model and
// in the nets the netlister reads from the saved file, and undone and redone.
#include "editor_session.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/editor/wire_gesture.h"
#include "capture/error_reporter.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/string_table.h"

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
        commands.run(*act, editcmd::getNewPart);
        clickAt(at);
        commands.run(*act, editcmd::cancel);
        for (schitem* item : itemsOf(pg().parts))
            if (*item->getPos() == at && item->attrs)
                if (const char* refdes = item->attrs->valueOfKind(akREFDES))
                    return refdes;
        ADD_FAILURE() << "no part placed at " << at.x << "," << at.y;
        return {};
    }
    // The live wire (or bus) segment from a to b, in either direction.
    bool hasSegment(zpoint a, zpoint b, bool bus = false) {
        for (schitem* item : itemsOf(bus ? static_cast<pageItemList&>(pg().buses) : pg().wires))
            if (copper* c = item->getCopper())
                for (segment* s : c->liveSegments())
                    if ((s->startPoint() == a && s->endPoint() == b) ||
                        (s->startPoint() == b && s->endPoint() == a))
                        return true;
        return false;
    }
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
        EXPECT_TRUE(commands.run(*act, editcmd::save));
        return savedNets(file);
    }
    // The label dialog answered with the text for the segment under the point.
    void labelAt(zpoint at, const std::string& text) {
        scriptedDialogs dialogs;
        dialogs.answer([text](dialog& d) { d.setItemText(301, text); });
        act->doAction(actevent::click, at);
        commands.run(*act, editcmd::labelAsk);
    }
    void undo() { commands.run(*act, editcmd::undo); }
    void redo() { commands.run(*act, editcmd::redo); }
};

// The nets with the pins of `a` and `b` in one.
std::set<std::set<std::string>> joined(std::set<std::set<std::string>> nets, const std::string& a,
                                       const std::string& b) {
    std::set<std::string> merged{a, b};
    for (auto it = nets.begin(); it != nets.end();) {
        if (it->count(a) || it->count(b)) {
            merged.insert(it->begin(), it->end());
            it = nets.erase(it);
        } else {
            ++it;
        }
    }
    nets.insert(merged);
    return nets;
}

TEST_F(wireSession, ADesignerDrawsWiresABusWithTapsAndRewiresAndTheNetlistFollowsEachStep) {
    const std::string r7 = placeResistor({600, 300});
    const std::string r8 = placeResistor({800, 400});
    const std::string r9 = placeResistor({700, 600});
    const auto placed = nets();

    // A wire from R7.2 to R8.1 with a bend: the second click lands on the pin and ends the wire.
    ASSERT_TRUE(commands.run(*act, editcmd::drawWire));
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
    commands.run(*act, editcmd::drawWire);
    clickAt({600, 300});
    pointAt({400, 300});
    clickAt({400, 300});
    EXPECT_EQ(st().mode, actmode::wireStart);
    EXPECT_TRUE(hasSegment({600, 300}, {400, 300}));
    EXPECT_TRUE(junctionDotAt({400, 300}));
    EXPECT_TRUE(pageValid());
    const auto onWire = nets();
    EXPECT_EQ(onWire, joined(pinToPin, r7 + ".1", "R2.2"));
    commands.run(*act, editcmd::cancel);
    EXPECT_EQ(st().mode, actmode::idle);

    // A bus, labeled D[0-1], and two taps from R8.2 and R9.1 labeled D0: the member joins them.
    commands.run(*act, editcmd::drawBus);
    EXPECT_EQ(st().mode, actmode::busStart);
    clickAt({600, 500});
    pointAt({900, 500});
    doubleClickAt({900, 500});
    EXPECT_EQ(st().mode, actmode::idle);
    EXPECT_TRUE(hasSegment({600, 500}, {900, 500}, true));
    labelAt({750, 500}, "D[0-1]");
    commands.run(*act, editcmd::drawWire);
    clickAt({840, 400});
    pointAt({840, 500});
    clickAt({840, 500});
    clickAt({700, 600});
    pointAt({700, 500});
    clickAt({700, 500});
    commands.run(*act, editcmd::cancel);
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
    commands.run(*act, editcmd::rewire);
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
    commands.run(*act, editcmd::rewire);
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

} // namespace
} // namespace capture

// Pad editing with the pin tool on a placed part: the pin names renumbered, where a new pad
// goes, and the held pad turned, deleted and added to on the flow's board, each one undo step.
#include "place_session.h"

#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/zoom.h"
#include "pcb/placement/interactive/footprint_pads.h"
#include "pcb/placement/interactive/pad_edit.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/preferences.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

namespace placetest {
namespace {

std::vector<uint8_t> footprintRecord(const std::vector<std::pair<std::string, std::array<int32_t, 2>>>& pads) {
    std::vector<uint8_t> fp(size_t{SymRec::bufferSize});
    setField(fp.data(), SymRec::padCount, int16_t(pads.size()));
    for (size_t i = 0; i < pads.size(); ++i) {
        uint8_t* p = element(fp.data(), SymRec::pads, int(i));
        setField(p, SymPad::pinName, int32_t(NameCreate(pads[i].first.c_str())));
        setField(p, SymPad::x, pads[i].second[0]);
        setField(p, SymPad::y, pads[i].second[1]);
    }
    return fp;
}

std::vector<std::string> namesOf(const std::vector<uint8_t>& fp) {
    std::vector<std::string> out;
    for (int i = 0; i < getField(fp.data(), SymRec::padCount); ++i)
        out.push_back(NameStr(getField(element(fp.data(), SymRec::pads, i), SymPad::pinName)));
    return out;
}

class PadEdit : public PlaceSession {
protected:
    void TearDown() override {
        pcb::preferences().ALLOW_COMP_EDITS = 0;
        PlaceSession::TearDown();
    }
    int16_t footprintOf(int32_t comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        return getField(c, CompRec::footprint);
    }
    // The pin tool holding (comp, pin).
    void hold(int32_t comp, int pin) {
        host->command(pcb::tool::Component2);
        uint8_t c[CompRec::size], p[SymPad::size];
        CompGet(comp, c);
        SymGetPad(c, pin, p);
        host->window().snapX = getField(p, SymPad::x), host->window().snapY = getField(p, SymPad::y);
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
        ASSERT_EQ(pcb::place::pickedPin().pin, pin);
    }
    std::set<std::pair<int, int>> endsOf(int32_t comp) {
        std::set<std::pair<int, int>> out;
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
            ConnGet(id, c.data());
            for (const auto& [cf, pf] : {std::pair{ConnRec::fromComp, ConnRec::fromPin}, std::pair{ConnRec::toComp, ConnRec::toPin}})
                if (getField(c.data(), cf) == comp)
                    out.insert({getField(c.data(), ConnRec::net), getField(c.data(), pf)});
        }
        return out;
    }
};

TEST_F(PadEdit, NumericNamesFollowThePadNumbersLetteredOnesStay) {
    openFlow();
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"1", "2", "4"}, {"1", "2", "3"}},
        {{"A1", "A2", "7"}, {"A1", "A2", "7"}},
        {{"1", "X", "5"}, {"1", "X", "3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::array<int32_t, 2>>> pads;
        for (const auto& n : c.in)
            pads.push_back({n, {0, 0}});
        auto fp = footprintRecord(pads);
        pcb::place::renumberPinNames(fp.data());
        EXPECT_EQ(namesOf(fp), c.out);
    }
}

TEST_F(PadEdit, ANewPadContinuesAShortStepElseGoesToThePointer) {
    openFlow();
    const std::array<int32_t, 2> pointer{777, 888};
    const struct {
        std::vector<std::array<int32_t, 2>> pads;
        std::array<int32_t, 2> want;
    } cases[] = {
        {{{0, 0}, {100, 0}}, {200, 0}},
        {{{0, 0}, {300, 0}}, pointer},      // a step beyond twice the grid
        {{{0, 0}, {0, -200}}, {0, -400}},   // along y, downwards
        {{{0, 0}, {100, 100}}, pointer},    // not along x or y
        {{{50, 50}}, {150, 50}},            // one pad: a grid step in x
        {{}, pointer},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::array<int32_t, 2>>> pads;
        for (const auto& p : c.pads)
            pads.push_back({"1", p});
        const auto fp = footprintRecord(pads);
        EXPECT_EQ(pcb::place::nextPadPosition(fp.data(), 100, 100, pointer), c.want) << c.pads.size();
    }
}

TEST_F(PadEdit, ADoubleClickTakesATurnedPartsPadToThePointerAndItsConnectionsFollowTheDrop) {
    openFlow();
    pcb::preferences().ALLOW_COMP_EDITS = 1;
    const int32_t r1 = comp("R1");
    // On the board, turned a quarter.
    pickAndMove(r1, boardX(700), boardY(1150));
    host->command(30224);
    host->command(pcb::cmd::Pick);
    ASSERT_NE(placedOf(r1).rotation, 0);
    const int16_t fp = footprintOf(r1);
    const auto boardPad = [&](int pin) {
        uint8_t c[CompRec::size], p[SymPad::size];
        CompGet(r1, c);
        SymGetPad(c, pin, p);
        return std::pair(getField(p, SymPad::x), getField(p, SymPad::y));
    };
    // The board place of every connection end on R1's pin 1.
    const auto endsAtPin1 = [&] {
        std::set<std::pair<int32_t, int32_t>> out;
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
            ConnGet(id, c.data());
            const int n = getField(c.data(), ConnRec::cornerCount);
            if (getField(c.data(), ConnRec::fromComp) == r1 && getField(c.data(), ConnRec::fromPin) == 1)
                out.insert({getField(element(c.data(), ConnRec::corners, 0), ConnCorner::x),
                            getField(element(c.data(), ConnRec::corners, 0), ConnCorner::y)});
            if (getField(c.data(), ConnRec::toComp) == r1 && getField(c.data(), ConnRec::toPin) == 1)
                out.insert({getField(element(c.data(), ConnRec::corners, n - 1), ConnCorner::x),
                            getField(element(c.data(), ConnRec::corners, n - 1), ConnCorner::y)});
        }
        return out;
    };
    const auto was1 = boardPad(1), was2 = boardPad(2);
    ASSERT_EQ(endsAtPin1(), (std::set{was1}));
    // An outline R1 owns, linked to pad 1 (in the part's frame, as the footprint's pads are).
    const auto framePad1 = [&] {
        std::vector<uint8_t> f(size_t{SymRec::bufferSize});
        SymGet(footprintOf(r1), f.data());
        const uint8_t* p = element(f.data(), SymRec::pads, 0);
        return std::pair(getField(p, SymPad::x), getField(p, SymPad::y));
    };
    const int32_t linked = [&] {
        const auto [px, py] = framePad1();
        return ownedOutline(r1, {px - 50, px + 50, px + 50, px - 50}, {py - 50, py - 50, py + 50, py + 50}, int16_t(-1));
    }();
    // Corner 0 of the linked outline about pad 1, in the part's frame.
    const auto linkedOffset = [&] {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        ObsGet(linked, o.data());
        const auto [px, py] = framePad1();
        return std::pair(getField(element(o.data(), ObsRec::corners, 0), ObsCorner::x) - px,
                         getField(element(o.data(), ObsRec::corners, 0), ObsCorner::y) - py);
    };
    const auto offset = linkedOffset();
    std::vector<uint8_t> outline(size_t{ObsRec::bufferSize});
    ObsGet(linked, outline.data());
    const int32_t outlineX = getField(element(outline.data(), ObsRec::corners, 0), ObsCorner::x);
    hold(r1, 1);
    ASSERT_EQ(host->command(30038), 1);
    ASSERT_TRUE(pcb::place::padTakenForEdit()) << host->lastMessage();
    // Onto pad 2: the question; No keeps the pad held.
    host->window().snapX = was2.first, host->window().snapY = was2.second;
    host->command(pcb::cmd::PointerMoved);
    host->answers = {0};
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(said("touch")) << host->lastMessage();
    EXPECT_TRUE(pcb::place::padTakenForEdit());
    EXPECT_EQ(boardPad(1), was1);
    // Well away: dropped where the pointer is, in board places, through the part's quarter turn.
    const int32_t away = 60 * pcb::edit::header().placeGrid[0];
    host->window().snapX = was1.first + away, host->window().snapY = was1.second;
    host->command(pcb::cmd::PointerMoved);
    const pcb::edit::Point to = pcb::edit::pointerSnapped();
    host->answers = {};
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0) << host->lastMessage();
    EXPECT_FALSE(pcb::place::padTakenForEdit());
    EXPECT_EQ(boardPad(1), std::pair(to.x, to.y));
    EXPECT_EQ(boardPad(2), was2);
    EXPECT_EQ(SymPads(fp), 2);
    EXPECT_EQ(endsAtPin1(), (std::set{std::pair(to.x, to.y)})) << "the connections follow the pad";
    EXPECT_EQ(linkedOffset(), offset) << "the outline linked to the pad moves with it";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(boardPad(1), was1);
    ObsGet(linked, outline.data());
    EXPECT_EQ(getField(element(outline.data(), ObsRec::corners, 0), ObsCorner::x), outlineX);
    // Escape puts a held pad back.
    hold(r1, 1);
    host->command(30038);
    host->window().snapX = was1.first, host->window().snapY = was1.second + away;
    host->command(pcb::cmd::PointerMoved);
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(boardPad(1), was1);
}

TEST_F(PadEdit, APadDeletedTheConnectionsFollowThePadNumbersAndUndoBringsItBack) {
    openFlow();
    const int32_t r1 = comp("R1");
    const int16_t fp = footprintOf(r1);
    ASSERT_EQ(SymPads(fp), 2);
    const std::set<std::pair<int, int>> before = endsOf(r1);
    // Not allowed without ALLOW_COMP_EDITS: a message, nothing changed.
    hold(r1, 1);
    host->command(31210);
    EXPECT_TRUE(said("ALLOW_COMP_EDITS")) << host->status;
    EXPECT_EQ(SymPads(fp), 2);
    host->command(pcb::cmd::Cancel);

    pcb::preferences().ALLOW_COMP_EDITS = 1;
    hold(r1, 1);
    host->command(31210);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(SymPads(fp), 1);
    // What pin 2 carried is on pin 1 now; pin 1's ends left the part.
    std::set<std::pair<int, int>> want;
    for (const auto& [net, pin] : before)
        if (pin == 2)
            want.insert({net, 1});
    EXPECT_EQ(endsOf(r1), want);
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(SymPads(fp), 2);
    EXPECT_EQ(endsOf(r1), before);
}

TEST_F(PadEdit, APadTurnedFourTimesIsBackOnItsPadstackAndAPadAddedTakesTheNextName) {
    openFlow();
    pcb::preferences().ALLOW_COMP_EDITS = 1;
    const int32_t r1 = comp("R1");
    const int16_t fp = footprintOf(r1);
    const int32_t original = SymGetThru(fp, 1);
    const auto extents = [](int32_t ps) {
        std::vector<uint8_t> t(size_t{ThruRec::size});
        ThruGet(ps, t.data());
        return getBox(element(t.data(), ThruRec::pads, 1), ThruPad::extents);
    };
    const DbBox was = extents(original);
    hold(r1, 1);
    host->command(30224);
    EXPECT_EQ(AltGetDepth(), 0);
    const DbBox turned = extents(SymGetThru(fp, 1));
    EXPECT_EQ(turned.left, was.top);
    EXPECT_EQ(turned.bottom, was.left);
    EXPECT_EQ(turned.right, was.bottom);
    EXPECT_EQ(turned.top, was.right);
    for (int i = 0; i < 3; ++i) {
        hold(r1, 1);
        host->command(30224);
    }
    EXPECT_EQ(SymGetThru(fp, 1), original);

    hold(r1, 2);
    host->command(31208);
    ASSERT_EQ(SymPads(fp), 3);
    uint8_t c[CompRec::size], p[SymPad::size];
    CompGet(r1, c);
    SymGetPad(c, 3, p);
    EXPECT_STREQ(NameStr(getField(p, SymPad::pinName)), "3");
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(SymPads(fp), 2);
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

// The footprint editor's setting: component 1 holds the edited footprint.
class FootprintPads : public PadEdit {
protected:
    void SetUp() override {
        PadEdit::SetUp();
        openFlow();
        pcb::dispatchState().footprintEditActive = 1;
        host->command(pcb::tool::Component2);
        CompGet(1, edited);
        fp = getField(edited, CompRec::footprint);
        ASSERT_GT(fp, 0);
        ASSERT_EQ(getField(edited, CompRec::rotation), 0);
        ASSERT_FALSE(getField(edited, CompRec::state) & CompStateMirrored);
        pads = SymPads(fp);
        ASSERT_GE(pads, 2);
    }
    void TearDown() override {
        pcb::place::UpPinEditCancel();
        pcb::dispatchState().footprintEditActive = 0;
        PadEdit::TearDown();
    }
    // A pad of the footprint as the design holds it (footprint coordinates).
    std::pair<int32_t, int32_t> padAt(int p) {
        std::vector<uint8_t> s(size_t{SymRec::bufferSize});
        SymGet(fp, s.data());
        const uint8_t* e = element(s.data(), SymRec::pads, p - 1);
        return {getField(e, SymPad::x), getField(e, SymPad::y)};
    }
    std::string nameOf(int p) {
        std::vector<uint8_t> s(size_t{SymRec::bufferSize});
        SymGet(fp, s.data());
        return NameStr(getField(element(s.data(), SymRec::pads, p - 1), SymPad::pinName));
    }
    // The board point of a footprint point of component 1.
    void pointAt(int32_t fx, int32_t fy) {
        host->window().snapX = getField(edited, CompRec::x) + fx;
        host->window().snapY = getField(edited, CompRec::y) + fy;
    }
    void pickPad(int p, int command = pcb::cmd::Pick) {
        const auto [x, y] = padAt(p);
        pointAt(x, y);
        ASSERT_EQ(host->command(command), 1) << host->lastMessage();
    }
    void moveTo(int32_t fx, int32_t fy) {
        pointAt(fx, fy);
        host->command(pcb::cmd::PointerMoved);
    }
    uint8_t edited[CompRec::size] = {};
    int16_t fp = 0;
    int pads = 0;
};

TEST_F(FootprintPads, PickedPadsMoveTogetherWithTheirObstaclesAsOneUndoStep) {
    // A keep-out linked to pad 1: the footprint's own, or one another component owns.
    for (const int16_t owner : {fp, int16_t(-2)}) {
        SCOPED_TRACE(owner);
        const int32_t linked = ObsCreate();
        ASSERT_GT(linked, 0);
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        DbDefault(DbKind::Obs, o.data(), linked);
        setField(o.data(), ObsRec::owner, owner);
        setField(o.data(), ObsRec::obsKind, ObsKindTraceKeepout);
        setField(o.data(), ObsRec::net, int16_t(-1));
        const auto [lx, ly] = padAt(1);
        const int32_t r = mils(10);
        const int32_t xs[] = {lx - r, lx + r, lx + r, lx - r}, ys[] = {ly - r, ly - r, ly + r, ly + r};
        setField(o.data(), ObsRec::cornerCount, int16_t(4));
        for (int i = 0; i < 4; ++i) {
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::x, xs[i]);
            setField(element(o.data(), ObsRec::corners, i), ObsCorner::y, ys[i]);
        }
        ObsPut(linked, o.data());
        const int32_t sorted = ObsSort(linked);
        bool chained = false;
        for (int32_t id = owner > 0 ? ObsSymFirst(fp) : ObsCompFirst(-owner); id > 0; id = ObsNext(id))
            chained = chained || id == sorted;
        ASSERT_TRUE(chained);
        const int32_t corner0 = getField(element(o.data(), ObsRec::corners, 0), ObsCorner::x);
        const auto p1 = padAt(1), p2 = padAt(2);
        const int32_t step = 20 * pcb::edit::header().placeGrid[0];

        pickPad(1);
        pickPad(2, pcb::cmd::PickAdd);
        EXPECT_EQ(pcb::place::padPicks().count(), 2);
        moveTo(p1.first + step, p1.second);
        EXPECT_EQ(padAt(1), p1) << "an additive pick does not move the pads";
        host->command(30402);
        moveTo(p1.first + step, p1.second);
        host->command(pcb::cmd::Pick);
        ASSERT_EQ(AltGetDepth(), 0) << host->lastMessage();
        EXPECT_EQ(padAt(1), std::pair(p1.first + step, p1.second));
        EXPECT_EQ(padAt(2), std::pair(p2.first + step, p2.second)) << "pad 2 keeps its offset from pad 1";
        ObsGet(sorted, o.data());
        EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 0), ObsCorner::x), corner0 + step);
        // The part's pads on the board follow the footprint.
        uint8_t pad1[SymPad::size];
        SymGetPad(edited, 1, pad1);
        EXPECT_EQ(getField(pad1, SymPad::x), getField(edited, CompRec::x) + p1.first + step);

        host->command(pcb::cmd::Undo);
        EXPECT_EQ(padAt(1), p1);
        EXPECT_EQ(padAt(2), p2);
        ObsGet(sorted, o.data());
        EXPECT_EQ(getField(element(o.data(), ObsRec::corners, 0), ObsCorner::x), corner0);
    }
}

TEST_F(FootprintPads, AnAdditiveFirstPickLeavesThePadWhereItIsWhenThePointerMoves) {
    const auto p1 = padAt(1);
    pickPad(1, pcb::cmd::PickAdd);
    moveTo(p1.first + 20 * pcb::edit::header().placeGrid[0], p1.second);
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0) << host->lastMessage();
    EXPECT_EQ(padAt(1), p1);
}

TEST_F(FootprintPads, PickedPadsAreDrawnHighlightedWhileHeldAndNotAfter) {
    // A highlight colour of its own (green), which no merge of the board's colours gives.
    DbColorSort();
    uint8_t rule[ColorRec::size] = {};
    setField(rule, ColorRec::objectClass, ColorClassHighlight);
    setField(rule, ColorRec::layer, ColorRec::everyLayer);
    setField(rule, ColorRec::value, 0x00FF00u);
    DbColorPut(DbColorCreate(), rule);
    pcb::preferences().HOLLOWPADS = 0; // pads drawn filled
    hideDisplayGrid();
    pcb::ImageView view(1000, 1000, host->window());
    view.open();
    const DbBox b = getBox(edited, CompRec::extents);
    pcb::ZoomTo(int32_t((int64_t(b.left) + b.right) / 2), int32_t((int64_t(b.bottom) + b.top) / 2),
                2 * (b.right - b.left), 2 * (b.top - b.bottom));
    view.paint();
    pcb::EngineCanvas& c = view.view().canvas;
    const uint32_t lit = pcb::paletteRgb(c.highlight[1].colour);
    // The pixels within 3 pixels of a pad's centre that hold the highlight's colour.
    const auto litAt = [&](int p) {
        const auto [x, y] = padAt(p);
        const int32_t px = pcb::pixelX(c, getField(edited, CompRec::x) + x);
        const int32_t py = pcb::pixelY(c, getField(edited, CompRec::y) + y);
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                n += (view.image().pixel(px + dx, py + dy) & lit) == lit; // drawn over the pad: merged
        return n;
    };
    // With a view, the pointer is the view's.
    const auto pickInView = [&](int p) {
        const auto [x, y] = padAt(p);
        view.view().pointer.cursorX = getField(edited, CompRec::x) + x;
        view.view().pointer.cursorY = getField(edited, CompRec::y) + y;
        pickPad(p, pcb::cmd::PickAdd); // additive picks: the pads stay where they are
    };
    ASSERT_EQ(litAt(1), 0);
    constexpr int Most = 30;
    pickInView(1);
    EXPECT_GT(litAt(1), Most);
    EXPECT_EQ(litAt(2), 0);
    pickInView(2);
    EXPECT_EQ(pcb::place::padPicks().count(), 2);
    EXPECT_GT(litAt(2), Most);
    // The view drawn again keeps them highlighted.
    view.paint();
    EXPECT_GT(litAt(1), Most);
    EXPECT_GT(litAt(2), Most);
    EXPECT_EQ(pcb::place::padHighlightState(), 5);
    // Let go: drawn as they are.
    host->command(pcb::cmd::Cancel);
    view.paint();
    EXPECT_EQ(litAt(1), 0);
    EXPECT_EQ(litAt(2), 0);
    EXPECT_EQ(pcb::place::padHighlightState(), 0);
}

TEST_F(FootprintPads, APadAddedFollowsThePointerAndADropOntoAnotherPadAsksFirst) {
    ASSERT_EQ(host->command(31208), 1);
    ASSERT_GT(AltGetDepth(), 0) << host->lastMessage();
    ASSERT_NE(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(pcb::place::UpPadsAddedPending(), 1);
    // Dropped on pad 1: the question; No keeps the pad held.
    const auto p1 = padAt(1);
    moveTo(p1.first, p1.second);
    host->answers = {0};
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(said("touch")) << host->lastMessage();
    EXPECT_GT(AltGetDepth(), 0);
    EXPECT_EQ(SymPads(fp), pads);
    // Well away from every pad: dropped without a question.
    const int32_t away = 400 * pcb::edit::header().placeGrid[0];
    moveTo(p1.first, p1.second + away);
    host->answers = {};
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(SymPads(fp), pads + 1);
    EXPECT_EQ(padAt(pads + 1), std::pair(p1.first, p1.second + away));
    std::set<std::string> names;
    for (int p = 1; p <= pads + 1; ++p)
        names.insert(nameOf(p));
    EXPECT_EQ(int(names.size()), pads + 1) << "the new pad's name is its own";
    // Deleting the added pad takes it away again.
    pickPad(pads + 1);
    host->command(31210);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(SymPads(fp), pads);
}

TEST_F(FootprintPads, PickedPadsDuplicatedThenTwoDeletedWithTheConnectionsFollowing) {
    const int32_t away = 400 * pcb::edit::header().placeGrid[0];
    pickPad(1);
    host->command(31208);
    ASSERT_EQ(pcb::place::padPicks().count(), 1);
    EXPECT_EQ(pcb::place::padPicks().pads().front().number, pads + 1) << "the copy is held";
    moveTo(0, away);
    host->command(pcb::cmd::Pick);
    ASSERT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(SymPads(fp), pads + 1);
    EXPECT_EQ(padAt(pads + 1), std::pair(0, away));
    EXPECT_NE(nameOf(pads + 1), nameOf(1));

    // Pads 1 and 2 deleted at once: pin 3 (the copy when the footprint had two) becomes pin 1.
    const int16_t padstack3 = int16_t(SymGetThru(fp, 3));
    pickPad(1);
    pickPad(2, pcb::cmd::PickAdd);
    host->command(31210);
    ASSERT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(SymPads(fp), pads - 1);
    EXPECT_EQ(SymGetThru(fp, 1), padstack3);
    for (int32_t c = CompSymNext(0, fp); c > 0; c = CompSymNext(c, fp))
        for (const auto& [net, pin] : endsOf(c))
            EXPECT_LE(pin, pads - 1) << "no connection ends on a pad that is gone";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(SymPads(fp), pads + 1);
}

} // namespace
} // namespace placetest

// Pad editing with the pin tool on a placed part: the pin names renumbered, where a new pad
// goes, and the held pad turned, deleted and added to on the flow's board, each one undo step.
#include "place_session.h"

#include "pcb/placement/interactive/pad_edit.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/preferences.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"

namespace placetest {
namespace {

std::vector<uint8_t> footprintRecord(const std::vector<std::pair<std::string, std::array<int32_t, 2>>>& pads) {
    std::vector<uint8_t> fp(size_t(SymRec::bufferSize));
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
        std::vector<uint8_t> c(size_t(ConnRec::bufferSize));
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
        std::vector<uint8_t> t(size_t(ThruRec::size));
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

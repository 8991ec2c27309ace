// Pin swap with the pin tool, the whole way: the swap on the flow's board, the swap file the
// reports write (pcb_reports --swap), NimbCapture started headless with the schematic the board
// was made from and -e, which applies the file and saves the schematic.
#include "place_session.h"

#include "pcb/board_edit/pin_net_dialog.h"
#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/pad_outlines.h"
#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/placement/interactive/swap_choices.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/edit_store.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <map>
#include <regex>
#include <sstream>

namespace placetest {
namespace {

namespace fs = std::filesystem;

// The nets of the connections that end at the component's pin.
std::set<int> netsAt(int32_t comp, int32_t pin) {
    std::set<int> out;
    std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
    for (int32_t id = ConnCompFirst(comp); id > 0; id = ConnCompNext(comp, id)) {
        ConnGet(id, c.data());
        if ((getField(c.data(), ConnRec::fromComp) == comp && getField(c.data(), ConnRec::fromPin) == pin) ||
            (getField(c.data(), ConnRec::toComp) == comp && getField(c.data(), ConnRec::toPin) == pin))
            out.insert(getField(c.data(), ConnRec::net));
    }
    return out;
}

// The names of the nets at the component's pin.
std::set<std::string> netNamesAt(int32_t comp, int32_t pin) {
    std::set<std::string> out;
    uint8_t n[NetRec::size];
    for (const int net : netsAt(comp, pin)) {
        NetGet(net, n);
        out.insert(NameStr(getField(n, NetRec::name)));
    }
    return out;
}

// The net of each pin ("R2.1") in the layout netlist the walkthrough writes and lists.
std::map<std::string, std::string> listedNets(const std::string& listing) {
    std::map<std::string, std::string> out;
    static const std::regex netLine(R"(^  net (\S+)\s+(.*)$)");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, netLine))
            continue;
        std::istringstream pins(m[2].str());
        // The netlist reader makes a hierarchical name's dots underscores on the board.
        std::string name = m[1].str();
        std::replace(name.begin(), name.end(), '.', '_');
        for (std::string pin; pins >> pin;)
            out[pin] = name;
    }
    return out;
}

// The pin whose connections the record stored at (comp, pin) says the pin now carries; 0 none.
int32_t swapRecordAt(int32_t comp, int32_t pin) {
    uint8_t attr[AttrRec::size] = {};
    AltGetAttr(AttrKeyFlagged3, DbKind::Comp, comp, pin, attr);
    return getField(attr, AttrRec::number);
}

class PinSwap : public PlaceSession {
protected:
    std::pair<int32_t, int32_t> pad(int32_t comp, int pin) {
        uint8_t c[CompRec::size], p[SymPad::size];
        CompGet(comp, c);
        SymGetPad(c, pin, p);
        return {getField(p, SymPad::x), getField(p, SymPad::y)};
    }
    void pointAt(int32_t comp, int pin) {
        const auto [x, y] = pad(comp, pin);
        host->window().snapX = x, host->window().snapY = y;
    }
    // Picks (comp, a) with the pin tool, gives the swap command and picks (comp, b).
    void swapPins(int32_t comp, int a, int b, std::deque<int> answers) {
        host->command(pcb::tool::Component2);
        pointAt(comp, a);
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
        ASSERT_EQ(pcb::place::pickedPin().pin, a);
        host->command(30156);
        ASSERT_EQ(pcb::engine().toolCallback, pcb::place::UpSwap);
        host->answers = std::move(answers);
        pointAt(comp, b);
        host->command(pcb::cmd::Pick);
    }
    // The gate tool: (a, pin) picked, the swap command, (b, pin) picked.
    void swapGates(int32_t a, int32_t b, int pin, std::deque<int> answers) {
        host->command(pcb::tool::ComponentFootprint);
        ASSERT_EQ(host->window().tool, pcb::tool::ComponentFootprint);
        pointAt(a, pin);
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
        host->command(30156);
        ASSERT_EQ(pcb::engine().toolCallback, pcb::place::UpSwap);
        host->answers = std::move(answers);
        pointAt(b, pin);
        host->command(pcb::cmd::Pick);
    }
    int16_t packageOf(int32_t comp) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        return getField(c, CompRec::package);
    }
    // A package of one gate "A" whose pins are named as given, with the gate swap group.
    int16_t makePackage(const char* name, uint8_t group, std::vector<std::string> pins) {
        std::vector<uint8_t> rec(size_t{PackRec::bufferSize});
        setField(rec.data(), PackRec::name, int32_t(NameCreate(name)));
        setField(rec.data(), PackRec::pinCount, int16_t(pins.size()));
        for (size_t i = 0; i < pins.size(); ++i) {
            uint8_t* e = element(rec.data(), PackRec::pins, int(i));
            setField(e, PackPin::gateName, int32_t(NameCreate("A")));
            setField(e, PackPin::pinName, int32_t(NameCreate(pins[i].c_str())));
            setField(e, PackPin::gateGroup, group);
        }
        const int32_t id = PackCreate();
        PackPut(id, rec.data());
        return int16_t(id);
    }
    void givePackage(int32_t comp, int16_t package) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        setField(c, CompRec::package, package);
        CompPut(comp, c);
    }
    // The flow's board with R1 and R2 of one package "RES" (gate A, pins 1 and 2, group 1).
    std::pair<int32_t, int32_t> twoPartsOfOnePackage() {
        openFlow();
        const int32_t r1 = comp("R1"), r2 = comp("R2");
        const int16_t res = makePackage("RES", 1, {"1", "2"});
        givePackage(r1, res);
        givePackage(r2, res);
        return {r1, r2};
    }
    // The part and pin the swap record stored at (comp, pin) stands for ("" none).
    std::string standsFor(int32_t comp, int32_t pin) {
        uint8_t attr[AttrRec::size] = {};
        AltGetAttr(AttrKeyFlagged3, DbKind::Comp, comp, pin, attr);
        if (!getField(attr, AttrRec::number))
            return "";
        return std::string(NameStr(getField(attr, AttrRec::text))) + "." +
               std::to_string(getField(attr, AttrRec::number));
    }
};

TEST_F(PinSwap, TwoPinsSwappedTwiceLeaveRecordsThatNameThePinsAsNumberedBefore) {
    openFlow();
    const int32_t r1 = comp("R1");
    const std::set<int> one = netsAt(r1, 1), two = netsAt(r1, 2);
    ASSERT_NE(one, two);
    swapPins(r1, 1, 2, {1}); // no package: the question, answered OK
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(netsAt(r1, 1), two);
    EXPECT_EQ(netsAt(r1, 2), one);
    EXPECT_EQ(swapRecordAt(r1, 1), 2);
    EXPECT_EQ(swapRecordAt(r1, 2), 1);
    // Swapped back: each pin carries its own connections again.
    swapPins(r1, 2, 1, {1});
    EXPECT_EQ(netsAt(r1, 1), one);
    EXPECT_EQ(swapRecordAt(r1, 1), 1);
    EXPECT_EQ(swapRecordAt(r1, 2), 2);
}

TEST_F(PinSwap, RefusedSwapsChangeNothing) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2");
    const std::set<int> one = netsAt(r1, 1);
    // Cancel to the question about a part without a package.
    swapPins(r1, 1, 2, {0});
    EXPECT_EQ(netsAt(r1, 1), one);
    EXPECT_EQ(swapRecordAt(r1, 1), 0);
    EXPECT_EQ(AltGetDepth(), 0);
    // A pin of another part: not a pin swap.
    host->command(pcb::tool::Component2);
    pointAt(r1, 1);
    host->command(pcb::cmd::Pick);
    host->command(30156);
    pointAt(r2, 1);
    host->command(pcb::cmd::Pick);
    EXPECT_TRUE(said("cannot be swapped")) << host->status;
    EXPECT_EQ(netsAt(r1, 1), one);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
}

TEST_F(PinSwap, GatesOfTwoPartsOfOnePackageSwapTheirConnectionsAndRecords) {
    const auto [r1, r2] = twoPartsOfOnePackage();
    const std::set<int> r1p1 = netsAt(r1, 1), r1p2 = netsAt(r1, 2), r2p1 = netsAt(r2, 1),
                        r2p2 = netsAt(r2, 2);
    // The candidates of R1.1: pin 1 of every other part of the package, never R1's own gate.
    host->command(pcb::tool::ComponentFootprint);
    pointAt(r1, 1);
    host->command(pcb::cmd::Pick);
    const auto candidates = pcb::place::swapCandidates();
    EXPECT_FALSE(candidates.empty());
    for (const auto& c : candidates) {
        EXPECT_NE(c.comp, r1);
        EXPECT_EQ(packageOf(c.comp), packageOf(r1));
        EXPECT_EQ(c.pin, 1);
    }
    host->command(pcb::cmd::Cancel);

    swapGates(r1, r2, 1, {});
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(netsAt(r1, 1), r2p1);
    EXPECT_EQ(netsAt(r1, 2), r2p2);
    EXPECT_EQ(netsAt(r2, 1), r1p1);
    EXPECT_EQ(netsAt(r2, 2), r1p2);
    EXPECT_EQ(standsFor(r2, 1), "R1.1");
    EXPECT_EQ(standsFor(r2, 2), "R1.2");
    EXPECT_EQ(standsFor(r1, 1), "R2.1");
    EXPECT_EQ(standsFor(r1, 2), "R2.2");
    // Undo takes the whole swap back.
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netsAt(r1, 1), r1p1);
    EXPECT_EQ(netsAt(r2, 2), r2p2);

    // Swapped again and saved: the swap file carries the exchange to the schematic.
    swapGates(r1, r2, 1, {});
    ASSERT_EQ(host->save(), 1);
    const auto reports = tsn::test::runTool({PCB_REPORTS_PROGRAM, "--out", (dir.path() / "reports").string(),
                                             "--swap", (dir.path() / "top.qel").string()});
    ASSERT_EQ(reports.exitCode, 0) << reports.output;
    const std::string swap = tsn::test::readFile(dir.path() / "top.SWP");
    EXPECT_NE(swap.find("ChangeRef\tR1.A\tR2.A"), std::string::npos) << swap;
    EXPECT_NE(swap.find("ChangeRef\tR2."), std::string::npos) << swap;
}

TEST_F(PinSwap, GateSwapsTheGroupsOrNamesForbidChangeNothing) {
    openFlow();
    const int32_t r1 = comp("R1"), c1 = comp("C1");
    const std::set<int> r1p1 = netsAt(r1, 1), c1p1 = netsAt(c1, 1);
    const auto unchanged = [&] {
        EXPECT_EQ(netsAt(r1, 1), r1p1);
        EXPECT_EQ(netsAt(c1, 1), c1p1);
        EXPECT_EQ(standsFor(r1, 1), "");
        EXPECT_EQ(AltGetDepth(), 0);
    };
    // Parts without a package.
    swapGates(r1, c1, 1, {});
    EXPECT_TRUE(said("have a package")) << host->status;
    unchanged();
    // Different groups.
    givePackage(r1, makePackage("RES", 1, {"1", "2"}));
    givePackage(c1, makePackage("CAP", 2, {"1", "2"}));
    swapGates(r1, c1, 1, {});
    EXPECT_TRUE(said("gate swap groups differ")) << host->status;
    unchanged();
    // The same group in another package: asked, and Cancel keeps everything.
    givePackage(c1, makePackage("CAP1", 1, {"1", "2"}));
    swapGates(r1, c1, 1, {0});
    EXPECT_TRUE(said("different packages")) << host->lastMessage();
    unchanged();
    // Pin names that do not match one to one.
    givePackage(c1, makePackage("CAPX", 1, {"1", "X"}));
    swapGates(r1, c1, 1, {1});
    EXPECT_TRUE(said("do not match")) << host->status;
    unchanged();
}

// Swaps on a routed board: each swapped pin has a track that leaves its pad with a short run
// still on the pad, turns and runs to the far end. After the swap no copper of the track's net
// stays within the spacing of the pad it left (that pad now carries another net), the rest of
// the route is kept, and the moved end reaches its new pad by an unrouted stretch.
class RoutedSwap : public PinSwap {
protected:
    struct Track {
        int32_t comp, pin;
        int16_t net;
    };
    std::pair<int32_t, int32_t> farPoint(const uint8_t* c, int32_t k) {
        const uint8_t* e = element(c, ConnRec::corners, k);
        return {getField(e, ConnCorner::x), getField(e, ConnCorner::y)};
    }
    DbBox padBox(int32_t comp, int32_t pin) {
        uint8_t c[CompRec::size];
        CompGet(comp, c);
        std::vector<uint8_t> outline(size_t{ObsRec::bufferSize});
        EXPECT_EQ(pcb::OffsetPad(c, pin, 1, outline.data()), 1);
        return getBox(outline.data(), ObsRec::extents);
    }
    // Routes a connection at (comp, pin) whose far end is on another part than `other` on
    // layer 1, with the pin at its `end`: a short run on the pad, on out, across and to the far
    // end.
    Track route(int32_t comp, int32_t pin, int32_t other, ConnEnd end) {
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        int32_t id = ConnCompFirst(comp);
        for (; id > 0; id = ConnCompNext(comp, id)) {
            ConnGet(id, c.data());
            if (getField(c.data(), ConnRec::toComp) == comp && getField(c.data(), ConnRec::toPin) == pin)
                ConnReverse(c.data());
            const int16_t far = getField(c.data(), ConnRec::toComp);
            if (getField(c.data(), ConnRec::fromComp) == comp &&
                getField(c.data(), ConnRec::fromPin) == pin && far != comp && far != other)
                break;
        }
        EXPECT_GT(id, 0) << "no connection at the pin to a third part";
        const auto [x0, y0] = farPoint(c.data(), 0);
        const auto [x4, y4] = farPoint(c.data(), getField(c.data(), ConnRec::cornerCount) - 1);
        const DbBox pad = padBox(comp, pin);
        const int32_t onPad = y0 + (pad.top - y0) / 2, out = y0 + mils(100);
        const std::array<std::pair<int32_t, int32_t>, 5> points{
            {{x0, y0}, {x0, onPad}, {x0, out}, {x4, out}, {x4, y4}}};
        setField(c.data(), ConnRec::cornerCount, int16_t(points.size()));
        for (size_t k = 0; k < points.size(); ++k) {
            uint8_t* e = element(c.data(), ConnRec::corners, int(k));
            std::fill(e, e + ConnCorner::size, uint8_t(0));
            setField(e, ConnCorner::x, points[k].first);
            setField(e, ConnCorner::y, points[k].second);
            const bool last = k + 1 == points.size();
            setField(e, ConnCorner::layer, uint8_t(last ? 0 : 1));
            setField(e, ConnCorner::width, last ? 0 : mils(10));
        }
        if (end == ConnEnd::To)
            ConnReverse(c.data());
        ConnPut(id, c.data());
        return {comp, pin, getField(c.data(), ConnRec::net)};
    }
    // The track's net after the swap: nothing routed near the pad it left, its far run kept, an
    // end on the new pad.
    void expectReleased(const Track& t, int32_t newComp, int32_t newPin) {
        const DbBox left = padBox(t.comp, t.pin);
        const int32_t spacing = mils(5);
        bool farRunKept = false, onNewPad = false;
        std::vector<uint8_t> c(size_t{ConnRec::bufferSize});
        for (int32_t id = 1, n = pcb::edit::header().connCount; id <= n; ++id) {
            ConnGet(id, c.data());
            if (getField(c.data(), ConnRec::net) != t.net)
                continue;
            const int corners = getField(c.data(), ConnRec::cornerCount);
            for (const ConnEnd end : {ConnEnd::From, ConnEnd::To})
                if (getField(c.data(), ConnRec::comp(end)) == newComp &&
                    getField(c.data(), ConnRec::pin(end)) == newPin) {
                    onNewPad = true;
                    const auto [nx, ny] = pad(newComp, newPin);
                    EXPECT_EQ(farPoint(c.data(), end == ConnEnd::From ? 0 : corners - 1), std::pair(nx, ny));
                }
            for (int k = 0; k + 1 < corners; ++k) {
                const uint8_t* e = element(c.data(), ConnRec::corners, k);
                if (getField(e, ConnCorner::layer) == 0)
                    continue;
                const auto [ax, ay] = farPoint(c.data(), k);
                const auto [bx, by] = farPoint(c.data(), k + 1);
                farRunKept = true;
                EXPECT_GE(DistSegRect(ax, ay, bx, by, left.left, left.bottom, left.right, left.top),
                          getField(e, ConnCorner::width) / 2 + spacing)
                    << "connection " << id << " segment " << k << " is still on the pad it left";
            }
        }
        EXPECT_TRUE(farRunKept) << "the route was taken up whole";
        EXPECT_TRUE(onNewPad);
    }
};

TEST_F(RoutedSwap, TwoGatesWithATrackOnEachPinLeaveNoCopperOnThePadsTheyLeft) {
    const auto [r1, r2] = twoPartsOfOnePackage();
    // One track with the swapped pin at its start, one with it at its end.
    const Track a = route(r1, 1, r2, ConnEnd::From), b = route(r2, 1, r1, ConnEnd::To);
    swapGates(r1, r2, 1, {});
    EXPECT_EQ(AltGetDepth(), 0);
    expectReleased(a, r2, 1);
    expectReleased(b, r1, 1);
}

TEST_F(RoutedSwap, TwoPinsWithATrackOnEachLeaveNoCopperOnThePadsTheyLeft) {
    openFlow();
    const int32_t r1 = comp("R1");
    const Track a = route(r1, 1, r1, ConnEnd::To), b = route(r1, 2, r1, ConnEnd::From);
    swapPins(r1, 1, 2, {1});
    expectReleased(a, r1, 2);
    expectReleased(b, r1, 1);
}

TEST_F(PinSwap, ASwapOnTheBoardReachesTheSchematicThroughTheSwapFile) {
    openFlow();
    // The schematic the flow's board was made from, packaged, with its cross-reference.
    const fs::path made = fs::path(TSN_FLOW_BOARD).parent_path();
    for (const char* name : {"top.sch", "amp.sch", "top.xrf", "twolevel.slb"})
        fs::copy_file(made / name, dir.path() / name);
    const int32_t r2 = comp("R2");
    const std::set<std::string> before1 = netNamesAt(r2, 1), before2 = netNamesAt(r2, 2);
    ASSERT_EQ(before1.size(), 1u);
    ASSERT_EQ(before2.size(), 1u);
    ASSERT_NE(before1, before2);
    swapPins(r2, 1, 2, {1});
    ASSERT_EQ(netNamesAt(r2, 1), before2);
    ASSERT_EQ(swapRecordAt(r2, 1), 2);
    ASSERT_EQ(host->save(), 1);

    const auto reports = tsn::test::runTool({PCB_REPORTS_PROGRAM, "--out", (dir.path() / "reports").string(),
                                             "--swap", (dir.path() / "top.qel").string()});
    ASSERT_EQ(reports.exitCode, 0) << reports.output;
    const std::string swap = tsn::test::readFile(dir.path() / "top.SWP");
    EXPECT_NE(swap.find("ChangePin\tR2."), std::string::npos) << swap;

    const auto capture =
        tsn::test::runTool({"env", "-C", dir.path().string(), "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                            NIMBCAPTURE_PROGRAM, "top.sch", "-e", "top.SWP"});
    EXPECT_EQ(capture.exitCode, 0) << capture.output;
    EXPECT_NE(capture.output.find("applied and saved"), std::string::npos) << capture.output;
    // The saved schematic records the exchange of R2's two pins.
    const std::string sch =
        tsn::test::readFile(dir.path() / "amp.sch") + tsn::test::readFile(dir.path() / "top.sch");
    EXPECT_NE(sch.find("SWAPPIN(1, 2)"), std::string::npos);
    // The annotated schematic's layout netlist, written afresh, puts R2's pins on the nets the
    // board gives them.
    const auto fresh = tsn::test::runTool(
        {"env", "-C", dir.path().string(), SUITE_WALKTHROUGH_PROGRAM, "--netlist", "top.sch"});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    const auto nets = listedNets(fresh.output);
    ASSERT_TRUE(nets.count("R2.1") && nets.count("R2.2")) << fresh.output;
    EXPECT_EQ(nets.at("R2.1"), *before2.begin()) << fresh.output;
    EXPECT_EQ(nets.at("R2.2"), *before1.begin()) << fresh.output;
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

pcb::placement::Pair line(int16_t a, int16_t pa, int16_t b, int16_t pb) {
    pcb::placement::Pair p;
    p.fromComp = a, p.fromPin = pa, p.toComp = b, p.toPin = pb;
    return p;
}

TEST(SwapChoices, APairLineTwoChoicesShareIsDrawnOnceAndTheTableHoldsAtMost401) {
    pcb::place::clearChoiceLines();
    pcb::placement::PairList first{0, {line(1, 1, 2, 1), line(1, 1, 3, 2)}};
    pcb::place::UpCollectChoiceLines(first);
    EXPECT_EQ(first.pairs.size(), 2u);
    // The same line from its other end, a new one, the first again.
    pcb::placement::PairList second{0, {line(2, 1, 1, 1), line(4, 1, 5, 1), line(1, 1, 3, 2)}};
    pcb::place::UpCollectChoiceLines(second);
    ASSERT_EQ(second.pairs.size(), 1u);
    EXPECT_EQ(second.pairs[0], line(4, 1, 5, 1));
    EXPECT_EQ(pcb::place::choiceLines().size(), 3u);
    pcb::placement::PairList many;
    for (int16_t i = 1; i <= 500; ++i)
        many.pairs.push_back(line(10, i, 11, i));
    pcb::place::UpCollectChoiceLines(many);
    EXPECT_EQ(int(pcb::place::choiceLines().size()), pcb::place::kMaxChoiceLines);
    EXPECT_EQ(int(many.pairs.size()), pcb::place::kMaxChoiceLines - 3) << "the surplus is not drawn";
    pcb::place::clearChoiceLines();
}

TEST_F(PinSwap, TheChoicesShownAreThePartsOfTheSameFootprintAndTurnThatMayMove) {
    openFlow();
    const int32_t r1 = comp("R1"), r2 = comp("R2"), r3 = comp("R3"), r4 = comp("R4");
    uint8_t c[CompRec::size];
    // Each part holds its own copy of its footprint: copies of one footprint count as one.
    auto baseOf = [&](int32_t id) {
        CompGet(id, c);
        uint8_t head[SymRec::storedHeadSize] = {};
        SymGetHeader(getField(c, CompRec::footprint), head);
        const int16_t original = getField(head, SymRec::original);
        return original > 0 ? original : getField(c, CompRec::footprint);
    };
    std::set<int32_t> same;
    for (int32_t id = 1; id <= pcb::edit::header().compCount; ++id)
        if (baseOf(id) == baseOf(r1) && (CompGet(id, c), getField(c, CompRec::rotation) == 0))
            same.insert(id);
    ASSERT_TRUE(same.count(r2) && same.count(r3) && same.count(r4));
    // R2 turned, R3 locked, R4 fixed: none of them is a choice; R1 itself is.
    CompGet(r2, c);
    setField(c, CompRec::rotation, int16_t(5400));
    CompPut(r2, c);
    CompGet(r3, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateLocked));
    CompPut(r3, c);
    CompGet(r4, c);
    setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) | CompStateFixed));
    CompPut(r4, c);
    for (const int32_t id : {r2, r3, r4})
        same.erase(id);
    const std::vector<int32_t> choices = pcb::place::swapChoices(r1);
    EXPECT_EQ(std::set<int32_t>(choices.begin(), choices.end()), same);
    // Shown while the swap waits (the held part alone in its level), taken away after.
    host->window().snapX = pad(r1, 1).first, host->window().snapY = pad(r1, 1).second;
    host->command(pcb::cmd::Pick);
    ASSERT_GT(AltGetDepth(), 0);
    const int depth = AltGetDepth();
    EXPECT_EQ(pcb::place::drawAllSwapChoices(r1, 5), int(same.size()));
    EXPECT_EQ(AltGetDepth(), depth) << "showing the choices leaves the edit as it was";
    EXPECT_EQ(pcb::place::drawAllSwapChoices(r1, 2), int(same.size()));
    host->command(pcb::cmd::Cancel);
}

TEST_F(PinSwap, ThePinSwapShowsThePickedPinAndItsCandidatesEachLineOnce) {
    const auto [r1, r2] = twoPartsOfOnePackage();
    host->command(pcb::tool::ComponentFootprint);
    pointAt(r1, 1);
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
    const size_t candidates = pcb::place::swapCandidates().size();
    ASSERT_GE(candidates, 1u);
    EXPECT_EQ(pcb::place::drawAllChoices(5), int(1 + candidates));
    const auto& lines = pcb::place::choiceLines();
    EXPECT_FALSE(lines.empty()) << "the pins' rubber bands are shown";
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const bool same =
                (lines[i].fromComp == lines[j].fromComp && lines[i].fromPin == lines[j].fromPin &&
                 lines[i].toComp == lines[j].toComp && lines[i].toPin == lines[j].toPin) ||
                (lines[i].fromComp == lines[j].toComp && lines[i].fromPin == lines[j].toPin &&
                 lines[i].toComp == lines[j].fromComp && lines[i].toPin == lines[j].fromPin);
            EXPECT_FALSE(same) << i << " " << j;
        }
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(pcb::place::drawAllChoices(5), 0) << "nothing picked after the cancel";
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

TEST_F(PinSwap, APinsPropertiesMoveItToAnotherNetAsOneUndoStep) {
    openFlow();
    const int32_t r1 = comp("R1");
    const std::set<int> one = netsAt(r1, 1), two = netsAt(r1, 2);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    uint8_t n[NetRec::size];
    NetGet(*two.begin(), n);
    const std::string target = NameStr(getField(n, NetRec::name));
    host->command(pcb::tool::Component2);
    pointAt(r1, 1);
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
    pcb::scriptedEditDialogHost().scripts.push_back([&](pcb::EditForm& f) {
        pcb::EditField& net = f.at(pcb::pinnetctl::Net);
        for (size_t i = 0; i < net.choices.size(); ++i)
            if (net.choices[i] == target)
                net.chosen = int(i);
    });
    EXPECT_EQ(host->command(30204), 1);
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(pcb::place::pickedPin().comp, 0);
    EXPECT_TRUE(pcb::scriptedEditDialogHost().refusals.empty())
        << pcb::scriptedEditDialogHost().refusals.back();
    EXPECT_EQ(netsAt(r1, 1), two) << "pin 1 joined pin 2's net";
    host->command(pcb::cmd::Undo);
    EXPECT_EQ(netsAt(r1, 1), one);
}

} // namespace
} // namespace placetest

namespace placetest {
namespace {

// The names of a pin as the prompt gives them: its net's and its padstack's.
std::string padstackOf(int32_t comp, int pin) {
    uint8_t c[CompRec::size], p[SymPad::size];
    CompGet(comp, c);
    SymGetPad(c, pin, p);
    std::vector<uint8_t> t(static_cast<size_t>(ThruRec::size));
    ThruGet(getField(p, SymPad::padstack), t.data());
    return NameStr(getField(t.data(), ThruRec::name));
}

// A picked pin is named on the prompt with its net (or none, or several) and its padstack, is
// drawn highlighted while held, and is drawn as the design has it again when let go.
TEST_F(PinSwap, APickedPinIsNamedWithItsNetAndPadstackAndShownHighlightedWhileHeld) {
    openFlow();
    hideDisplayGrid();
    const int32_t r1 = comp("R1");
    dragTo(r1, boardX(700), boardY(1150)); // placed parts are drawn
    const std::set<std::string> nets = netNamesAt(r1, 1);
    ASSERT_EQ(nets.size(), 1u);
    pcb::ImageView view(800, 600, host->window());
    view.open();
    view.paint();
    const auto image = [&view] { return viewPixels(view, 800, 600); };
    const std::vector<uint32_t> before = image();
    host->command(pcb::tool::Component2);
    // The view takes the pointer as it stands, not snapped.
    const auto [x, y] = pad(r1, 1);
    view.view().pointer.cursorX = x, view.view().pointer.cursorY = y;
    pointAt(r1, 1);
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
    const std::string prompt = host->window().textBlock->prompt.data();
    EXPECT_EQ(prompt, "Pin R1.1  Net  " + *nets.begin() + "  Padstack " + padstackOf(r1, 1));
    const pcb::EngineCanvas& c = view.view().canvas;
    // The pad's ring (the pads are drawn hollow here), in the highlight colour, not the pads'.
    const int px = pcb::pixelX(c, x), py = pcb::pixelY(c, y);
    const size_t layer = size_t(host->window().layer);
    int ring = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            ring += view.image().pixel(px + dx, py + dy) == pcb::paletteRgb(c.highlight[layer].colour) &&
                    before[size_t(py + dy) * 800 + size_t(px + dx)] == pcb::paletteRgb(c.pads[layer].colour);
    EXPECT_GT(ring, 8) << "the held pin's pad in the highlight colour";
    host->command(pcb::cmd::Cancel);
    EXPECT_EQ(image(), before) << "let go, the pin is drawn as before";

    // The net text: a pin whose connections carry two nets, and one without connections.
    std::vector<uint8_t> k(static_cast<size_t>(ConnRec::bufferSize));
    std::vector<int32_t> at;
    for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
        ConnGet(id, k.data());
        if ((getField(k.data(), ConnRec::fromComp) == r1 && getField(k.data(), ConnRec::fromPin) == 1) ||
            (getField(k.data(), ConnRec::toComp) == r1 && getField(k.data(), ConnRec::toPin) == 1))
            at.push_back(id);
    }
    ASSERT_FALSE(at.empty());
    const int other = *netsAt(r1, 2).begin();
    ConnGet(at.front(), k.data());
    setField(k.data(), ConnRec::net, int16_t(other));
    ConnPut(at.front(), k.data());
    const auto promptOfPin1 = [&] {
        pointAt(r1, 1);
        host->command(pcb::cmd::Pick);
        const std::string p = host->window().textBlock->prompt.data();
        host->command(pcb::cmd::Cancel);
        return p;
    };
    if (at.size() > 1) {
        EXPECT_NE(promptOfPin1().find("  Multiple net pin  "), std::string::npos);
    }
    for (const int32_t id : at) {
        ConnGet(id, k.data());
        for (const auto end : {ConnEnd::From, ConnEnd::To})
            if (getField(k.data(), ConnRec::comp(end)) == r1 && getField(k.data(), ConnRec::pin(end)) == 1)
                setField(k.data(), ConnRec::pin(end), int16_t(2));
        ConnPut(id, k.data());
    }
    EXPECT_NE(promptOfPin1().find("  No net  "), std::string::npos);
}

// Toggle Copper Pour Seed (30188) on a held pin marks its pad as a pour's seed, one undo step;
// the pin's menu shows the mark checked, and a second toggle takes it off.
TEST_F(PinSwap, TheCopperPourSeedOfAHeldPinIsToggledAsOneUndoStep) {
    openFlow();
    const int32_t r1 = comp("R1");
    const auto seeded = [&] {
        uint8_t a[AttrRec::size] = {};
        return AttrGet(25, DbKind::Comp, r1, 1, a) != 0 && getField(a, AttrRec::number) == 1;
    };
    const auto pickAndMenu = [&] {
        host->command(pcb::tool::Component2);
        pointAt(r1, 1);
        EXPECT_EQ(host->command(pcb::cmd::Pick), 1);
        host->menu.clear();
        host->checkedMenu.clear();
        host->command(pcb::cmd::ContextMenu);
    };
    pickAndMenu();
    EXPECT_NE(std::find(host->menu.begin(), host->menu.end(), 30188), host->menu.end())
        << "the menu offers it";
    EXPECT_TRUE(host->checkedMenu.empty());
    EXPECT_EQ(host->command(30188), 1);
    EXPECT_TRUE(seeded());
    EXPECT_EQ(AltGetDepth(), 0);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr) << "the pin is let go";
    pickAndMenu();
    EXPECT_EQ(host->checkedMenu, std::vector<int>{30188}) << "checked while set";
    host->command(30188);
    EXPECT_FALSE(seeded());
    uint8_t a[AttrRec::size] = {};
    EXPECT_EQ(AttrGet(25, DbKind::Comp, r1, 1, a), 0) << "the mark taken off leaves no attribute";
    host->command(pcb::cmd::Undo);
    EXPECT_TRUE(seeded()) << "undo puts the mark back";
    // Nothing held: a beep, nothing set.
    host->command(pcb::cmd::Undo);
    host->command(30188);
    EXPECT_FALSE(seeded());
}

// In artwork mode the gate tool's pick takes the connections of every pin of the gate into the
// edit, and the pin tool's those of its one pin.
TEST_F(PinSwap, InArtworkModeAPickTakesTheConnectionsOfThePinOrOfItsWholeGate) {
    const int32_t r1 = twoPartsOfOnePackage().first; // a plain variable: the lambdas below take it
    host->window().mode = pcb::ModeArtwork;
    const auto heldConnections = [] {
        std::set<int> ids;
        for (int32_t at = 1, n = AltGetMax(); at <= n; ++at) {
            AltView v{};
            if (GetAltView(at, &v) && v.kind == DbKind::Conn)
                ids.insert(v.id);
        }
        return ids;
    };
    const auto connectionsAt = [&](std::initializer_list<int> pins) {
        std::set<int> ids;
        std::vector<uint8_t> k(static_cast<size_t>(ConnRec::bufferSize));
        for (int32_t id = ConnCompFirst(r1); id > 0; id = ConnCompNext(r1, id)) {
            ConnGet(id, k.data());
            for (const int pin : pins)
                for (const auto end : {ConnEnd::From, ConnEnd::To})
                    if (getField(k.data(), ConnRec::comp(end)) == r1 &&
                        getField(k.data(), ConnRec::pin(end)) == pin)
                        ids.insert(id);
        }
        return ids;
    };
    for (const int t : {pcb::tool::Component2, pcb::tool::ComponentFootprint}) {
        SCOPED_TRACE(t);
        host->window().tool = t;
        pointAt(r1, 1);
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
        EXPECT_EQ(heldConnections(), t == pcb::tool::Component2 ? connectionsAt({1}) : connectionsAt({1, 2}));
        host->command(pcb::cmd::Cancel);
        EXPECT_EQ(AltGetDepth(), 0);
    }
}

} // namespace
} // namespace placetest

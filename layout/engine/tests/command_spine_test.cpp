// The engine's command spine through the headless engine host: the dispatcher, picks and
// Select Next, net connection edits with undo and redo, the design file commands, batch runs
// and program launch.
#include "engine_fixture.h"

#include "board_generator.h"
#include "walkthrough_board.h"

#include "pcb/quad_tree.h"
#include "pcb/batch.h"
#include "pcb/commands.h"
#include "pcb/engine_host.h"
#include "pcb/engine_state.h"
#include "pcb/file_commands.h"
#include "pcb/launch.h"
#include "pcb/messages.h"
#include "pcb/minimize_connections.h"
#include "pcb/net_connect.h"
#include "pcb/preferences.h"
#include "pcb/router_services.h"
#include "pcb/selection.h"
#include "pcb/route_grid.h"
#include "pcb/status_line.h"

#include "boarddb/color_rec.h"
#include "boarddb/colour_rules.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/padstacks.h"
#include "boarddb/ps_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include <functional>
#include <algorithm>
#include <cmath>
#include <array>
#include <tuple>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using boarddb::ConnCorner;
using boarddb::ConnRec;
using boarddb::DbKind;
using boarddb::getField;

// Every record of the main kinds as hex lines, each kind's lines sorted (a save may order
// records differently).
std::string dumpRecords(bool withNets = true) {
    DbRec h;
    DbGet(&h);
    std::string out;
    std::vector<uint8_t> r(UnionBufferSize);
    const std::pair<int, int> kinds[] = {{DbKind::Thru, h.padstackCount}, {DbKind::Sym, h.footprintCount},
                                         {DbKind::Comp, h.compCount},     {DbKind::Net, h.netCount},
                                         {DbKind::Conn, h.connCount},     {DbKind::Obs, h.obsCount},
                                         {DbKind::Text, h.textCount}};
    for (const auto& [kind, count] : kinds) {
        if (kind == DbKind::Net && !withNets)
            continue;
        std::set<std::string> lines;
        for (int id = 1; id <= count; ++id) {
            std::fill(r.begin(), r.end(), 0);
            UnionGet(kind, id, r.data());
            size_t n = kind == DbKind::Conn
                           ? size_t(ConnRec::sizeFor(getField(r.data(), ConnRec::cornerCount)))
                           : 96;
            std::string line = std::to_string(kind) + ":";
            static const char hex[] = "0123456789abcdef";
            for (size_t i = kind == DbKind::Conn ? 16 : 0; i < n; ++i) {
                line += hex[r[i] >> 4];
                line += hex[r[i] & 15];
            }
            lines.insert(line);
        }
        for (const std::string& l : lines)
            out += l + "\n";
    }
    return out;
}

std::string dumpRecordsWithoutNets(const std::string& dump) {
    std::string out;
    size_t at = 0;
    const std::string netPrefix = std::to_string(DbKind::Net) + ":";
    while (at < dump.size()) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at + 1);
        if (line.rfind(netPrefix, 0) != 0)
            out += line;
        at = end + 1;
    }
    return out;
}

// The first corner of connection `id` (a pin's pad centre for a connection between pins).
std::pair<int32_t, int32_t> corner(int id, int k) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(id, c.data());
    const uint8_t* p = boarddb::element(c.data(), ConnRec::corners, k);
    return {getField(p, ConnCorner::x), getField(p, ConnCorner::y)};
}

int connCount() {
    DbRec h;
    DbGet(&h);
    return h.connCount;
}

// Connection 1 into `a`, and the first connection of another net (its id, and its record in
// `b`); past the connection count when there is none.
int connectionOfAnotherNet(std::vector<uint8_t>& a, std::vector<uint8_t>& b) {
    ConnGet(1, a.data());
    int other = 2;
    for (; other <= connCount(); ++other) {
        ConnGet(other, b.data());
        if (getField(b.data(), ConnRec::net) != getField(a.data(), ConnRec::net))
            break;
    }
    return other;
}

class CommandSpine : public pcbtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        pcb::preferences() = pcb::Preferences();
        pcb::netConnectState() = pcb::NetConnectState();
        host = std::make_unique<pcb::EngineHost>(&services);
    }
    void TearDown() override {
        host.reset();
        EngineFixture::TearDown();
    }
    // The amplifier board, saved to a design file and opened through the host.
    std::string openAmplifier() {
        walkthrough::Design design;
        EXPECT_TRUE(walkthrough::readAliases(
            (tsn::test::projectDir() / "examples/amplifier/amplifier.als").c_str(), design, false));
        walkthrough::buildBoard(design);
        const std::string path = (dir.path() / "amplifier.qel").string();
        EXPECT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
        EXPECT_EQ(host->open(path), 1);
        return path;
    }

    struct Services : pcb::EngineServices {
        int allocs = 0;
        std::vector<int> sweeps;
        // The net name dialog's answers ("" cancels), then the proposed name.
        std::deque<std::string> names;
        bool netNameDialog(std::string& name) override {
            if (!names.empty()) {
                const bool cancelled = names.front().empty();
                name = names.front();
                names.pop_front();
                return !cancelled;
            }
            return true;
        }
        int routerAlloc() override { return ++allocs, 1; }
        // The component tool's pick filter each time it is offered a pick.
        std::vector<int> componentPickFilters;
        int toolCommand(int t, int command) override {
            if (t == pcb::tool::Component && command == pcb::cmd::Pick && pcb::engine().currentWindow)
                componentPickFilters.push_back(pcb::engine().currentWindow->selectFilter);
            return 0;
        }
        // The aperture list: the calls made, and what each answers.
        int apertureResult = NotAvailable;
        std::vector<std::string> apertureCalls;
        int aperturesWriteList(std::string& path) override {
            apertureCalls.push_back("write " + path);
            path = fs::path(path).replace_extension(".APP").string();
            return apertureResult;
        }
        int aperturesReadList(const std::string& path) override {
            apertureCalls.push_back("read " + path);
            return apertureResult;
        }
        void startRouteSweep(int operation) override {
            (void)operation;
            pcb::engine().idleStep = sweepStep;
        }
        void startCheckSweep(int kind) override { startRouteSweep(kind); }
        // The test's sweep: marks the current sweep's passes done and goes on with the batch.
        static int sweepStep() {
            DbRec h;
            DbGet(&h);
            uint8_t s[boarddb::SfRec::size];
            SfGet(s);
            for (int p = 1; p <= 4; ++p) {
                uint8_t* w = boarddb::element(s, boarddb::SfRec::passWords, p);
                const int16_t v = getField(w, boarddb::RecField<int16_t>{0});
                if (v & pcb::PassEligible)
                    boarddb::setField(w, boarddb::RecField<int16_t>{0}, int16_t(v | pcb::PassDone));
            }
            SfPut(s);
            pcb::engine().idleStep = nullptr;
            instance->sweeps.push_back(h.strategyIndex);
            pcb::autoResume();
            return 1;
        }
        static Services* instance;
    } services;
    std::unique_ptr<pcb::EngineHost> host;
};
CommandSpine::Services* CommandSpine::Services::instance = nullptr;

TEST_F(CommandSpine, DispatcherAnswersCancelAndReportsWhatNothingHandles) {
    EXPECT_EQ(host->command(pcb::cmd::Cancel), 1) << "a cancel is always handled";
    EXPECT_EQ(host->command(41111), 0);
    EXPECT_EQ(host->lastMessage(), "Command 41111 is not handled");

    // A call-back that answers 2 does not consume the command; 1 does.
    static int seen = 0;
    static int answer = 2;
    pcb::engine().toolCallback = [](int c) { return c == 41111 ? (++seen, answer) : 0; };
    EXPECT_EQ(host->command(41111), 0);
    answer = 1;
    EXPECT_EQ(host->command(41111), 1);
    EXPECT_EQ(seen, 2);
    pcb::engine().toolCallback = nullptr;

    EXPECT_EQ(host->command(pcb::tool::NetConnect), 1);
    EXPECT_EQ(host->window().tool, pcb::tool::NetConnect);
    EXPECT_EQ(host->command(pcb::cmd::PlaceMode), 1);
    EXPECT_EQ(host->window().mode, pcb::ModePlaceReconnect);
    EXPECT_EQ(host->command(pcb::cmd::PlaceMode), 1);
    EXPECT_EQ(host->window().mode, pcb::ModeArtwork) << "placement returns to the editing mode it left";
}

// A cancel the tools send first drops a part that is only highlighted (its turn is kept); the
// designer's own cancel lets it go with nothing dropped. Texts and shapes are dropped either way.
TEST_F(CommandSpine, OnlyTheDesignersCancelLetsAHighlightedPartGoUndropped) {
    static std::vector<int> seen;
    pcb::engine().toolCallback = [](int c) {
        seen.push_back(c);
        return c == pcb::cmd::Cancel ? 1 : 0;
    };
    struct Case {
        int tool;
        bool designers;
        std::vector<int> offered;
    } cases[] = {
        {pcb::tool::Component, false, {pcb::cmd::Pick, pcb::cmd::Cancel}},
        {pcb::tool::Component, true, {pcb::cmd::Cancel}},
        {pcb::tool::Text, true, {pcb::cmd::Pick, pcb::cmd::Cancel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + (c.designers ? " designer's" : " tool's"));
        seen.clear();
        host->window().tool = c.tool;
        host->window().operationActive = 0;
        if (c.designers) {
            pcb::DesignerCancel designers;
            host->command(pcb::cmd::Cancel);
        } else {
            host->command(pcb::cmd::Cancel);
        }
        EXPECT_EQ(seen, c.offered);
    }
    pcb::engine().toolCallback = nullptr;
}

// The route/artwork switch goes to the other editing mode each time: from artwork mode it enters
// route mode also after route mode was left for artwork mode once. (It used to stay in artwork
// mode, so a route tool chosen there no longer entered route mode.)
TEST_F(CommandSpine, TheRouteArtworkSwitchAlternatesTheEditingModes) {
    host->window().routeChosen = 0;
    std::vector<int> modes;
    for (int i = 0; i < 4; ++i) {
        host->command(pcb::cmd::RouteArtwork);
        modes.push_back(host->window().mode);
    }
    EXPECT_EQ(modes, (std::vector<int>{pcb::ModeRoute, pcb::ModeArtwork, pcb::ModeRoute, pcb::ModeArtwork}));
    host->command(pcb::tool::Route1);
    EXPECT_EQ(host->window().mode, pcb::ModeRoute) << "a manual route tool chosen in artwork mode";
}

// With Auto Select off, a pick with the track tool is an automatic track pick: the component tool
// is tried first but may take only free vias and test points, so that a click on a pad grabs the
// connection there, not the part; its filter goes back to 0 when it found nothing.
TEST_F(CommandSpine, AnAutomaticTrackPickOffersThePartToolFreeViasAndTestPointsOnly) {
    openAmplifier();
    pcb::preferences().AUTOTOOL = 0;
    host->command(pcb::tool::Track);
    host->window().selectFilter = 0;
    services.componentPickFilters.clear();
    pcb::dispatchState().firstPickAfterTool = 0; // what an earlier tool choice with Auto Select left
    host->command(pcb::cmd::Pick);
    EXPECT_EQ(services.componentPickFilters, (std::vector<int>{3}));
    EXPECT_EQ(host->window().selectFilter, 0);
    EXPECT_EQ(host->window().tool, pcb::tool::Track);
}

TEST_F(CommandSpine, PickCyclingTriesEveryKindThenBeepsAndKeepsTheTool) {
    openAmplifier();
    ASSERT_EQ(pcb::preferences().AUTOTOOL, 1);
    ASSERT_EQ(host->command(pcb::tool::Track), 1);
    DbRec h;
    DbGet(&h);
    // A point inside the extents, away from every object: a tenth of the way in from a corner
    // in x and in y.
    const int32_t ex = h.minX + (h.maxX - h.minX) / 2, ey = h.minY + (h.maxY - h.minY) / 10;
    // The first pick after choosing a tool is not cycled: only the track tool answers.
    EXPECT_EQ(host->pickAt(ex, ey), 0);
    const int beeps = host->beeps;
    EXPECT_EQ(host->pickAt(ex, ey), 1) << "a pick that nothing answers counts as handled";
    EXPECT_EQ(host->beeps, beeps + 1);
    EXPECT_EQ(host->window().tool, pcb::tool::Track);

    // A part's pad where a connection starts: the track tool takes the connection, not the part.
    const auto [x, y] = corner(1, 0);
    ASSERT_EQ(host->pickAt(x, y), 1);
    EXPECT_EQ(host->window().tool, pcb::tool::Track);
    EXPECT_EQ(host->window().probeKind, DbKind::Conn);
    host->command(pcb::cmd::Cancel);

    // A part where no track lies (its origin, between its pads): the component tool answers and
    // stays current.
    std::vector<uint8_t> part(boarddb::CompRec::size);
    CompGet(1, part.data());
    ASSERT_EQ(
        host->pickAt(getField(part.data(), boarddb::CompRec::x), getField(part.data(), boarddb::CompRec::y)),
        1);
    EXPECT_EQ(host->window().tool, pcb::tool::Component);
    EXPECT_EQ(host->window().probeKind, DbKind::Comp);
}

TEST_F(CommandSpine, CommandsWithoutADesignAreReported) {
    DeleteActiveDatabase();
    EXPECT_EQ(host->command(pcb::cmd::Undo), 0);
    EXPECT_EQ(host->lastMessage(), "No design is open for command 30254");
    EXPECT_EQ(host->pickAt(0, 0), 0);
    CreateDatabase("again.qel");
    DbInit();
}

TEST_F(CommandSpine, PickAndSelectNextCycleTheCandidatesAtOnePoint) {
    openAmplifier();
    pcb::preferences().SELECTION_FILTER = 0;
    ASSERT_EQ(host->command(pcb::cmd::SelectionFilter), 1);
    EXPECT_EQ(pcb::preferences().SELECTION_FILTER, 1);
    EXPECT_EQ(pcb::pickRadius(), 0) << "BESTDISTANCE unset gives no radius";
    EXPECT_EQ(host->command(pcb::cmd::SelectNext), 0);
    pcb::UWriteProfileString("PREFERENCES", "BESTDISTANCE", "1");
    pcb::SelectNextRadiusUpdate();
    ASSERT_GT(pcb::pickRadius(), 0);

    // A pin where several connections end: the track tool's pick finds them all.
    ASSERT_EQ(host->command(pcb::tool::Track), 1);
    const auto [x, y] = corner(1, 0);
    ASSERT_EQ(host->pickAt(x, y), 1);
    const auto& tracks = pcb::selectNextLists()[1];
    ASSERT_GE(tracks.last, 1) << "more than one connection at the pin";
    const int first = host->window().probeId;
    EXPECT_EQ(host->window().probeKind, DbKind::Conn);
    std::vector<int> seen{first};
    for (int i = 0; i <= tracks.last; ++i) {
        ASSERT_EQ(host->command(pcb::cmd::SelectNext), 1);
        seen.push_back(host->window().probeId);
    }
    EXPECT_EQ(seen.back(), first) << "Select Next wraps to the first candidate";
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), size_t(tracks.last + 1));

    // The program's Select Next (its menus and context menus) walks the same candidates while
    // the filter holds some and a tool takes them; otherwise it stays the tool's own command.
    static int taken = 0;
    ASSERT_EQ(host->pickAt(x, y), 1);
    ASSERT_EQ(host->window().probeId, first);
    EXPECT_FALSE(pcb::SelectNextWalks()) << "no tool takes the tracks here";
    pcb::setSelectNextSelector(1, [](int id) { taken = id; });
    ASSERT_EQ(host->command(pcb::cmd::SelectNextMenu), 1);
    EXPECT_EQ(taken, seen[1]) << "the tool's own selection takes the candidate";
    pcb::preferences().SELECTION_FILTER = 0;
    EXPECT_FALSE(pcb::SelectNextWalks());
    pcb::preferences().SELECTION_FILTER = 1;
    pcb::setSelectNextSelector(1, nullptr);

    DbRec h;
    DbGet(&h);
    EXPECT_EQ(host->pickAt(h.maxX + 1000, h.maxY), 0);
    EXPECT_EQ(host->lastMessage(), "The point (" + std::to_string(h.maxX + 1000) + ", " +
                                       std::to_string(h.maxY) + ") is outside the board");

    // The component tool picks the component under the pin.
    ASSERT_EQ(host->command(pcb::tool::Component), 1);
    host->window().snapX = x, host->window().snapY = y;
    ASSERT_EQ(host->command(pcb::cmd::Pick), 1);
    EXPECT_EQ(host->window().probeKind, DbKind::Comp);
    EXPECT_GT(host->window().probeId, 0);
}

TEST_F(CommandSpine, NetEditsUndoRedoSaveAndReopen) {
    const std::string path = openAmplifier();
    const std::string start = dumpRecords();
    const int conns = connCount();
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::DeleteConnection), 1);

    // Deleting a connection asks first; No changes nothing.
    const auto [x, y] = corner(conns, 0);
    host->answers = {0};
    ASSERT_EQ(host->pickAt(x, y), 1);
    EXPECT_EQ(dumpRecords(), start);

    // The deletion splits the net: the far side is named by the dialog (a free name) and that
    // net is not taken back by undo, as the question says.
    DbRec h;
    DbGet(&h);
    const int nets = h.netCount;
    host->answers = {1, 1};
    ASSERT_EQ(host->pickAt(x, y), 1);
    EXPECT_EQ(connCount(), conns - 1);
    DbGet(&h);
    EXPECT_EQ(h.netCount, nets + 1);
    EXPECT_EQ(NetFind(("NET_" + std::to_string(nets + 1)).c_str()), nets + 1);
    const std::string edited = dumpRecords(false);

    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(false), dumpRecordsWithoutNets(start)) << "undo";
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(false), edited) << "redo";

    ASSERT_EQ(host->save(), 1);
    const std::string saved = dumpRecords();
    ASSERT_EQ(host->open(path), 1);
    EXPECT_EQ(dumpRecords(), saved);
    EXPECT_EQ(connCount(), conns - 1);
}

// A connection whose deletion splits its net asks a name for each side; one name for both is
// refused, and a cancel of either name changes nothing, also no net is made for the side named.
TEST_F(CommandSpine, ASplitNetRefusedOrCancelledAtEitherNameChangesNothing) {
    openAmplifier();
    const int conns = connCount();
    const std::string start = dumpRecords(false);
    const struct {
        std::deque<std::string> names;
        const char* message;
    } cases[] = {
        {{"SAME", "SAME"}, "Cannot use the same name for both sides"},
        {{"LEFT", ""}, nullptr},
        {{""}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.front() + "/" + c.names.back());
        DbRec before{};
        DbGet(&before);
        ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
        ASSERT_EQ(host->command(pcb::cmd::DeleteConnection), 1);
        services.names = c.names;
        host->answers = {1, 1, 1};
        host->boxes.clear();
        const auto [x, y] = corner(conns, 0);
        ASSERT_EQ(host->pickAt(x, y), 1);
        if (c.message) {
            EXPECT_EQ(host->lastMessage(), c.message);
        }
        EXPECT_EQ(connCount(), conns);
        EXPECT_EQ(dumpRecords(false), start);
        DbRec after{};
        DbGet(&after);
        EXPECT_EQ(after.netCount, before.netCount) << "no net made";
        EXPECT_EQ(AltGetDepth(), 0);
        host->command(pcb::cmd::Cancel);
    }
}

TEST_F(CommandSpine, DisconnectingAPinJoinsItsConnectionsPastIt) {
    openAmplifier();
    // A pin with two or more connections.
    int id = 1, comp = 0, pin = 0;
    for (; id <= connCount(); ++id) {
        std::vector<uint8_t> c(ConnRec::bufferSize);
        ConnGet(id, c.data());
        comp = getField(c.data(), ConnRec::fromComp), pin = getField(c.data(), ConnRec::fromPin);
        const int c1 = ConnFind(comp, pin, 0);
        if (comp > 0 && c1 > 0 && ConnFind(comp, pin, c1) > 0)
            break;
    }
    ASSERT_LE(id, connCount());
    const std::string start = dumpRecords();
    const int conns = connCount();
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::DisconnectPin), 1);
    const auto [x, y] = corner(id, 0);
    host->answers = {1, 1};
    ASSERT_EQ(host->pickAt(x, y), 1);
    EXPECT_EQ(connCount(), conns - 1);
    EXPECT_EQ(ConnFind(comp, pin, 0), 0) << "nothing ends at the pin any more";
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(), start);
}

// Successive picks chain connections pin to pin; picking the open connection's own start
// again ends the chain, keeping the finished connections in one operation that undo takes back.
TEST_F(CommandSpine, ConnectingPinsChainsConnectionsThatUndoTakesBack) {
    openAmplifier();
    const int conns = connCount();
    const std::string start = dumpRecords();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    const int n = getField(c.data(), ConnRec::cornerCount);
    const auto from = corner(1, 0), to = corner(1, n - 1);
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::ConnectPins), 1);
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    EXPECT_NE(pcb::engine().toolCallback, nullptr) << "the connection follows the pointer";
    EXPECT_EQ(host->boxes.front().text, "Note: Connection changes will not be back annotated to schematic!");

    // The same pin again cancels the drawing.
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(connCount(), conns);
    EXPECT_EQ(AltGetDepth(), 0);

    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    ASSERT_EQ(host->pickAt(to.first, to.second), 1);
    EXPECT_NE(pcb::engine().toolCallback, nullptr) << "the next connection starts at the pin";
    EXPECT_EQ(AltGetDepth(), 2);
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    EXPECT_EQ(AltGetDepth(), 2);
    // The chain's open connection starts at `from`: picking it again ends the chain.
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(connCount(), conns + 2);
    const int16_t fc = getField(c.data(), ConnRec::fromComp), fp = getField(c.data(), ConnRec::fromPin);
    const int16_t tc = getField(c.data(), ConnRec::toComp), tp = getField(c.data(), ConnRec::toPin);
    struct Expected {
        int16_t fromComp, fromPin, toComp, toPin;
        std::pair<int32_t, int32_t> first, last;
    };
    const Expected expected[] = {{fc, fp, tc, tp, from, to}, {tc, tp, fc, fp, to, from}};
    for (int k = 0; k < 2; ++k) {
        std::vector<uint8_t> added(ConnRec::bufferSize);
        ConnGet(conns + 1 + k, added.data());
        const Expected& e = expected[k];
        EXPECT_EQ(getField(added.data(), ConnRec::fromComp), e.fromComp) << k;
        EXPECT_EQ(getField(added.data(), ConnRec::fromPin), e.fromPin) << k;
        EXPECT_EQ(getField(added.data(), ConnRec::toComp), e.toComp) << k;
        EXPECT_EQ(getField(added.data(), ConnRec::toPin), e.toPin) << k;
        EXPECT_EQ(getField(added.data(), ConnRec::net), getField(c.data(), ConnRec::net)) << k;
        EXPECT_EQ(corner(conns + 1 + k, 0), e.first) << k;
        EXPECT_EQ(corner(conns + 1 + k, getField(added.data(), ConnRec::cornerCount) - 1), e.last) << k;
    }
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(connCount(), conns);
    EXPECT_EQ(dumpRecords(), start);
}

// The connection being drawn stands on the view as a band drawn exclusive-or: each pointer move
// takes it off where it was and draws it where the pointer is, a pick draws the finished one in
// its colours, and a cancel leaves no band behind.
struct PaintedBand {
    bool levelOnly;
    int mode;
    std::pair<int32_t, int32_t> end; // the open connection's last corner when it was drawn
};
std::vector<PaintedBand> paintedBands;
void recordBand(bool levelOnly, int mode) {
    std::vector<uint8_t> c(ConnRec::bufferSize);
    AltGet(DbKind::Conn, pcb::netConnectState().openConnection, c.data());
    const uint8_t* last =
        element(c.data(), ConnRec::corners, std::max(getField(c.data(), ConnRec::cornerCount) - 1, 0));
    paintedBands.push_back({levelOnly, mode, {getField(last, ConnCorner::x), getField(last, ConnCorner::y)}});
}

TEST_F(CommandSpine, TheConnectionBeingDrawnFollowsThePointerOnTheView) {
    openAmplifier();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    const auto from = corner(1, 0), to = corner(1, getField(c.data(), ConnRec::cornerCount) - 1);
    paintedBands.clear();
    pcb::setWorkingSetPainter(
        {[](int mode) { recordBand(false, mode); }, [](int mode) { recordBand(true, mode); }});
    struct Uninstall {
        ~Uninstall() { pcb::setWorkingSetPainter({}); }
    } uninstall;
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::ConnectPins), 1);
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    EXPECT_TRUE(paintedBands.empty()) << "nothing is drawn before the pointer moves";
    const auto moveTo = [&](int32_t x, int32_t y) {
        host->window().snapX = x;
        host->window().snapY = y;
        host->command(pcb::cmd::PointerMoved);
    };
    const std::pair<int32_t, int32_t> a{from.first + 1000, from.second},
        b{from.first + 2000, from.second + 500};
    moveTo(a.first, a.second);
    moveTo(b.first, b.second);
    ASSERT_EQ(host->pickAt(to.first, to.second), 1);
    moveTo(a.first, a.second);
    ASSERT_EQ(host->command(pcb::cmd::Cancel), 1);
    const std::vector<std::tuple<bool, int, std::pair<int32_t, int32_t>>> expected = {
        {true, 0, a},  // first move: drawn at a
        {true, 0, a},  // second move: taken off at a ...
        {true, 0, b},  // ... drawn at b
        {true, 0, b},  // the pick takes the band off
        {true, 1, to}, // and draws the finished connection to the pin
        {true, 0, a},  // the next connection's band at a
        {true, 0, a},  // the cancel takes it off
    };
    ASSERT_EQ(paintedBands.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [levelOnly, mode, end] = expected[i];
        EXPECT_EQ(paintedBands[i].levelOnly, levelOnly);
        EXPECT_EQ(paintedBands[i].mode, mode);
        if (i != 4) {
            EXPECT_EQ(paintedBands[i].end, end);
        }
    }
}

// A cancel while a chain is drawn keeps the finished connections and drops the open one.
TEST_F(CommandSpine, CancellingAChainKeepsTheFinishedConnections) {
    openAmplifier();
    const int conns = connCount();
    std::vector<uint8_t> c(ConnRec::bufferSize);
    ConnGet(1, c.data());
    const auto from = corner(1, 0), to = corner(1, getField(c.data(), ConnRec::cornerCount) - 1);
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::ConnectPins), 1);
    ASSERT_EQ(host->pickAt(from.first, from.second), 1);
    ASSERT_EQ(host->pickAt(to.first, to.second), 1);
    ASSERT_EQ(host->command(pcb::cmd::Cancel), 1);
    EXPECT_EQ(pcb::engine().toolCallback, nullptr);
    EXPECT_EQ(AltGetDepth(), 0);
    ASSERT_EQ(connCount(), conns + 1);
    std::vector<uint8_t> added(ConnRec::bufferSize);
    ConnGet(conns + 1, added.data());
    EXPECT_EQ(getField(added.data(), ConnRec::toComp), getField(c.data(), ConnRec::toComp));
    EXPECT_EQ(getField(added.data(), ConnRec::toPin), getField(c.data(), ConnRec::toPin));
}

TEST_F(CommandSpine, ConnectingPinsOfTwoNetsJoinsThemAfterTheQuestion) {
    openAmplifier();
    std::vector<uint8_t> a(ConnRec::bufferSize), b(ConnRec::bufferSize);
    const int other = connectionOfAnotherNet(a, b);
    ASSERT_LE(other, connCount());
    const int16_t netA = getField(a.data(), ConnRec::net), netB = getField(b.data(), ConnRec::net);
    const std::string start = dumpRecords();
    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::ConnectPins), 1);
    const auto pa = corner(1, 0), pb = corner(other, 0);
    ASSERT_EQ(host->pickAt(pa.first, pa.second), 1);
    host->answers = {0};
    ASSERT_EQ(host->pickAt(pb.first, pb.second), 1);
    EXPECT_EQ(host->boxes.back().text.rfind("Join Net ", 0), 0u);
    EXPECT_NE(pcb::engine().toolCallback, nullptr) << "refused: the connection is still being drawn";
    host->answers = {1};
    ASSERT_EQ(host->pickAt(pb.first, pb.second), 1);
    ASSERT_EQ(host->command(pcb::cmd::Cancel), 1) << "ends the chain";
    EXPECT_EQ(ConnNetFirst(netB), 0) << "the second net's connections moved to the first";
    ConnGet(other, b.data());
    EXPECT_EQ(getField(b.data(), ConnRec::net), netA);
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(), start);
}

// The view's table of visible layers as the board drawing would hold it.
std::array<bool, 32> testLayerVisible;

// 30496 hides the current layer in the view and flips the four hidden marks of that layer's
// colour rules as one (any set clears all, none sets all); the colour and the rules of other
// layers stay, the router rereads its layer table and the view is repainted.
TEST_F(CommandSpine, LayerVisibilityToggleFlipsTheViewAndTheLayersColourRules) {
    openAmplifier();
    struct Router : pcb::RouterServices {
        int updates = 0;
        void mazeLayersUpdate() override { ++updates; }
    } router;
    pcb::setRouterServices(&router);
    testLayerVisible.fill(true);
    pcb::setLayerViewHook({[](int l) { return testLayerVisible[size_t(l)]; },
                           [](int l, bool v) { testLayerVisible[size_t(l)] = v; }});
    struct Restore {
        ~Restore() {
            pcb::setLayerViewHook({});
            pcb::setRouterServices(nullptr);
        }
    } restore;

    const uint8_t layer = 1;
    host->window().layer = layer;
    // Rules on the layer: no marks, one mark (bit 28), all four; the last on another layer.
    const uint32_t before[] = {0x00123456u, 0x10abcdefu, 0xf0654321u, 0x00111111u};
    const uint32_t after[] = {0xf0123456u, 0x00abcdefu, 0x00654321u, 0x00111111u};
    uint8_t rule[boarddb::ColorRec::size];
    int ids[4];
    for (int i = 0; i < 4; ++i) {
        std::memset(rule, 0, sizeof rule);
        boarddb::setField(rule, boarddb::ColorRec::objectClass, boarddb::ColorClassLayerDefault);
        boarddb::setField(rule, boarddb::ColorRec::layer, uint8_t(i == 3 ? layer + 1 : layer));
        boarddb::setField(rule, boarddb::ColorRec::value, before[i]);
        ids[i] = DbColorCreate();
        DbColorPut(ids[i], rule);
    }
    const int repaints = host->repaints;
    ASSERT_EQ(host->command(pcb::cmd::LayerVisibility), 1);
    EXPECT_FALSE(testLayerVisible[layer]);
    EXPECT_TRUE(testLayerVisible[layer + 1]);
    EXPECT_EQ(AltGetDepth(), 0);
    for (int i = 0; i < 4; ++i) {
        DbColorGet(ids[i], rule);
        EXPECT_EQ(boarddb::getField(rule, boarddb::ColorRec::value), after[i]) << i;
    }
    EXPECT_EQ(router.updates, 1);
    EXPECT_GT(host->repaints, repaints);

    ASSERT_EQ(host->command(pcb::cmd::LayerVisibility), 1);
    EXPECT_TRUE(testLayerVisible[layer]);
    DbColorGet(ids[0], rule);
    EXPECT_EQ(boarddb::getField(rule, boarddb::ColorRec::value), before[0]);

    // Without a view the colour rules still flip.
    pcb::setLayerViewHook({});
    ASSERT_EQ(host->command(pcb::cmd::LayerVisibility), 1);
    DbColorGet(ids[0], rule);
    EXPECT_EQ(boarddb::getField(rule, boarddb::ColorRec::value), after[0]);
}

TEST(PinGroupsTable, GrowsPastEightThousandEnds) {
    pcb::PinGroups g;
    for (int i = 0; i < 20000; ++i)
        g.add(int16_t(1 + i / 100), int16_t(1 + i % 100));
    EXPECT_EQ(g.size(), 20000u);
    for (int i = 1; i < 20000; ++i)
        g.join(i, i + 1, true);
    EXPECT_EQ(g.join(1, 20000, false), 1);
    EXPECT_EQ(g.find(1, 1), 1);
    EXPECT_EQ(g.find(999, 1), 0);
}

TEST_F(CommandSpine, FailedOpenKeepsTheOpenDesign) {
    const std::string path = openAmplifier();
    const std::string start = dumpRecords();
    std::ofstream(dir.path() / "bad.qel") << "not a design";
    EXPECT_EQ(host->open((dir.path() / "bad.qel").string()), 0);
    EXPECT_EQ(dumpRecords(), start);
    EXPECT_EQ(pcb::fileState().currentDesignName, path);
    EXPECT_EQ(host->open((dir.path() / "missing.qel").string()), 0);
    EXPECT_EQ(dumpRecords(), start);
}

// The checks' tree a rule check built over one design is never asked about the next: picks
// and checks on the new design would find the old design's objects (a route started on a
// ratsnest line after a Check Design on another board found nothing).
TEST_F(CommandSpine, TheChecksTreeOfTheDesignBeforeGoesWithIt) {
    const std::string path = openAmplifier();
    const std::string copy = (dir.path() / "copy.qel").string();
    std::filesystem::copy_file(path, copy);
    const std::vector<std::pair<const char*, std::function<int()>>> replacements = {
        {"open", [&] { return host->open(copy); }},
        {"new from a template", [&] { return pcb::UFileCommand(pcb::filecmd::New, path); }},
        {"new without a template",
         [&] { return pcb::UFileCommand(pcb::filecmd::New, (dir.path() / "none.tpl").string()); }},
        {"start-up load",
         [&] {
             std::strcpy(LoadFilename, path.c_str());
             return pcb::FileStartupLoad();
         }},
    };
    for (const auto& [name, replace] : replacements) {
        pcb::MzQTreeInit();
        ASSERT_EQ(pcb::mzQTreeValid, 1) << name;
        ASSERT_EQ(replace(), 1) << name;
        EXPECT_EQ(pcb::mzQTreeValid, 0) << name;
    }
    // A design that fails to open leaves the open one, and its tree, as they were.
    pcb::MzQTreeInit();
    std::ofstream(dir.path() / "bad.qel") << "not a design";
    EXPECT_EQ(host->open((dir.path() / "bad.qel").string()), 0);
    EXPECT_EQ(pcb::mzQTreeValid, 1);
    pcb::MzQTreeClose();
}

TEST_F(CommandSpine, FailedSaveLeavesTheFileAndItsBackupAlone) {
    const std::string path = openAmplifier();
    (void)path;
    const fs::path target = dir.path() / "board.qel";
    ASSERT_EQ(host->save(target.string()), 1);
    // Backups go beside the design unless it names a folder, never into the current folder.
    const fs::path cwd = fs::current_path();
    const tsn::test::TempDir elsewhere("pcb-spine-cwd-");
    fs::current_path(elsewhere.path());
    ASSERT_EQ(pcb::UFileCommand(pcb::filecmd::Backup), 1);
    fs::current_path(cwd);
    EXPECT_TRUE(fs::exists(dir.path() / "BACKUP1.QEL"));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                files[e.path().string()] = tsn::test::readFile(e.path());
        return files;
    };
    const auto before = snapshot();
    DbRec h;
    DbGet(&h);
    h.modified = 1;
    DbPut(&h);
    Flags['h' - 'a'] = 1;
    {
        platform::AtomicWriteFault fault(platform::AtomicWriteStep::Rename);
        EXPECT_EQ(host->save(), 0) << "a failed save reports its failure";
        EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::New), 0) << "so a new design does not drop the edits";
    }
    Flags['h' - 'a'] = 0;
    EXPECT_EQ(snapshot(), before) << "the old file and its backup stay as they were";
    EXPECT_TRUE(pcb::designOpen());
    DbGet(&h);
    EXPECT_EQ(h.modified, 1);
}

TEST_F(CommandSpine, LibrarySaveConvertsACopy) {
    openAmplifier();
    const std::string start = dumpRecords();
    ASSERT_EQ(host->save((dir.path() / "parts.llb").string()), 1);
    EXPECT_EQ(dumpRecords(), start) << "the open design keeps its components and nets";
    EXPECT_TRUE(fs::exists(dir.path() / "parts.llb"));
}

TEST_F(CommandSpine, BatchSweepsRunSaveAndClose) {
    Services::instance = &services;
    const std::string path = openAmplifier();
    // Sweeps 2 and 5 have an eligible pass.
    for (int sweep : {2, 5}) {
        DbRec h;
        DbGet(&h);
        h.strategyIndex = uint8_t(sweep);
        DbPut(&h);
        uint8_t s[boarddb::SfRec::size];
        SfGet(s);
        boarddb::setField(boarddb::element(s, boarddb::SfRec::passWords, 1), boarddb::RecField<int16_t>{0},
                          int16_t(pcb::PassEligible));
        boarddb::setField(s, pcb::SfBatch::direction, uint8_t(0x03));
        SfPut(s);
    }
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 0;
    DbPut(&h);
    host->window().mode = pcb::ModeRoute;
    pcb::autoBoard();
    pcb::autoResume();
    EXPECT_EQ(services.allocs, 1);
    EXPECT_TRUE(Flags['b' - 'a']) << "no boxes while the batch runs";
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 2);
    EXPECT_EQ(h.batchState, 2);

    // Interrupted: saved and opened again, the batch goes on from its bookkeeping.
    ASSERT_EQ(host->save(), 1);
    pcb::engine().idleStep = nullptr;
    ASSERT_EQ(host->open(path), 1);
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 0) << "BoardDb opens every design at sweep 0";
    EXPECT_EQ(h.batchState, 2) << "the sweep in progress is kept";
    EXPECT_NE(h.checkWindow[0], pcb::NoBatchCentre);
    h.strategyIndex = 2;
    DbPut(&h);
    uint8_t st[boarddb::SfRec::size];
    SfGet(st);
    EXPECT_EQ(getField(st, pcb::SfBatch::directionState), 0x03) << "the direction state of the sweep is kept";
    h.strategyIndex = 0;
    DbPut(&h);

    Flags['k' - 'a'] = 1;
    SaveFilename[0] = 0;
    pcb::autoResume();
    EXPECT_GT(host->runIdle(), 0);
    EXPECT_EQ(services.sweeps, (std::vector<int>{2, 5}));
    EXPECT_EQ(host->posted, (std::vector<int>{pcb::cmd::CloseProgram})) << "closed after a good save";
    EXPECT_STREQ(SaveFilename, path.c_str());
    Flags['k' - 'a'] = 0;
}

TEST_F(CommandSpine, NewAndStartUpLoad) {
    const std::string path = openAmplifier();
    const std::string start = dumpRecords();
    // A new design from a template that does not load is an empty one.
    ASSERT_EQ(pcb::UFileCommand(pcb::filecmd::New, (dir.path() / "missing.tpl").string()), 1);
    EXPECT_TRUE(pcb::designOpen());
    EXPECT_EQ(connCount(), 0);
    // A new design from the board as template.
    ASSERT_EQ(pcb::UFileCommand(pcb::filecmd::New, path), 1);
    EXPECT_EQ(dumpRecords(), start);

    // Start-up: the name without its extension, in another case, is found.
    const std::string stem = (dir.path() / "AMPLIFIER").string();
    std::strcpy(LoadFilename, stem.c_str());
    StratFilename[0] = 0;
    pcb::fileState().designExtension = ".QEL";
    ASSERT_EQ(pcb::FileStartupLoad(), 1);
    EXPECT_EQ(pcb::fileState().currentDesignName, path);
    EXPECT_EQ(pcb::fileState().designExtension, ".qel");
    EXPECT_EQ(dumpRecords(), start);
    std::strcpy(LoadFilename, (dir.path() / "nothing").string().c_str());
    EXPECT_EQ(pcb::FileStartupLoad(), 0);
    EXPECT_EQ(host->lastMessage(), "File '" + (dir.path() / "nothing").string() + "' was not found.\n");
    EXPECT_EQ(dumpRecords(), start);
}

TEST_F(CommandSpine, FileDialogsKeepTheNamesAsSpelledAndCancelChangesNothing) {
    std::strcpy(LoadFilename, "/tmp/Boards/Amp.qel");
    host->fileAnswer = "";
    EXPECT_EQ(pcb::UFileOpenDialog("Open", "Board|*.qel", ".qel"), 0);
    EXPECT_STREQ(LoadFilename, "/tmp/Boards/Amp.qel") << "a cancelled dialog leaves the name";
    host->fileAnswer = "/tmp/Boards/Mixed Case.qel";
    EXPECT_EQ(pcb::UFileOpenDialog("Open", "Board|*.qel", ".qel"), 1);
    EXPECT_STREQ(LoadFilename, "/tmp/Boards/Mixed Case.qel");
    SaveFilename[0] = 0;
    host->fileAnswer.reset();
    EXPECT_EQ(pcb::UFileSaveDialog("Save", "Board|*.qel", ".qel"), 1);
    EXPECT_STREQ(SaveFilename, "/tmp/Boards/Mixed Case.qel") << "the proposal comes from the open name";
}

TEST_F(CommandSpine, BatchWithoutEligibleSweepsEndsWithItsMessageAndABadDirectionRestarts) {
    openAmplifier();
    host->window().mode = pcb::ModeRoute;
    pcb::autoBoard();
    pcb::autoResume();
    EXPECT_EQ(services.allocs, 0);
    EXPECT_FALSE(Flags['b' - 'a']);
    EXPECT_EQ(host->lastMessage(), pcb::engineText(50101)) << "shown once the batch switch is off";

    // Sweep 3 was in progress with a direction that fits no group: it starts anew.
    DbRec h;
    DbGet(&h);
    h.strategyIndex = 3;
    h.batchState = 3;
    h.checkWindow[2] = h.checkWindow[0] + 12345;
    DbPut(&h);
    uint8_t s[boarddb::SfRec::size];
    SfGet(s);
    boarddb::setField(boarddb::element(s, boarddb::SfRec::passWords, 2), boarddb::RecField<int16_t>{0},
                      int16_t(pcb::PassEligible));
    boarddb::setField(s, pcb::SfBatch::direction, uint8_t(0x40));
    boarddb::setField(s, pcb::SfBatch::directionState, uint8_t(0x40));
    SfPut(s);
    h.strategyIndex = 0;
    DbPut(&h);
    pcb::autoResume();
    DbGet(&h);
    EXPECT_EQ(h.strategyIndex, 3);
    EXPECT_EQ(h.checkWindow[2], h.checkWindow[0]) << "the sweep starts again from the batch start";
    EXPECT_EQ(services.allocs, 1);
    pcb::engine().idleStep = nullptr;
}

TEST_F(CommandSpine, ProgramsStartWithAnArgumentVector) {
    const fs::path odd = dir.path() / "a b; rm -rf x 'q'.txt";
    ASSERT_EQ(pcb::IpcSpawn({odd.string()}, "/usr/bin/touch"), 1);
    EXPECT_TRUE(tsn::test::waitUntil([&] { return fs::exists(odd); }))
        << "touch got the name as one argument";
    EXPECT_EQ(pcb::IpcSpawn({}, "/nonexistent/program"), 0);

    // A report to view with no program that can show it: the designer is told where it is.
    const fs::path report = dir.path() / "Lev1_Lev2.TMP";
    tsn::test::writeFile(report, "DRILL LIST REPORT\n");
    const std::string visual = std::getenv("VISUAL") ? std::getenv("VISUAL") : "";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("VISUAL", "/nonexistent/viewer", 1);
    setenv("PATH", dir.path().c_str(), 1); // no xdg-open either
    EXPECT_EQ(pcb::ShowInNotepad(report.string()), 0);
    EXPECT_EQ(host->lastMessage(), pcb::engineText(31735) + " /nonexistent/viewer " + report.string());
    setenv("PATH", path.c_str(), 1);
    if (visual.empty())
        unsetenv("VISUAL");
    else
        setenv("VISUAL", visual.c_str(), 1);
}

} // namespace

// Naming the net of a connection being drawn after another existing net asks first, then joins
// the pin to that net with an unrouted stub from the net's first connection; undo takes it back.
TEST_F(CommandSpine, NamingTheDrawnConnectionAfterAnotherNetAddsAStubIntoIt) {
    openAmplifier();
    std::vector<uint8_t> a(ConnRec::bufferSize), b(ConnRec::bufferSize);
    const int other = connectionOfAnotherNet(a, b);
    ASSERT_LE(other, connCount());
    const int16_t netA = getField(a.data(), ConnRec::net), netB = getField(b.data(), ConnRec::net);
    std::vector<uint8_t> n(UnionBufferSize);
    NetGet(netB, n.data());
    const std::string nameB = NameStr(getField(n.data(), boarddb::NetRec::name));
    const int patternB = ConnNetFirst(netB);
    std::vector<uint8_t> pattern(ConnRec::bufferSize);
    ConnGet(patternB, pattern.data());
    const std::string start = dumpRecords();
    const int conns = connCount();

    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::ConnectPins), 1);
    const auto pa = corner(1, 0);
    ASSERT_EQ(host->pickAt(pa.first, pa.second), 1);
    host->menu.clear();
    ASSERT_EQ(host->command(pcb::cmd::ContextMenu), 1);
    EXPECT_NE(std::find(host->menu.begin(), host->menu.end(), pcb::cmd::NameNet), host->menu.end());

    // Refused: nothing changes and the connection is still drawn.
    services.names = {nameB};
    host->answers = {0};
    ASSERT_EQ(host->command(pcb::cmd::NameNet), 1);
    EXPECT_EQ(host->boxes.back().text, "Net " + nameB + " exists. Connect to it?");
    EXPECT_EQ(AltGetDepth(), 2);
    services.names = {nameB};
    host->answers = {1};
    ASSERT_EQ(host->command(pcb::cmd::NameNet), 1);
    EXPECT_EQ(AltGetDepth(), 2) << "the connection is drawn on";
    ASSERT_EQ(host->command(pcb::cmd::Cancel), 1);
    EXPECT_EQ(AltGetDepth(), 0);

    ASSERT_EQ(connCount(), conns + 1);
    std::vector<uint8_t> stub(ConnRec::bufferSize);
    ConnGet(conns + 1, stub.data());
    EXPECT_EQ(getField(stub.data(), ConnRec::net), netB);
    EXPECT_EQ(getField(stub.data(), ConnRec::fromComp), getField(pattern.data(), ConnRec::fromComp));
    EXPECT_EQ(getField(stub.data(), ConnRec::fromPin), getField(pattern.data(), ConnRec::fromPin));
    EXPECT_EQ(getField(stub.data(), ConnRec::toComp), getField(a.data(), ConnRec::fromComp));
    EXPECT_EQ(getField(stub.data(), ConnRec::toPin), getField(a.data(), ConnRec::fromPin));
    EXPECT_EQ(corner(conns + 1, 1), pa);
    EXPECT_EQ(corner(conns + 1, 0), corner(patternB, 0));
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(getField(boarddb::element(stub.data(), ConnRec::corners, k), ConnCorner::layer), 0) << k;
    EXPECT_EQ(ConnNetFirst(netA), 0) << "the first net's connections moved to the named one";
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(), start);
}

// Minimising connections from the net tool: every net but a disabled one is recomputed from
// the whole design (the disabled net's records stay as they were, however poor its ratsnest),
// and undo brings the design back; with an edit open only the nets it touches are recomputed.
TEST_F(CommandSpine, MinimisingConnectionsLeavesDisabledNetsAlone) {
    openAmplifier();
    DbRec h;
    DbGet(&h);
    // The net with the most connections is disabled.
    int disabled = 1, most = 0;
    for (int net = 1; net <= h.netCount; ++net) {
        int k = 0;
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id))
            ++k;
        if (k > most)
            most = k, disabled = net;
    }
    std::vector<uint8_t> n(UnionBufferSize);
    NetGet(disabled, n.data());
    boarddb::setField(n.data(), boarddb::NetRec::flags,
                      uint16_t(getField(n.data(), boarddb::NetRec::flags) | boarddb::NetFlagDisabled));
    NetPut(disabled, n.data());
    auto netConns = [](int net) {
        std::set<std::string> out;
        std::vector<uint8_t> c(ConnRec::bufferSize);
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id)) {
            ConnGet(id, c.data());
            out.insert(std::string(c.begin() + 16,
                                   c.begin() + ConnRec::sizeFor(getField(c.data(), ConnRec::cornerCount))));
        }
        return out;
    };
    const auto before = netConns(disabled);
    const std::string start = dumpRecords();

    ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
    ASSERT_EQ(host->command(pcb::cmd::MinimiseConnections), 1);
    EXPECT_EQ(host->status, "Nets reconnected: " + std::to_string(h.netCount - 1));
    EXPECT_EQ(netConns(disabled), before);
    ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
    EXPECT_EQ(dumpRecords(), start);

    // An edit in progress: only the net it holds is recomputed, the disabled one never.
    int enabled = 1;
    while (enabled == disabled || ConnNetFirst(enabled) == 0)
        ++enabled;
    AltPush();
    NetGet(enabled, n.data());
    AltPut(DbKind::Net, enabled, 0, n.data());
    NetGet(disabled, n.data());
    AltPut(DbKind::Net, disabled, 0, n.data());
    EXPECT_EQ(pcb::MinimizeConnections(), 1);
    AltPop(0);
}

// Minimising the net an edit holds, from the net tool: four pins joined as a chain whose
// shortest ratsnest is a star around the third are re-pointed into the star (as many
// connections as before, shorter), and undo brings the chain back; a net already at its
// shortest is left as it was, with nothing added to the edit. Pins whose padstack has no
// copper on any layer take part like any other.
TEST_F(CommandSpine, MinimisingAHeldNetRepointsItsConnections) {
    struct Case {
        const char* name;
        bool chain, copper;
    };
    for (const Case k :
         {Case{"chain", true, true}, Case{"star", false, true}, Case{"no copper", true, false}}) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        int32_t padstack = 1; // a new design's first padstack has no pads
        if (k.copper) {
            std::vector<uint8_t> ps(boarddb::ThruRec::size);
            for (int lev = 1; lev <= 2; ++lev) {
                uint8_t* d = boarddb::element(ps.data(), boarddb::ThruRec::pads, lev);
                boarddb::setBox(d, boarddb::ThruPad::extents, {30, 30, 30, 30});
                boarddb::setField(d, boarddb::ThruPad::shape, boarddb::ThruShapeRound);
            }
            boarddb::setField(ps.data(), boarddb::ThruRec::name, int32_t(NameCreate("P60")));
            padstack = ThruCreate();
            ThruPut(padstack, ps.data());
        }
        const int32_t fp = pcbgen::addFootprint("PIN", {{0, 0, padstack}});
        const std::pair<int32_t, int32_t> at[] = {{-3000, 0}, {0, 3000}, {0, 0}, {3000, 0}};
        for (int i = 0; i < 4; ++i) {
            uint8_t c[boarddb::CompRec::size] = {};
            boarddb::setField(c, boarddb::CompRec::name,
                              int32_t(NameCreate(("U" + std::to_string(i + 1)).c_str())));
            boarddb::setField(c, boarddb::CompRec::x, at[i].first);
            boarddb::setField(c, boarddb::CompRec::y, at[i].second);
            boarddb::setField(c, boarddb::CompRec::footprint, int16_t(fp));
            CompPut(CompCreate(), c);
        }
        std::vector<uint8_t> n(UnionBufferSize);
        const int net = NetCreate();
        NetGet(net, n.data());
        boarddb::setField(n.data(), boarddb::NetRec::name, int32_t(NameCreate("N")));
        NetPut(net, n.data());
        const std::pair<int, int> links[2][3] = {{{1, 3}, {2, 3}, {3, 4}}, {{1, 2}, {2, 3}, {3, 4}}};
        for (const auto& [a, b] : links[k.chain])
            pcbgen::addConnection(
                net, int16_t(a), 1, int16_t(b), 1,
                {{at[a - 1].first, at[a - 1].second, 0, 0, 0}, {at[b - 1].first, at[b - 1].second, 0, 0, 0}});
        DbCalcMinMax(0, 0);
        const std::string path = (dir.path() / "star.qel").string();
        ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
        ASSERT_EQ(host->open(path), 1);
        const std::string start = dumpRecords();

        ASSERT_EQ(host->command(pcb::tool::NetConnect), 1);
        AltPush();
        NetGet(net, n.data());
        AltPut(DbKind::Net, net, 0, n.data());
        ASSERT_EQ(host->command(pcb::cmd::MinimiseConnections), 1);
        EXPECT_EQ(host->status, "Nets reconnected: 1");
        if (!k.chain) {
            EXPECT_EQ(AltGetMax(), 4) << "the net and its three connections, nothing more";
        }
        AltPop(1);
        if (!k.chain) {
            EXPECT_EQ(dumpRecords(), start);
            continue;
        }
        // Three connections, each from the centre pin, 3000 long.
        std::vector<uint8_t> r(ConnRec::bufferSize);
        int conns = 0;
        for (int id = ConnNetFirst(net); id > 0; id = ConnNetNext(id), ++conns) {
            ConnGet(id, r.data());
            EXPECT_TRUE(getField(r.data(), ConnRec::fromComp) == 3 ||
                        getField(r.data(), ConnRec::toComp) == 3)
                << id;
            const auto a = corner(id, 0), b = corner(id, getField(r.data(), ConnRec::cornerCount) - 1);
            EXPECT_EQ(std::abs(a.first - b.first) + std::abs(a.second - b.second), 3000) << id;
        }
        EXPECT_EQ(conns, 3);
        ASSERT_EQ(host->command(pcb::cmd::Undo), 1);
        EXPECT_EQ(dumpRecords(), start);
    }
}

// The aperture list is saved and loaded through the photoplot outputs: a save leaves
// SaveFilename as it was and reports a failure; without the outputs each is a message.
TEST_F(CommandSpine, ApertureListFilesGoThroughThePhotoplotOutputs) {
    const std::string path = openAmplifier();
    const std::string app = (dir.path() / "plots.app").string();
    std::strcpy(SaveFilename, "kept.qel");
    std::strcpy(LoadFilename, app.c_str());
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::Save), 0);
    EXPECT_EQ(host->lastMessage(),
              "The aperture list cannot be written: the photoplot outputs are not available.");
    EXPECT_STREQ(SaveFilename, "kept.qel");
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::LoadByExtension), 0);

    services.apertureResult = 0;
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::Save), 0);
    EXPECT_EQ(host->lastMessage(), "Unable to save " + (dir.path() / "plots.APP").string() + ".");
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::LoadByExtension), 1) << "read with errors: the list is in";
    EXPECT_EQ(host->lastMessage(), "Errors reading " + app + ".  See \"LAYOUT.LOG\" for details.");
    services.apertureResult = 1;
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::Save), 1);
    EXPECT_STREQ(SaveFilename, "kept.qel");
    EXPECT_STREQ(LoadFilename, app.c_str());
    EXPECT_EQ(services.apertureCalls, (std::vector<std::string>{"write " + app, "read " + app, "write " + app,
                                                                "read " + app, "write " + app}));
    EXPECT_EQ(pcb::fileState().currentDesignName, path) << "the design keeps its name";
}

// Switch v runs the regression script found beside the design: "domincon.bat" dumps the
// ratsnest before and after a full reconnection; the pour runs need the pour outputs.
TEST_F(CommandSpine, SwitchVRunsTheRegressionScriptBesideTheDesign) {
    const std::string path = openAmplifier();
    Flags['v' - 'a'] = 1;
    StratFilename[0] = 0;
    std::strcpy(LoadFilename, path.c_str());
    EXPECT_EQ(pcb::FileStartupLoad(), 0) << "no script: nothing runs";
    EXPECT_FALSE(fs::exists(dir.path() / "before.txt"));

    std::ofstream(dir.path() / "domincon.bat") << "rem\n";
    std::strcpy(LoadFilename, path.c_str());
    EXPECT_EQ(pcb::FileStartupLoad(), 0);
    ASSERT_TRUE(fs::exists(dir.path() / "before.txt"));
    ASSERT_TRUE(fs::exists(dir.path() / "after.txt"));
    EXPECT_GT(fs::file_size(dir.path() / "before.txt"), 0u);
    EXPECT_TRUE(pcb::designOpen());

    std::ofstream(dir.path() / "pourdrc.bat") << "rem\n";
    std::strcpy(LoadFilename, path.c_str());
    EXPECT_EQ(pcb::FileStartupLoad(), 0);
    EXPECT_EQ(host->lastMessage(), "The pour check is not available; the regression run stops.");
    Flags['v' - 'a'] = 0;
}

// The status line: the drag vector of carried objects with its length, the name of a held pin,
// the change of the rubber bands while a part is carried in placement mode and the total once it
// is dropped, and the router's progress in route mode only.
TEST_F(CommandSpine, TheStatusLineShowsTheDragThePinThePlacementFiguresAndTheRouter) {
    openAmplifier();
    pcb::StatusSources& sources = pcb::statusSources();
    const pcb::StatusSources kept = sources;
    double moveLength = 60000;
    sources.dragVector = [](int32_t& dx, int32_t& dy) {
        dx = 3000, dy = 4000;
        return true;
    };
    sources.placementMoveLength = [&moveLength] { return moveLength; };
    sources.routerProgress = [] {
        pcb::RouterProgress p;
        p.active = true, p.pass = 2, p.seconds = 7, p.unrouted = 5;
        return p;
    };
    const auto units = [](int32_t v) { return std::string(UiUnitsFromBase(v)); };
    const auto shows = [&](const std::string& part) { return host->status.find(part) != std::string::npos; };
    pcb::EngineWindow& w = host->window();
    w.mode = pcb::ModeArtwork;
    pcb::UStatusLineUpdate();
    EXPECT_FALSE(shows("dx")) << host->status;
    EXPECT_FALSE(shows("Pass")) << "the router's progress shows in route mode only: " << host->status;

    // A part held, its pin 1 picked.
    uint8_t c[boarddb::CompRec::size];
    CompGet(1, c);
    AltPush();
    AltPut(boarddb::DbKind::Comp, 1, 0, c);
    w.probeKind = boarddb::DbKind::Comp, w.probeId = 1, w.probeIndex = 1;
    pcb::UStatusLineUpdate();
    EXPECT_TRUE(shows("dx " + units(3000) + " dy " + units(4000) + " d " + units(5000))) << host->status;
    uint8_t pad[boarddb::SymPad::size];
    SymGetPad(c, 1, pad);
    EXPECT_TRUE(
        shows(std::string("Pin ") + NameStr(NameId(boarddb::getField(pad, boarddb::SymPad::pinName)))))
        << host->status;

    // Placement mode with the component tool: the change since the part was taken, in inches.
    w.mode = pcb::ModePlaceReconnect, w.tool = pcb::tool::Component;
    pcb::PlacementStatsReset();
    pcb::UStatusLineUpdate();
    EXPECT_TRUE(shows("Ratsnest change 0.000")) << host->status;
    moveLength = 90000;
    pcb::UStatusLineUpdate();
    EXPECT_TRUE(shows("Ratsnest change 0.500")) << host->status;
    AltPop(0);
    w.probeId = 0;
    pcb::UStatusLineUpdate();
    EXPECT_TRUE(shows("Ratsnest ")) << host->status;
    EXPECT_FALSE(shows("change")) << host->status;

    w.mode = pcb::ModeRoute;
    pcb::UStatusLineUpdate();
    EXPECT_TRUE(shows("Pass 2") && shows("7 s") && shows("Unrouted 5")) << host->status;
    w.mode = pcb::ModeArtwork;
    sources = kept;
}

// Two board outlines on one layer: opening the board cautions about the duplicate by name.
// Route mode routes a design of fine tracks on a doubled grid and gives the doubling back when
// the tracks are no longer fine.
TEST_F(CommandSpine, ADuplicateOutlineIsCautionedAndRouteModeDoublesTheGridOfFineTracks) {
    const std::string path = openAmplifier();
    for (const char* name : {"OUTLINE_A", "OUTLINE_B"}) {
        std::vector<uint8_t> o(size_t{boarddb::ObsRec::bufferSize});
        boarddb::setField(o.data(), boarddb::ObsRec::name, int32_t(NameCreate(name)));
        boarddb::setField(o.data(), boarddb::ObsRec::obsKind, boarddb::ObsKindBoardOutline);
        boarddb::setField(o.data(), boarddb::ObsRec::layer, uint8_t(1));
        boarddb::setField(o.data(), boarddb::ObsRec::cornerCount, int16_t(5));
        const int32_t corners[5][2] = {{0, 0}, {60000, 0}, {60000, 60000}, {0, 60000}, {0, 0}};
        for (int k = 0; k < 5; ++k) {
            uint8_t* c = boarddb::element(o.data(), boarddb::ObsRec::corners, k);
            boarddb::setField(c, boarddb::ObsCorner::x, corners[k][0]);
            boarddb::setField(c, boarddb::ObsCorner::y, corners[k][1]);
        }
        ObsPut(ObsCreate(), o.data());
    }
    ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
    ASSERT_EQ(host->open(path), 1);
    EXPECT_NE(host->lastMessage().find(
                  "Caution: This database contains at least one duplicate board outline, \"OUTLINE_"),
              std::string::npos)
        << host->lastMessage();

    // A clearance of 5 mils beside the nets' 8 mil tracks on a 5 mil grid: a pitch of 0.013 inch.
    DbRec h;
    DbGet(&h);
    const auto mils = [&h](double n) { return int32_t(std::lround(n / 1000 / h.inchesPerBase)); };
    const auto setClearance = [&](int32_t clearance) {
        uint8_t lev[boarddb::LevRec::size];
        for (int32_t l = 1; l <= h.layerCount; ++l) {
            LevGet(l, lev);
            boarddb::setField(lev, boarddb::LevRec::length(2), clearance);
            LevPut(l, lev);
        }
    };
    setClearance(mils(5));
    h.gridDiv = mils(5);
    DbPut(&h);
    host->window().mode = pcb::ModeArtwork;
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, 2 * mils(5));
    EXPECT_EQ(pcb::dispatchState().routeGridDoubled, 1);
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, 2 * mils(5)) << "entered again, the grid stays doubled";
    // A wide clearance: route mode entered again gives the doubling back.
    setClearance(mils(50));
    pcb::uigraph_enterRouteMode(pcb::ModeRoute);
    DbGet(&h);
    EXPECT_EQ(h.gridDiv, mils(5)) << "a coarse pitch routes on the designer's grid";
    EXPECT_EQ(pcb::dispatchState().routeGridDoubled, 0);
}

// Two drill sizes drawn with one symbol: opening the board says so once; distinct symbols open
// without a word.
TEST_F(CommandSpine, OpeningABoardWhoseDrillsShareASymbolWarnsOnce) {
    const std::string path = openAmplifier();
    std::vector<std::string> captions;
    const auto previous = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& box) {
        captions.push_back(box.caption);
        return platform::MbResult::Ok;
    });
    const auto drillSymbols = [&](std::vector<uint8_t> symbols) {
        DbRec h;
        DbGet(&h);
        auto* image = reinterpret_cast<uint8_t*>(&h);
        boarddb::setField(image, boarddb::DrillEntry::count, uint8_t(symbols.size()));
        for (size_t i = 0; i < symbols.size(); ++i)
            boarddb::setField(boarddb::element(image, boarddb::DrillEntry::entries, int32_t(i)),
                              boarddb::DrillEntry::symbol, symbols[i]);
        DbPut(&h);
        ASSERT_EQ(DbSave(path.c_str(), DbSaveDesign), 1);
        captions.clear();
        ASSERT_EQ(host->open(path), 1);
    };
    drillSymbols({1, 2, 3});
    EXPECT_TRUE(captions.empty());
    drillSymbols({1, 2, 1, 2});
    EXPECT_EQ(captions, std::vector<std::string>{"Drill Chart Duplicate"});
    platform::setMessageBoxSink(previous);
}

// Command table rows that frame the subsystems' work: what the engine does around each, and
// "not handled" from the stand-in while the subsystem is missing.
TEST_F(CommandSpine, TableRowsFrameTheSubsystemsWork) {
    openAmplifier();
    ASSERT_EQ(host->command(pcb::tool::Component), 1);
    EXPECT_EQ(host->command(30184), 0) << "renaming is not there yet";
    EXPECT_NE(host->lastMessage().find("30184"), std::string::npos) << host->lastMessage();

    struct Table : pcb::EngineServices {
        std::vector<std::pair<int, int32_t>> calls;
        uint8_t decimalsSeen = 0;
        int tableCommand(int command, int32_t value) override {
            calls.push_back({command, value});
            if (command == 30148) {
                DbRec h;
                DbGet(&h);
                decimalsSeen = h.displayStd;
                h.datumX += 1000; // the dialog moves the grid origin
                h.displayStd = 1;
                DbPut(&h);
            }
            return 1;
        }
    } table;
    pcb::setServices(&table);
    DbRec before;
    DbGet(&before);
    uint8_t ps[boarddb::PsRec::size];
    PsGet(ps);
    ps[136] = 3, ps[137] = 1;
    PsPut(ps);
    EXPECT_EQ(host->command(30184), 1);
    EXPECT_EQ(host->command(30148), 1);
    EXPECT_EQ(host->command(34444), 1);
    EXPECT_EQ(host->command(34446), 1);
    EXPECT_EQ(table.calls,
              (std::vector<std::pair<int, int32_t>>{
                  {30184, 3 | 1 << 8}, {30148, 0}, {34444, before.resolution}, {34446, -before.resolution}}));
    EXPECT_EQ(table.decimalsSeen, 5);
    DbRec after;
    DbGet(&after);
    EXPECT_EQ(after.displayStd, before.displayStd);
    EXPECT_EQ(after.datumX, before.datumX);

    // The via selection variants: the component tool on the via grid with its filter.
    ASSERT_EQ(host->command(34458), 1);
    EXPECT_EQ(host->window().tool, pcb::tool::Component);
    EXPECT_EQ(host->window().selectFilter, 2);
    EXPECT_EQ(host->window().gridX, after.viaGrid);
    // 34448 runs the mode with the track tool and gives the window its tool back.
    host->command(34448);
    EXPECT_EQ(host->window().tool, pcb::tool::Component);
    pcb::setServices(&services);
}

// The placement check drops the placement markers that are not kept, and only those.
TEST_F(CommandSpine, PlacementCheckDropsUnkeptPlacementMarkers) {
    openAmplifier();
    const struct {
        uint8_t type, flags;
        bool stays;
    } markers[] = {{10, 0, false}, {11, boarddb::ErrorFlagAuthorised, true}, {3, 0, true}, {12, 0, false}};
    for (const auto& m : markers) {
        uint8_t e[boarddb::ErrorRec::size] = {};
        boarddb::setField(e, boarddb::ErrorRec::errorType, m.type);
        boarddb::setField(e, boarddb::ErrorRec::flags, m.flags);
        boarddb::setField(e, boarddb::ErrorRec::layer, uint8_t(1));
        DbErrorPut(DbErrorCreate(), e);
    }
    ASSERT_EQ(host->command(30178), 1);
    DbRec h;
    DbGet(&h);
    std::vector<int> left;
    for (int id = 1; id <= h.errorCount; ++id) {
        uint8_t e[boarddb::ErrorRec::size];
        DbErrorGet(id, e);
        left.push_back(getField(e, boarddb::ErrorRec::errorType));
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int>{3, 11}));
}

// Switch k saves under the design's full name, however long, and posts the close only after
// the save succeeded; a failed save leaves the program open with the message.
TEST_F(CommandSpine, SwitchKClosesOnlyAfterAGoodSaveUnderTheFullName) {
    const std::string first = openAmplifier();
    fs::path deep = dir.path();
    while (deep.string().size() < 300)
        deep /= std::string(50, 'd');
    fs::create_directories(deep);
    const std::string path = (deep / "amplifier.qel").string();
    fs::copy_file(first, path);
    ASSERT_EQ(host->open(path), 1);
    host->window().mode = pcb::ModeRoute;
    Flags['k' - 'a'] = 1;
    SaveFilename[0] = 0;
    // An hour back, so that the save shows in the time even on a coarse clock.
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    const auto written = fs::last_write_time(path);
    pcb::autoBoard();
    pcb::autoResume();
    EXPECT_STREQ(SaveFilename, path.c_str());
    EXPECT_GT(fs::last_write_time(path), written);
    EXPECT_EQ(host->posted, (std::vector<int>{pcb::cmd::CloseProgram}));

    host->posted.clear();
    const std::string unwritable = (dir.path() / "missing" / "folder" / "amp.qel").string();
    std::strcpy(SaveFilename, unwritable.c_str());
    pcb::autoBoard();
    pcb::autoResume();
    EXPECT_TRUE(host->posted.empty()) << "not closed after a failed save";
    EXPECT_EQ(host->lastMessage(), pcb::engineText(31944) + " " + unwritable);
    EXPECT_FALSE(Flags['b' - 'a']);
    Flags['k' - 'a'] = 0;
}

// A post-process set-up that does not load stops the command: the reports there stay.
TEST_F(CommandSpine, PostProcessLoadFailureKeepsTheReports) {
    openAmplifier();
    const std::string bad = (dir.path() / "broken.pps").string();
    std::ofstream(bad) << "not a post-process file\n";
    DbRec before;
    DbGet(&before);
    const std::string start = dumpRecords();
    std::strcpy(LoadFilename, bad.c_str());
    EXPECT_EQ(pcb::UFileCommand(pcb::filecmd::LoadByExtension), 0);
    EXPECT_EQ(host->lastMessage(), "Unable to load " + bad + ".");
    DbRec after;
    DbGet(&after);
    EXPECT_EQ(after.reportCount, before.reportCount);
    EXPECT_EQ(dumpRecords(), start);
    EXPECT_STREQ(LoadFilename, bad.c_str());
}

// A session on the flow's board through the headless host, each edit a command of the window,
// against the same edits made on another copy through BoardDb's API: both saved boards are read
// by a reader outside the suite and must hold the same connections; the nets compare equal.
#include "board_fixture.h"

#include "pcb/board_edit/net_commands.h"

#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/net_rec.h"
#include "boarddb/nets.h"
#include "boarddb/record_field.h"

#include <filesystem>
#include <sstream>

namespace boardtest {
namespace {

using namespace boarddb;

// Makes the same edits twice on copies of one board, once by window commands and once by writing
// records, and compares the saved connections as text and one net's record byte by byte. Both
// halves start from the same routed connections, since the board needs copper for unrouting and
// locking to show. A second test deletes each part from a fresh copy and reads the pin groups of
// the saved board. A command acts on what the open level holds, so a hold comes before each edit
// command.
class FlowSessionTest : public BoardFixture {
protected:
    std::string open(const char* name) {
        // An earlier copy of the same name is overwritten, so opening "parts.qel" again starts
        // from the unedited board.
        const auto copy = dir.path() / name;
        std::filesystem::copy_file(TSN_FLOW_BOARD, copy, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(host->open(copy.string()), 1) << host->lastMessage();
        host->window().mode = pcb::ModeArtwork;
        host->command(pcb::cmd::ModeStart);
        return copy.string();
    }
    // Both copies start with the first connection of net 1 and of net 4 routed with a bend.
    void routeFirsts() {
        DbRec h;
        DbGet(&h);
        std::vector<uint8_t> r(ConnRec::bufferSize);
        for (const int net : {1, 4}) {
            const int id = ConnNetFirst(net);
            ConnGet(id, r.data());
            uint8_t* c0 = element(r.data(), ConnRec::corners, 0);
            uint8_t* c1 = element(r.data(), ConnRec::corners, 1);
            // The end corner is copied out and stored as corner 2 before corner 1 becomes the
            // bend. A line (0, 0) to (300, 500) turns into (0, 0), (300, 0), (300, 500), with
            // layer 1 on the first segment and layer 2 on the second. This expects a connection of
            // two corners.
            std::vector<uint8_t> end(c1, c1 + ConnCorner::size);
            std::copy(end.begin(), end.end(), element(r.data(), ConnRec::corners, 2));
            setField(c1, ConnCorner::x, getField(end.data(), ConnCorner::x));
            setField(c1, ConnCorner::y, getField(c0, ConnCorner::y));
            setField(c0, ConnCorner::layer, uint8_t(1));
            setField(c0, ConnCorner::width, 100);
            setField(c1, ConnCorner::layer, uint8_t(2));
            setField(c1, ConnCorner::width, 100);
            setField(r.data(), ConnRec::cornerCount, int16_t(3));
            ConnPut(id, r.data());
        }
    }
    void hold11(int net) {
        AltPush();
        std::vector<uint8_t> r(NetRec::size);
        // The net's record is put back unchanged: its presence in the level is what the next
        // command works on.
        AltGet(11, net, r.data());
        AltPut(11, net, 0, r.data());
    }
    // Hides the fixture's conns() in this class. Sorted keys make equal records give equal text,
    // so the two boards can be compared as strings.
    std::string conns(const std::string& path) {
        const auto r = tsn::test::runTool(
            {tsn::test::pythonProgram(), "-c",
             "import json, sys\nsys.path.insert(0, sys.argv[1])\nimport board_records\n"
             "print(json.dumps(board_records.read(sys.argv[2])['conns'], sort_keys=True))",
             (tsn::test::projectDir() / "layout/edit/tests").string(), path});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    std::vector<uint8_t> netRec(int id) {
        std::vector<uint8_t> r(NetRec::size);
        NetGet(id, r.data());
        // The uid is cleared because records of two separately edited copies are compared byte for
        // byte.
        setField(r.data(), NetRec::uid, int32_t(0));
        return r;
    }
};

TEST_F(FlowSessionTest, CommandsOfTheWindowSaveWhatTheSameEditsThroughTheApiSave) {
    using namespace pcb::netcmd;
    // Through the window: unroute net 1, lock net 4, colour and switch net 6.
    open("session.qel");
    routeFirsts();
    hold11(1);
    ASSERT_EQ(command(UnrouteAll), 1);
    hold11(4);
    ASSERT_EQ(command(LockRoutes), 1);
    hold11(6);
    ASSERT_EQ(command(ColourFirst + 2), 1);
    hold11(6);
    ASSERT_EQ(command(ToggleFlag), 1);
    const auto bySession = dir.path() / "by-session.qel";
    ASSERT_EQ(host->save(bySession.string()), 1);
    // Net 6 is read now because opening the second copy replaces the design that NetGet reads.
    const std::vector<uint8_t> net6Session = netRec(6);

    // Through BoardDb's API on another copy.
    open("api.qel");
    routeFirsts();
    std::vector<uint8_t> r(ConnRec::bufferSize);
    for (int id = ConnNetFirst(1); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        if (n <= 2)
            continue;
        // The far end is saved first and then written over corner 1, which drops the corners
        // between. With three corners, corner 2 becomes corner 1 and the count falls to 2.
        std::vector<uint8_t> last(element(r.data(), ConnRec::corners, n - 1),
                                  element(r.data(), ConnRec::corners, n - 1) + ConnCorner::size);
        uint8_t* c0 = element(r.data(), ConnRec::corners, 0);
        // A segment's layer is kept at the corner where it starts, so layer 0 here unroutes the
        // one segment that remains.
        setField(c0, ConnCorner::layer, uint8_t(0));
        setField(c0, ConnCorner::via, uint8_t(0));
        setField(c0, ConnCorner::flags, uint16_t(0));
        std::copy(last.begin(), last.end(), element(r.data(), ConnRec::corners, 1));
        setField(r.data(), ConnRec::cornerCount, int16_t(2));
        setField(r.data(), ConnRec::flags, uint16_t(0));
        ConnPut(id, r.data());
    }
    for (int id = ConnNetFirst(4); id > 0; id = ConnNetNext(id)) {
        ConnGet(id, r.data());
        const int n = getField(r.data(), ConnRec::cornerCount);
        for (int i = 0; i < n; ++i) {
            uint8_t* c = element(r.data(), ConnRec::corners, i);
            const bool routedOut = i < n - 1 && getField(c, ConnCorner::layer) != 0;
            const bool routedIn = i > 0 && getField(element(r.data(), ConnRec::corners, i - 1), ConnCorner::layer) != 0;
            // End corners are locked only where copper reaches them, inner corners in any case.
            // Layers 1, 2 on a three-corner route lock all three; an unrouted two-corner line gets
            // no lock.
            if ((i == 0 && routedOut) || (i == n - 1 && routedIn) || (i > 0 && i < n - 1))
                setField(c, ConnCorner::flags, uint16_t(getField(c, ConnCorner::flags) | ConnCornerLocked));
        }
        ConnPut(id, r.data());
    }
    std::vector<uint8_t> n6(NetRec::size);
    NetGet(6, n6.data());
    // The window's colour command at offset 2 has to store the same value as netColourOf(1).
    setField(n6.data(), NetRec::colour, int32_t(pcb::netColourOf(1)));
    setField(n6.data(), NetRec::flags, uint16_t(getField(n6.data(), NetRec::flags) ^ 1));
    NetPut(6, n6.data());
    const auto byApi = dir.path() / "by-api.qel";
    ASSERT_EQ(host->save(byApi.string()), 1);
    EXPECT_EQ(netRec(6), net6Session);

    const std::string session = conns(bySession.string()), api = conns(byApi.string());
    EXPECT_EQ(session, api);
    // Equal texts would also result if neither half had locked anything, so the flag is looked for
    // as well.
    EXPECT_NE(session.find("\"flags\": 1"), std::string::npos); // the lock is there
}

// Every part of the flow's board deleted in turn through the component tool: the other pins of
// its nets stay in one group each (networkx on the saved board).
TEST_F(FlowSessionTest, DeletingAnyPartOfTheFlowBoardKeepsTheOtherPinsOfItsNetsJoined) {
    open("parts.qel");
    DbRec h;
    DbGet(&h);
    const int parts = h.compCount;
    for (int k = 1; k <= parts; ++k) {
        // Each round needs the full board again: a deletion renumbers the parts after it, and k
        // would then name another part.
        open("parts.qel");
        host->command(pcb::tool::Component);
        hold(10, {k});
        host->answers = {1, 1};
        ASSERT_EQ(command(31210), 1);
        DbRec after;
        DbGet(&after);
        // Without this count, a refused deletion would pass the group check below on an unchanged
        // board.
        ASSERT_EQ(after.compCount, parts - 1) << k << ": " << host->lastMessage();
        const std::string groups = savedPinGroups();
        std::istringstream lines(groups);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.find(" | "), std::string::npos) << "part " << k << ": " << line;
    }
}

} // namespace
} // namespace boardtest

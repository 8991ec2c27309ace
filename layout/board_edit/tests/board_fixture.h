#pragma once
// The board edits' fixture: BoardDb bound once, a new two-layer design opened in the headless
// engine host with the editing services and the board edits installed, parts of two-pad
// footprints in a row, nets and connections made through BoardDb's API, and the pin groups of a
// net judged by networkx from the records as saved.

#include "pcb/board_edit/board_edit_services.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_services.h"
#include "pcb/engine_host.h"

#include "boarddb/conn_rec.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace boardtest {

// A corner: x, y, the layer of the segment that starts there (0 unrouted), corner flags.
struct Corner {
    int32_t x, y;
    int layer = 0;
    uint16_t flags = 0;
};

struct ConnView {
    int id, net, fromComp, fromPin, toComp, toPin;
    std::vector<Corner> corners;
};

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void newDesign();
    // A new active database with two via padstacks and two layers more than it starts with.
    static void createDatabase(const std::filesystem::path& path);
    // A part named `name` at (x, y) with two pads at (x, y) and (x + 1000, y); its id.
    int part(const std::string& name, int32_t x, int32_t y);
    int net(const std::string& name);
    int conn(int net, int fromComp, int fromPin, int toComp, int toPin, const std::vector<Corner>& corners);
    static int32_t padX(int comp, int pin);
    static int32_t padY(int comp, int pin);
    // The stored connections (after a commit); of one net when net > 0.
    static std::vector<ConnView> conns(int net = 0);
    // The level holds these objects (kind 10 components, 11 nets).
    static void hold(int kind, const std::vector<int>& ids);
    int command(int c) { return host->command(c); }
    // Saves the design and reads it back into networkx: the pin groups of every net, one line per
    // net "name: comp.pin comp.pin | comp.pin" (groups sorted), from an independent reading.
    std::string savedPinGroups();

    tsn::test::TempDir dir{"pcb-board-edit-"};
    std::unique_ptr<pcb::EngineHost> host;
    int footprint = 0;
    bool designOpened = false; // by newDesign: what TearDown closes the open edits of
};

// A chain of three parts at (0, 0), (0, 5000) and (0, 10000) named as given (a, b, c); net N (n)
// joins their pins 1 with copper routed on both layers, net M (m) pins 2 of the first two with a
// ratsnest line.
class ChainFixture : public BoardFixture {
protected:
    void chainBoard(const char* first = "A", const char* second = "B", const char* third = "C");
    int a = 0, b = 0, c = 0, n = 0, m = 0;
};

} // namespace boardtest

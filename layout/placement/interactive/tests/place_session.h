// A placement session through the headless host: a copy of the flow's board (its parts beside the
// outline, as EcoEditor leaves them) opened in placement mode with the component tool; picks,
// pointer moves and commands as a designer's mouse and keys give them; the placement rule
// check's markers read back by component.
#pragma once

#include "placement_fixture.h"

#include "pcb/commands.h"
#include "pcb/draw/board_view.h"
#include "pcb/drc/place_check.h"
#include "pcb/edit/edit_context.h"
#include "pcb/engine_state.h"
#include "pcb/placement/interactive/place_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/sym_rec.h"

#include <filesystem>
#include <set>
#include <string>

namespace placetest {

using namespace boarddb;

struct Placed {
    int32_t x = 0, y = 0;
    int16_t rotation = 0;
    uint16_t state = 0;
};

inline Placed placedOf(int32_t comp) {
    uint8_t c[CompRec::size];
    CompGet(comp, c);
    return {getField(c, CompRec::x), getField(c, CompRec::y), getField(c, CompRec::rotation),
            getField(c, CompRec::state)};
}

// Every pixel of a view's picture of `width` by `height`, row by row.
inline std::vector<uint32_t> viewPixels(pcb::ImageView& view, int width, int height) {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.push_back(view.image().pixel(x, y));
    return out;
}

class PlaceSession : public PlacementFixture {
protected:
    void TearDown() override {
        pcb::engine().toolCallback = nullptr;
        pcb::place::installInteractivePlacement(false);
        PlacementFixture::TearDown();
    }
    // The board's display grid off: its dots (drawn at grid points, where parts, pads and lines
    // stand) would stand in the pixels a test looks at.
    static void hideDisplayGrid() {
        DbRec h;
        DbGet(&h);
        h.displayGrid[0] = h.displayGrid[1] = 0;
        DbPut(&h);
    }
    // Opens a copy of the flow's board in placement mode (30880) with the component tool.
    void openFlow() {
        const auto copy = dir.path() / "top.qel";
        std::filesystem::copy_file(TSN_FLOW_BOARD, copy);
        host = std::make_unique<pcb::EngineHost>();
        host->tickStep = 500;
        pcb::place::installInteractivePlacement(true);
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
        host->command(pcb::cmd::PlaceMode);
        ASSERT_EQ(host->window().mode, pcb::ModePlaceReconnect);
        ASSERT_EQ(host->window().tool, pcb::tool::Component);
    }
    // Whether the text was shown: in a box, in the status line or a timed status box.
    bool said(const std::string& text) const {
        return host->lastMessage().find(text) != std::string::npos ||
               host->status.find(text) != std::string::npos ||
               host->busyText.find(text) != std::string::npos ||
               host->busyTitle.find(text) != std::string::npos;
    }
    int32_t mils(double v) { return pcb::edit::inchesToBase(v / 1000.0); }
    // A point of the board in mils from the board's origin.
    int32_t boardX(double v) { return pcb::edit::header().boardShift[0] + mils(v); }
    int32_t boardY(double v) { return pcb::edit::header().boardShift[1] + mils(v); }
    int32_t comp(const char* name) {
        const int32_t id = CompFind(name);
        EXPECT_GT(id, 0) << name;
        return id;
    }
    // An outline the component owns (kept in its frame), linked to a pad by `net` = -pad; its id
    // in the design's order.
    int32_t ownedOutline(int32_t comp, const std::vector<int32_t>& xs, const std::vector<int32_t>& ys,
                         int16_t net = ObsRec::noNet) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        DbDefault(DbKind::Obs, o.data(), ObsCreate());
        setField(o.data(), ObsRec::obsKind, ObsKindComponentOutline);
        setField(o.data(), ObsRec::layer, uint8_t(1));
        setField(o.data(), ObsRec::owner, int16_t(-comp));
        setField(o.data(), ObsRec::net, net);
        setField(o.data(), ObsRec::cornerCount, int16_t(xs.size()));
        for (size_t i = 0; i < xs.size(); ++i) {
            setField(element(o.data(), ObsRec::corners, int(i)), ObsCorner::x, xs[i]);
            setField(element(o.data(), ObsRec::corners, int(i)), ObsCorner::y, ys[i]);
        }
        const int32_t id = pcb::edit::header().obsCount;
        ObsPut(id, o.data());
        return ObsSort(id);
    }
    // The centre of a component's first pad: a point that picks it.
    std::pair<int32_t, int32_t> grip(int32_t id) {
        uint8_t c[CompRec::size], pad[SymPad::size];
        CompGet(id, c);
        SymGetPad(c, 1, pad);
        return {getField(pad, SymPad::x), getField(pad, SymPad::y)};
    }
    void pointer(int32_t x, int32_t y) {
        host->window().snapX = x;
        host->window().snapY = y;
        host->command(pcb::cmd::PointerMoved);
    }
    // Picks the component at its first pad and moves the pointer so that its origin lands on
    // (x, y); the drop is the caller's (30022), or another command.
    void pickAndMove(int32_t id, int32_t x, int32_t y) {
        const auto [gx, gy] = grip(id);
        const Placed was = placedOf(id);
        host->window().snapX = gx;
        host->window().snapY = gy;
        ASSERT_EQ(host->command(pcb::cmd::Pick), 1) << host->lastMessage();
        ASSERT_NE(pcb::engine().toolCallback, nullptr) << "the pick holds the part";
        pointer(gx + (x - was.x), gy + (y - was.y));
    }
    void dragTo(int32_t id, int32_t x, int32_t y) {
        pickAndMove(id, x, y);
        host->command(pcb::cmd::Pick);
        EXPECT_EQ(placedOf(id).x, x) << host->lastMessage();
    }
    // The components that carry a placement marker (type 10) after a full placement check.
    std::set<std::string> placeCheck() {
        pcb::ClearPlaceErrors();
        pcb::CheckPlace(1, nullptr);
        return placeMarkers();
    }
    // The components that carry a placement marker (type 10).
    std::set<std::string> placeMarkers() {
        std::set<std::string> out;
        DbRec h;
        DbGet(&h);
        uint8_t m[ErrorRec::size];
        for (int i = 1; i <= h.errorCount; ++i) {
            DbErrorGet(i, m);
            if (getField(m, ErrorRec::errorType) != 10)
                continue;
            const int32_t id = CompFindUID(getField(m, ErrorRec::first));
            uint8_t c[CompRec::size];
            CompGet(id, c);
            out.insert(NameStr(getField(c, CompRec::name)));
        }
        return out;
    }
};

} // namespace placetest

#pragma once
// The drawing tests' fixture: BoardDb bound once, a copy of the flow's board (or a fresh
// design) opened through the headless engine host, and a view drawing into an image.

#include "pcb/draw/board_view.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/record_field.h"

#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pcbdraw {

inline void bindBoardDb() {
    static const bool bound = [] {
        static tsn::test::TempDir work("pcb-draw-work-");
        SetWorkFolder(work.path().c_str());
        ParseArgs("-b");
        LangInit("LAYOUT.CTL");
        return DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "draw tests") == 1;
    }();
    ASSERT_TRUE(bound);
}

// Colour bits 0x00BBGGRR of a pixel hold every bit of a colour (objects merge by OR).
inline bool holds(uint32_t pixel, uint32_t colour) {
    return colour != 0 && (pixel & colour) == colour;
}

class DrawFixture : public ::testing::Test {
protected:
    void SetUp() override {
        bindBoardDb();
        pcb::preferences() = pcb::Preferences{};
        pcb::preferences().HOLLOWPADS = 0;
        host = std::make_unique<pcb::EngineHost>();
    }
    void TearDown() override {
        view.reset();
        host.reset();
    }

    // Opens a copy of the flow's board.
    void openFlowBoard() {
        const std::filesystem::path copy = dir.path() / "flow.qel";
        std::filesystem::copy_file(TSN_FLOW_BOARD, copy, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(host->open(copy.string()), 1) << host->lastMessage();
    }

    // A fresh design of `layers` layers (and one via padstack), the active one.
    void newDesign(const char* name, int layers = 4) {
        CreateDatabase(name);
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 1;
        h.padstackCount = 1;
        DbPut(&h);
        DbInit();
        for (int i = 0; i < layers; ++i)
            LevCreate();
    }

    // A view of the open design of the given size, opened on its stored or whole-board window.
    pcb::ImageView& makeView(int32_t width, int32_t height) {
        view = std::make_unique<pcb::ImageView>(width, height, host->window());
        view->open();
        return *view;
    }

    pcb::EngineCanvas& canvas() { return view->view().canvas; }
    uint32_t pixelAt(int32_t boardX, int32_t boardY) {
        return view->image().pixel(pcb::pixelX(canvas(), boardX), pcb::pixelY(canvas(), boardY));
    }
    uint32_t rgb(const pcb::ColourEntry& e) { return pcb::paletteRgb(e.colour); }

    tsn::test::TempDir dir{"pcb-draw-"};
    std::unique_ptr<pcb::EngineHost> host;
    std::unique_ptr<pcb::ImageView> view;
};

} // namespace pcbdraw

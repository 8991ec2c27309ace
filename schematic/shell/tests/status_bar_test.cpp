// The status bar's elements: mode text with prompt, coordinates, grid, the sheet list of the
// active view, the mode combos (left alone while their list is down), and the zoom slider
// that does not move again from the zoom text it causes.
#include "capture/shell/status_bar.h"

#include "capture/cfg_keys.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Zooming calls straight back into the bar, so a test that moves the slider must set `bar` first;
// the bar takes the frame in its constructor, hence the pointer is filled in afterwards.
struct fakeStatusFrame : statusBarFrame {
    schView* view = nullptr;
    int level = 100;
    schedStatusBar* bar = nullptr;
    std::vector<int> zooms;
    schView* activeView() override { return view; }
    int activeViewZoomLevel() override { return level; }
    void zoomActiveView(int l) override {
        // The view's zoom lands near the level; the frame then shows it, as the main frame does.
        zooms.push_back(l);
        // One off on purpose: a request for 300 gives level 301, so a slider moved again by the
        // callback would show 301 and not the dragged 300.
        level = l + 1;
        // Runs while the bar's sliderMoved is still on the stack, which is the re-entry the slider
        // test exercises.
        bar->showZoomLevel();
    }
};

struct recordingHost : statusBarHost {
    std::vector<std::pair<int, bool>> changes;
    void elementChanged(const statusElement& e, bool relayout) override { changes.push_back({e.id, relayout}); }
};

TEST(StatusBar, PromptCoordinatesAndGrid) {
    schedStatusBar bar;
    bar.setPrompt("ignored before the elements exist");
    recordingHost host;
    bar.setHost(&host);
    ASSERT_EQ(bar.createElements(), 1);
    struct row {
        const char* mode;
        const char* prompt;
        const char* shown;
    };
    // With both parts set, the prompt goes in parentheses after the mode; with either one empty,
    // the other stands alone without them.
    for (const row& r : {row{"Wire", "Click to start", "Wire (Click to start)"}, row{"Wire", "", "Wire"},
                         row{"", "Click to start", "Click to start"}}) {
        bar.setModeText(r.mode);
        bar.setPrompt(r.prompt);
        EXPECT_EQ(bar.element(statusid::modeLabel)->text, r.shown);
    }
    // A null prompt counts as an empty one, and the last row left the mode empty, so nothing
    // remains to show.
    bar.setPrompt(nullptr);
    EXPECT_EQ(bar.element(statusid::modeLabel)->text, "");

    // "Schematic saved." holds while the design stays as saved; another prompt stays put.
    bar.setModeText("Delete");
    bar.setPrompt(kSchematicSavedPrompt);
    bar.followSavedState(false);
    EXPECT_EQ(bar.element(statusid::modeLabel)->text, "Delete (Schematic saved.)");
    bar.followSavedState(true);
    EXPECT_EQ(bar.element(statusid::modeLabel)->text, "Delete");
    bar.setPrompt("Packaging complete.");
    bar.followSavedState(true);
    EXPECT_EQ(bar.element(statusid::modeLabel)->text, "Delete (Packaging complete.)");
    bar.setModeText("");
    bar.setPrompt(nullptr);

    // Emptied so that back() below can only be a change reported by showCursorPosition.
    host.changes.clear();
    // Positions are hundredths shown with three decimals: 1234 reads 12.340, and the negative -5
    // is held at 0.000.
    bar.showCursorPosition(-5, 1234);
    EXPECT_EQ(bar.coordinatesElement()->text, "X: 0.000  Y: 12.340");
    EXPECT_TRUE(host.changes.back().second) << "the text grew: the bar lays out again";
    // 1 reads 0.010, as long as the 0.000 before it, so no new layout is asked for.
    bar.showCursorPosition(1, 1234);
    EXPECT_FALSE(host.changes.back().second) << "same length: only the element is redrawn";

    const double before = cfg::GRIDSIZE.value;
    // The setting is shared by the whole program, so the old value is put back below; the check
    // between is an EXPECT, which lets the test run on to that line even when it fails.
    cfg::GRIDSIZE.value = 10;
    bar.showGrid();
    EXPECT_EQ(bar.element(statusid::gridPane)->text, "Grid: 0.10 X 0.10");
    cfg::GRIDSIZE.value = before;
}

TEST(StatusBar, SheetListAndModeCombos) {
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    schematic* design = doc.getSchematic();
    while (design->pageCount() < 2)
        design->addPage();
    ASSERT_EQ(design->pageCount(), 2);
    findPageLoc(design->pageIndex, 2)->setName("Power");
    schView view(doc);
    fakeStatusFrame frame;
    frame.view = &view;
    schedStatusBar bar(&frame);
    frame.bar = &bar;
    bar.fillPageList(); // before the elements: nothing
    bar.createElements();
    bar.fillPageList();
    const statusElement* sheet = bar.element(cmd::sheetCombo);
    ASSERT_EQ(sheet->entries.size(), 2u);
    EXPECT_EQ(sheet->entries[1].text, " 2 Power");
    // The entry's data carries the page number, counted from 1, while entries are indexed from 0:
    // index 1 is page 2.
    EXPECT_EQ(sheet->entries[1].data, 2);
    // Filling the list is not a choice; chosenPage stays 0 until entryChosen reports one.
    EXPECT_EQ(bar.chosenPage(), 0);
    bar.entryChosen(cmd::sheetCombo, 1);
    EXPECT_EQ(bar.chosenPage(), 2);
    bar.selectPage(nullptr);
    EXPECT_EQ(sheet->selection, -1);

    // The first argument is the mode, the second whether the combo is enabled. Entries run
    // opposite to the values: mode 0 is entry 1, mode 1 is entry 0.
    bar.selectSnapMode(0, 1);
    EXPECT_EQ(bar.element(cmd::snapCombo)->selection, 1);
    bar.listDropped(cmd::snapCombo, true);
    // With the list closed this would move the selection to entry 0.
    bar.selectSnapMode(1, 1);
    EXPECT_EQ(bar.element(cmd::snapCombo)->selection, 1) << "the open list keeps its selection";
    // The choice arrives while the list is still down, and is kept once it closes.
    bar.entryChosen(cmd::snapCombo, 0);
    bar.listDropped(cmd::snapCombo, false);
    EXPECT_EQ(bar.chosenSnapMode(), 1);
    bar.selectAngleMode(1, 0);
    EXPECT_EQ(bar.element(cmd::angleCombo)->selection, -1) << "disabled: no entry";
    bar.selectStretchMode(0, 1);
    EXPECT_EQ(bar.element(cmd::stretchCombo)->selection, 1);
}

TEST(StatusBar, SliderZoomsOnceAndStays) {
    fakeStatusFrame frame;
    schedStatusBar bar(&frame);
    frame.bar = &bar;
    bar.createElements();
    frame.level = 150;
    EXPECT_EQ(bar.showZoomLevel(), 150);
    EXPECT_EQ(bar.element(statusid::zoomPane)->text, "150%");
    EXPECT_EQ(bar.element(statusid::zoomSlider)->position, 150);
    bar.sliderMoved(300);
    // Exactly one request: the level shown by the callback does not ask for another zoom.
    EXPECT_EQ(frame.zooms, std::vector<int>{300});
    EXPECT_EQ(bar.element(statusid::zoomPane)->text, "301%");
    EXPECT_EQ(bar.element(statusid::zoomSlider)->position, 300) << "the slider stays where it was dragged";
    // Beyond the slider's end, so it stops at 1000. This also shows that after the drag the slider
    // follows the view's level again.
    frame.level = 5000;
    bar.showZoomLevel();
    EXPECT_EQ(bar.element(statusid::zoomSlider)->position, 1000);
}

} // namespace
} // namespace capture

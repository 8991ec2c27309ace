// The view engine on the image back end: pages shown and changed, the view stack, the zoom
// commands with Zoom Previous restoring the exact zoom, Fit's area and grid snapping.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/gr_window.h"
#include "capture/page.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"

#include "item_fixture.h"
#include "preamp_on_image.h"

#include <tsn_test/support.h>

#include <fstream>

#include <gtest/gtest.h>

namespace capture {
namespace {

TEST(ViewStack, KeepsTwentyDistinctViews) {
    viewStack s;
    s.push({{0, 0}, 100, 1});
    for (int i = 1; i <= 21; ++i)
        s.push({{i, 0}, 100, 1});
    EXPECT_EQ(s.size(), 20u);
    EXPECT_EQ(s.pop()->origin.x, 21);
}

TEST(ViewZoom, StepsThatRestoreTheSavedZoom) {
    const std::pair<int32_t, int32_t> cases[] = {{83, 100},  {120, 100}, {100, 83},  {10, 120},
                                                 {144, 100}, {97, 100},  {200, 241}, {241, 200}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
        int32_t zoom = from;
        for (const int32_t step : zoomStepsBetween(from, to))
            zoom = zoomAfterStep(zoom, step);
        EXPECT_EQ(zoom, to);
    }
    EXPECT_TRUE(zoomStepsBetween(100, 100).empty());
    // Every zoom-out of the usual steps comes back exactly.
    for (int32_t z = 10; z <= 2000; ++z)
        for (const int32_t d : {10, 20, 25}) {
            const int32_t out = zoomAfterStep(z, -d);
            int32_t back = out;
            for (const int32_t step : zoomStepsBetween(out, z))
                back = zoomAfterStep(back, step);
            ASSERT_EQ(back, z) << "from " << out;
        }
}

TEST(ViewZoom, FitAreaAndSnap) {
    const int64_t was = cfg::viewfitpercent.value;
    cfg::viewfitpercent.value = 100;
    EXPECT_EQ(schView::fitArea(zbox{10, 20, 110, 220}), (zbox{10, 20, 110, 220}));
    cfg::viewfitpercent.value = 20; // acts as 50
    const zbox half = schView::fitArea(zbox{100, 100, 200, 200});
    EXPECT_EQ(half.x2 - half.x1, static_cast<int32_t>(100 / std::sqrt(0.5)));
    cfg::viewfitpercent.value = was;

    const int64_t grid = cfg::GRIDSIZE.value;
    cfg::GRIDSIZE.value = 0; // a grid of 0 acts as 1 rather than dividing by zero
    EXPECT_EQ(schView::snapPoint(zpoint{7, -3}), (zpoint{7, -3}));
    cfg::GRIDSIZE.value = 10;
    EXPECT_EQ(schView::snapPoint(zpoint{14, -16}), (zpoint{10, -20}));
    cfg::GRIDSIZE.value = grid;
}

TEST(ViewScroll, AmountsOfTheScrollCodes) {
    // Visible origin 200 and extent 400 on a drawing of 1100 with margin 50; fine 10, coarse 75.
    const struct {
        int code, position;
        int32_t extent, amount;
    } rows[] = {
        {scrollcode::lineUp, 0, 400, -40},
        {scrollcode::lineDown, 0, 400, 40},
        {scrollcode::pageUp, 0, 400, -300},
        {scrollcode::pageDown, 0, 400, 300},
        {scrollcode::lineUp, 0, 5, -1},
        {scrollcode::pageDown, 0, 1, 1}, // at least one unit
        {scrollcode::thumbPosition, 50, 400, 1100 * 50 / 100 - 200 - 50},
        {scrollcode::thumbTrack, 50, 400, 0},
        {scrollcode::top, 0, 400, -200},
        {scrollcode::bottom, 0, 400, 900},
        {scrollcode::none, 0, 400, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(scrollAmount(r.code, r.position, 200, r.extent, 1100, 50, 10, 75), r.amount) << r.code;
    // Positions: from -margin, rounded above a half, kept in 0..100; 100 for no drawing.
    EXPECT_EQ(scrollBarPosition(0, 50, 1100), 5);  // 4.545
    EXPECT_EQ(scrollBarPosition(10, 50, 1100), 5); // 5.45
    EXPECT_EQ(scrollBarPosition(11, 50, 1100), 6); // 5.545
    EXPECT_EQ(scrollBarPosition(-100, 50, 1100), 0);
    EXPECT_EQ(scrollBarPosition(5000, 50, 1100), 100);
    EXPECT_EQ(scrollBarPosition(10, 0, 0), 100);
}

// The scroll bars move the view over the page and show where it stands; the auto-pan step
// (both ways at once) stops at the right end, while the bar's own page step does not.
TEST(SchView, ScrollBarsMoveTheViewAndShowWhereItStands) {
    tsn::test::TempDir dir;
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copyOfPreampForView(dir.path()).string()));
    memoryWindowHost host(800, 600);
    grWindow window(&host);
    window.setResolution(0, 0);
    schView view(doc);
    view.attach(&window);
    ASSERT_EQ(view.showPage(1), 0);
    zpoint size, margin;
    ASSERT_TRUE(view.getExtent(size, margin));
    EXPECT_GT(size.x, 0);
    view.zoomIn();
    view.zoomIn();
    const auto origin = [&] {
        zpoint o, e;
        window.getVisibleArea(&o, &e);
        return o;
    };
    const zpoint start = origin();
    const zpoint barsBefore = view.scrollBarPositions();
    const size_t saved = view.views().size();
    EXPECT_TRUE(view.scroll(false, scrollcode::pageDown, 0));
    EXPECT_GT(origin().x, start.x);
    EXPECT_EQ(origin().y, start.y);
    EXPECT_GT(view.scrollBarPositions().x, barsBefore.x);
    EXPECT_EQ(view.views().size(), saved + 1) << "Zoom Previous goes back to before the scroll";
    EXPECT_TRUE(view.scroll(true, scrollcode::thumbPosition, 50));
    EXPECT_EQ(view.scrollBarPositions().y, 50);
    EXPECT_FALSE(view.scroll(true, scrollcode::thumbTrack, 80)) << "dragging the thumb moves nothing yet";

    EXPECT_TRUE(view.scroll(false, scrollcode::bottom, 0));
    EXPECT_FALSE(view.scrollBoth(scrollcode::pageDown, 0, scrollcode::none, 0)) << "at the right end";
    EXPECT_TRUE(view.scrollBoth(scrollcode::pageUp, 0, scrollcode::none, 0));
}

// Entire Page shows the page with the border's strips round it, what the scroll bars span; a
// box in sight stays where it is shown, one out of sight is brought into the middle.
TEST(SchView, EntirePageShowsTheBorderAndAnAreaInSightStaysPut) {
    preampOnImage shown1;
    ASSERT_FALSE(::testing::Test::HasFailure());
    grImage& image = shown1.image;
    schView& view = *shown1.view;
    ASSERT_TRUE(layerAt(LAYER_PAGEBOUNDARY).isShown()) << "the border shows as shipped";
    zpoint size, margin;
    ASSERT_TRUE(view.getExtent(size, margin));
    ASSERT_GT(margin.x, 0);
    ASSERT_GT(margin.y, 0);
    const auto shown = [&] {
        zpoint o, e;
        image.getVisibleArea(&o, &e);
        return zbox{o.x, o.y, o.x + e.x, o.y + e.y};
    };
    view.zoomEntirePage();
    const zbox all = shown();
    EXPECT_LE(all.x1, -margin.x);
    EXPECT_LE(all.y1, -margin.y);
    EXPECT_GE(all.x2, size.x - margin.x);
    EXPECT_GE(all.y2, size.y - margin.y);
    // Not much more than that: the page fills the window one way.
    EXPECT_TRUE(all.x2 - all.x1 <= size.x + 40 || all.y2 - all.y1 <= size.y + 40);

    const size_t saved = view.views().size();
    view.showArea(zbox{all.x1 + 50, all.y1 + 50, all.x1 + 150, all.y1 + 120});
    EXPECT_EQ(shown().x1, all.x1) << "in sight: nothing moves";
    EXPECT_EQ(shown().y1, all.y1);
    EXPECT_EQ(view.views().size(), saved);
    view.zoomIn();
    view.zoomIn();
    view.zoomIn();
    const zbox near = shown();
    const zbox away{near.x2 + 300, near.y2 + 300, near.x2 + 340, near.y2 + 330};
    const int32_t zoom = image.zoom();
    view.showArea(away);
    const zbox after = shown();
    EXPECT_EQ(image.zoom(), zoom) << "a box that fits is centred, not zoomed to";
    EXPECT_NEAR((after.x1 + after.x2) / 2, (away.x1 + away.x2) / 2, 3);
    EXPECT_NEAR((after.y1 + after.y2) / 2, (away.y1 + away.y2) / 2, 3);
}

TEST(SchView, PagesAndZoomOnTheImageBackEnd) {
    tsn::test::TempDir dir;
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copyOfPreampForView(dir.path()).string()));
    grImage image(800, 600);
    schView view(doc);
    EXPECT_EQ(view.zoomFit(), 1) << "no window";
    view.attach(&image);
    EXPECT_EQ(view.currentPageNumber(), 0);
    view.pushView(); // no page shown: the page of the entry is 0
    ASSERT_EQ(view.views().size(), 1u);
    EXPECT_EQ(view.views().top()->page, 0);

    ASSERT_EQ(view.showPage(1), 0);
    EXPECT_EQ(view.currentPageNumber(), 1);
    EXPECT_FALSE(view.previousPage());
    EXPECT_TRUE(view.nextPage());
    EXPECT_TRUE(view.nextPage());
    EXPECT_EQ(view.currentPageNumber(), 3);
    EXPECT_FALSE(view.nextPage()) << "no fourth page";
    EXPECT_EQ(view.currentPageNumber(), 3);
    EXPECT_EQ(view.showPage(0), -1);

    const int32_t fitted = image.zoom();
    view.zoomOut();
    EXPECT_LT(image.zoom(), fitted);
    EXPECT_TRUE(view.zoomPrevious());
    EXPECT_EQ(image.zoom(), fitted) << "the saved zoom comes back exactly after a zoom-out";
    view.zoomIn();
    EXPECT_GT(image.zoom(), fitted);
    EXPECT_TRUE(view.runCommand(cmd::zoomPrevious));
    EXPECT_EQ(image.zoom(), fitted);
    EXPECT_FALSE(view.runCommand(1));
}

// What Fit fits: a text that is not drawn makes no room, one that is drawn does. The symbol
// carries a long NOTE far right of its box; the part hides its own copy of it, keeps it shown,
// or carries one of its own. The page's extent (what Fit zooms to) and the part's follow.
TEST(FitExtent, HiddenTextsMakeNoRoom) {
    enum class note { none, symbolOnly, hiddenOnPart, shownOnPart, ownHidden };
    const struct {
        const char* name;
        note on;
        bool widens;
    } rows[] = {
        {"without the property", note::none, false},
        {"the symbol's property shown through the part", note::symbolOnly, true},
        {"the symbol's property hidden on the part", note::hiddenOnPart, false},
        {"a property of the part's own, shown", note::shownOnPart, true},
        {"a property of the part's own, hidden", note::ownHidden, false},
    };
    grImage image(800, 600);
    currentDrawenv scope(&image);
    const auto longNote = [](zpoint at) {
        auto* a = new attribute("NOTE", "a long note drawn far right of the part");
        a->setOrigin(at);
        return a;
    };
    zbox plain{};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::itemFixture f;
        symdef* sym = test::addSymbol(f.symbols, "NOTED", 's', {"1", "2"}, {{akREFDES, "N?"}});
        if (row.on == note::symbolOnly || row.on == note::hiddenOnPart)
            sym->addAttribute(longNote({300, 0}));
        part* p = test::placePartWith(f.pg, "NOTED", sym, {});
        p->moveBy(zpoint{100, 100});
        if (row.on == note::hiddenOnPart || row.on == note::shownOnPart || row.on == note::ownHidden) {
            attribute* own = longNote({300, 0});
            if (row.on != note::shownOnPart)
                own->hide();
            if (attribute* like = p->attrs->findLike(*own))
                p->attrs->remove(like);
            p->attrs->append(own);
        }
        f.pg->updateTextExtents();
        zbox extent{};
        ASSERT_EQ(f.pg->getItemExtent(&extent.x1, &extent.y1, &extent.x2, &extent.y2), 0);
        zbox bounds{};
        p->getBounds(&bounds);
        if (row.on == note::none) {
            plain = extent;
            EXPECT_LT(extent.x2, bounds.x2 + 100) << "the pins and the reference only";
            continue;
        }
        if (row.widens)
            EXPECT_GE(extent.x2, bounds.x1 + 300) << "the note is drawn";
        else
            EXPECT_EQ(extent, plain) << "nothing drawn, no room";
    }
}

// A digit added by hand to a coordinate on page 1 makes its text longer than the index says,
// so page 2's entry points one byte early. The window showed nothing ("p.0"); the index is
// mended, every page is shown, and the damage is said in the document's log.
TEST(SchView, APageOfADamagedIndexIsShownWithTheDamageSaid) {
    tsn::test::TempDir dir;
    const std::filesystem::path file = copyOfPreampForView(dir.path());
    std::string text = tsn::test::readFile(file);
    const size_t at = text.find("OFFPAGE 300 250");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 8, "1");
    tsn::test::writeFile(file, text);
    struct recorder : shell::messageLogger {
        std::vector<shell::msgRecord> records;
        void log(const shell::msgRecord& record) override { records.push_back(record); }
    } recorded;
    CVschedDoc doc;
    doc.log().setSink(&recorded);
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    grImage image(800, 600);
    schView view(doc);
    view.attach(&image);
    for (int n : {2, 1, 3}) {
        ASSERT_EQ(view.showPage(n), 0) << n;
        EXPECT_EQ(view.currentPageNumber(), n);
        EXPECT_GT(view.currentPage()->parts.count(), 0) << n;
    }
    bool said = false;
    for (const shell::msgRecord& r : recorded.records)
        said = said || r.message.find("Invalid Page Offset") != std::string::npos;
    EXPECT_TRUE(said);
    doc.log().setSink(nullptr);
}

// A junction naming a pin the resistor's symbol no longer has is dropped on reading and the part
// joined again where it stands (2852, 2853, the read answering 2809). The window showed the
// design as an empty "p.0"; the page is shown with its parts and the repair is said.
TEST(SchView, APageWhoseJunctionWasRepairedIsShown) {
    tsn::test::TempDir dir;
    const std::filesystem::path file = copyOfPreampForView(dir.path());
    std::string text = tsn::test::readFile(file);
    const size_t at = text.find("+ p 2 2\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, "+ p 2 9\n");
    tsn::test::writeFile(file, text);
    struct recorder : shell::messageLogger {
        std::vector<shell::msgRecord> records;
        void log(const shell::msgRecord& record) override { records.push_back(record); }
    } recorded;
    CVschedDoc doc;
    doc.log().setSink(&recorded);
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    grImage image(800, 600);
    schView view(doc);
    view.attach(&image);
    ASSERT_EQ(view.showPage(1), 0);
    EXPECT_EQ(view.currentPageNumber(), 1);
    ASSERT_NE(view.currentPage(), nullptr);
    EXPECT_GT(view.currentPage()->parts.count(), 0);
    doc.showDesignMessages();
    bool pinSaid = false, reconnectSaid = false;
    for (const shell::msgRecord& r : recorded.records) {
        pinSaid = pinSaid || r.message.find("Pin not found") != std::string::npos;
        reconnectSaid = reconnectSaid || r.message.find("Reconnecting") != std::string::npos;
    }
    EXPECT_TRUE(pinSaid);
    EXPECT_TRUE(reconnectSaid);
    doc.log().setSink(nullptr);
}

// Zoom Previous gave the zoom back but left the page shifted: the origin was restored by a
// scroll that a window ignores outside a paint. The view before the zoom comes back whole, in
// a window as on an image, for a zoom in and out about the centre and about a picked point.
TEST(SchView, ZoomPreviousReturnsToTheSameZoomAndOrigin) {
    tsn::test::TempDir dir;
    CVschedDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(copyOfPreampForView(dir.path()).string()));
    memoryWindowHost host(800, 600);
    grWindow window(&host);
    window.setResolution(0, 0); // as the program's drawing window sets it
    grImage image(800, 600);
    for (drawenv* env : {static_cast<drawenv*>(&window), static_cast<drawenv*>(&image)}) {
        schView view(doc);
        view.attach(env);
        ASSERT_EQ(view.showPage(1), 0);
        const zpoint picked{400, 300};
        for (int gesture = 0; gesture < 4; ++gesture) {
            SCOPED_TRACE((env == &window ? "window, gesture " : "image, gesture ") + std::to_string(gesture));
            zpoint before, extentBefore;
            env->getVisibleArea(&before, &extentBefore);
            const int32_t zoomBefore = env->zoom();
            switch (gesture) {
            case 0:
                view.zoomIn();
                break;
            case 1:
                view.zoomOut();
                break;
            case 2:
                view.zoomIn(&picked);
                break;
            default:
                view.zoomOut(&picked);
                break;
            }
            ASSERT_NE(env->zoom(), zoomBefore);
            ASSERT_TRUE(view.zoomPrevious());
            zpoint after, extentAfter;
            env->getVisibleArea(&after, &extentAfter);
            EXPECT_EQ(env->zoom(), zoomBefore);
            EXPECT_EQ(after, before);
            EXPECT_EQ(extentAfter, extentBefore);
        }
    }
}

// A sheet size chosen from the menu or the Options dialog is a change to save; the size the
// page already has is none.
TEST(SchView, ANewSheetSizeIsSomethingToSaveAndTheSameSizeIsNot) {
    preampOnImage onImage;
    ASSERT_FALSE(::testing::Test::HasFailure());
    CVschedDoc& doc = onImage.doc;
    schView& view = *onImage.view;
    const page& shown = *view.currentPage();
    ASSERT_TRUE(view.setPageSize(shown.sizeCode, shown.width, shown.height));
    EXPECT_FALSE(doc.isModified());
    const char other = shown.sizeCode == 'A' ? 'B' : 'A';
    ASSERT_TRUE(view.setPageSize(other, 0, 0));
    EXPECT_EQ(shown.sizeCode, other);
    EXPECT_TRUE(doc.isModified()) << "closing would ask nothing and lose the new size";
}

// A new sheet size takes the title block to the new lower right corner, and the saved page has
// it there (the page's lines read as text, not by our reader).
TEST(SchView, ANewSheetSizeTakesTheTitleBlockToItsCorner) {
    preampOnImage onImage;
    ASSERT_FALSE(::testing::Test::HasFailure());
    schView& view = *onImage.view;
    page& shown = *view.currentPage();
    schitem* title = shown.findTitleBlock();
    ASSERT_NE(title, nullptr) << "preamp's first page has its title block";
    const uint32_t id = title->id;
    ASSERT_TRUE(view.setPageSize('X', 7500, 3000));
    const zpoint corner{onImage.image.unitsToDevice(7500), onImage.image.unitsToDevice(3000)};
    EXPECT_EQ(*title->getPos(), corner);
    ASSERT_TRUE(view.setPageSize('A', 0, 0));
    int w = 0, h = 0;
    shown.getSize(&w, &h, nullptr, nullptr);
    EXPECT_EQ(*title->getPos(), (zpoint{onImage.image.unitsToDevice(w), onImage.image.unitsToDevice(h)}));
    ASSERT_EQ(onImage.doc.save(), 0);
    std::ifstream in(onImage.dir.path() / "preamp.sch");
    const std::string line = "part " + std::to_string(id) + " TITLE " + std::to_string(title->getPos()->x) + " " +
                             std::to_string(title->getPos()->y) + " ";
    std::string text, got;
    bool found = false;
    while (std::getline(in, text) && !found)
        found = text.rfind(line, 0) == 0;
    EXPECT_TRUE(found) << "no line starting \"" << line << "\" in the saved design";
}

} // namespace
} // namespace capture

#include "capture/cfg_items.h"
#include "capture/shell/frame_switches.h"

namespace capture {
namespace {

TEST(FrameSwitches, ToggleValueAndModifiedMarkTogether) {
    for (int command : switchCommands) {
        cfgbool* item = frameSwitchOf(command);
        ASSERT_NE(item, nullptr);
        const int value = item->value;
        const int modified = item->modified;
        ASSERT_TRUE(toggleFrameSwitch(command));
        EXPECT_EQ(item->value, !value);
        EXPECT_EQ(item->modified, !modified);
        ASSERT_TRUE(toggleFrameSwitch(command));
        EXPECT_EQ(item->value, value);
        EXPECT_EQ(item->modified, modified) << "switched back, it is not written";
    }
    EXPECT_FALSE(toggleFrameSwitch(1));
}

} // namespace
} // namespace capture

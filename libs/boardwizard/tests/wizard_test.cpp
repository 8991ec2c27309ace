// The wizard's pages stepped through headless, as a user would in the dialog.
#include "wizard_fixture.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/design_data.h"
#include "boardwizard/technology.h"
#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"

#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"
#include "platform/message_box.h"

#include <nimbconfig/nimb_config.h>

#include <cairo.h>
#include <cstring>
#include <tuple>

namespace wizardtest {
namespace {

using namespace boardwizard;

// Steps the dialog without a window. The wizard works on the design data and the scripted host by
// reference, so both have to outlive it. The data are built after the base SetUp, because they
// need BoardDb bound and the templates in place.
class Wizard : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        data = std::make_unique<CPCBDesignData>(0, nullptr);
        wizard = std::make_unique<CBoardWizardDlg>(*data, host);
        wizard->OnInitDialog();
    }
    // Takes things down in the reverse order: the wizard before the data it refers to, and the
    // data before the base class withdraws the module folder and the message box sink.
    void TearDown() override {
        wizard.reset();
        data.reset();
        WizardTest::TearDown();
    }
    // Types a size into a field and leaves it.
    void typeSize(bool x, double value) {
        auto& field = x ? wizard->formFactor.xField : wizard->formFactor.yField;
        // The value and its text are both set before the leave handler is called, so the handler
        // finds the field as it stands after typing.
        field.setValue(value);
        field.refreshText();
        wizard->formFactor.OnSizeLeave(x);
    }
    ScriptedWizardHost host;
    std::unique_ptr<CPCBDesignData> data;
    std::unique_ptr<CBoardWizardDlg> wizard;
};

TEST_F(Wizard, ButtonsFollowThePagesAndTheDisclaimer) {
    EXPECT_EQ(wizard->title(), "Welcome to the New PCB Wizard");
    EXPECT_FALSE(wizard->buttons().prevEnabled);
    EXPECT_FALSE(wizard->buttons().nextEnabled) << "not before the disclaimer is accepted";
    // Next is called while its button is disabled and must do nothing, so the handler has to check
    // the disclaimer itself and not rely on the button.
    wizard->OnNext();
    EXPECT_EQ(wizard->current(), 0);
    wizard->welcome.OnAccept(true);
    EXPECT_TRUE(wizard->buttons().nextEnabled);
    wizard->welcome.OnAccept(false);
    EXPECT_FALSE(wizard->buttons().nextEnabled);
    wizard->welcome.OnAccept(true);
    wizard->OnNext();
    EXPECT_EQ(wizard->title(), "Step 1: Specify PCB Size and Units");
    EXPECT_TRUE(wizard->buttons().prevEnabled);
    wizard->OnFinish(); // not on the last page: nothing
    EXPECT_FALSE(wizard->ended());
    wizard->OnNext();
    EXPECT_EQ(wizard->title(), "Step 2: Choose PCB Technology");
    // The technology page is the last one, where Finish takes the place of Next.
    EXPECT_FALSE(wizard->buttons().nextShown);
    EXPECT_TRUE(wizard->buttons().finishShown);
    wizard->OnPrev();
    wizard->OnPrev();
    EXPECT_EQ(wizard->current(), 0);
    EXPECT_TRUE(wizard->buttons().nextEnabled) << "the box stays checked";
}

TEST_F(Wizard, ASizeBeyondTheStandardTechnologyAsksToSwitch) {
    auto& page = wizard->formFactor;
    const int32_t before = data->sizeX;
    // The queued No is used up by the question about switching, so the second attempt below needs
    // an answer of its own.
    answers = {int(platform::MbResult::No)};
    typeSize(true, 9000); // mils: over the 8-inch side
    EXPECT_EQ(data->sizeX, before);
    EXPECT_EQ(page.xField.field().text, "4000.000 mil") << "the previous value is back";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Do you Want to switch to the Full Feature technology?"), std::string::npos);

    answers = {int(platform::MbResult::Yes)};
    typeSize(true, 9000);
    EXPECT_EQ(data->technology, FullFeature);
    // 9000 mils are 9 inches, or 540000 base units. The height is still 4000 mils, so the area
    // below is 9000 * 4000 = 36000000 square mils.
    EXPECT_EQ(data->sizeX, 540000);
    EXPECT_EQ(page.technologyText, "Full Feature Board");
    EXPECT_EQ(page.areaText, "Total area used: 36000000.000 square mills");

    // Beyond the workspace, or nothing at all: refused with a message whatever the technology.
    boxes.clear();
    typeSize(false, 1e12);
    typeSize(false, 0);
    // There is one box for each refused size, and the height stays at 240000 although the
    // full-feature technology is already chosen.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(data->sizeY, 240000);
}

TEST_F(Wizard, UnitsOriginAndHoleGrid) {
    auto& page = wizard->formFactor;
    page.OnUnits(1);
    EXPECT_EQ(page.xField.field().text, "4.000 in");
    // The spin step follows the unit: 0.01 inch here.
    EXPECT_DOUBLE_EQ(page.xSpin.stepSize(), 0.01);
    page.OnUnits(9);
    EXPECT_EQ(data->units, UnitInches) << "an unknown unit is inches";
    page.OnPrecision(0);
    // Precision 0 shows one decimal, so the offset of 6600 units, 0.11 inch, reads "0.1 in". Only
    // the text is rounded.
    EXPECT_EQ(page.holeRows[0].x, "0.1 in");
    EXPECT_EQ(page.holeRows[0].diameters.size(), 4u);
    page.OnOrigin(3); // upper right
    // Seen from the right edge, hole 0 is 240000 - 6600 = 233400 units to the left, which is -3.89
    // inches and is shown as -3.9.
    EXPECT_EQ(page.holeRows[0].x, "-3.9 in");
    EXPECT_EQ(data->holes[0].offsetX, 6600) << "the stored offsets stay";
    // Column 4 is the diameter and column 0 the enabled box. The text may carry its unit: "0.125
    // in" is read as 0.125 * 60000 = 7500 base units.
    page.OnGridChanged(1, 4, "0.125 in");
    EXPECT_EQ(data->holes[1].diameter, 7500);
    page.OnGridChanged(2, 0, "0");
    EXPECT_EQ(data->holes[2].enabled, 0);
    // Text that is no number changes nothing.
    const auto kept = data->holes;
    for (const auto& [row, column, text] : {std::tuple{0, 3, "abc"}, std::tuple{0, 2, ""}, std::tuple{1, 4, "abc"}}) {
        SCOPED_TRACE(text);
        page.OnGridChanged(row, column, text);
        EXPECT_EQ(data->holes[size_t(row)].offsetX, kept[size_t(row)].offsetX);
        EXPECT_EQ(data->holes[size_t(row)].offsetY, kept[size_t(row)].offsetY);
        EXPECT_EQ(data->holes[size_t(row)].diameter, kept[size_t(row)].diameter);
    }
    page.OnFormFactor(1);
    // Form factor 1 is the DXF outline: its controls come alive, and those for a board sized in
    // the wizard are switched off. The host's queued file then answers the browse dialog.
    EXPECT_TRUE(page.dxfEnabled);
    EXPECT_FALSE(page.wizardEnabled);
    host.openFiles = {"/tmp/outline.dxf"};
    page.OnBrowse();
    EXPECT_EQ(data->dxfPath, "/tmp/outline.dxf");
}

TEST_F(Wizard, TheTechnologyPage) {
    auto& page = wizard->technology;
    // Entering the page fills its controls from the design data. The test calls it directly
    // because it does not walk through the pages, and again further down once the technology has
    // changed.
    page.OnEnterPage();
    EXPECT_TRUE(page.standardEnabled);
    ASSERT_EQ(page.comparison.size(), 10u);
    EXPECT_EQ(page.comparison[0], (std::array<std::string, 4>{"Copper Layer Count", "2", "4", "6"}));
    EXPECT_EQ(page.comparison[1][1], "8.000 mil");
    EXPECT_EQ(page.manufacturer, "Quenby Full Feature");
    EXPECT_EQ(page.layerCount, "4") << "the full-feature template starts with four copper layers";
    EXPECT_TRUE(page.preview.hasStackup());
    page.OnStandardCombo(3);
    EXPECT_EQ(data->technology, Standard6Layer);
    EXPECT_EQ(data->standardTechnology, Standard6Layer);
    // Choosing full feature changes only the current technology. The standard choice is kept
    // apart, which is how OnStandard can come back to six layers.
    page.OnFullFeature();
    EXPECT_EQ(data->technology, FullFeature);
    EXPECT_TRUE(page.fullFeatureEnabled);
    page.OnStandard();
    EXPECT_EQ(data->technology, Standard6Layer);
    // The full-feature minima (0.004 in width: 240, 0.005 in spacing: 300) lead their combos.
    page.OnEnterPage();
    ASSERT_FALSE(page.widthItems.empty());
    EXPECT_EQ(page.widthItems.front().data, 240);
    EXPECT_EQ(page.spacingItems.front().data, 300);
    EXPECT_EQ(data->ffMinTraceWidth, 240);
    // The handler takes the item's data in base units and not its index: 480 is 0.008 inch.
    page.OnWidth(480);
    EXPECT_EQ(data->ffMinTraceWidth, 480);
    page.OnViewStandardSpecs();
    page.OnViewFullFeatureSpecs();
    page.OnDetails();
    // The three actions above give two data sheets, in the order they were asked for, and one
    // plain message.
    EXPECT_EQ(host.technologySheets,
              (std::vector<std::string>{"Standard PCB Technology Data Sheet", "Full Feature Data Sheets"}));
    EXPECT_EQ(host.messages.size(), 1u);
    const CTechSpecsDlg ff = fullFeatureSpecs(*data);
    ASSERT_EQ(ff.rows.size(), 26u);
    EXPECT_EQ(ff.rows[12].property, "Laser Drill");
    EXPECT_EQ(ff.rows[13].property, "Material");
    EXPECT_EQ(ff.rows[5].value, "320000000.000 mil") << "320 square inches in square mils";
    EXPECT_EQ(ff.manufacturer, "Quenby Full Feature");
    const CTechSpecsDlg standard = standardSpecs(*data);
    EXPECT_EQ(standard.rows.size(), 13u);
    // The presets spell the property "Controlled Impedance"; the rows show it under their label.
    for (const auto& [sheet, row, kind] :
         {std::tuple{&standard, 9, data->standardTechnology}, std::tuple{&ff, 22, int(FullFeature)}}) {
        std::string expected;
        ASSERT_NE(TechnologyPreset(kind), nullptr);
        TechnologyPreset(kind)->GetString("Controlled Impedance", expected);
        // Without this check, a property missing from the preset could match an empty row and the
        // comparison would pass for nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(sheet->rows[size_t(row)].property, "Controlled Impeadance");
        EXPECT_EQ(sheet->rows[size_t(row)].value, expected) << sheet->title;
    }
    // The stackup editor runs on the full-feature design; the count follows what it did.
    host.stackupEditor = [] {
        // Layers 1 and 2 become routing, 3 a plane, and 4 loses its flags, so three copper layers
        // remain. The editor works on the active design, so the new count also shows that OnLayers
        // made the full-feature design active first.
        for (int32_t lev : {1, 2, 3, 4}) {
            uint8_t r[boarddb::LevRec::size];
            LevGet(lev, r);
            boarddb::setField(r, boarddb::LevRec::flags,
                              lev == 4   ? int16_t(0)
                              : lev == 3 ? boarddb::LevFlagPlane
                                         : boarddb::LevFlagRouting);
            LevPut(lev, r);
        }
    };
    // The page was last put back to the 6-layer standard, so full feature is chosen again before
    // its layers are edited.
    page.OnFullFeature();
    page.OnLayers();
    EXPECT_EQ(host.stackupRuns, 1);
    EXPECT_EQ(page.layerCount, "3");
}

// Each shipped template has the copper stack of its kind: routing and plane layers by count.
TEST_F(Wizard, EachTechnologyTemplateHasItsCopperLayers) {
    struct Case {
        int kind;
        std::vector<std::string> routing, planes;
    };
    const Case cases[] = {{Standard2Layer, {"TOP", "BOTTOM"}, {}},
                          {Standard4Layer, {"TOP", "BOTTOM"}, {"GND", "POWER"}},
                          {Standard6Layer, {"TOP", "BOTTOM", "INNER1", "INNER2"}, {"GND", "POWER"}},
                          {FullFeature, {"TOP", "BOTTOM"}, {"GND", "POWER"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Makes the template of this kind the active design, which the record calls below read.
        // RestoreDatabase brings back the previous one before the next kind is selected.
        ASSERT_TRUE(data->SelectDatabase(c.kind));
        DbRec h;
        DbGet(&h);
        std::vector<std::string> routing, planes;
        for (int32_t lev = 1; lev <= h.layerCount; ++lev) {
            uint8_t r[boarddb::LevRec::size];
            LevGet(lev, r);
            const std::string name = NameStr(NameId(boarddb::getField(r, boarddb::LevRec::name)));
            const int16_t flags = boarddb::getField(r, boarddb::LevRec::flags);
            // The two flags are tested separately, so a layer marked as both routing and plane
            // would appear in both lists and fail the comparison.
            if (flags & boarddb::LevFlagRouting)
                routing.push_back(name);
            if (flags & boarddb::LevFlagPlane)
                planes.push_back(name);
        }
        data->RestoreDatabase();
        // Names are compared in order of layer number, not of position in the board: INNER1 and
        // INNER2 come after BOTTOM.
        EXPECT_EQ(routing, c.routing);
        EXPECT_EQ(planes, c.planes);
    }
}

TEST_F(Wizard, FinishSettlesTheBoardFile) {
    // ShowPage goes straight to a page without the disclaimer. The loop ends on page 2, the last,
    // since OnFinish does nothing on the others.
    for (int i = 0; i < 2; ++i)
        wizard->ShowPage(i + 1);
    // A netlist beside which no board lies: that board, without asking.
    data->netlistPath = (dir.path() / "board.mnl").string();
    wizard->OnFinish();
    EXPECT_EQ(wizard->ended(), std::optional<bool>(true));
    // The board takes the folder and base name of the netlist: board.mnl gives board.qel.
    EXPECT_EQ(data->outputPath, (dir.path() / "board.qel").string());
    // When it exists the chooser asks, starting there; Cancel keeps the wizard open.
    tsn::test::writeFile(dir.path() / "board.qel", "x");
    // Initialising the dialog again clears the ended state, so the same wizard can be finished a
    // second time.
    wizard->OnInitDialog();
    wizard->ShowPage(2);
    // No save file is queued in the scripted host, and its chooser then behaves as if cancelled.
    wizard->OnFinish();
    EXPECT_FALSE(wizard->ended());
    // A file that cannot be opened for writing is refused with the message.
    const fs::path locked = dir.path() / "locked.qel";
    tsn::test::writeFile(locked, "x");
    // Only the owner's read permission is left, so opening the file for writing fails for an
    // ordinary user.
    fs::permissions(locked, fs::perms::owner_read);
    // The two names are handed out one by one: the first Finish gets the locked file, the second
    // the new one.
    host.saveFiles = {locked.string(), (dir.path() / "new.qel").string()};
    wizard->OnFinish();
    // Root may write the file whatever its permissions. The first Finish then succeeds, and the
    // steps about the refusal are skipped.
    if (::geteuid() != 0) {
        EXPECT_FALSE(wizard->ended());
        EXPECT_EQ(boxes.back(), "Impossible to open file - access is denied");
        wizard->OnFinish();
    }
    EXPECT_EQ(wizard->ended(), std::optional<bool>(true));
}

// The test only compares the address of this callback. It grants each lock request by returning 1.
int32_t recordingLock(const char*, int32_t) {
    return 1;
}

TEST_F(Wizard, LaunchingCancelledOrFailingKeepsTheCallersState) {
    const DbLockCallback mine = recordingLock;
    SetLockCallback(mine);
    char out[16];
    // A known text in the buffer shows whether a cancelled launch writes to it.
    std::strcpy(out, "untouched");
    ScriptedWizardHost cancelling;
    EXPECT_EQ(launchBoardWizard(0, out, sizeof out, nullptr, cancelling, boardServices()), 0);
    EXPECT_STREQ(out, "untouched");
    // SetLockCallback returns the callback that was set before. Setting the same one again
    // therefore reads the current value and leaves it in place.
    EXPECT_EQ(SetLockCallback(mine), mine) << "the host's lock callback is back";

    // Finished, but the board cannot be saved where asked: 1, an empty path and the warning.
    ScriptedWizardHost finishing;
    // The missing folder does not stop OnFinish, unlike the locked file in the test above. The
    // failure comes only when the board is saved, hence the single warning expected below.
    finishing.saveFiles = {(dir.path() / "no-such-folder" / "board.qel").string()};
    // The script plays the user for one run of the dialog: it goes to the last page and finishes.
    finishing.wizardScripts.push_back([](CBoardWizardDlg& w) {
        w.ShowPage(2);
        w.OnFinish();
        return true;
    });
    boxes.clear();
    // The result says that the wizard was finished, not that a board exists. A caller learns of
    // the failed save from the empty path.
    EXPECT_EQ(launchBoardWizard(0, out, sizeof out, nullptr, finishing, boardServices()), 1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Database saving error"});
    // Reads the callback once more and clears it, so later tests do not inherit it.
    EXPECT_EQ(SetLockCallback(nullptr), mine);
}

TEST_F(Wizard, ThePreviewsDrawToScale) {
    data->sizeX = 240000; // 4000 by 2000 mils
    data->sizeY = 120000;
    const FormFactorLayout l = formFactorLayout(*data, 300, 200, 40, 20);
    ASSERT_TRUE(l.board);
    // The rectangle is in whole pixels, so the ratio of 2 is met only approximately.
    EXPECT_NEAR(double(l.boardRect.width()) / l.boardRect.height(), 2.0, 0.03);
    // The drawing area runs from 55 to 290 across, and the gaps on its two sides may differ by one
    // pixel when the free width is odd.
    EXPECT_NEAR((l.boardRect.left - 55) - (290 - l.boardRect.right), 0, 1) << "centred";
    ASSERT_EQ(l.holes.size(), 4u);
    data->holes[0].diameter = 1;
    // A hole one base unit wide would vanish at this scale, so its drawn size does not go below 2
    // pixels.
    EXPECT_EQ(formFactorLayout(*data, 300, 200, 40, 20).holes[0].size, 2);
    EXPECT_FALSE(formFactorLayout(*data, 30, 20, 40, 20).board) << "no room";
    // The message box's text is as wide as its widest line.
    EXPECT_EQ(widestLine("ab\nabcd\r\nabc", [](const std::string& s) { return int(s.size()) * 100; }), 400);
    // Both previews paint without a window; the form-factor one says when it has nothing to show.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
    cairo_t* dc = cairo_create(s);
    paintFormFactorPreview(dc, 300, 200, data.get());
    data->formFactorType = 2;
    paintFormFactorPreview(dc, 300, 200, data.get());
    wizard->technology.preview.RebuildBoardPreview(*data);
    wizard->technology.preview.paint(dc, 300, 200, *data);
    // cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(s);
    int lit = 0;
    const unsigned char* px = cairo_image_surface_get_data(s);
    // The stride is the length of a row in bytes, so stride times height covers the whole image.
    // Any byte other than 0 counts as drawn.
    for (int i = 0; i < cairo_image_surface_get_stride(s) * 200; ++i)
        lit += px[i] != 0;
    EXPECT_GT(lit, 0);
    cairo_destroy(dc);
    cairo_surface_destroy(s);
}

// The wizard's form-factor preview painted into an image of its own, read back pixel by pixel.
struct PaintedPreview {
    // Paints at once. The drawing context is released and the surface flushed before the
    // constructor ends, so at() can read finished pixels for as long as the object lives.
    PaintedPreview(int width, int height, const CPCBDesignData& data)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
        cairo_t* dc = cairo_create(surface);
        paintFormFactorPreview(dc, width, height, &data);
        cairo_destroy(dc);
        cairo_surface_flush(surface);
    }
    ~PaintedPreview() { cairo_surface_destroy(surface); }
    // A pixel of this format is a 32-bit word in the machine's byte order with the top byte
    // unused. The mask removes that byte, leaving 0xRRGGBB. The caller keeps col and row inside
    // the image.
    uint32_t at(int col, int row) const {
        const unsigned char* px = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(px + row * cairo_image_surface_get_stride(surface) + col * 4) &
               0xFFFFFF;
    }
    cairo_surface_t* surface;
};

// In the wizard's preview (220 pixels wide) the sentence that stands for a DXF or hand-drawn
// outline is broken into lines that stay clear of both edges.
TEST_F(Wizard, ThePreviewsNoPreviewSentenceFitsItsWidth) {
    const int width = 220, height = 275;
    data->formFactorType = 1;
    const PaintedPreview shot(width, height, *data);
    // lit counts drawn pixels, atEdge those in the two outermost columns on either side, and rows
    // the pixel rows that hold any drawing. Black, 0, is the background.
    int lit = 0, atEdge = 0, rows = 0;
    for (int row = 0; row < height; ++row) {
        bool any = false;
        for (int col = 0; col < width; ++col) {
            if (shot.at(col, row) == 0)
                continue;
            any = true;
            ++lit;
            atEdge += col < 2 || col >= width - 2;
        }
        rows += any;
    }
    // This check comes first in meaning: an empty picture would also have nothing at its edges.
    EXPECT_GT(lit, 0);
    EXPECT_EQ(atEdge, 0) << "the text runs off the preview";
    EXPECT_GT(rows, 20) << "more than one line of text";
}

// The area stands inside the board's outline, clear of the height beside it, on a square board
// whose area is wider than the board is drawn (4000 by 4000 mils in the wizard's preview) and on
// a long thin one.
TEST_F(Wizard, TheAreaLabelStaysInsideTheBoardsOutline) {
    // The sizes are 4000 by 4000, 8000 by 400 and 400 by 4000 mils, so the label is tried on a
    // square board, a flat one and a narrow one.
    for (const auto& [x, y] : {std::pair{240000, 240000}, std::pair{480000, 24000}, std::pair{24000, 240000}}) {
        data->sizeX = x;
        data->sizeY = y;
        const int width = 220, height = 275;
        const PaintedPreview shot(width, height, *data);
        const auto at = [&](int col, int row) { return shot.at(col, row); };
        // The outline is yellow (R 255, G 242, B 0).
        const auto yellow = [&](int col, int row) { return at(col, row) == 0xFFF200; };
        // The outline is found in the picture itself, with -1 standing for not found yet, so the
        // test does not depend on the layout's own numbers.
        int left = -1, right = -1, top = -1, bottom = -1;
        // The top edge is the first row with three yellow pixels side by side. A single yellow
        // pixel, or two, is not taken for the edge.
        for (int row = 0; row < height && top < 0; ++row)
            for (int col = 0; col < width; ++col)
                if (yellow(col, row) && yellow(col + 1, row) && yellow(col + 2, row)) {
                    top = row;
                    break;
                }
        ASSERT_GE(top, 0) << x << " x " << y;
        // The row below the top edge crosses the two sides. The first yellow pixel sets left, and
        // each later one moves right: sides at columns 20 and 200 give left 20 and right 200.
        for (int col = 0; col < width; ++col)
            if (yellow(col, top + 1))
                (left < 0 ? left : right) = col, right = col;
        // The search goes upward from the last row, three pixels in from the left side, so the
        // column meets the bottom edge and not the side itself.
        for (int row = height - 1; row > top && bottom < 0; --row)
            if (yellow(left + 3, row))
                bottom = row;
        // Nothing is drawn just outside the outline's sides, where a spilt area would cross.
        int spilt = 0;
        // Three rows at either end are left out to keep clear of the corners, and the probed
        // columns begin three pixels outside the sides. Columns beyond the image are skipped, as
        // the outline may stand close to its border.
        for (int row = top + 3; row < bottom - 3; ++row)
            for (const int col : {left - 4, left - 3, right + 3, right + 4})
                if (col >= 0 && col < width)
                    spilt += at(col, row) != 0;
        EXPECT_EQ(spilt, 0) << x << " x " << y << ": the board stands at " << left << ".." << right;
    }
}

} // namespace
} // namespace wizardtest

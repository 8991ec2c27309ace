// The Options dialog run headless: every setting set through its page and read back from the
// settings file by Python's own INI reader, the apply protocol, and the rules of the pages.
#include "capture/app_options/library_entries.h"
#include "capture/app_options/options_dialog.h"
#include "capture/capture_controls/formatting_grid.h"
#include "capture/capture_controls/layer_settings.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/number_edit.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "options_test_support.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

using namespace capture;

namespace {

// Every key the pages write, at a known value before each test.
constexpr const char* kStartSettings = R"([Brevane]
GRIDSIZE=10
TEXTGRIDSIZE=5
GRIDON=1
stayOnGrid=1
textStayOnGrid=1
symStayOnGrid=1
symTextStayOnGrid=1
schgridsize=10
symgridsize=10
zoomdelta=20
symZoomdelta=30
viewfitpercent=95
CoarsePanDelta=75
FinePanDelta=10
symCoarsePanDelta=75
symFinePanDelta=10
autoPan=1
symAutoPan=1
SnapToPin=1
SnapToPinGravity=1
symSnapToGrid=1
gravity=3
orthogonal=1
rubberband=1
ConnectLabels=0
Locallabels=0
UnconnectedPinWarnings=0
AUTOSAVE=10
dfltTitleSym=
[ZUDUZI]
TEXTEDITCMD=
LIBPATH=
)";

// Plays the program around the dialog. It counts the refresh and reload calls and keeps each page
// size as code, width and height, so a test can tell what an apply asked for and how often.
struct recordingHost : optionsHost {
    int refreshes = 0, paneReloads = 0, libraryReloads = 0;
    std::vector<std::tuple<int, int, int>> sizes;
    void refreshCurrentWindow() override { ++refreshes; }
    void reloadPartsPane() override { ++paneReloads; }
    void reloadPartLibraries() override { ++libraryReloads; }
    void applyPageSize(int code, int w, int h) override { sizes.emplace_back(code, w, h); }
};

// Fixture that runs the real dialog against a settings file in a temporary directory. A test calls
// run() with a script, then looks at the cfg values, the layer table, the host's counts, the boxes
// shown or the saved file.
class OptionsDialog : public test::optionsUiTest {
protected:
    // Puts the global settings back to known values. Table tests also call it by hand for each
    // row, so it must bear being run again on the same fixture; it adds another page to design
    // each time and does not reset host.
    void SetUp() override {
        tsn::test::writeFile(ini(), kStartSettings);
        cfgRegistry::global().load(platform::toStoredPath(ini()).c_str(), "Brevane");
        // The Libraries page refuses an empty library path, so every run starts with one.
        cfg::LIBPATH.set(platform::toStoredPath(dir.path()).c_str());
        // Clears the modified marks after LIBPATH has been set, so that a mark found later comes
        // from the dialog run.
        for (int i = 0; i < cfgRegistry::global().itemCount; ++i)
            cfgRegistry::global().items[i]->modified = 0;
        layerTable::instance().load("");
        installUi();
        schematicContext.editor = optionsEditor::schematic;
        schematicContext.design = &design;
        schematicContext.top = &design;
        schematicContext.currentPage = design.addPage();
    }
    std::filesystem::path ini() const { return dir / "NimbCapture.ini"; }

    // Runs the dialog on a page; the script acts on it, then presses `button` (0: none).
    int run(int page, const optionsContext& ctx, const std::function<void(COptionsDlg&)>& script,
            int button = dlgid::ok) {
        // The script is only queued here; runOptionsDialog runs it, so the references it captures
        // are still valid. The cast is unchecked and relies on this being the next dialog to open.
        dialogs.push([&](dialog& d) {
            script(static_cast<COptionsDlg&>(d));
            // A script that ends the dialog itself passes 0, so no second button is pressed.
            if (button)
                d.command(button);
        });
        return runOptionsDialog(page, ctx, &host);
    }

    // The settings file as Python's configparser reads it: "section/key" -> value.
    std::map<std::string, std::string> readSettingsFile() {
        // interpolation=None leaves a '%' in a value alone, strict=False accepts a repeated key or
        // section, and optionxform=str keeps the case of the keys, which configparser would
        // otherwise lower. Each item is printed as section/key, a tab and the value.
        const std::string script = "import configparser,sys\n"
                                   "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                                   "c.optionxform=str\n"
                                   "c.read(sys.argv[1])\n"
                                   "for s in c.sections():\n"
                                   "  for k,v in c.items(s): print(s+'/'+k+'\\t'+v)\n";
        const auto r = tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, ini().string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::map<std::string, std::string> out;
        std::istringstream lines(r.output);
        // Splits at the first tab, so a value may contain tabs; a line without one is skipped. If
        // the tool failed, the check above has recorded it and the map holds whatever was printed.
        for (std::string line; std::getline(lines, line);)
            if (const size_t tab = line.find('\t'); tab != std::string::npos)
                out[line.substr(0, tab)] = line.substr(tab + 1);
        return out;
    }

    tsn::test::TempDir dir{"app-options-test-"};
    recordingHost host;
    schematic design;
    optionsContext schematicContext;
};

// Empties a number field as the user would: all selected, then Delete.
void clearField(dialog& d, int id) {
    auto* edit = static_cast<CFloatEdit*>(d.modelOf(id));
    edit->setSelection(0, static_cast<int>(edit->text().size()));
    edit->deleteKey();
}

// The entry of a colour in a picker.
int colourIndex(const dialog& d, int id, int32_t colour) {
    // Compares the value stored with each entry, not its text; -1 means the picker does not offer
    // the colour.
    for (int i = 0; i < d.listCount(id); ++i)
        if (d.listEntryAt(id, i)->value == colour)
            return i;
    return -1;
}

// The formatting grid a page hosts.
CFormattingOptionsGrid& gridOf(dialog& d, int id) {
    // A page hosts its grid as the model of a control: 1114 on the graphics page, 1410 on the text
    // page.
    auto* grid = dynamic_cast<CFormattingOptionsGrid*>(d.modelOf(id));
    EXPECT_NE(grid, nullptr) << id;
    return *grid;
}

// Sets the state first and then sends the command, so the page's handler finds the box as the user
// would have left it.
void click(dialog& d, int id, int state) {
    d.checkButton(id, state);
    d.command(id);
}

TEST_F(OptionsDialog, EverySettingGoesThroughItsPageIntoTheSettingsFile) {
    TSN_REQUIRE_PYTHON("configparser");
    // One run of the dialog per row: the page and editor to open with, the edit to make, and the
    // key that must then hold value in the file.
    struct row {
        const char* id;
        int page;
        optionsEditor editor;
        std::function<void(dialog&)> act;
        const char* key; // section/key in the file
        const char* value;
    };
    const auto S = optionsEditor::schematic;
    const auto P = optionsEditor::partEditor;
    // Lengths are typed in inches and stored in hundredths, so 0.2 gives 20. A zoom factor is
    // stored as the percentage above 1, so 1.5 gives 50 and 2 gives 100. The editor picks the key:
    // field 1156 writes GRIDSIZE and schgridsize for a schematic, symgridsize for the part editor.
    // Switches start as 1 or 0 in the file and are written as ON or OFF.
    const row rows[] = {
        {"design grid", 0, S, [](dialog& d) { typeInto(d, 1156, "0.2"); }, "Brevane/GRIDSIZE", "20"},
        {"design grid copy", 0, S, [](dialog& d) { typeInto(d, 1156, "0.2"); }, "Brevane/schgridsize", "20"},
        {"part design grid", 0, P, [](dialog& d) { typeInto(d, 1156, "0.05"); }, "Brevane/symgridsize", "5"},
        {"text grid", 0, S, [](dialog& d) { typeInto(d, 1163, "0.29"); }, "Brevane/TEXTGRIDSIZE", "29"},
        {"grid display", 0, S, [](dialog& d) { click(d, 1158, 0); }, "Brevane/GRIDON","OFF"},
        {"snap", 0, S, [](dialog& d) { click(d, 1160, 0); }, "Brevane/stayOnGrid","OFF"},
        {"text snap", 0, S, [](dialog& d) { click(d, 1165, 0); }, "Brevane/textStayOnGrid","OFF"},
        {"part snap", 0, P, [](dialog& d) { click(d, 1160, 0); }, "Brevane/symStayOnGrid","OFF"},
        {"zoom", 2, S, [](dialog& d) { typeInto(d, 1190, "1.5"); }, "Brevane/zoomdelta", "50"},
        {"part zoom", 2, P, [](dialog& d) { typeInto(d, 1190, "2"); }, "Brevane/symZoomdelta", "100"},
        {"fit", 2, S, [](dialog& d) { typeInto(d, 1192, "80"); }, "Brevane/viewfitpercent", "80"},
        {"coarse", 2, S, [](dialog& d) { typeInto(d, 1194, "60"); }, "Brevane/CoarsePanDelta", "60"},
        {"fine", 2, S, [](dialog& d) { typeInto(d, 1196, "7"); }, "Brevane/FinePanDelta", "7"},
        {"part fine", 2, P, [](dialog& d) { typeInto(d, 1196, "8"); }, "Brevane/symFinePanDelta", "8"},
        {"auto-pan", 2, S, [](dialog& d) { click(d, 1202, 0); }, "Brevane/autoPan","OFF"},
        {"snap to pin", 1, S, [](dialog& d) { click(d, 1179, 0); }, "Brevane/SnapToPin","OFF"},
        {"pin range", 1, S, [](dialog& d) { typeInto(d, 1177, "0.05"); }, "Brevane/SnapToPinGravity", "5"},
        {"part pin range", 1, P, [](dialog& d) { typeInto(d, 1177, "0.04"); }, "Brevane/gravity", "4"},
        {"any angle", 1, S, [](dialog& d) { click(d, 1181, 1), d.checkButton(1180, 0); }, "Brevane/orthogonal","OFF"},
        {"stretch", 1, S, [](dialog& d) { click(d, 1182, 0); }, "Brevane/rubberband","OFF"},
        {"labels connect", 1, S, [](dialog& d) { click(d, 1183, 1); }, "Brevane/ConnectLabels","ON"},
        {"pin warnings", 1, S, [](dialog& d) { click(d, 1185, 1); }, "Brevane/UnconnectedPinWarnings","ON"},
        {"autosave", 7, S, [](dialog& d) { typeInto(d, 1299, "25"); }, "Brevane/AUTOSAVE", "25"},
        {"text editor", 7, S, [](dialog& d) { d.setItemText(1301, "mousepad --new"); }, "ZUDUZI/TEXTEDITCMD",
         "mousepad --new"},
        {"title block", 5, S, [](dialog& d) { d.setItemText(1302, "TITLE_A"); }, "Brevane/dfltTitleSym", "TITLE_A"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        // Starts each row from the same file, so an edit of one row cannot satisfy the check of a
        // later one.
        SetUp();
        optionsContext ctx = schematicContext;
        ctx.editor = c.editor;
        EXPECT_EQ(run(c.page, ctx, [&](COptionsDlg& d) { c.act(d); }), 1);
        // Writes the registry to disk before Python reads the file back; 0 is the result of a save
        // that worked.
        EXPECT_EQ(cfgRegistry::global().save(), 0);
        const auto file = readSettingsFile();
        const auto found = file.find(c.key);
        ASSERT_NE(found, file.end());
        EXPECT_EQ(found->second, c.value);
    }
}

TEST_F(OptionsDialog, PagesLoadTheirValuesAndShowThemInTheWindowsUnit) {
    schematicContext.metric = true;
    // 10 hundredths of an inch are 0.1 inch or 2.54 mm, and 5 are 1.27 mm.
    run(optpage::grid, schematicContext, [](COptionsDlg& d) {
        EXPECT_EQ(d.getItemText(1156), "2.54 mm");
        EXPECT_EQ(d.getItemText(1163), "1.27 mm");
        // Every page has loaded before the first is shown.
        EXPECT_EQ(d.getItemText(1299), "10 mins");
        EXPECT_EQ(d.activePage(), optpage::grid);
    });
    // Stored unchanged: the same hundredths as before.
    EXPECT_EQ(cfg::GRIDSIZE.value, 10);
    EXPECT_EQ(cfg::TEXTGRIDSIZE.value, 5);
    // A value the user did not touch is not marked as changed, so showing it in millimetres cannot
    // shift the stored number.
    EXPECT_EQ(cfg::GRIDSIZE.modified, 0);
}

TEST_F(OptionsDialog, EmptiedGridFieldsStoreOneUnitAndAnEmptiedIntervalKeepsItsValue) {
    // An emptied grid counts as one unit of the window: 1 inch is 100 hundredths, and 1 mm is 3.94
    // hundredths, stored as 3.
    const struct {
        bool metric;
        int grid;
    } cases[] = {{false, 100}, {true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric);
        SetUp();
        schematicContext.metric = c.metric;
        run(optpage::grid, schematicContext, [](COptionsDlg& d) {
            clearField(d, 1156);
            clearField(d, 1299);
        });
        EXPECT_EQ(cfg::GRIDSIZE.value, c.grid);
        EXPECT_EQ(cfg::AUTOSAVE.value, 10);
    }
}

TEST_F(OptionsDialog, WithoutAnEditorOnlyTheGridsDisplayAndPickerCanChange) {
    optionsContext none;
    run(optpage::grid, none, [](COptionsDlg& d) {
        EXPECT_TRUE(d.isItemEnabled(1156));
        EXPECT_TRUE(d.isItemEnabled(1158));
        EXPECT_TRUE(d.isItemEnabled(1159));
        for (int id : {1160, 1165, 1190, 1192, 1194, 1196, 1202, 1179, 1180, 1182, 1183, 1211, 1302, 1305, 33120})
            EXPECT_FALSE(d.isItemEnabled(id)) << id;
        EXPECT_TRUE(d.isItemEnabled(1463)); // Browse stays
        EXPECT_EQ(d.getItemText(1190), "1.00");
    });
}

TEST_F(OptionsDialog, ApplyProtocol) {
    // Unchecking Display greys the picker; the GRID layer still takes the picker's colour, and
    // the colour chosen last on either page wins.
    run(optpage::graphicsFormatting, schematicContext, [](COptionsDlg& d) {
        // Colours hold red in the lowest byte, so 0x0000ff is red.
        d.listSelect(1117, colourIndex(d, 1117, 0x0000ff));
        d.command(1117, 1);
        d.activatePage(optpage::grid);
        // Both pickers set the colour of the same layer, so the grid page must show the choice
        // made on the other page.
        EXPECT_EQ(d.listSelection(1159), d.listSelection(1117));
        click(d, 1158, 0);
        EXPECT_FALSE(d.isItemEnabled(1159));
    });
    const displayLayer& grid = layerTable::instance().getLayer(LAYER_GRID);
    // Greying the picker does not remove the colour: the layer keeps its line switched on.
    EXPECT_EQ(grid.info.getLineOn(), 1);
    EXPECT_EQ(host.refreshes, 1);

    // Apply, then Cancel: Cancel undoes nothing, and the parts pane reloads on every Cancel.
    SetUp();
    // Drops the counts of the first run; SetUp leaves them.
    host = {};
    run(
        optpage::grid, schematicContext,
        [](COptionsDlg& d) {
            typeInto(d, 1156, "0.3");
            d.command(optid::apply);
            // Apply stores the values and keeps the dialog open, so the 0.3 typed above is already
            // 30 hundredths when Cancel comes.
            EXPECT_FALSE(d.ended());
            d.command(dlgid::cancel);
        },
        0);
    EXPECT_EQ(cfg::GRIDSIZE.value, 30);
    // Once for the libraries Apply stored, once for Cancel.
    EXPECT_EQ(host.paneReloads, 2);
}

TEST_F(OptionsDialog, TwoPagesWithWhiteOutlinesGiveOneWarning) {
    // Both grids can be edited though the text page is the one showing, since the pages are loaded
    // before it is shown.
    run(optpage::textFormatting, schematicContext, [](COptionsDlg& d) {
        // White for a printed text layer and for a printed graphic layer.
        for (int id : {1410, 1114}) {
            auto& grid = gridOf(d, id);
            EXPECT_EQ(grid.setNumber(0, fmtcol::color, 0xffffff), "");
        }
    });
    const auto warnings =
        std::count_if(boxes.begin(), boxes.end(), [](const std::string& b) { return b == monochromeWarningText(); });
    EXPECT_EQ(warnings, 1);
}

// A display layer's settings line ("DISPLAY:ON;PRINT:ON;DISPLAY_INFO:LineOn:ON,...") as fields:
// DISPLAY and PRINT are "ON" or "OFF", then each DISPLAY_INFO key with its value.
std::map<std::string, std::string> layerFields(const std::string& line) {
    std::map<std::string, std::string> out{{"DISPLAY", "OFF"}, {"PRINT", "OFF"}};
    // Without DISPLAY_INFO find gives npos, substr then takes the whole line as flags, and the
    // function returns before the second part.
    const size_t info = line.find("DISPLAY_INFO:");
    std::istringstream flags(line.substr(0, info));
    for (std::string flag; std::getline(flags, flag, ';');)
        if (const size_t colon = flag.find(':'); colon != std::string::npos)
            out[flag.substr(0, colon)] = flag.substr(colon + 1);
    if (info == std::string::npos)
        return out;
    // 13 is the length of "DISPLAY_INFO:". From "LineOn:ON,LineWidth:3" this makes LineOn = ON and
    // LineWidth = 3.
    std::istringstream items(line.substr(info + 13));
    for (std::string item; std::getline(items, item, ',');)
        if (const size_t colon = item.find(':'); colon != std::string::npos)
            out[item.substr(0, colon)] = item.substr(colon + 1);
    return out;
}

// Rows are looked up by layer, so the tests do not depend on their order; -1 means the grid has no
// row for it.
int rowOfLayer(const CFormattingOptionsGrid& grid, int32_t layer) {
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.rowLayer(r) == layer)
            return r;
    return -1;
}

TEST_F(OptionsDialog, EveryFormattingSettingGoesThroughItsGridIntoTheSettingsFile) {
    TSN_REQUIRE_PYTHON("configparser");
    constexpr int G = optpage::graphicsFormatting, T = optpage::textFormatting;
    // One cell edit per row. text decides the call: null sends number through setNumber, otherwise
    // setText types the string, which is how the bus width is given as "4".
    struct row {
        const char* id;
        int page;
        int32_t layer;
        int column;
        int64_t number; // set when text is null
        const char* text;
        const char* key;   // layer key in the file
        const char* field; // field of its line
        const char* value;
    };
    // The numbers for colours hold red in the low byte while the file lists red first: 0x0000ff
    // becomes 255/0/0 and 0xff0000 becomes 0/0/255. A colour also switches its part on, so the
    // symbol fill and the frame colour appear twice, once for the colour and once for the switch;
    // kNoColour switches the line off instead.
    const row rows[] = {
        {"show", G, LAYER_WIRE, fmtcol::show, 0, nullptr, "WIRE", "DISPLAY", "OFF"},
        {"colour", G, LAYER_WIRE, fmtcol::color, 0x0000ff, nullptr, "WIRE", "LineColor", "255/0/0"},
        {"colour none", G, LAYER_BUS, fmtcol::color, kNoColour, nullptr, "BUS", "LineOn", "OFF"},
        {"print", G, LAYER_PIN, fmtcol::print, 0, nullptr, "PIN", "PRINT", "OFF"},
        {"width", G, LAYER_WIRE, fmtcol::width, 3, nullptr, "WIRE", "LineWidth", "3"},
        {"width typed", G, LAYER_BUS, fmtcol::width, 0, "4", "BUS", "LineWidth", "4"},
        {"style", G, LAYER_WIRE, fmtcol::style, 2, nullptr, "WIRE", "LineStyle", "2"},
        {"fill", G, LAYER_SYMBOLS, fmtcol::fill, 0x00ff00, nullptr, "SYMBOLS", "FillColor", "0/255/0"},
        {"fill on", G, LAYER_SYMBOLS, fmtcol::fill, 0x00ff00, nullptr, "SYMBOLS", "Fill", "ON"},
        {"text show", T, LAYER_REFDES, fmtcol::show, 0, nullptr, "REFDES", "DISPLAY", "OFF"},
        {"font", T, LAYER_REFDES, fmtcol::font, 0, "DejaVu Serif", "REFDES", "FontName", "DejaVu Serif"},
        {"size", T, LAYER_REFDES, fmtcol::size, 21, nullptr, "REFDES", "FontHeight", "21"},
        {"frame colour", T, LAYER_TITLEBLOCK, fmtcol::frameColor, 0xff0000, nullptr, "TITLEBLOCK", "FrameColor",
         "0/0/255"},
        {"frame on", T, LAYER_TITLEBLOCK, fmtcol::frameColor, 0xff0000, nullptr, "TITLEBLOCK", "Frame", "ON"},
        {"frame width", T, LAYER_TITLEBLOCK, fmtcol::frameWidth, 2, nullptr, "TITLEBLOCK", "FrameWidth", "2"},
        {"frame style", T, LAYER_TITLEBLOCK, fmtcol::frameStyle, 1, nullptr, "TITLEBLOCK", "FrameStyle", "1"},
        {"frame fill", T, LAYER_TITLEBLOCK, fmtcol::frameFill, 0x808080, nullptr, "TITLEBLOCK", "FillColor",
         "128/128/128"},
        {"frame round", T, LAYER_TITLEBLOCK, fmtcol::frameRound, 1, nullptr, "TITLEBLOCK", "FrameRounded", "ON"},
        {"text print", T, LAYER_PINNO, fmtcol::print, 0, nullptr, "PINNO", "PRINT", "OFF"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.id);
        SetUp();
        EXPECT_EQ(run(c.page, schematicContext,
                      [&](COptionsDlg& d) {
                          auto& grid = gridOf(d, c.page == G ? 1114 : 1410);
                          const int r = rowOfLayer(grid, c.layer);
                          // ASSERT leaves only the script, not the test; run() then still presses
                          // OK and the dialog ends.
                          ASSERT_GE(r, 0);
                          // An accepted value gives an empty string back; a refusal gives a text.
                          EXPECT_EQ(c.text ? grid.setText(r, c.column, c.text) : grid.setNumber(r, c.column, c.number),
                                    "");
                      }),
                  1);
        // Layers are saved by their own table, into a section of the same settings file.
        EXPECT_TRUE(layerTable::instance().save());
        const auto file = readSettingsFile();
        const auto found = file.find(std::string("BREVANE LAYERS/") + c.key);
        ASSERT_NE(found, file.end());
        EXPECT_EQ(layerFields(found->second)[c.field], c.value) << found->second;
    }
}

TEST_F(OptionsDialog, GraphicsPagePickersAndAGridNotEditedLeaveTheOtherLayersAlone) {
    TSN_REQUIRE_PYTHON("configparser");
    run(optpage::graphicsFormatting, schematicContext, [](COptionsDlg& d) {
        // A disabled cell refuses; with no cell edited, OK writes no layer of the grids.
        auto& grid = gridOf(d, 1114);
        EXPECT_NE(grid.setNumber(rowOfLayer(grid, LAYER_JUNCTION), fmtcol::width, 3), "");
        d.listSelect(1115, colourIndex(d, 1115, kNoColour));
        d.command(1115, 1);
        d.listSelect(1116, colourIndex(d, 1116, 0x00ffff));
        d.command(1116, 1);
    });
    EXPECT_TRUE(layerTable::instance().save());
    auto file = readSettingsFile();
    EXPECT_EQ(layerFields(file["BREVANE LAYERS/SELECTION"])["LineOn"], "OFF");
    EXPECT_EQ(layerFields(file["BREVANE LAYERS/BACKGROUND"])["LineColor"], "255/255/0");
    // Looking a key up with [] adds it when it is missing, so the check for untouched layers uses
    // count instead.
    for (const char* untouched : {"JUNCTION", "WIRE", "BUS", "REFDES"})
        EXPECT_EQ(file.count(std::string("BREVANE LAYERS/") + untouched), 0u) << untouched;
}

TEST_F(OptionsDialog, TheTextPageKeepsThePartEditorsHiddenPinsInStep) {
    // Starts at 0, so the 1 found at the end must come from the edit of the grid.
    cfg::SymedHiddenPinDisplay.setValue(0);
    run(optpage::textFormatting, schematicContext, [](COptionsDlg& d) {
        auto& grid = gridOf(d, 1410);
        EXPECT_EQ(grid.setNumber(rowOfLayer(grid, LAYER_HIDDENPINS), fmtcol::show, 1), "");
    });
    EXPECT_TRUE(layerAt(LAYER_HIDDENPINS).isShown());
    EXPECT_EQ(cfg::SymedHiddenPinDisplay.value, 1);
}

TEST_F(OptionsDialog, FinePanDeltaFollowsTheCoarseDelta) {
    run(optpage::panAndZoom, schematicContext, [](COptionsDlg& d) {
        // The fine delta starts at 10. A coarse delta of 5 would be smaller, so the fine one is
        // lowered to 5 with it, and a message box is shown.
        typeInto(d, 1194, "5");
        EXPECT_EQ(d.getItemText(1196), "5 %");
    });
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), "Fine pan delta");
    EXPECT_EQ(cfg::FinePanDelta.value, 5);
}

TEST_F(OptionsDialog, WiresPageSetsTheSchematicsFlagsAndAsksForPageNumbers) {
    // Two levels, so the checks below can tell flags set on the open design from those set on its
    // top.
    schematic top;
    schematic sub(&top);
    schematicContext.design = &sub;
    schematicContext.top = &top;
    // Taken in order: Cancel answers the question raised by Apply, Ok the one raised by the final
    // OK.
    answers = {platform::MbResult::Cancel, platform::MbResult::Ok};
    run(optpage::wires, schematicContext, [](COptionsDlg& d) {
        click(d, 1183, 1);
        click(d, 1184, 1);
        click(d, 1185, 1);
        d.command(optid::apply); // asked: Cancel stores it as off while the box stays checked
        EXPECT_EQ(d.isButtonChecked(1184), 1);
        // Greys 1184 while it is still checked; a greyed box keeps counting, so OK asks about it
        // again.
        click(d, 1183, 0);
        EXPECT_FALSE(d.isItemEnabled(1184));
    });
    // The second apply (OK) asked again and was answered OK.
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), boxes.empty() ? "" : boxes.front()), 2);
    // Label connections are set on the open design, while the unconnected pin warning is set on
    // the top design and not on the one below it.
    EXPECT_EQ(sub.setupFlags & setupflag::connectViaLabel, 0);
    EXPECT_NE(sub.setupFlags & setupflag::connectViaLocalLabels, 0);
    EXPECT_NE(top.setupFlags & setupflag::unconnectedPins, 0);
    EXPECT_EQ(sub.setupFlags & setupflag::unconnectedPins, 0);
}

TEST_F(OptionsDialog, LibrariesPageEditsTheListAndCreatesMissingLibraries) {
    const auto folder = dir / "libs";
    std::filesystem::create_directories(folder);
    // NewLib2.slb makes that name taken, and Logic.plb beside Logic.slb makes Logic come in with
    // both extensions.
    tsn::test::writeFile(folder / "NewLib2.slb", "x");
    tsn::test::writeFile(folder / "Logic.slb", "x");
    tsn::test::writeFile(folder / "Logic.plb", "x");
    cfg::LIBPATH.set(platform::toStoredPath(folder).c_str());
    cfgRegistry::global().writeKey("PART LIBS", "LIB1", "\"Old\" [.slb]", 0, 0);
    cfgRegistry::global().writeKey("PART LIBS", "LIB2", "\"Gone\" [.slb]", 0, 0);
    // Answers the file dialog with Logic.slb. The lambda refers to folder, so it is taken out
    // again after the run.
    setFileChooser([&](const fileChooserRequest&) -> std::optional<std::string> {
        return platform::toStoredPath(folder / "Logic.slb");
    });
    run(optpage::libraries, schematicContext, [](COptionsDlg& d) {
        d.listSelect(1305, 1);
        d.command(1305, 1);
        d.command(33122); // remove "Gone"
        d.command(33120); // NewLib1
        d.command(33120); // NewLib2 exists as a file: NewLib3
        d.setItemText(1308, "");
        d.command(1308, notifycode::killFocus); // an emptied fresh name takes the next free one
        d.command(33121);                       // Logic with its package library
        d.command(33187);                       // to the top
    });
    setFileChooser(nullptr);
    EXPECT_EQ(readLibraryEntries(), (std::vector<std::string>{"\"Logic\" [.slb,.plb]", "\"NewLib3\" [.slb]",
                                                              "\"NewLib1\" [.slb]", "\"Old\" [.slb]"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "NewLib1.slb"));
    // No Old.slb was written above: OK creates the file of a listed library that is missing, and
    // not as an empty one.
    EXPECT_TRUE(std::filesystem::exists(folder / "Old.slb"));
    EXPECT_TRUE(std::filesystem::exists(folder / "NewLib3.slb"));
    EXPECT_GT(std::filesystem::file_size(folder / "Old.slb"), 0u);
    EXPECT_EQ(host.libraryReloads, 1);
}

TEST_F(OptionsDialog, LibrariesPageRefusesAPathWithoutFoldersAndAsksAboutMissingOnes) {
    cfg::LIBPATH.set("");
    run(optpage::libraries, schematicContext, [](COptionsDlg& d) {
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.command(dlgid::cancel);
    }, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "You must specify least one directory for the library path.");

    boxes.clear();
    // One missing folder and one that exists. No keeps the path as it is, and OK goes through
    // after that single question.
    cfg::LIBPATH.set((platform::toStoredPath(dir / "missing") + ";" + platform::toStoredPath(dir.path())).c_str());
    answers = {platform::MbResult::No};
    run(optpage::libraries, schematicContext, [](COptionsDlg&) {});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("does not exist"), std::string::npos);
}

TEST_F(OptionsDialog, DrawingPageGivesThePageItsSize) {
    page& pg = *schematicContext.currentPage;
    pg.setSize(256, 160, 'a', 'm');
    run(optpage::drawing, schematicContext, [](COptionsDlg& d) {
        EXPECT_EQ(d.getItemText(1223), "256.00 mm");
        EXPECT_EQ(d.getItemText(1226), "160.00 mm");
        // An outline sheet greys the zones; the stored ones stay for when it is zoned again.
        click(d, 1237, 1);
        d.checkButton(1238, 0);
        EXPECT_FALSE(d.isItemEnabled(1241));
        EXPECT_EQ(d.getItemText(1241), "1");
        // Another size keeps what was typed for this one.
        d.listSelect(1211, 10);
        d.command(1211, 1);
        typeInto(d, 1215, "80");
        typeInto(d, 1217, "30");
    });
    // Sizes reach the host in hundredths of an inch, so the height of 30 arrives as 3000 and the
    // width of 80, cut to the limit, as 7500.
    ASSERT_EQ(host.sizes.size(), 1u);
    // A user sheet is at most 75 inches wide.
    EXPECT_EQ(host.sizes[0], std::make_tuple(int('X'), 7500, 3000));
    EXPECT_EQ(cfg::border[6].BORDERSTYLE.value, 0); // A4 became an outline sheet
    // The field showed 1, but the stored count is still 2 and unmarked: the greyed zones were not
    // written.
    EXPECT_EQ(cfg::border[6].BORDERHZONES.value, 2);
    EXPECT_EQ(cfg::border[6].BORDERHZONES.modified, 0);
}

TEST_F(OptionsDialog, DrawingPageRefusesZonesBeyondTheSheet) {
    run(optpage::drawing, schematicContext, [](COptionsDlg& d) {
        click(d, 1238, 1);
        d.checkButton(1237, 0);
        typeInto(d, 1241, "500");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        d.command(dlgid::cancel);
    }, 0);
    ASSERT_FALSE(boxes.empty());
    // Compares only the start of the message, as the text goes on with the limits.
    EXPECT_EQ(boxes.back().rfind("The number of horizontal zones must be between ", 0), 0u);
    EXPECT_TRUE(host.sizes.empty());
}

TEST(LibraryEntries, ParseAndFormat) {
    // '@' as name means the stored form of /libs/My Parts. An empty first place, as in [,.plb],
    // means no symbol extension; a blank after the comma is skipped.
    struct c {
        const char* text;
        const char* name;
        const char* sym;
        const char* pkg;
    } cases[] = {
        {"\"Logic\" [.slb]", "Logic", ".slb", ""},
        {"\"Logic\" [.slb,.plb]", "Logic", ".slb", ".plb"},
        {"\"Logic\" [,.plb]", "Logic", "", ".plb"},
        {"Logic", "Logic", "", ""},
        {"\"/libs/My Parts\" [.slb, .plb]", "@", ".slb", ".plb"},
        {"", "", "", ""},
    };
    for (const c& x : cases) {
        SCOPED_TRACE(x.text);
        std::string name, sym, pkg;
        parseLibraryEntry(x.text, name, sym, pkg);
        // A name with a folder comes back absolute and normalised.
        EXPECT_EQ(name, *x.name == '@' ? platform::toStoredPath("/libs/My Parts") : std::string(x.name));
        EXPECT_EQ(sym, x.sym);
        EXPECT_EQ(pkg, x.pkg);
    }
    // The two flags select .slb and .plb, in that order; with neither set the name is written
    // bare.
    EXPECT_EQ(formatLibraryEntry({"A", true, true}), "\"A\" [.slb,.plb]");
    EXPECT_EQ(formatLibraryEntry({"A", false, true}), "\"A\" [,.plb]");
    EXPECT_EQ(formatLibraryEntry({"A", false, false}), "A");
    // A ';' within quotes does not split, the quotes are dropped, and an item of blanks alone
    // disappears.
    EXPECT_EQ(splitLibraryPath("a;\"b;c\"; ;d e"), (std::vector<std::string>{"a", "b;c", "d e"}));
    // Joining quotes an item that holds a ';' or a blank, so "d e" gains quotes it did not have in
    // the text split above.
    EXPECT_EQ(joinLibraryPath({"a", "b;c", "d e"}), "a;\"b;c\";\"d e\"");
}

} // namespace

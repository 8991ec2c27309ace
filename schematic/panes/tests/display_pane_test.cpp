// The Display pane's logic over the process-wide layer table: rows read from the layers,
// changes made through the layer operations (fixed layers refuse, unchanged values do nothing),
// the window redrawn and the monochrome warning given once per change, the part editor's
// hidden-pin items kept in step, and the changes written to the settings file.
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/panes/display_pane.h"
#include "capture/capture_controls/layer_settings.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// Stands in for the window: it stores each warning text and each requested page in call order, so
// a test can count them and no message box or dialog is needed.
struct recordingDisplayHost : displayPaneHost {
    std::vector<std::string> warnings;
    std::vector<int> formatting;
    void warn(const std::string& text) override { warnings.push_back(text); }
    void openFormatting(int page) override { formatting.push_back(page); }
};

// Every test starts from the default layers and leaves them so.
struct displayPaneTest : ::testing::Test {
    displayPaneTest() { layerTable::instance().load(""); }
    ~displayPaneTest() override {
        layerTable::instance().load("");
        // The two hidden-pin items are process-wide and the hidden-pins test changes them, so they
        // are set back by hand; otherwise a later test could start from its values.
        cfg::SymedHiddenPinDisplay.value = 1;
        cfg::SymedHiddenPinPrint.value = 1;
    }
    // Looks the row up by layer so that the tests do not depend on the order of a page. A layer
    // that is not on the page gives the page's size, which is one past its last row.
    int rowOf(int page, int32_t layer) const {
        const auto& layers = displayPaneModel::pageLayers(page);
        return static_cast<int>(std::find(layers.begin(), layers.end(), layer) - layers.begin());
    }
    recordingDisplayHost host;
    // Must stay below host: members are built in the order of their declaration, and the model is
    // handed the host when it is built.
    displayPaneModel pane{host};
};

TEST_F(displayPaneTest, PagesListTheirLayersWithNamesAndCurrentValues) {
    ASSERT_EQ(pane.rowCount(displaypage::graphics), 7);
    ASSERT_EQ(pane.rowCount(displaypage::text), 14);
    const struct {
        int page, index;
        int32_t layer;
        const char* name;
    } rows[] = {
        {displaypage::graphics, 0, LAYER_JUNCTION, "Junctions"},
        {displaypage::graphics, 4, LAYER_WIRE, "Wires"},
        {displaypage::graphics, 6, LAYER_ANN_GRAPHICS, "Annotation Graphics"},
        {displaypage::text, 0, LAYER_PINNO, "Pin Numbers"},
        {displaypage::text, 11, LAYER_HIDDENPINS, "Hidden Pins"},
        {displaypage::text, 13, LAYER_SYMTEXT, "Part Text"},
    };
    // Names are compared with fixed texts, but colour and visibility with the layer table itself,
    // so the check is that a row mirrors its layer, whatever the default colours are.
    for (const auto& r : rows) {
        const displayRow shown = pane.row(r.page, r.index);
        EXPECT_EQ(shown.layer, r.layer);
        EXPECT_EQ(shown.name, r.name) << r.layer;
        EXPECT_EQ(shown.colour, layerColor(r.layer));
        EXPECT_EQ(shown.shown, layerAt(r.layer).isShown());
    }
    EXPECT_EQ(pane.row(displaypage::graphics, 7).layer, -1) << "a row past the end stands for no layer";
}

// The steps build on one another, all on the wires layer. A return of 1 means the layer was
// changed and 0 that nothing was done, which is why the same call made twice gives 1 and then 0.
TEST_F(displayPaneTest, CellChangesReachTheLayerOnce) {
    const int wires = rowOf(displaypage::graphics, LAYER_WIRE);
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::show, 0), 1);
    EXPECT_FALSE(layerAt(LAYER_WIRE).isShown());
    EXPECT_TRUE(layerTable::instance().isChanged(LAYER_WIRE));
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::show, 0), 0)
        << "the same value again: nothing changed";

    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::color, 0x0000FF), 1);
    EXPECT_EQ(layerColor(LAYER_WIRE), 0x0000FF);
    // Choosing no colour is stored as the line being off, not as a colour value, and the row then
    // has to translate that flag back into kNoColour.
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::color, kNoColour), 1);
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineOn, 0) << "None switches the line off";
    EXPECT_EQ(pane.row(displaypage::graphics, wires).colour, kNoColour);
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::print, 0), 1);
    EXPECT_EQ(layerAt(LAYER_WIRE).print, 0);
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::item, 1), 0)
        << "names are not edited";
    EXPECT_TRUE(host.warnings.empty());
}

TEST_F(displayPaneTest, WhiteOnAPrintedLayerWarnsOncePerChange) {
    const int wires = rowOf(displaypage::graphics, LAYER_WIRE);
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::color, kWhite), 1);
    ASSERT_EQ(host.warnings.size(), 1u);
    // Looks for one word only, so the rest of the message can be reworded without breaking the
    // test.
    EXPECT_NE(host.warnings[0].find("monochrome"), std::string::npos);
    EXPECT_EQ(pane.cellChanged(displaypage::graphics, wires, displaycol::color, kWhite), 0);
    EXPECT_EQ(host.warnings.size(), 1u) << "white chosen again changes nothing and says nothing";
    pane.cellChanged(displaypage::graphics, wires, displaycol::print, 0);
    EXPECT_EQ(host.warnings.size(), 1u) << "a layer that does not print loses nothing";

    EXPECT_EQ(pane.pickerChosen(displayctl::selection, kWhite), 1);
    EXPECT_EQ(host.warnings.size(), 2u) << "white selection warns";
    EXPECT_EQ(pane.pickerChosen(displayctl::background, 0x000000), 1);
    EXPECT_EQ(pane.pickerColour(displayctl::background), 0);
    EXPECT_EQ(pane.pickerChosen(displayctl::dotGrid, 0x00FF00), 1);
    // The dot grid picker has no colour of its own: what it is given must turn up as the colour of
    // the grid layer.
    EXPECT_EQ(layerColor(LAYER_GRID), 0x00FF00);
    EXPECT_EQ(host.warnings.size(), 2u);
    EXPECT_EQ(pane.pickerChosen(1112, 0x00FF00), 0) << "no picker";
}

TEST_F(displayPaneTest, ANameClickTurnsItsLayerOnAndFollowsHiddenPins) {
    const int hidden = rowOf(displaypage::text, LAYER_HIDDENPINS);
    ASSERT_FALSE(layerAt(LAYER_HIDDENPINS).isShown()) << "hidden pins start hidden and unprinted";
    // Cleared first, because the item may already be 1, and then the check after the print change
    // would pass even if nothing had been copied to it.
    cfg::SymedHiddenPinPrint.value = 0;
    EXPECT_EQ(pane.cellChanged(displaypage::text, hidden, displaycol::print, 1), 1);
    EXPECT_EQ(cfg::SymedHiddenPinPrint.value, 1) << "the part editor follows the hidden pins";
    // Display is still 0 because only printing was switched on; the name click below is what shows
    // the layer and brings this item to 1.
    EXPECT_EQ(cfg::SymedHiddenPinDisplay.value, 0);
    EXPECT_EQ(pane.nameClicked(displaypage::text, hidden), 1);
    EXPECT_TRUE(layerAt(LAYER_HIDDENPINS).isShown());
    EXPECT_EQ(cfg::SymedHiddenPinDisplay.value, 1);
    EXPECT_EQ(pane.nameClicked(displaypage::text, hidden), 0) << "a shown layer stays as it is";
}

TEST_F(displayPaneTest, FixedLayersAndBadValuesAreRefused) {
    for (int32_t fixed : {LAYER_SELECTION, LAYER_BACKGROUND, LAYER_GRID, LAYER_FOREGROUND}) {
        EXPECT_EQ(setLayerDisplayFlag(fixed, 0), 0) << fixed;
        EXPECT_EQ(setLayerPrintFlag(fixed, 0), 0) << fixed;
    }
    // Valid layer numbers run from 0 to layerCount - 1, so these two calls try the nearest number
    // outside each end.
    EXPECT_EQ(setLayerDisplayFlag(-1, 0), 0);
    EXPECT_EQ(setLayerDisplayFlag(layerCount, 0), 0);
    EXPECT_EQ(setLayerColor(99, 0), 0);
    EXPECT_EQ(setLayerLineWidth(LAYER_WIRE, -2), 0);
    EXPECT_EQ(setLayerFontHeight(LAYER_TEXT1, 0), 0);
    // Beside the empty name, each of these holds a character such as a comma, colon, semicolon,
    // quote or line break. Layer settings are written as text like LineColor:0/255/0, where a
    // colon in a font name would be taken for a separator.
    for (const char* name : {"", "A,B", "Bad:Font", "x;y", "q\"", "line\nend"})
        EXPECT_EQ(setLayerFontName(LAYER_TEXT1, name), 0) << name;
    EXPECT_EQ(setLayerFontName(LAYER_TEXT1, std::string(256, 'f')), 0);
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontName, "Arial");
    EXPECT_EQ(setLayerFontName(LAYER_TEXT1, "DejaVu Sans"), 1);
    // Goes through the whole table, so a refused call that still marked its layer as changed would
    // show up here. Only the one accepted font name may leave a mark.
    for (int32_t i = 0; i < layerCount; ++i)
        EXPECT_EQ(layerTable::instance().isChanged(i), i == LAYER_TEXT1) << i;
}

TEST_F(displayPaneTest, TheFormattingButtonsOpenTheirPage) {
    pane.formattingPressed(displaypage::graphics);
    pane.formattingPressed(displaypage::text);
    // Comparing the whole list also proves that each press opens one page, and in the order of the
    // presses.
    EXPECT_EQ(host.formatting, (std::vector<int>{displaypage::graphics, displaypage::text}));
}

TEST_F(displayPaneTest, ChangesAreWrittenToTheSettingsFileAndReadBack) {
    tsn::test::TempDir dir;
    const auto ini = dir.path() / "capture.ini";
    // The file starts with a setting that is not a layer's, so the test can tell whether saving
    // keeps the lines it does not own.
    tsn::test::writeFile(ini, "[ZUDUZI]\nGRIDON=1\n");
    // Loading comes before the changes because save() takes no path: it is the load that ties the
    // table to this file.
    layerTable::instance().load(ini.string());
    const int wires = rowOf(displaypage::graphics, LAYER_WIRE);
    pane.cellChanged(displaypage::graphics, wires, displaycol::show, 0);
    pane.cellChanged(displaypage::graphics, wires, displaycol::color, 0x00FF00);
    ASSERT_TRUE(layerTable::instance().save());
    // Python's own INI reader, not ours.
    TSN_REQUIRE_PYTHON("configparser");
    // Setting optionxform to str stops configparser from folding keys to lower case, so WIRE must
    // be written in capitals, and without interpolation a percent sign is plain text. The script
    // prints the kept setting, the wire entry and the number of entries, one per line.
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(), "-c",
         "import configparser,sys\n"
         "c=configparser.ConfigParser(interpolation=None)\nc.optionxform=str\nc.read(sys.argv[1])\n"
         "print(c['ZUDUZI']['GRIDON'])\nprint(c['BREVANE LAYERS']['WIRE'])\nprint(len(c['BREVANE "
         "LAYERS']))\n",
         ini.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.substr(0, 2), "1\n") << "the other settings stay";
    EXPECT_EQ(r.output.find("DISPLAY:ON"), std::string::npos) << r.output;
    // 0x00FF00 has 255 in its middle byte, hence 0/255/0.
    EXPECT_NE(r.output.find("LineColor:0/255/0"), std::string::npos) << r.output;
    // This matches the third printed line, the number of entries. The kept setting also prints a
    // 1, but as the very first line it has no line break before it and cannot match.
    EXPECT_NE(r.output.find("\n1\n"), std::string::npos) << "only the changed layer is written: " << r.output;

    layerTable::instance().load(ini.string());
    EXPECT_FALSE(layerAt(LAYER_WIRE).isShown());
    EXPECT_EQ(layerColor(LAYER_WIRE), 0x00FF00);
}

} // namespace
} // namespace capture

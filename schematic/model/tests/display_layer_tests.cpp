/*
 * Checks how the settings of display layers are built from defaults, overlaid with the values of
 * an ini section, changed and written back. A load fills the table, setLayer replaces an entry and
 * marks it as changed, and save writes the marked layers and clears their marks once they are
 * stored. The table is a single instance that outlives each test, so tests load it anew or undo
 * what they set. Entries keep their address, because a layer is looked up by the address of its
 * display settings.
 */
#include "capture/display_layer.h"

#include "primitives_test_support.h"

#include <capture/profile_access.h>
#include <capture/profile_list.h>
#include <platform/ini_file.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace capture {
namespace {

using testing::primitivesTest;

class DisplayLayers : public primitivesTest {};

TEST_F(DisplayLayers, DefaultsFollowTheLayerTable) {
    layerSettings settings;
    settings.mediumLineSize = 3;
    settings.baseFontName = "Courier New";
    settings.textHeight = 9;
    layerTable::instance().load("", settings);
    EXPECT_EQ(layerAt(LAYER_BUS).info.LineWidth, 3);
    // The first number of a color is the low byte, so this value would be written 0/0/255.
    EXPECT_EQ(layerAt(LAYER_BUS).info.LineColor, 0xff0000u);
    EXPECT_EQ(layerAt(LAYER_OBSOLETE_SIM_CURRENT).info.FrameWidth, 3);
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontName, "Courier New");
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontHeight, 9);
    // The page boundary has a height of its own and doesn't follow the text height of 9.
    EXPECT_EQ(layerAt(LAYER_PAGEBOUNDARY).info.FontHeight, 30);
    // The flags are 0 or 1, so a sum of 0 means that all three are off.
    EXPECT_EQ(layerAt(LAYER_OFFSET).display + layerAt(LAYER_OFFSET).print + layerAt(LAYER_OFFSET).overbars,
              0);
    EXPECT_EQ(layerAt(LAYER_SELECTION).name, "Selection");
    // No base font: the layers keep the record's own font.
    settings.baseFontName.clear();
    layerTable::instance().load("", settings);
    // The text height is still set to 9, but without a base font it isn't applied either.
    EXPECT_EQ(layerAt(LAYER_TEXT1).info.FontHeight, displayInfo{}.FontHeight);
}

TEST_F(DisplayLayers, ConfigurationValueIsReadStrictly) {
    struct valueCase {
        const char* text;
        int display, print, overbars;
    } const cases[] = {
        {"PRINT:ON;DISPLAY_INFO:LineColor:255", 0, 1, 0},
        {"display:ON;DISPLAY:on;PRINT:ON", 0, 1, 0},
        {";;DISPLAY:ON;;OVERBARSALLOWED:ON;UNKNOWN:ON", 1, 0, 1},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        displayLayer layer;
        layer.fromText(c.text);
        EXPECT_EQ(layer.display, c.display) << c.text;
        EXPECT_EQ(layer.print, c.print) << c.text;
        EXPECT_EQ(layer.overbars, c.overbars) << c.text;
    }
    displayLayer layer;
    // Semicolons part the keys and commas the fields within DISPLAY_INFO, so the blanks stay in
    // the font name.
    layer.fromText("PRINT:ON;DISPLAY_INFO:LineColor:255/0/0,FontName:Times New Roman,FontHeight:12");
    EXPECT_EQ(layer.info.LineColor, 255u);
    EXPECT_EQ(layer.info.FontName, "Times New Roman");
    EXPECT_EQ(layer.info.FontHeight, 12);
}

TEST_F(DisplayLayers, ValueTextRoundTrips) {
    displayLayer layer = layerAt(LAYER_SIM_VOLTAGES);
    layer.info.ArrowHead.set(3, 2, 7, 9);
    layer.info.FontName = "Times New Roman";
    // A flag that is off is left out of the text instead of being written as OFF, which is why the
    // expected start has no PRINT.
    layer.print = 0;
    const std::string text = layer.toText();
    EXPECT_EQ(text.rfind("DISPLAY:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:", 0), 0u) << text;
    displayLayer back;
    // The text holds neither key nor name, so the reader's side has to supply them.
    back.setNames(layer.key, layer.name);
    back.fromText(text);
    EXPECT_TRUE(back.equals(layer));
}

TEST_F(DisplayLayers, LoadAndSaveTouchOnlyStoredChangedLayers) {
    const std::string ini = testing::tempFile("layers.ini");
    testing::writeFile(ini, "[BREVANE LAYERS]\n"
                            "PORTLABEL=PRINT:ON;DISPLAY_INFO:LineColor:255\n"
                            "WIRE=PRINT:ON;DISPLAY_INFO:LineColor:52/18/0,FontName:Lucida Sans\n"
                            "[Other]\nKEY=1\n");
    layerTable& table = layerTable::instance();
    table.load(ini, layerSettings{});
    EXPECT_EQ(layerAt(LAYER_PORTLABEL).display, 1) << "PORTLABEL is never read";
    // The stored line has no DISPLAY:ON, and that turns the layer off: a stored value replaces the
    // default flags.
    EXPECT_EQ(layerAt(LAYER_WIRE).display, 0);
    // 52/18/0 gives 52 + 18 * 256 + 0 * 65536 = 4660.
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, 4660u);
    EXPECT_EQ(layerAt(LAYER_WIRE).info.FontName, "Lucida Sans");
    // Loading a value from the file doesn't count as a change, so a save straight after it has no
    // reason to write this layer.
    EXPECT_FALSE(table.isChanged(LAYER_WIRE));

    const displayInfo* selection = &layerAt(LAYER_SELECTION).info;
    displayLayer changed = layerAt(LAYER_SELECTION);
    changed.info.LineColor = 0x123456;
    table.setLayer(LAYER_SELECTION, changed);
    // PORTLABEL is set to the value it already has; its line in the file must come through the
    // save as it was.
    table.setLayer(LAYER_PORTLABEL, layerAt(LAYER_PORTLABEL));
    EXPECT_TRUE(table.save());
    EXPECT_EQ(&layerAt(LAYER_SELECTION).info, selection) << "entries never move";

    char value[1024];
    // The 1 is no length, as the value read is much longer than that.
    ASSERT_EQ(getProfileStringIn(ini.c_str(), "BREVANE LAYERS", "SELECTION", "", value, sizeof value), 1);
    EXPECT_EQ(std::string(value),
              "DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:" + changed.info.toText());
    getProfileStringIn(ini.c_str(), "BREVANE LAYERS", "PORTLABEL", "", value, sizeof value);
    EXPECT_STREQ(value, "PRINT:ON;DISPLAY_INFO:LineColor:255");
    EXPECT_EQ(tsn::test::readFile(ini).find("GRID"), std::string::npos) << "unchanged layers are not written";

    // Loading again replaces what is in memory, so the color below can only come from the file.
    table.load(ini, layerSettings{});
    EXPECT_EQ(layerAt(LAYER_SELECTION).info.LineColor, 0x123456u);
}

TEST_F(DisplayLayers, FailedSaveKeepsTheChangeForTheNextSave) {
    // The settings file's folder is a plain file: no write can succeed there.
    const std::string blocker = testing::tempFile("blocker");
    testing::writeFile(blocker, "not a folder");
    const std::string ini = blocker + "/layers.ini";
    layerTable& table = layerTable::instance();
    table.load(ini, layerSettings{});
    displayLayer changed = layerAt(LAYER_WIRE);
    changed.info.LineColor = 0x00ff00;
    table.setLayer(LAYER_WIRE, changed);

    EXPECT_FALSE(table.save());
    EXPECT_TRUE(table.isChanged(LAYER_WIRE)) << "a layer not written stays changed";
    EXPECT_EQ(table.file(), ini) << "a retry goes to the same file";

    // Once the file can be written, the retry stores the layer and clears its mark.
    std::remove(blocker.c_str());
    // The path of the settings file stays the same, but its parent is now a real folder, so the
    // retry can succeed without another setLayer.
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    EXPECT_TRUE(table.save());
    EXPECT_FALSE(table.isChanged(LAYER_WIRE));
    char value[1024];
    ASSERT_EQ(getProfileStringIn(ini.c_str(), "BREVANE LAYERS", "WIRE", "", value, sizeof value), 1);
    EXPECT_NE(std::string(value).find(changed.info.toText()), std::string::npos);
    // The file goes first, since rmdir removes only an empty folder.
    std::remove(ini.c_str());
    ::rmdir(blocker.c_str());
}

TEST_F(DisplayLayers, LayersComeFromTheReadingTheSettingsCameFrom) {
    // Start-up reads the settings file once; a save by another program after that reading
    // does not reach the layers built from it.
    const std::string ini = testing::tempFile("snapshot.ini");
    testing::writeFile(ini, "[BREVANE LAYERS]\nWIRE=PRINT:ON;DISPLAY_INFO:LineColor:255/0/0\n"
                            "BUS=DISPLAY:ON;PRINT:ON;DISPLAY_INFO:LineColor:1/0/0\n");
    const platform::IniFile reading = loadProfileFile(ini.c_str());
    // The later write changes WIRE and drops BUS, so both layers tell which of the two contents
    // was used.
    testing::writeFile(ini, "[BREVANE LAYERS]\nWIRE=DISPLAY:ON;DISPLAY_INFO:LineColor:7/0/0\n");
    layerTable& table = layerTable::instance();
    // The values come from the reading passed in; the file name only says where a later save goes.
    table.load(ini, reading, layerSettings{});
    EXPECT_EQ(layerAt(LAYER_WIRE).display, 0);
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, 255u);
    EXPECT_EQ(layerAt(LAYER_BUS).info.LineColor, 1u);
    EXPECT_EQ(table.file(), ini) << "changes are written back to the file named";
    // Loading by name reads the file as it is now.
    table.load(ini, layerSettings{});
    EXPECT_EQ(layerAt(LAYER_WIRE).info.LineColor, 7u);
    std::remove(ini.c_str());
}

TEST_F(DisplayLayers, NamesAndVisibility) {
    layerTable& table = layerTable::instance();
    EXPECT_EQ(table.layerNameOf(&layerAt(LAYER_VALUEDEF).info), "VALUEDEF");
    EXPECT_EQ(table.layerNameOf(&layerAt(LAYER_WIRE).info), "Wires");
    // A record outside the table has no layer: its name comes back empty, and layerOf falls back
    // to the first entry.
    displayInfo loose;
    EXPECT_EQ(table.layerNameOf(&loose), "");
    EXPECT_EQ(&table.layerOf(&loose), &layerAt(0));

    EXPECT_TRUE(layerAt(LAYER_GRID).isShown());
    // The flag holds for the whole table and is read by isShown. The grid was shown just before,
    // so it is the printing that hides it.
    table.printing = 1;
    for (int32_t i : {LAYER_HIDDENPINS, LAYER_BACKGROUND, LAYER_GRID})
        EXPECT_FALSE(layerAt(i).isShown()) << i;
    EXPECT_TRUE(layerAt(LAYER_WIRE).isShown());
    // Left at 1, the flag would hide layers in the tests that run afterwards.
    table.printing = 0;
}

TEST_F(DisplayLayers, LayerClasses) {
    // Plain numbers tie the classes to the layer numbers themselves, not to their names.
    for (int32_t i : {0, 14, 18, 25, 27, 29})
        EXPECT_FALSE(isStoredLayer(i)) << i;
    EXPECT_TRUE(isStoredLayer(17));
    EXPECT_TRUE(hasFixedDisplay(35));
    EXPECT_FALSE(hasFixedPrint(16));
    EXPECT_FALSE(hasFontSettings(10));
    EXPECT_TRUE(hasFontSettings(3));
    EXPECT_TRUE(hasFontSettings(40));
    // The classes are independent of one another: layer 10 has a line color but no font settings,
    // and layer 0 has line settings although it isn't stored.
    EXPECT_TRUE(hasLineColor(10));
    EXPECT_FALSE(hasLineColor(4));
    EXPECT_TRUE(hasLineSettings(0));
    EXPECT_FALSE(hasLineSettings(13));
    EXPECT_TRUE(isBackgroundLayer(19));
}

} // namespace
} // namespace capture

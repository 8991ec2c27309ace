// The wizard as a designer runs it headless: the page that opens, Reset, the alphabet, Finish
// into the active design, and what Cancel leaves behind.
#include "footprint_fixture.h"

#include "pcb/footprints/array_preview.h"
#include "pcb/footprints/pad_array_sheet.h"
#include "pcb/program_ini.h"

#include "boarddb/colour_rules.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/thru_rec.h"
#include "boarddb/record_field.h"

#include <cstdlib>
#include <filesystem>

namespace pcb::fp {
namespace {

class PadArraySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::newFootprintDesign(dir.path() / "edit.qel");
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[FOOTPRINT_WIZARD]\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
        resetWizardAlphabetState();
    }
    void TearDown() override {
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    NoticeSink sink() {
        return [this](const std::string& text, const std::string&) { notices.push_back(text); };
    }
    tsn::test::TempDir dir{"pcb-footprints-sheet-"};
    std::vector<std::string> notices;
};

TEST_F(PadArraySheetTest, ActivePageFromTheIniFile) {
    const struct {
        const char* stored;
        int page;
    } cases[] = {{"", 0}, {"3", 3}, {"6", 0}, {"-1", 0}, {"x", 0}};
    fptest::addPadstack("RND60", 1, 1800);
    for (const auto& c : cases) {
        UWriteProfileString("FOOTPRINT_WIZARD", "ACTIVE_PAGE", c.stored);
        PadArraySheet sheet("U1", sink());
        EXPECT_EQ(sheet.activeIndex(), c.page) << c.stored;
    }
    PadArraySheet sheet("U1", sink());
    EXPECT_EQ(sheet.caption(), "FootPrint Wizard: U1 - [Units: Mils]");
    EXPECT_EQ(sheet.page(0).style(), ArrayStyle::DualQuad);
    EXPECT_EQ(sheet.page(2).style(), ArrayStyle::GridArray);
}

TEST_F(PadArraySheetTest, FinishCreatesTheFootprintAndRemembersThePage) {
    fptest::addPadstack("RND60", 1, 1800);
    fptest::addPadstack("SQ60", 2, 1800);
    const std::string before = tsn::test::readFile(dir.path() / "NimbPCB.ini");
    {
        PadArraySheet cancelled("RING", sink());
        cancelled.activate(3);
        ASSERT_TRUE(cancelled.active().setItem(true, PadArrayPage::Item::Count, 12));
    }
    EXPECT_EQ(tsn::test::readFile(dir.path() / "NimbPCB.ini"), before); // Cancel writes nothing

    PadArraySheet sheet("RING12", sink());
    sheet.activate(3);
    PadArrayPage& circular = sheet.active();
    ASSERT_TRUE(circular.setItem(true, PadArrayPage::Item::Count, 12));
    ASSERT_TRUE(circular.setRadius(250));
    ASSERT_TRUE(circular.setAngle("30"));
    sheet.choosePadstacks(3, "RND60", "SQ60");
    const CreationResult r = sheet.finish();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(SymPads(r.footprint), 12);
    EXPECT_EQ(UGetProfileString("FOOTPRINT_WIZARD", "ACTIVE_PAGE"), "3");
    EXPECT_EQ(UGetProfileString("FOOTPRINT_WIZARD_PAGECIRCULAR", "XNUMBER"), "12");
    EXPECT_EQ(UGetProfileString("FOOTPRINT_WIZARD_PAGECIRCULAR", "PIN1PADNAME"), "SQ60");
    // A second Finish with the same name is refused: the footprint exists.
    EXPECT_FALSE(sheet.finish().ok);
}

// A fresh install opens every page on an array Finish can build: the shipped settings give each
// style its counts and spacings (the records' own defaults put every pad on one spot).
TEST_F(PadArraySheetTest, EveryPageOfTheShippedSettingsFinishesAFootprint) {
    const auto shipped = tsn::test::installRoot() / "Tessarine" / "1.1" / "NimbPCB.ini";
    tsn::test::writeFile(dir.path() / "NimbPCB.ini", tsn::test::readFile(shipped));
    fptest::addPadstack("RND60", 1, 1800);
    for (int index = 0; index < 6; ++index) {
        PadArraySheet sheet("SHIPPED" + std::to_string(index), sink());
        sheet.activate(index);
        const CreationResult r = sheet.finish();
        ASSERT_TRUE(r.ok) << "page " << index << ": " << r.message;
        EXPECT_GT(SymPads(r.footprint), 4) << "page " << index;
    }
    EXPECT_TRUE(notices.empty()) << notices.front();
}

TEST_F(PadArraySheetTest, ResetAndTheAlphabet) {
    fptest::addPadstack("RND60", 1, 1800);
    PadArraySheet sheet("BGA", sink());
    sheet.activate(2);
    ASSERT_TRUE(sheet.active().setItem(true, PadArrayPage::Item::Count, 2));
    ASSERT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Count, 3));
    ASSERT_TRUE(sheet.active().setItem(true, PadArrayPage::Item::Spacing, 50));
    ASSERT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Spacing, 50));
    EXPECT_FALSE(sheet.setAlphabet(ArrayAlphabet::fromLetters("A")));
    EXPECT_EQ(notices.back(), "At least 2 letters must be selected in the alphabet");
    ASSERT_TRUE(sheet.setAlphabet(ArrayAlphabet::fromLetters("AB")));
    EXPECT_EQ(sheet.active().layout().pads.back().name, "AA2");
    sheet.reset();
    EXPECT_EQ(sheet.active().live().x.count, 1);
    EXPECT_EQ(sheet.active().layout().pads.size(), 1u);
    // The user's letters last only when a run ends with OK.
    PadArraySheet next("BGA2", sink());
    EXPECT_EQ(next.alphabet().count(), 20);
}

TEST_F(PadArraySheetTest, NoPadstackAnywhere) {
    PadArraySheet sheet("X", sink());
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), noPadstackWarning);
    const ArrayPadDef& pad = sheet.active().layout().defaultPad;
    EXPECT_EQ(pad.width(), 3000);
    ASSERT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Count, 4));
    ASSERT_TRUE(sheet.active().setItem(false, PadArrayPage::Item::Spacing, 100));
    ASSERT_TRUE(sheet.active().setItem(true, PadArrayPage::Item::Spacing, 300));
    const CreationResult r = sheet.finish();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("needs a padstack"), std::string::npos);
}

// The preview's colours follow the design's colour rules: rule 3 before rule 1 on a layer,
// every-layer rules for the names and markers, the defaults where no rule (or no layer) is.
TEST_F(PadArraySheetTest, PreviewColoursFromTheDesignsColourRules) {
    const auto rule = [](uint8_t code, uint8_t kind, int32_t layer, uint32_t colorref) {
        uint8_t r[boarddb::ColorRec::size] = {};
        boarddb::setField(r, boarddb::ColorRec::objectClass, code);
        boarddb::setField(r, boarddb::ColorRec::subKind, kind);
        boarddb::setField(r, boarddb::ColorRec::layer, static_cast<uint8_t>(layer));
        boarddb::setField(r, boarddb::ColorRec::value, colorref);
        DbColorPut(DbColorCreate(), r);
    };
    const PreviewColours none = loadPreviewColours();
    EXPECT_EQ(none.topPad, 0x00FF00u);
    EXPECT_EQ(none.bottomPad, 0xFF0000u);
    rule(1, 0, LevFind("TOP"), 0x0000FF); // red, as the rules store it (red in the low byte)
    rule(1, 0, LevFind("BOT"), 0x00FFFF); // yellow
    rule(3, 0, LevFind("BOT"), 0xFF0000); // blue: rule 3 wins
    rule(6, 4, boarddb::ColorRec::everyLayer, 0x808080);
    const PreviewColours c = loadPreviewColours();
    EXPECT_EQ(c.topPad, 0xFF0000u);
    EXPECT_EQ(c.bottomPad, 0x0000FFu);
    EXPECT_EQ(c.names, 0x808080u);
    EXPECT_EQ(c.drill, 0x7F7F7Fu); // no DRILL layer in this design
    EXPECT_EQ(c.marker, 0xFFFFFFu);
    // The padstack list carries them into the pads the preview draws.
    fptest::addPadstack("RND60", 1, 1800);
    EXPECT_EQ(lookupPadstack("RND60").pad.colour, 0xFF0000u);
}

// A padstack's hole is its pad on the drill layer (the layer typed as the drill layer, else the
// last one, where the shipped templates keep DRILL): the pads the wizard and the footprint
// chooser draw carry it, and the preview shows it only while "Show drill hole" is ticked.
TEST_F(PadArraySheetTest, ThePadsCarryTheirPadstacksHoleAndThePreviewShowsItOnRequest) {
    DbRec h{};
    DbGet(&h);
    const int32_t drillLayer = h.layerCount; // no layer is typed as the drill layer: the last
    const int32_t drilled = fptest::addPadstack("PTH60", 1, 1800);
    fptest::addPadstack("SMD60", 2, 1800);
    std::vector<uint8_t> r(boarddb::ThruRec::size);
    ThruGet(drilled, r.data());
    uint8_t* hole = boarddb::element(r.data(), boarddb::ThruRec::pads, drillLayer);
    for (int e = 0; e < 4; ++e)
        boarddb::setField(hole, boarddb::ThruPad::extent(e), 600);
    boarddb::setField(hole, boarddb::ThruPad::shape, uint8_t(1));
    ThruPut(drilled, r.data());
    const ArrayPadDef pth = lookupPadstack("PTH60").pad, smd = lookupPadstack("SMD60").pad;
    EXPECT_EQ(pth.drill[0] + pth.drill[1], 1200);
    EXPECT_EQ(smd.drill[0] + smd.drill[1], 0) << "no pad on the drill layer: no hole";

    PadArrayLayout layout;
    layout.pads = {{0, 0, 0, "1"}, {6000, 0, 0, "2"}};
    layout.bounds = {-1800, -1800, 7800, 1800};
    layout.pin1Pad = layout.defaultPad = pth;
    PadArrayLiveState live;
    for (const bool shown : {true, false}) {
        live.showDrillHole = shown;
        const ArrayPreview preview = arrayPreview(live, layout, BaseUnits{1.0 / 60000, 1}, 400, 300);
        ASSERT_EQ(preview.pads.size(), 2u);
        for (const PreviewPad& pad : preview.pads)
            if (shown)
                EXPECT_NEAR(pad.drill, pad.width / 3, 2) << "a third of the pad, as the padstack has it";
            else
                EXPECT_EQ(pad.drill, 0);
    }

    // The layer typed as the drill layer holds the hole, wherever it stands.
    uint8_t lev[boarddb::LevRec::size];
    LevGet(1, lev);
    boarddb::setField(lev, boarddb::LevRec::flags, int16_t(boarddb::getField(lev, boarddb::LevRec::flags) | boarddb::LevFlagReference));
    LevPut(1, lev);
    EXPECT_EQ(lookupPadstack("SMD60").pad.drill[0], 1800) << "its pad on layer 1 is the hole now";

}

} // namespace
} // namespace pcb::fp

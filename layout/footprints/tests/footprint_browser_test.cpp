// The footprint browser: "Local" and library footprints previewed and accepted.
#include "footprint_fixture.h"

#include "pcb/footprints/footprint_browser.h"
#include "pcb/footprints/footprint_creation.h"
#include "pcb/footprints/pad_array_params.h"
#include "pcb/program_ini.h"

#include "boarddb/footprints.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <vector>

namespace pcb::fp {
namespace {

// Stands in for the dialogs: messages are kept so that a test can read the last one, and each
// question is answered with yes.
struct QuietUi : LibraryUi {
    std::vector<std::string> messages;
    void info(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string&) override { return true; }
};

class FootprintBrowserTest : public ::testing::Test {
protected:
    // Makes a library holding FAR4 first, then deletes that database and creates the board with
    // LOCAL2, which stays active for the test. The ini file written last names the library, so the
    // browser finds it beside "Local".
    void SetUp() override {
        fptest::newFootprintDesign(dir.path() / "lib.qel");
        fptest::addPadstack("RND60", 1, 600);
        addGrid("FAR4", 5000000);
        ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "far.llb"));
        DeleteActiveDatabase();
        fptest::newFootprintDesign(dir.path() / "board.qel");
        fptest::addPadstack("RND60", 1, 600);
        addGrid("LOCAL2", 0);
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[LIBRARY]\n" + (dir.path() / "far.llb").string() +
                                                             "=" + (dir.path() / "far.llb").string() + "\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
    }
    // The ini path is cleared as well, so that it does not carry over into later tests.
    void TearDown() override {
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    void addGrid(const char* name, int32_t offset) {
        PadArrayLiveState l = liveFromParams(ArrayStyle::GridArray, defaultParams(ArrayStyle::GridArray), {});
        l.x.count = l.y.count = 2;
        l.x.spacing = l.y.spacing = 100;
        l.defaultPadstack = l.pin1Padstack = "RND60";
        PadArrayLayout layout;
        // At 1/60000 inch per base unit the 100 mil pitch becomes 6000 units.
        rebuildPadArray(l, ArrayAlphabet::jedec(), BaseUnits{1.0 / 60000, 1}, layout);
        // The shift comes after the rebuild and is the same for each pad, so the array keeps its
        // shape and moves as a whole.
        for (PadLocation& p : layout.pads)
            p.x += offset; // a footprint drawn far from its origin
        ASSERT_TRUE(createFootprintFromArray(l, layout, name).ok);
    }
    tsn::test::TempDir dir{"pcb-footprints-browser-"};
    QuietUi ui;
};

TEST_F(FootprintBrowserTest, LocalAndLibraryFootprints) {
    std::vector<std::pair<uint8_t, bool>> accepted;
    FootprintBrowser browser(
        ui,
        [&](uint8_t db, bool local) {
            accepted.push_back({db, local});
            return true;
        },
        "local");
    browser.init();
    // One entry is "Local" and the other is the library from the ini file.
    ASSERT_EQ(browser.entries().size(), 2u);
    EXPECT_EQ(browser.entries()[0], "Local");
    EXPECT_EQ(browser.current(), 0); // the preset name was found in the design
    // The preset "local" is enough to choose LOCAL2, despite its lower case and missing digit.
    EXPECT_EQ(browser.chosenName(), "LOCAL2");
    // Entry 0 is the design itself and not a library, so the removal is refused with a message.
    EXPECT_FALSE(browser.removeLibraries({0}));
    EXPECT_EQ(ui.messages.back(), "You must first select a library.");

    browser.scan({1});
    // Scanning entry 1 lists the library's footprint alone, without LOCAL2.
    ASSERT_EQ(browser.footprints().size(), 1u);
    ASSERT_TRUE(browser.preview(1, "FAR4")) << (ui.messages.empty() ? "" : ui.messages.back());
    // The view holds the far pads, not the origin alone.
    EXPECT_GE(browser.extents().maxX, 5000000 + 6000);
    EXPECT_FALSE(browser.preview(1, "NOSUCH"));
    EXPECT_EQ(ui.messages.back(), "Failed to load footprint.");
    EXPECT_EQ(browser.chosenName(), "FAR4"); // the previous preview stays
    ASSERT_TRUE(browser.ok());
    ASSERT_EQ(accepted.size(), 1u);
    // The accepted footprint came from the library, so the local flag is false.
    EXPECT_FALSE(accepted[0].second);
}

// The browser's preview draws a footprint's pads with their padstack's hole (its pad on the
// drill layer, the design's last layer here).
TEST_F(FootprintBrowserTest, ThePreviewsPadsCarryTheirHoles) {
    using namespace boarddb;
    const int32_t padstack = ThruFind("RND60");
    std::vector<uint8_t> r(ThruRec::size);
    // The padstack record is read whole, changed in the buffer and written back; footprintPads()
    // sees the hole only after ThruPut.
    ThruGet(padstack, r.data());
    uint8_t* hole = element(r.data(), ThruRec::pads, fptest::designHeader().layerCount);
    // An extent of 300 on each of the four sides makes a hole 600 across, the sum of the two drill
    // halves checked below.
    for (int e = 0; e < 4; ++e)
        setField(hole, ThruPad::extent(e), 300);
    setField(hole, ThruPad::shape, uint8_t(1));
    ThruPut(padstack, r.data());
    const PadArrayLayout pads = footprintPads(SymFind("LOCAL2"));
    EXPECT_EQ(pads.pin1Pad.drill[0] + pads.pin1Pad.drill[1], 600);
    EXPECT_EQ(pads.defaultPad.drill[0] + pads.defaultPad.drill[1], 600);
}

} // namespace
} // namespace pcb::fp

// "Select Padstack" headless: the design's padstacks and those of the registered padstack
// libraries, a library padstack copied in while shown and gone again on another choice or
// Cancel, kept on OK, the libraries added (the replace question) and removed, OK's refusals.
#include "footprint_fixture.h"

#include "pcb/footprints/padstack_chooser.h"
#include "pcb/program_ini.h"

#include "boarddb/design_files.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/thru_rec.h"

#include <deque>

namespace pcb::fp {
namespace {

using namespace boarddb;

struct Answers : LibraryUi {
    std::vector<std::string> messages, questions;
    std::deque<bool> answers;
    void info(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        const bool a = answers.empty() || answers.front();
        if (!answers.empty())
            answers.pop_front();
        return a;
    }
};

class PadstackChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A padstack library of its own: LIBPAD (square, 40 mil drill) and a copy of RND60.
        fptest::newFootprintDesign(dir.path() / "pads.llb");
        fptest::addPadstack("LIBPAD", 2, 25 * fptest::unitsPerMil);
        fptest::addPadstack("RND60", 1, 30 * fptest::unitsPerMil);
        ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "pads.llb"));
        DeleteActiveDatabase();

        fptest::newFootprintDesign(dir.path() / "edit.qel");
        fptest::addPadstack("RND60", 1, 30 * fptest::unitsPerMil);
        fptest::addPadstack("SQ40", 2, 20 * fptest::unitsPerMil);
        addPadstack("T6", 6, 1);      // a top pad of shape 6: never listed
        addPadstack("BOTONLY", 0, 1); // a bottom pad only: listed, shown from the bottom
        tsn::test::writeFile(dir.path() / "NimbPCB.ini",
                             "[PADSTACK_LIB]\nmissing=" + (dir.path() / "gone.llb").string() +
                                 "\npads=" + (dir.path() / "pads.llb").string() + "\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
    }
    void TearDown() override {
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    // Top shape `top` (0: none) and a round bottom pad.
    static void addPadstack(const char* name, uint8_t top, int16_t) {
        const int32_t id = fptest::addPadstack(name, 1, 600);
        std::vector<uint8_t> r(ThruRec::size);
        ThruGet(id, r.data());
        setField(element(r.data(), ThruRec::pads, 1), ThruPad::shape, top);
        ThruPut(id, r.data());
    }
    static std::vector<std::string> names(const PadstackChooser& c) {
        std::vector<std::string> out;
        for (const PadstackEntry& e : c.entries())
            out.push_back(e.name);
        return out;
    }
    int padstacks() const { return fptest::designHeader().padstackCount; }

    tsn::test::TempDir dir{"pcb-footprints-padstacks-"};
    Answers ui;
};

TEST_F(PadstackChooserTest, DesignAndLibraryPadstacksAndWhatEachShows) {
    PadstackChooser c(ui, false, "sq");
    EXPECT_EQ(c.caption(), "Select Padstack - Pin 1 Pad");
    // The design's first (T6 left out), then the library's; the missing library is skipped.
    EXPECT_EQ(names(c), (std::vector<std::string>{"RND60", "SQ40", "BOTONLY", "LIBPAD", "RND60"}));
    ASSERT_EQ(c.libraries().size(), 2u);
    EXPECT_EQ(c.libraries()[1].key, "pads");
    // The stored name selects the first entry it begins (any case).
    EXPECT_EQ(c.chosen(), "SQ40");
    EXPECT_EQ(c.layerCaption(), "Top - (mils) ");
    EXPECT_EQ(c.values()[0], "40");
    EXPECT_EQ(c.values()[2], "0"); // no drill layer in this design
    EXPECT_EQ(c.values()[3], "0\xC2\xB0"
                             "00'");
    c.select(2);
    EXPECT_EQ(c.layerCaption(), "Bottom - (mils) ");
    const int before = padstacks();
    c.select(3); // LIBPAD: copied in while it is shown
    EXPECT_EQ(padstacks(), before + 1);
    ASSERT_TRUE(c.shown());
    EXPECT_EQ(c.shown()->pad.shape, 2);
    c.select(0); // another choice: the copy goes
    EXPECT_EQ(padstacks(), before);
    EXPECT_EQ(c.values()[1], "60");
}

TEST_F(PadstackChooserTest, CancelDropsTheCopiedPadstackAndOkKeepsIt) {
    const int before = padstacks();
    {
        PadstackChooser cancelled(ui, true, "LIBPAD");
        EXPECT_EQ(cancelled.chosen(), "LIBPAD");
        EXPECT_EQ(padstacks(), before + 1);
    }
    EXPECT_EQ(padstacks(), before);
    EXPECT_EQ(ThruFind("LIBPAD"), 0);
    {
        PadstackChooser ok(ui, true, "LIBPAD");
        EXPECT_TRUE(ok.accept());
    }
    EXPECT_EQ(padstacks(), before + 1);
    // The wizard then finds it in the design by name.
    EXPECT_EQ(lookupPadstack("LIBPAD").pad.shape, 2);
}

TEST_F(PadstackChooserTest, OkWithoutAPadstackIsRefused) {
    PadstackChooser c(ui, true, "");
    c.select(-1);
    EXPECT_FALSE(c.accept());
    EXPECT_EQ(ui.messages.back(), "Please select a padstack\nor click Cancel");
}

TEST_F(PadstackChooserTest, LibrariesAddedFirstReplacedOnYesAndRemoved) {
    const std::string ini = (dir.path() / "NimbPCB.ini").string();
    PadstackChooser c(ui, true, "LIBPAD");
    const int before = padstacks();
    // The same library again: No changes nothing; Yes moves it to the front.
    ui.answers = {false, true};
    EXPECT_FALSE(c.addLibrary((dir.path() / "pads.llb").string()));
    EXPECT_EQ(ui.questions.back(), "Replace existing entry with new entry?");
    EXPECT_EQ(c.libraries()[0].key, "missing");
    EXPECT_TRUE(c.addLibrary((dir.path() / "pads.llb").string()));
    ASSERT_EQ(c.libraries().size(), 2u);
    EXPECT_EQ(c.libraries()[0].key, "pads");
    EXPECT_EQ(padstackLibraries()[0].key, "pads");
    EXPECT_EQ(c.chosen(), "LIBPAD"); // shown again after the lists were filled anew
    EXPECT_EQ(padstacks(), before);
    // Removing the library of the shown copy: the copy goes, nothing is shown.
    c.removeLibrary(0);
    EXPECT_EQ(padstacks(), before - 1);
    ASSERT_EQ(padstackLibraries().size(), 1u);
    EXPECT_EQ(padstackLibraries()[0].key, "missing");
    EXPECT_EQ(names(c), (std::vector<std::string>{"RND60", "SQ40", "BOTONLY"}));
    EXPECT_EQ(c.selected(), 0);
    EXPECT_EQ(c.layerCaption(), "");
    // Remove with nothing selected writes the section unchanged.
    const std::string text = tsn::test::readFile(ini);
    c.removeLibrary(-1);
    EXPECT_EQ(tsn::test::readFile(ini), text);
}

} // namespace
} // namespace pcb::fp

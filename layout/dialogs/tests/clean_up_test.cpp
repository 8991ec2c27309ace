// The Clean Up Design dialog through the scripted host: the first use's defaults, the bits of
// each box, Select All, the INI keys, and Cancel.
#include "dialogs_fixture.h"

#include "pcb/dialogs/clean_up.h"
#include "pcb/preferences.h"

#include <algorithm>

namespace {

using namespace pcb::dialogs;

// The preferences are shared by the whole program, so each test saves them after the base set-up
// and puts them back before the base tear-down. Without this, the flags of one test would become
// the starting state of the next.
class CleanUpTest : public dialogstest::BoardFixture {
protected:
    // NimbPCB.ini's lines, whatever their ends.
    std::string ini() const {
        std::string text = tsn::test::readFile(dir / "NimbPCB.ini");
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    void SetUp() override {
        BoardFixture::SetUp();
        saved_ = pcb::preferences();
    }
    void TearDown() override {
        pcb::preferences() = saved_;
        BoardFixture::TearDown();
    }
    ScriptedLayoutDialogHost host;

private:
    pcb::Preferences saved_;
};

TEST_F(CleanUpTest, TheFirstUseStartsWithTheSixTraceOptionsAndOkWritesTheWord) {
    pcb::Preferences& p = pcb::preferences();
    // A word of 0 counts as the first use, which is what brings up the six default options.
    p.DFM_FLAGS = 0;
    p.REMOVE_UNUSED_NETS = p.REMOVE_UNUSED_FOOTPRINTS = p.REMOVE_UNUSED_PADSTACKS = 0;
    host.scripts.push_back([](LayoutDialog& d) {
        for (int id : {CuMiter, CuAcute, CuVertices, CuSharedTraces, CuSharedVias, CuPadExits})
            EXPECT_TRUE(d.controls.checked(id)) << id;
        for (int id : {CuOverrideLocked, CuRemoveNets, CuRemoveFootprints, CuRemovePadstacks})
            EXPECT_FALSE(d.controls.checked(id)) << id;
        click(d, CuDeselectAll);
        EXPECT_FALSE(d.controls.checked(CuMiter));
        click(d, CuOverrideLocked);
        click(d, CuRemoveNets);
        click(d, CuSelectAll);
        // Select All has just checked this box, so the click clears it. Five trace options and the
        // locked-traces box remain, which makes the six bits expected below.
        click(d, CuSharedVias);
        EXPECT_TRUE(d.controls.checked(CuOverrideLocked)) << "Select All leaves the locked traces";
        return press(d, IdOk);
    });
    EXPECT_EQ(RunCleanUpDesign(host), ResultOk);
    EXPECT_EQ(p.DFM_FLAGS, int16_t(0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100));
    EXPECT_EQ(p.REMOVE_UNUSED_NETS, 1);
    // 2 + 4 + 8 + 16 + 32 + 256 = 318.
    EXPECT_NE(ini().find("DFM_FLAGS=318\n"), std::string::npos) << ini();
    EXPECT_NE(ini().find("REMOVE_UNUSED_NETS=1\n"), std::string::npos) << ini();
}

TEST_F(CleanUpTest, AHighBitIsWrittenNegativeBitZeroIsClearedAndCancelChangesNothing) {
    pcb::Preferences& p = pcb::preferences();
    // The highest and the lowest bit together. OK drops bit zero and keeps the high one, and
    // 0x8000 read as a signed 16-bit number is -32768.
    p.DFM_FLAGS = int16_t(0x8001);
    host.scripts.push_back([](LayoutDialog& d) { return press(d, IdOk); });
    EXPECT_EQ(RunCleanUpDesign(host), ResultOk);
    EXPECT_EQ(p.DFM_FLAGS, int16_t(0x8000));
    EXPECT_NE(ini().find("DFM_FLAGS=-32768\n"), std::string::npos);
    // Changed in memory only, so the file still holds -32768 and a write on Cancel would show.
    p.DFM_FLAGS = 0x2;
    host.scripts.push_back([](LayoutDialog& d) {
        click(d, CuSelectAll);
        return press(d, IdCancel);
    });
    EXPECT_EQ(RunCleanUpDesign(host), ResultCancel);
    EXPECT_EQ(p.DFM_FLAGS, 0x2);
    EXPECT_NE(ini().find("DFM_FLAGS=-32768\n"), std::string::npos);
}

} // namespace

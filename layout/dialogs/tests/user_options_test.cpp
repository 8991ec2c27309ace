// "User Options": the switches reach the engine on OK and only there; a bad line width keeps the
// sheet open with the focus sent back to the width and changes nothing; real-time reconnection switches the on-line check off; Save
// writes NimbPCB.ini and applies, so a Cancel after it keeps what was saved; the enable rules;
// footprint editing offers pin resequencing and leaves the selection filter alone; OK writes the
// opaque setting and the pour connectivity into the design's header.
#include "dialogs_fixture.h"

#include "pcb/dialogs/user_options.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <fstream>
#include <sstream>

namespace {

using namespace pcb::dialogs;

// The preferences are reached by reference through pcb::preferences(), so a value one test applies
// could still be there in the next; SetUp puts the switches below back to a known start, and the
// host plays the scripts queued by run().
class UserOptionsTest : public dialogstest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        pcb::Preferences& p = pcb::preferences();
        p.AUTOPAN = 1;
        p.ACTIVATE_ON_LINE_DRC = 1;
        p.INSTANTANEOUS_RECONN_MODE = 0;
        p.DISABLE_COPPER_POUR = 0;
        p.FASTPOUR = 0;
        p.SELECTION_FILTER = 0;
        p.AUTOTOOL = 1;
        p.MINTRUEWIDTH = 5;
    }
    // Queues one script and opens the dialog, which plays it; the answer is the dialog's result.
    // The script must be queued first because the modal call runs it before returning.
    int run(ScriptedLayoutDialogHost::Script script, bool footprintEditing = false) {
        host.scripts.push_back(std::move(script));
        return RunUserOptions(host, 0, footprintEditing);
    }
    // A file that was never written reads as an empty string, so a search in it finds nothing
    // rather than failing.
    std::string ini() const {
        std::ifstream in(dir / "NimbPCB.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(UserOptionsTest, OkAppliesTheSwitchesAndABadWidthChangesNothing) {
    pcb::Preferences& p = pcb::preferences();
    int closed = -1;
    int refusedFocus = 0;
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  click(d, UoAutoPan);
                  d.controls.setText(UoMinTrueWidth, "wide");
                  // A press that returns 0 has left the dialog open, so the script can go on and
                  // must still end it, here with Cancel.
                  closed = press(d, IdOk);
                  refusedFocus = d.focusControl;
                  return press(d, IdCancel);
              }),
              ResultCancel);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Bad minimum true width"});
    EXPECT_EQ(refusedFocus, UoMinTrueWidth) << "the designer is sent back to the width";
    // The box was clicked from 1 to 0 before the refused OK, so a 1 here shows that the switches
    // are not applied ahead of the width check.
    EXPECT_EQ(p.AUTOPAN, 1) << "nothing applied";
    EXPECT_EQ(run([&](LayoutDialog& d) {
                  click(d, UoAutoPan);
                  d.controls.setText(UoMinTrueWidth, "");
                  // Only this box is clicked, yet two preferences change at OK:
                  // INSTANTANEOUS_RECONN_MODE goes from 0 to 1 and ACTIVATE_ON_LINE_DRC from 1 to
                  // 0.
                  click(d, UoRealtimeReconnect);
                  EXPECT_FALSE(d.controls.enabled(UoOnlineDrc)) << "reconnection excludes the on-line check";
                  EXPECT_FALSE(d.controls.enabled(UoAllowErrors));
                  // The list names the radio group, so choosing UoUserSelection also clears
                  // UoAutoTool; AUTOTOOL then goes from 1 to 0.
                  click(d, UoUserSelection, {UoAutoTool, UoUserSelection});
                  return press(d, IdOk);
              }),
              ResultOk);
    EXPECT_EQ(p.AUTOPAN, 0);
    EXPECT_EQ(p.MINTRUEWIDTH, 5) << "an empty width keeps the current one";
    EXPECT_EQ(p.INSTANTANEOUS_RECONN_MODE, 1);
    EXPECT_EQ(p.ACTIVATE_ON_LINE_DRC, 0) << "never both on";
    EXPECT_EQ(p.SELECTION_FILTER, 1);
    EXPECT_EQ(p.AUTOTOOL, 0);
    EXPECT_EQ(ini().find("AUTOPAN"), std::string::npos) << "OK does not write the defaults";
}

TEST_F(UserOptionsTest, OkWritesTheOpaqueSettingAndThePourConnectivityIntoTheDesign) {
    // Off comes first and on second, so the second pass has to change the header, whatever the
    // board started with.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      d.controls.check(UoOpaque, on);
                      d.controls.check(UoPourConnectivity, on);
                      return press(d, IdOk);
                  }),
                  ResultOk);
        DbRec h{};
        DbGet(&h);
        EXPECT_EQ(h.hostSetting1012, on ? 1 : 0) << "the translucent setting of the header";
        EXPECT_EQ((h.stateWord & DbStateConnectThroughPours) != 0, on);
    }
}

TEST_F(UserOptionsTest, SaveWritesTheDefaultsAndACancelAfterItKeepsThem) {
    pcb::Preferences& p = pcb::preferences();
    EXPECT_EQ(run([](LayoutDialog& d) {
                  click(d, UoAutoPan);
                  // The preference is the reverse of the box: DISABLE_COPPER_POUR 0 opens it
                  // checked, this click clears it, and the preference becomes 1.
                  click(d, UoEnablePour);
                  EXPECT_FALSE(d.controls.enabled(UoFastFill));
                  EXPECT_FALSE(d.controls.enabled(UoPourConnectivity));
                  // Save leaves the dialog open, so the script needs a second press to close it;
                  // the result is then ResultCancel although the values stay applied.
                  press(d, UoSave);
                  return press(d, IdCancel);
              }),
              ResultCancel);
    EXPECT_EQ(p.AUTOPAN, 0);
    EXPECT_EQ(p.DISABLE_COPPER_POUR, 1);
    const std::string text = ini();
    EXPECT_NE(text.find("AUTOPAN=0"), std::string::npos) << text;
    EXPECT_NE(text.find("DISABLE_COPPER_POUR=1"), std::string::npos) << text;
}

TEST_F(UserOptionsTest, FootprintEditingOffersPinResequencingAndKeepsTheSelectionFilter) {
    pcb::Preferences& p = pcb::preferences();
    p.RENUMBER_PINS = 1;
    EXPECT_EQ(run(
                  [](LayoutDialog& d) {
                      EXPECT_TRUE(d.controls.at(UoRenumberPins).visible);
                      click(d, UoRenumberPins);
                      click(d, UoUserSelection, {UoAutoTool, UoUserSelection});
                      click(d, UoFastFill);
                      EXPECT_FALSE(d.controls.enabled(UoPourConnectivity)) << "fast fill excludes it";
                      return press(d, IdOk);
                  },
                  true),
              ResultOk);
    EXPECT_EQ(p.RENUMBER_PINS, 0);
    // The same click gives 1 in a normal run; with footprint editing on it is not carried over.
    EXPECT_EQ(p.SELECTION_FILTER, 0);
    EXPECT_EQ(run([](LayoutDialog& d) {
                  EXPECT_FALSE(d.controls.at(UoRenumberPins).visible);
                  return press(d, IdCancel);
              }),
              ResultCancel);
}

} // namespace

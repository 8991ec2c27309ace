// The "Testpoints" dialog: the pitch's range by the design's units (1.001 inch is the most), an
// empty pitch kept, refusals that store nothing, and the four keys in NimbPCB.ini.
#include "dialogs_fixture.h"

#include "pcb/dialogs/test_points.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/units.h"

#include <fstream>
#include <sstream>

namespace {

using namespace pcb::dialogs;

// Each run queues one script, which plays the user's part in the dialog, and the tests then
// compare messages, preferences and ini text. The host and the preferences carry over from one run
// to the next within a test, so every pass has to clear or restore what it checks.
class TestPointSettingsTest : public dialogstest::BoardFixture {
protected:
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return RunTestPointSettings(host);
    }
    std::string ini() const {
        // If the file cannot be opened the result is an empty string, and the key searches on it
        // fail.
        std::ifstream in(dir / "NimbPCB.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(TestPointSettingsTest, PitchRangeFollowsTheDesignsUnitsAndARefusalStoresNothing) {
    DbRec h{};
    DbGet(&h);
    ASSERT_FALSE(h.flags & DbFlagMetric); // the flow board is in mils
    pcb::Preferences& p = pcb::preferences();
    p.TEST_PT_PITCH = 0;
    p.TEST_PT_UNDER_COMPS = 0;
    const struct {
        const char* typed;
        const char* message; // nullptr: accepted
    } cases[] = {
        {"abc", "Cannot convert pitch"},
        {"1002", "Pitch must be between 0 and 1000 mils"},
        {"-1", "Pitch must be between 0 and 1000 mils"},
        {"1001", nullptr},
        {"0", nullptr},
        {"50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        host.messages.clear();
        const int32_t before = p.TEST_PT_PITCH;
        // press gives 0 while the dialog stays open, so -1 marks a script that never got as far as
        // OK.
        int closed = -1;
        run([&](LayoutDialog& d) {
            click(d, TpUnderParts);
            d.controls.setText(TpPitch, c.typed);
            closed = press(d, IdOk);
            return closed ? closed : press(d, IdCancel);
        });
        if (c.message) {
            EXPECT_EQ(closed, 0);
            // Comparing the whole vector also shows that exactly one message came up.
            EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(p.TEST_PT_PITCH, before);
            EXPECT_EQ(p.TEST_PT_UNDER_COMPS, 0);
        } else {
            EXPECT_EQ(closed, ResultOk);
            // 1001 passes and 1002 is refused, so the limit lies just above the 1000 named in the
            // message.
            EXPECT_EQ(p.TEST_PT_PITCH, UiUnitsToBase(c.typed, 0));
            // The click before OK changed this setting. Putting it back to 0 gives each pass the
            // same start and lets the ini check below expect 0.
            p.TEST_PT_UNDER_COMPS = 0;
        }
    }
    // An empty pitch, or one left as shown, keeps the exact value.
    p.TEST_PT_PITCH = 1234;
    // nullptr leaves the box as the dialog filled it.
    for (const char* typed : std::initializer_list<const char*>{"", nullptr}) {
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      if (typed)
                          d.controls.setText(TpPitch, typed);
                      return press(d, IdOk);
                  }),
                  ResultOk);
        EXPECT_EQ(p.TEST_PT_PITCH, 1234);
    }
    const std::string written = ini();
    EXPECT_NE(written.find("TEST_PT_PITCH=1234"), std::string::npos) << written;
    EXPECT_NE(written.find("TEST_PT_UNDER_COMPS=0"), std::string::npos) << written;
    // The test sets no value for the last two keys, so it checks only that they are present.
    EXPECT_NE(written.find("TEST_PT_VIAS_ALLOWED="), std::string::npos) << written;
    EXPECT_NE(written.find("PIN_TEST_PTS="), std::string::npos) << written;
}

} // namespace

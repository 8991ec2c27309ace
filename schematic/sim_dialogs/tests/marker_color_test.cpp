// Marker Color: the list of "None" and the configured trace colours, the remembered choice
// shown, and OK applying the chosen colour only when an entry is chosen.
#include "capture/sim_dialogs/marker_color.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "platform/paths.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

// Opens the marker colour list against a small configuration of its own: SetUp writes an ini file
// naming three trace colours and loads it into the global registry. NUMTRACECOLORS is global too,
// so its value is kept and put back by TearDown.
struct MarkerColor : ::testing::Test, test::scriptedDialogs {
    MarkerColor() : scriptedDialogs(platform::MbResult::Ok) {}
    tsn::test::TempDir dir;
    // Taken while the fixture is built, before SetUp overwrites the value.
    int tracesWas = cfg::NUMTRACECOLORS.value;
    void SetUp() override {
        tsn::test::writeFile(dir.path() / "NimbCapture.ini",
                             "[ULVIC DISPLAY COLORS]\nNUMTRACECOLORS=3\ntrace_2=BRIGHTRED\n");
        cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
        cfg::NUMTRACECOLORS.value = 3;
    }
    void TearDown() override { cfg::NUMTRACECOLORS.value = tracesWas; }
};

TEST_F(MarkerColor, TheChoiceIsShownAndAppliedOnlyWhenMade) {
    const struct {
        const char* id;
        int remembered;
        int pick; // -2: leave as shown
        int press;
        int shown, after;
        const char* applied; // empty: nothing applied
    } cases[] = {
        {"nothing chosen", -1, -2, dlgid::ok, -1, -1, ""}, {"a colour", -1, 2, dlgid::ok, -1, 2, "BRIGHTRED"},
        {"None", 2, 0, dlgid::ok, 2, 0, "None"},           {"cancelled", 1, 3, dlgid::cancel, 1, 1, ""},
        {"out of range", 40, -2, dlgid::ok, -1, 40, ""},
    };
    // Entry 0 is None and the colours follow from 1, so picking 2 applies trace_2, BRIGHTRED in
    // the ini file. The remembered 40 lies beyond the four entries: nothing is selected, and OK
    // leaves it at 40 and applies nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int shown = -5, count = 0;
        host.push([&](dialog& d) {
            shown = d.listSelection(mgrMarkerColor::colorList);
            count = d.listCount(mgrMarkerColor::colorList);
            if (c.pick != -2)
                d.listSelect(mgrMarkerColor::colorList, c.pick);
            d.command(c.press);
        });
        // A copy, because the command writes the new choice back through its argument.
        int remembered = c.remembered;
        std::string applied;
        CUlvicColorCombo::setMarkerColorer([&](const std::string& name, uint32_t) { applied = name; });
        const bool done = markerColorCommand(remembered);
        // The colourer is shared by the whole class and refers to a local string, so it must be
        // removed before that string goes.
        CUlvicColorCombo::setMarkerColorer(nullptr);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(count, 4) << "None and three trace colours";
        EXPECT_EQ(remembered, c.after);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(done, *c.applied != 0);
    }
}

} // namespace
} // namespace capture

// The viewer's checkpoint options: read once from the configuration file (PlotOption held to 1
// to 3), the Checkpoint page's rule that one window per working schematic needs automatic
// loading, and OK writing the options back only when they changed.
#include "capture/sim_dialogs/viewer_checkpoint.h"
#include "capture/sim_dialogs/viewer_dialogs.h"

#include "capture/cfg_registry.h"
#include "platform/paths.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

namespace capture {
namespace {

// Checks the checkpoint options from both ends: as read from a configuration file in a temporary
// directory, and as changed on the Checkpoint page by scripted clicks. The page is reached by its
// own command and through the setup dialog. The options are remembered after the first reading, so
// they are forgotten whenever a test supplies another file and again when it ends.
struct ViewerCheckpoint : ::testing::Test, test::scriptedDialogs {
    ViewerCheckpoint() : scriptedDialogs(platform::MbResult::Ok) {}
    tsn::test::TempDir dir;
    // The order matters: the file is written, the registry loads it, and only then is the
    // remembered copy dropped, so the next request reads the new text.
    void useFile(const std::string& text) {
        tsn::test::writeFile(dir.path() / "NimbCapture.ini", text);
        cfgRegistry::global().load(platform::toStoredPath(dir.path() / "NimbCapture.ini").c_str(), "Brevane");
        forgetViewerCheckpointOptions();
    }
    void TearDown() override { forgetViewerCheckpointOptions(); }
};

TEST_F(ViewerCheckpoint, OptionsAreReadWithinTheirRange) {
    // A value outside 1 to 3 falls back to 3 and not to the nearest limit: 7, -2 and 0 all read as
    // 3. Text that is no number and a missing entry give 3 too.
    const struct {
        const char* file;
        viewerCheckpointOptions read;
    } cases[] = {
        {"", {0, 3}},
        {"[ULVIC CHECKPOINT]\nAutoLoad=1\nPlotOption=7\n", {1, 3}},
        {"[ULVIC CHECKPOINT]\nAutoLoad=0\nPlotOption=-2\n", {0, 3}},
        {"[ULVIC CHECKPOINT]\nPlotOption=0\n", {0, 3}},
        {"[ULVIC CHECKPOINT]\nPlotOption=2\n", {0, 2}},
        {"[ULVIC CHECKPOINT]\nPlotOption=two\n", {0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        useFile(c.file);
        EXPECT_EQ(getViewerCheckpointOptions(), c.read);
    }
}

TEST_F(ViewerCheckpoint, OneWindowPerWorkingSchematicNeedsAutomaticLoading) {
    useFile("[ULVIC CHECKPOINT]\nAutoLoad=0\nPlotOption=2\n");
    host.push([](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(1080));
        EXPECT_FALSE(d.isItemEnabled(1079));
        // Setting the mark alone does not run the page's rule; the command that follows plays the
        // click and updates the other buttons.
        d.checkButton(1077, 1);
        d.command(1077);
        EXPECT_TRUE(d.isItemEnabled(1079));
        d.checkButton(1079, 1);
        d.command(1079);
        d.checkButton(1077, 0);
        d.command(1077); // turned off again: the mode moves on to a window per schematic
        EXPECT_FALSE(d.isButtonChecked(1079));
        EXPECT_TRUE(d.isButtonChecked(1080));
        d.checkButton(1077, 1);
        d.command(1077);
        d.checkButton(1078, 1);
        d.command(1078);
        d.command(dlgid::ok);
    });
    EXPECT_TRUE(viewerCheckpointCommand());
    EXPECT_EQ(getViewerCheckpointOptions(), (viewerCheckpointOptions{1, 1}));
    // Dropping the remembered options makes the next check read them afresh instead of repeating
    // the values OK left in memory.
    forgetViewerCheckpointOptions();
    EXPECT_EQ(getViewerCheckpointOptions(), (viewerCheckpointOptions{1, 1})) << "written to the file";

    // OK without a change writes nothing.
    const std::string before = tsn::test::readFile(dir.path() / "NimbCapture.ini");
    host.push([](dialog& d) { d.command(dlgid::ok); });
    EXPECT_FALSE(viewerCheckpointCommand());
    EXPECT_EQ(tsn::test::readFile(dir.path() / "NimbCapture.ini"), before);
}

TEST_F(ViewerCheckpoint, UlvicSetupOpensThePage) {
    useFile("");
    viewerSetup setup;
    mgrUlvic ulvic(setup);
    // Scripts are used in the order they were pushed. Command 520 opens the Checkpoint page from
    // inside this one, so the page takes the second script, and the cancel here runs after it has
    // closed.
    host.push([](dialog& d) {
        d.command(520);
        d.command(dlgid::cancel);
    });
    host.push([](dialog& d) {
        d.checkButton(1077, 1);
        d.command(1077);
        d.command(dlgid::ok);
    });
    ulvic.run();
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Ulvic Setup", "Checkpoint"}));
    // The setup dialog was cancelled, but the page's own OK had already stored the change.
    EXPECT_EQ(getViewerCheckpointOptions().autoLoad, 1);
}

} // namespace
} // namespace capture

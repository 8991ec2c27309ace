// "Back Annotate": a schematic that is missing, not named, read-only or held by another program
// keeps the dialog open with its message; a browsed one replaces the typed path; a writable one
// is accepted.
#include "dialogs_fixture.h"

#include "pcb/dialogs/back_annotate.h"

#include "platform/held_file_lock.h"

#include <filesystem>

namespace {

using namespace pcb::dialogs;
namespace fs = std::filesystem;

class BackAnnotateTest : public dialogstest::BoardFixture {
protected:
    // Types a path and presses OK; a refusal returns 0, and Cancel then ends the modal run. The
    // result is the accepted path, or an empty string after a refusal. Messages are cleared first
    // so that each call sees only its own.
    std::string accepted(const std::string& typed) {
        host.messages.clear();
        host.scripts.push_back([&](LayoutDialog& d) {
            d.controls.setText(BaFile, typed);
            const int r = press(d, IdOk);
            return r ? r : press(d, IdCancel);
        });
        return RunBackAnnotateDialog(host, "");
    }
    ScriptedLayoutDialogHost host;
};

TEST_F(BackAnnotateTest, OnlyAWritableSchematicNoOneHoldsIsAccepted) {
    const fs::path sch = dir / "top.sch", readOnly = dir / "frozen.sch", held = dir / "held.sch";
    for (const fs::path& p : {sch, readOnly, held})
        tsn::test::writeFile(p, "schematic");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Declared outside the loop so that the lock is still held when the case for held.sch runs.
    platform::HeldFileLock other;
    ASSERT_NE(other.lock(held.string(), false), 0);
    // The third case names the folder itself: it exists, but is answered like a missing file
    // because it is not a file.
    const struct {
        std::string typed, message;
    } cases[] = {
        {"", "The NimbCapture file name not specified"},
        {(dir / "missing.sch").string(), "The NimbCapture file does not exist"},
        {dir.path().string(), "The NimbCapture file does not exist"},
        {readOnly.string(), "File \"" + readOnly.string() + "\" has read-only access."},
        {held.string(), "File \"" + held.string() + "\" is in use by another application."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(accepted(c.typed), "");
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    }
    // The same steps with a plain writable file give its path back, so the refusals above come
    // from the files and not from the helper.
    EXPECT_EQ(accepted(sch.string()), sch.string());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(BackAnnotateTest, BrowsingReplacesThePathAndCancellingKeepsIt) {
    const fs::path sch = dir / "chosen.sch";
    tsn::test::writeFile(sch, "schematic");
    // One answer for two browses: the first takes it, and the second finds none left and counts as
    // cancelled.
    host.folders = {sch.string()};
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(d.controls.text(BaFile), "proposed.sch");
        press(d, BaBrowse);
        press(d, BaBrowse); // cancelled: the path stays
        return press(d, IdOk);
    });
    EXPECT_EQ(RunBackAnnotateDialog(host, "proposed.sch"), sch.string());
}

} // namespace

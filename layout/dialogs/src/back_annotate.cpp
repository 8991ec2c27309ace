/*
 * Asks for a schematic file and accepts it only if it exists, can be written and is not locked.
 * The checks run at OK on typed and browsed paths alike; a refusal shows its reason and keeps the
 * dialog open.
 */
#include "pcb/dialogs/back_annotate.h"

#include "field_text.h"

#include "platform/held_file_lock.h"

#include <filesystem>
#include <unistd.h>

namespace pcb::dialogs {

namespace fs = std::filesystem;

void CSchematicBrowseDlg::OnInitDialog() {
    controls.setText(BaFile, path_);
}

void CSchematicBrowseDlg::OnCommand(int id) {
    if (id != BaBrowse)
        return;
    if (auto chosen = host().chooseOpenFile("NimbCapture Schematic (*.sch)|*.sch|All Files (*.*)|*.*",
                                            trimmed(controls.text(BaFile))))
        controls.setText(BaFile, *chosen);
}

bool CSchematicBrowseDlg::OnOK() {
    const std::string path = trimmed(controls.text(BaFile));
    const auto refuse = [this](const std::string& text) {
        host().information(text);
        return false;
    };
    if (path.empty())
        return refuse("The NimbCapture file name not specified");
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as missing instead of
    // throwing.
    if (!fs::is_regular_file(path, ec))
        return refuse("The NimbCapture file does not exist");
    // The file's own write bits decide, as its read-only attribute would (even for a user whom
    // the system lets write anyway).
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // access() adds what the bits cannot tell: a 0644 file of another user has a write bit but
    // refuses this one.
    if ((fs::status(path, ec).permissions() & writable) == fs::perms::none || ::access(path.c_str(), W_OK) != 0)
        return refuse("File \"" + path + "\" has read-only access.");
    if (platform::isFileLocked(path))
        return refuse("File \"" + path + "\" is in use by another application.");
    path_ = path;
    return true;
}

// Empty means cancelled, since OnOK never accepts an empty path.
std::string RunBackAnnotateDialog(LayoutDialogHost& host, const std::string& proposal) {
    CSchematicBrowseDlg dialog(host, proposal);
    return host.runModal(dialog) == ResultOk ? dialog.path() : std::string();
}

} // namespace pcb::dialogs

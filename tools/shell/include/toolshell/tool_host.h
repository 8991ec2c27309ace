#pragma once
// What the tool shell asks of the windowing system, behind one interface: a headless host for
// batch runs, tests and machines without a display, and a window host (tools/shell/ui) when a
// user is there. The shell's engine code never sees a toolkit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolshell {

// One pair of a file dialog's filter list: "Netlist (*.mnl)" shows, "*.mnl" filters. A pattern
// may hold several patterns separated by ';'.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct FileDialogRequest {
    bool save = false; // save: the folder must exist and overwriting is confirmed; open: the file must exist
    std::string title;
    std::vector<FileFilter> filters; // the first one selected
    std::string defaultExtension;    // without its leading '.'
    std::string initialPath;
};

class ToolHost {
public:
    virtual ~ToolHost() = default;

    // Whether a user is there to answer dialogs.
    virtual bool canAskUser() const = 0;

    // The tool's title is known and the library is bound: the window (if any) comes up with
    // the wait cursor.
    virtual void jobStarting(std::string_view caption) = 0;
    // Status line n (0..100) now reads `text`; the host redraws it.
    virtual void statusLineChanged(int line, std::string_view text) = 0;
    // ESC pressed in the tool's window since the last question (and the window holds the focus).
    virtual bool escapePressed() = 0;
    // F9 pressed since the last question; the shell then flashes the caption.
    virtual bool flashRequested() = 0;
    virtual void flashCaption() = 0;
    // A modal file dialog; nothing when the user cancelled or no user can answer.
    virtual std::optional<std::string> runFileDialog(const FileDialogRequest& request) = 0;
    // The job has ended: the arrow cursor comes back. With `completionBox` the box
    // "Processing completed" is shown (caption `caption`) and this returns once it is closed;
    // then the window goes.
    virtual void jobEnded(bool completionBox, std::string_view caption) = 0;
};

// The host of batch runs: no window, no dialog (every dialog is cancelled), no keys.
class HeadlessHost final : public ToolHost {
public:
    bool canAskUser() const override { return false; }
    void jobStarting(std::string_view) override {}
    void statusLineChanged(int, std::string_view) override {}
    bool escapePressed() override { return false; }
    bool flashRequested() override { return false; }
    void flashCaption() override {}
    std::optional<std::string> runFileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void jobEnded(bool completionBox, std::string_view caption) override;
};

} // namespace toolshell

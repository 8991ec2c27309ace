#pragma once
// The File pages beside the commands: "Recent Files" (the files used last, kept in the
// program's registry branch under "Recent File List" as File1, File2, ...) and "Help" (the help
// document, the getting-started tutorial, the update check and the program's version). The
// Help page is a dialog of the legacy framework, so it runs headless and in the toolkit host.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Registry;
}

namespace capture {

class recentFileList {
public:
    static constexpr size_t kDefaultSize = 4;
    explicit recentFileList(size_t size = kDefaultSize) : size_(size == 0 ? 1 : size) {}

    // The file goes first; the same file (any spelling of its path) is not listed twice, and the
    // oldest drops off past the list's size. An empty path is ignored.
    void add(const std::string& path);
    // Drops a file (one that could not be opened).
    void remove(const std::string& path);
    const std::vector<std::string>& files() const { return files_; }

    // Read and written as File1 ... FileN of section "Recent File List"; values with a line end
    // or too long for a path are left out.
    void load(const platform::Registry& profile);
    bool save(platform::Registry& profile) const;

private:
    size_t size_;
    std::vector<std::string> files_;
};

namespace helppage {
inline constexpr int title = 1094, help = 1559, tutorial = 1543, updates = 1542, about = 1554, version = 1555,
                     notice = 1556, picture = 1560;
} // namespace helppage

// The Help page: its buttons open the help document and the tutorial through the help manager
// and start the update check (the updater of the vendor settings); "Can't start Update Agent"
// when none can start.
class CBackStagePageHelp : public dlgMgr {
public:
    CBackStagePageHelp();
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // What the buttons start (tests give their own): the help document of a command id, and the
    // update check (1 when it started).
    std::function<bool(int commandId)> openHelp;
    std::function<int()> checkForUpdates;
};

} // namespace capture

#include "capture/dialogs/help_and_files.h"

#include "capture/dialogs/dialog.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace capture {

namespace {

std::string programFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

enum helpCommand : int { context = 1 };

} // namespace

helpFile::helpFile(int owner, const std::string& fileName) : owner_(owner) {
    const std::string folder = programFolder();
    path_ = folder.empty() ? fileName : (std::filesystem::path(folder) / fileName).string();
    if (path_.size() > pathLimit - 1) {
        path_.resize(pathLimit - 1);
        complete_ = false;
    }
}

int helpFile::showTopic(int topic) {
    return callHelp(context, topic);
}

int helpFile::callHelp(int command, int64_t data) {
    (void)owner_;
    if (command == context && complete_)
        showHelpTopic(static_cast<int>(data));
    return 1;
}

XFileOpen::XFileOpen(const char* initialName, const char* defaultExtension, const char* filter,
                     uint32_t flags, int, int open) {
    request_.save = open == 0;
    request_.initialName = initialName ? initialName : "";
    request_.defaultExtension = defaultExtension ? defaultExtension : "";
    if (!request_.defaultExtension.empty() && request_.defaultExtension[0] == '.')
        request_.defaultExtension.erase(0, 1);
    request_.mustExist = (flags & fileopt::fileMustExist) != 0;
    request_.overwritePrompt = (flags & fileopt::overwritePrompt) != 0;
    if (filter)
        request_.filters = filterPairs(filter);
}

int XFileOpen::doModal() {
    const std::optional<std::string> chosen = runFileChooser(request_);
    if (!chosen)
        return 2;
    path_ = *chosen;
    return 1;
}

std::string chooseFileToOpen(const std::string& title, const std::string& filter, const std::string& folder) {
    XFileOpen chooser(nullptr, nullptr, filter.empty() ? nullptr : filter.c_str(), fileopt::fileMustExist, 0,
                      1);
    chooser.setTitle(title);
    chooser.setInitialFolder(folder);
    return chooser.doModal() == 1 ? chooser.path() : std::string();
}

} // namespace capture

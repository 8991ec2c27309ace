#include "capture/app_options/help_manager.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/ini_path.h"
#include "platform/process.h"

namespace capture {

namespace {

constexpr const char* kUsersGuide = "NimbCapture Users Guide.pdf";

} // namespace

std::filesystem::path helpDocumentFolder() {
    return std::filesystem::path(shippedIniNativePath()).parent_path() / "Help";
}

CHelpManager::CHelpManager()
    : open_([](const std::filesystem::path& p) { return platform::openWithDefaultProgram(p.string()); }) {
    initDocuments();
}

void CHelpManager::initDocuments() {
    documents_.clear();
    documents_[helpcmd::usersGuide] = kUsersGuide;
    documents_[helpcmd::gettingStarted] = "NimbPCB Design Getting Started Tutorial.pdf";
}

std::filesystem::path CHelpManager::documentPath(int commandId) const {
    const auto found = documents_.find(commandId);
    return helpDocumentFolder() / (found != documents_.end() ? found->second : std::string(kUsersGuide));
}

bool CHelpManager::openDocument(int commandId) const {
    const std::filesystem::path path = documentPath(commandId);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        showWarning("The help document \"" + path.string() + "\" was not found.");
        return false;
    }
    if (!open_ || !open_(path)) {
        showWarning("No program to show \"" + path.string() + "\" could be started.");
        return false;
    }
    return true;
}

} // namespace capture

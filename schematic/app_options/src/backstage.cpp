#include "capture/app_options/backstage.h"

#include "capture/app_options/help_manager.h"
#include "capture/app_options/vendor_info.h"

#include "platform/message_box.h"
#include "platform/registry.h"

#include <vendorsettings/vendor_settings.h>

#include <algorithm>
#include <filesystem>

namespace capture {

namespace {

constexpr const char* kRecentSection = "Recent File List";
constexpr size_t kLongestPath = 4096;

std::string keyOf(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? std::filesystem::path(path).lexically_normal().string() : p.string();
}

const dialogTemplate helpPageTemplate{
    "BACKSTAGEHELP",
    "Help",
    360,
    200,
    {{helppage::title, controlKind::groupLabel, "Support", 7, 7, 170, 10},
     {helppage::help, controlKind::button, "NimbCapture Help", 7, 22, 170, 14},
     {1549, controlKind::label, "Getting help using NimbCapture.", 12, 38, 165, 10},
     {helppage::tutorial, controlKind::button, "Getting Started with NimbPCB Design", 7, 54, 170, 14},
     {1550, controlKind::label,
      "Take a self-guided approach to learning the basics of the NimbPCB Design Software. This tutorial "
      "will take you step by step, through a typical schematic capture and PCB design process.",
      12, 70, 165, 50},
     {helppage::updates, controlKind::button, "Check For Updates", 7, 150, 170, 14},
     {1552, controlKind::label, "Get the latest updates available for  NimbCapture.", 12, 166, 165, 10},
     {helppage::about, controlKind::groupLabel, "About NimbCapture", 187, 7, 166, 10},
     {helppage::version, controlKind::label, "", 187, 22, 166, 10},
     {helppage::notice, controlKind::label, "", 187, 36, 166, 40},
     {dlgid::cancel, controlKind::button, "Close", 303, 179, 50, 14}}};

} // namespace

void recentFileList::add(const std::string& path) {
    if (path.empty())
        return;
    remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > size_)
        files_.resize(size_);
}

void recentFileList::remove(const std::string& path) {
    const std::string key = keyOf(path);
    std::erase_if(files_, [&](const std::string& f) { return keyOf(f) == key; });
}

void recentFileList::load(const platform::Registry& profile) {
    files_.clear();
    for (size_t i = 1; i <= size_; ++i) {
        const std::optional<std::string> value =
            profile.readString(kRecentSection, "File" + std::to_string(i));
        if (!value || value->empty() || value->size() > kLongestPath ||
            value->find_first_of("\r\n") != std::string::npos)
            continue;
        if (std::find(files_.begin(), files_.end(), *value) == files_.end())
            files_.push_back(*value);
    }
}

bool recentFileList::save(platform::Registry& profile) const {
    bool ok = true;
    for (size_t i = 1; i <= size_; ++i) {
        const std::string name = "File" + std::to_string(i);
        ok = (i <= files_.size() ? profile.writeString(kRecentSection, name, files_[i - 1])
                                 : (profile.removeValue(kRecentSection, name), true)) &&
             ok;
    }
    return ok;
}

CBackStagePageHelp::CBackStagePageHelp() {
    openHelp = [](int id) { return CHelpManager().openDocument(id); };
    checkForUpdates = [] {
        useCaptureVendorKey();
        return vendorsettings::startUpdateAgent();
    };
}

const dialogTemplate& CBackStagePageHelp::getTemplate() const {
    return helpPageTemplate;
}

int CBackStagePageHelp::onInitDialog() {
    setItemText(helppage::version, programVersionLine());
    setItemText(helppage::notice, kProgramNotice);
    return 0;
}

int CBackStagePageHelp::onButton(int id) {
    switch (id) {
    case helppage::help:
    case helppage::tutorial:
        if (openHelp)
            (void)openHelp(id);
        return 0;
    case helppage::updates:
        if (!checkForUpdates || !checkForUpdates()) {
            platform::MessageBoxRequest box;
            box.text = "Can't start Update Agent";
            box.caption = "NimbCapture";
            box.icon = platform::MbIcon::Error;
            (void)platform::messageBox(box);
        }
        return 0;
    default:
        return 1;
    }
}

} // namespace capture

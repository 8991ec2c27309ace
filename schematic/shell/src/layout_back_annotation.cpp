#include "capture/shell/layout_back_annotation.h"

#include "capture/cfg_keys.h"
#include "capture/companion/ipc_sched.h"
#include "capture/shell/sched_doc.h"

#include "companion/link.h"

#include <filesystem>
#include <strings.h>

namespace capture {

namespace {

bool& pending() {
    static bool requested = false;
    return requested;
}

} // namespace

std::string backwardEcoFileOf(const std::string& schematicPath) {
    return std::filesystem::path(schematicPath).replace_extension(".bco").string();
}

void endLayoutBackAnnotation() {
    pending() = false;
}

int requestLayoutBackAnnotation(const CVschedDoc& document, ::companion::companionServer* ownLink) {
    if (pending() || !ownLink || strcasecmp(cfg::LAYOUTFORMAT.c_str(), "WENDARO") != 0)
        return 1;
    const std::string& path = document.pathName();
    // Nothing to read: no request (a request whose file is missing would be refused by the
    // dispatcher and leave the next schematic's request waiting for ever).
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(backwardEcoFileOf(path), ec))
        return 1;
    ipcSched& control = ipcSched::instance();
    control.setOwnLink(ownLink);
    const int asked = control.requestBackAnnotation(path, "WENDARO", backwardEcoFileOf(path));
    control.setOwnLink(nullptr);
    if (asked != 0)
        return 1;
    pending() = true;
    return 0;
}

} // namespace capture

/*
 * Maps help command ids to PDF names and opens them through the shell host from the Help folder
 * under the program folder.
 */
#include "pcb/shell/help_manager.h"

#include "pcb/shell/shell_host.h"
#include "pcb/shell/vendor_settings.h"

namespace pcb {

namespace {
constexpr const char* UsersGuide = "NimbPCB Users Guide.pdf";
}

void CHelpManager::initDocuments() {
    documents_.clear();
    documents_[2708] = UsersGuide;
    documents_[2711] = "NimbPCB Design Getting Started Tutorial.pdf";
}

std::filesystem::path CHelpManager::documentPath(unsigned commandId) const {
    const auto it = documents_.find(commandId);
    // An id without an entry gets the Users Guide, as does any id before initDocuments has filled
    // the map.
    return helpDocumentFolder() / (it == documents_.end() ? std::string(UsersGuide) : it->second);
}

bool CHelpManager::openDocument(unsigned commandId, ShellHost& host) const {
    return host.openDocument(documentPath(commandId));
}

std::filesystem::path helpDocumentFolder() {
    return std::filesystem::path(programFolder()) / "Help";
}

} // namespace pcb

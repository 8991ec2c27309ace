// What forward annotation hands on to the rest of the suite after Continue.
#include "capture/sheet_dialogs/forward_annotate.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/board_wizard_exports.h"
#include "capture/shell/core_startup.h"

#include "platform/registry.h"

namespace capture {

// Both functions here that deal with the board wizard go through the one object boardServices()
// returns; the caller gets its result code as it is.
int footprintAssignment(const std::string& binaryNetlist) {
    return boardwizard::boardServices().assignFootprints(binaryNetlist);
}

// The folder is not an argument of the launch: it travels in the shared services object, so it
// must be set first. An empty folder leaves the earlier value standing.
int startBoardWizard(const std::string& programFolder, const std::string& binaryNetlist) {
    boardwizard::BoardCreationServices& services = boardwizard::boardServices();
    if (!programFolder.empty())
        services.programFolder = programFolder;
    return LaunchBoardWizard(0, nullptr, 0, binaryNetlist.c_str());
}

// A missing value comes back as an empty string, so callers cannot tell it from one stored empty.
std::string ecoEditorRegistryText() {
    const platform::Registry profile("NimbCapture", programVersionString);
    return profile.readString("", "EcoEditor").value_or(std::string());
}

} // namespace capture

/*
 * Forwards the three C exports to the boardwizard library, with LaunchBoardWizard first preparing
 * the message catalogue and the wizard's windows and then passing in the shared host and services.
 */
#include "boardwizard/board_wizard_exports.h"

#include "boardwizard/board_creation.h"
#include "boardwizard/technology.h"
#include "boardwizard/wizard.h"
#include "boardwizard/wizard_host.h"
#include "boardwizard/wx/wizard_windows.h"

#include "boarddb/file_names.h"
#include "boarddb/lang.h"

#include <cstring>
#include <string>

namespace {

// BoardDb's messages come from the layout message catalogue, opened once per process.
void openCatalogue() {
    // The static runs its initializer once, so a failed opening is not tried again in this
    // process.
    static const bool opened = [] {
        char path[1024] = {};
        return SwFindFile("layout.ctl", path) == 1 && LangInit(path) == 1;
    }();
    (void)opened;
}

// Copies the whole text or none of it: size includes the terminator, so nine characters need a
// size of ten, and a smaller buffer gets an empty text.
void copyChecked(const std::string& text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return;
    if (text.size() + 1 > size_t(size)) {
        buffer[0] = '\0';
        return;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

} // namespace

int LaunchBoardWizard(int calledFromLayoutEditor, char* outPath, int outSize, const char* netlistPath) {
    openCatalogue();
    boardwizard::wxui::UseWizardWindowsWhenAvailable();
    return boardwizard::launchBoardWizard(calledFromLayoutEditor, outPath, outSize, netlistPath,
                                          boardwizard::wizardHost(), boardwizard::boardServices());
}

void GetPCBTemplatePath(int kind, char* buffer, int size) {
    copyChecked(boardwizard::TemplatePath(kind), buffer, size);
}

int CheckTechnologies(void) {
    return boardwizard::checkTechnologies();
}

#include "boardwizard/wizard_host.h"

#include "boardwizard/previews.h"
#include "boardwizard/wizard.h"

#include "stackup/stackup_exports.h"

namespace boardwizard {

void WizardHost::runStackupEditor() {
    launchLayerStackEditor(nullptr, 1, nullptr);
}

bool ScriptedWizardHost::runWizard(CBoardWizardDlg& wizard) {
    wizard.OnInitDialog();
    if (wizardScripts.empty()) {
        wizard.OnCancel();
        return false;
    }
    auto script = std::move(wizardScripts.front());
    wizardScripts.pop_front();
    if (!script(wizard))
        wizard.OnCancel();
    return wizard.ended().value_or(false);
}

namespace {

std::string next(std::deque<std::string>& queue) {
    if (queue.empty())
        return {};
    std::string s = std::move(queue.front());
    queue.pop_front();
    return s;
}

} // namespace

std::string ScriptedWizardHost::chooseOpenFile(const std::string&, const std::string&) {
    return next(openFiles);
}

std::string ScriptedWizardHost::chooseSaveFile(const std::string&, const std::string&) {
    return next(saveFiles);
}

void ScriptedWizardHost::themedMessage(const std::string& title, const std::string& message) {
    messages.push_back(title + "\n" + message);
}

void ScriptedWizardHost::runTechnologySheet(CTechSpecsDlg& dialog) {
    technologySheets.push_back(dialog.title);
}

void ScriptedWizardHost::runStackupEditor() {
    ++stackupRuns;
    if (stackupEditor)
        stackupEditor();
}

namespace {

WizardHost*& installedHost() {
    static WizardHost* h = nullptr;
    return h;
}

} // namespace

WizardHost& wizardHost() {
    static ScriptedWizardHost headless;
    WizardHost* h = installedHost();
    return h ? *h : headless;
}

void setWizardHost(WizardHost* host) {
    installedHost() = host;
}

} // namespace boardwizard

#pragma once
// What the new-board wizard asks of the window system: running its dialog, the file choosers,
// the themed message box, the technology data sheets, the stackup editor and redraws. Message
// boxes go through platform::messageBox. ScriptedWizardHost answers without a window.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace boardwizard {

class CBoardWizardDlg;
class CTechSpecsDlg;

class WizardHost {
public:
    virtual ~WizardHost() = default;
    // Runs the wizard modally: it initialises (OnInitDialog) and ends through OnFinish (true)
    // or Cancel (false).
    virtual bool runWizard(CBoardWizardDlg& wizard) = 0;
    // The open and save choosers; empty when cancelled.
    virtual std::string chooseOpenFile(const std::string& filter, const std::string& initial) = 0;
    virtual std::string chooseSaveFile(const std::string& filter, const std::string& initial) = 0;
    // The wizard's own message box: a title above a message, and Close.
    virtual void themedMessage(const std::string& title, const std::string& message) = 0;
    virtual void runTechnologySheet(CTechSpecsDlg& dialog) = 0;
    // The stackup editor on the active design (LayerStackEditor's dialog).
    virtual void runStackupEditor();
    // The pages' contents changed: the windows show them again.
    virtual void redraw() {}
};

class ScriptedWizardHost : public WizardHost {
public:
    std::deque<std::function<bool(CBoardWizardDlg&)>> wizardScripts;
    std::deque<std::string> openFiles, saveFiles;
    std::vector<std::string> messages;       // themed messages: title, a line feed, message
    std::vector<std::string> technologySheets; // titles of the technology sheets shown
    std::function<void()> stackupEditor;     // what the stackup editor does (nothing by default)
    int stackupRuns = 0;

    bool runWizard(CBoardWizardDlg& wizard) override;
    std::string chooseOpenFile(const std::string& filter, const std::string& initial) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& initial) override;
    void themedMessage(const std::string& title, const std::string& message) override;
    void runTechnologySheet(CTechSpecsDlg& dialog) override;
    void runStackupEditor() override;
};

// The host the export uses: the window host when the calling program runs the toolkit, else a
// scripted host without scripts (the wizard is cancelled). A caller may install its own.
WizardHost& wizardHost();
void setWizardHost(WizardHost* host);

} // namespace boardwizard

#pragma once
// What the stackup editor asks of the window system: showing its dialog and the small dialogs,
// the save-file chooser, a redraw of the cross-section, and help. Message boxes go through
// platform::messageBox. ScriptedStackupHost answers without a window: each dialog runs the next
// script queued for its kind, and a dialog without a script is cancelled.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace stackup {

class CLayerStackEditor;
class CPropSetup;
class SolderPop;
class CFoilProp;
class CAdvOption;
class CStkCompDltMsg;

// Answers of the deletion question.
enum class DeletionAnswer { Yes, No, Cancel };

class StackupEditorHost {
public:
    virtual ~StackupEditorHost() = default;
    // Runs the editor's dialog modally: it opens the design (OnInitDialog), takes the user's
    // commands and ends through OnOK (true) or Cancel (false).
    virtual bool runEditor(CLayerStackEditor& editor) = 0;
    // Each small dialog: true when it closed with OK (its OnOK having accepted).
    virtual bool runProperties(CPropSetup& dialog) = 0;
    virtual bool runSolderProperties(SolderPop& dialog) = 0;
    virtual bool runPlating(CFoilProp& dialog) = 0;
    virtual bool runAdvanced(CAdvOption& dialog) = 0;
    virtual DeletionAnswer runDeletionMessage(CStkCompDltMsg& dialog) = 0;
    // The save-file chooser of "Save As"; empty when cancelled.
    virtual std::string chooseSaveFile(const std::string& filter, const std::string& defaultExtension) = 0;
    // The cross-section changed: the view draws it again (and takes its new scroll size).
    virtual void redraw() {}
    // A help topic was asked for.
    virtual void showHelp(int topic) { (void)topic; }
};

class ScriptedStackupHost : public StackupEditorHost {
public:
    template <class T> using Script = std::function<bool(T&)>;
    std::deque<Script<CLayerStackEditor>> editorScripts;
    std::deque<Script<CPropSetup>> propertyScripts;
    std::deque<Script<SolderPop>> solderScripts;
    std::deque<Script<CFoilProp>> platingScripts;
    std::deque<Script<CAdvOption>> advancedScripts;
    std::deque<DeletionAnswer> deletionAnswers;
    std::deque<std::string> saveFiles;
    std::vector<std::string> shown; // titles of the dialogs run, in order
    std::vector<int> helpTopics;
    int redraws = 0;

    bool runEditor(CLayerStackEditor& editor) override;
    bool runProperties(CPropSetup& d) override { return run(propertyScripts, d, "Properties"); }
    bool runSolderProperties(SolderPop& d) override { return run(solderScripts, d, "Properties"); }
    bool runPlating(CFoilProp& d) override { return run(platingScripts, d, "Plating Properties"); }
    bool runAdvanced(CAdvOption& d) override { return run(advancedScripts, d, "Advanced Options"); }
    DeletionAnswer runDeletionMessage(CStkCompDltMsg& d) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& defaultExtension) override;
    void redraw() override { ++redraws; }
    void showHelp(int topic) override { helpTopics.push_back(topic); }

private:
    template <class T> bool run(std::deque<Script<T>>& scripts, T& dialog, const char* title);
};

// The host that the exports use: the window host when the calling program runs the toolkit (the
// window back end installs it), else a scripted host with no scripts, which cancels every
// dialog. A caller (a test, a batch program) may install its own; null puts the default back.
StackupEditorHost& stackupHost();
void setStackupHost(StackupEditorHost* host);

} // namespace stackup

/*
 * Plays the user's part in the stackup dialogs from queues of scripts and answers. Each run notes
 * the dialog's title in shown and takes one entry from the front of its queue; an empty queue acts
 * as a cancel. A process-wide pointer selects the host in use, with a scripted host as the
 * fallback.
 */
#include "stackup/stackup_host.h"

#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"

namespace stackup {

template <class T>
bool ScriptedStackupHost::run(std::deque<Script<T>>& scripts, T& dialog, const char* title) {
    shown.emplace_back(title);
    dialog.OnInitDialog();
    if (scripts.empty())
        return false;
    // Taken off the queue before it runs, so a script that opens another dialog of this type gets
    // the next entry.
    Script<T> script = std::move(scripts.front());
    scripts.pop_front();
    return script(dialog) && dialog.OnOK();
}

bool ScriptedStackupHost::runEditor(CLayerStackEditor& editor) {
    shown.emplace_back(CLayerStackEditor::caption);
    editor.OnInitDialog();
    if (editorScripts.empty())
        return false;
    Script<CLayerStackEditor> script = std::move(editorScripts.front());
    editorScripts.pop_front();
    // A script may press OK itself; ended() then has a value and OK is not pressed again.
    if (script(editor) && !editor.ended())
        editor.OnOK();
    return editor.ended().value_or(false);
}

DeletionAnswer ScriptedStackupHost::runDeletionMessage(CStkCompDltMsg& dialog) {
    shown.emplace_back(CStkCompDltMsg::caption);
    if (deletionAnswers.empty())
        return DeletionAnswer::Cancel;
    const DeletionAnswer a = deletionAnswers.front();
    deletionAnswers.pop_front();
    if (a == DeletionAnswer::No)
        dialog.OnNo();
    return a;
}

std::string ScriptedStackupHost::chooseSaveFile(const std::string&, const std::string&) {
    shown.emplace_back("Save As");
    if (saveFiles.empty())
        return {};
    std::string f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

namespace {

StackupEditorHost*& installedHost() {
    static StackupEditorHost* host = nullptr;
    return host;
}

} // namespace

StackupEditorHost& stackupHost() {
    static ScriptedStackupHost unattended;
    StackupEditorHost* h = installedHost();
    return h ? *h : unattended;
}

// The pointer is stored without ownership, so the host must outlive its use. Null brings back the
// fallback.
void setStackupHost(StackupEditorHost* host) {
    installedHost() = host;
}

} // namespace stackup

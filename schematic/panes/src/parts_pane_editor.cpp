// The Parts pane's commands while a part editor is the active view: libraries and parts made,
// saved, copied and deleted through the editor, then the pane reloaded on what it did.
#include "capture/panes/parts_pane.h"

#include "parts_pane_internal.h"

#include "capture/generic_lib.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/string_table.h"
#include "capture/symlib.h"

#include <filesystem>
#include <strings.h>

namespace capture {

bool editorHasLibrary(const symEditor* editor) {
    return editor && editor->state.library != nullptr;
}

int partsPaneModel::reloadOnEditor(bool rebuild) {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 0;
    const std::string path = editor->state.libraryPath();
    pendingLibrary_ = path.empty() ? std::string() : std::filesystem::path(path).filename().string();
    pendingPart_ = editor->state.symbolName();
    editor->commands.host().redraw();
    return reload(rebuild, false);
}

int partsPaneModel::newLibrary() {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 1;
    const std::string remembered = selectedLibraryName();
    selectedPart_ = -1;
    dropPreview();
    if (const int answer = editor->commands.newSymbolLibrary(editor->state, true))
        return answer;
    // The new library has no file yet: the pane goes back to the library it showed.
    pendingLibrary_ = remembered.empty() ? pending::firstLibrary : remembered;
    pendingPart_ = pending::firstSymbol;
    editor->commands.host().redraw();
    return reload(false, false);
}

int partsPaneModel::saveLibrary(bool as) {
    symEditor* editor = host_->partEditor();
    if (!editorHasLibrary(editor))
        return 1;
    const int answer = as ? editor->commands.saveSymbolLibraryAs(editor->state, true, std::string())
                          : editor->commands.saveLibraries(editor->state);
    reloadOnEditor(true);
    return answer;
}

int partsPaneModel::newPart() {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 1;
    selectedPart_ = -1;
    dropPreview();
    host_->changed();
    const int answer = editor->commands.newSymbol(editor->state);
    editor->commands.updateTitle(editor->state);
    editor->commands.host().redraw();
    return answer;
}

int partsPaneModel::savePart() {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 1;
    if (const int err = editor->commands.saveLibraries(editor->state))
        return err;
    return reloadOnEditor(true);
}

int partsPaneModel::savePartAs() {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 1;
    const int answer = editor->commands.saveSymbolLibraryAs(editor->state, true, std::string());
    editor->commands.host().redraw();
    return answer;
}

int partsPaneModel::copyPart() {
    symEditor* editor = host_->partEditor();
    if (!previewLibrary_ || !editorHasLibrary(editor) || !editor->state.hasSymbol())
        return 1;
    symCommands& commands = editor->commands;
    if (commands.askSaveSymbol(editor->state, false) || commands.askSaveLibrary(editor->state, false))
        return 1;
    if (const int err = commands.saveLibraries(editor->state))
        return err;
    const std::string source = editor->state.symbolName();
    const std::string proposed = uniqueCopyName(previewName_, previewLibrary_.get());
    const genericLib& own = *editor->state.library;
    const copyPartHooks& hooks = copyPartDialog();
    copyPartChoice choice;
    if (hooks.ask) {
        if (!hooks.ask(own.getFileName(), proposed, choice) || choice.name.empty() || choice.libraryPath.empty() ||
            source.empty())
            return 1;
    } else {
        const std::optional<std::string> name = commands.host().askText("Copy Part", "New part name:", proposed);
        if (!name || name->empty() || source.empty())
            return 1;
        choice = {*name, own.getFileName(), own.getPath().fullPath()};
    }
    if (own.getPath().compareTo(choice.libraryPath) == 0) {
        // Into the editor's library: the copy becomes the edited part, and the library stays
        // unsaved like any other edit of it.
        if (commands.copySymbol(editor->state, source, choice.name) || commands.storeEditedSymbol(editor->state))
            return 1;
        pendingLibrary_ = own.getFileName();
        pendingPart_ = choice.name;
        return reload(false, false);
    }
    if (!hooks.copyInto)
        return 1;
    // Into another library, written at once; the library list takes up the written file.
    const int copied = hooks.copyInto(own.getPath().fullPath(), source, choice.libraryPath, choice.name);
    pendingLibrary_ = choice.libraryFile;
    pendingPart_ = choice.name;
    reload(true, false);
    return copied == 0 ? 0 : 1;
}

int partsPaneModel::deletePart() {
    symEditor* editor = host_->partEditor();
    if (!previewLibrary_ || !editorHasLibrary(editor))
        return 1;
    registerPaneStrings();
    const std::string name = previewName_;
    std::string question = resText(partsmsg::confirmDelete);
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, name);
    if (paneBox(question, platform::MbButtons::OkCancel, platform::MbIcon::Question) != platform::MbResult::Ok)
        return 1;
    // The part shown after it: the next one, or the one before the last.
    std::string neighbour;
    if (selectedPart_ >= 0 && selectedPart_ + 1 < partRows_)
        neighbour = partText(selectedPart_ + 1);
    else if (selectedPart_ > 0)
        neighbour = partText(selectedPart_ - 1);
    neighbour = neighbour.substr(0, neighbour.find(' '));
    symlib& library = *editor->state.library;
    if (!library.index().find(name.c_str()))
        return 1;
    for (const nameRow& row : library.buildNameTable(true, false))
        if (row.baseName && strcasecmp(row.baseName->c_str(), name.c_str()) == 0 &&
            strcasecmp(row.name.c_str(), name.c_str()) != 0) {
            paneBox(resText(partsmsg::derivedPart), platform::MbButtons::Ok, platform::MbIcon::Error);
            return reload(false, false);
        }
    if (const int answer = editor->commands.removeSymbol(editor->state, name))
        return answer;
    dropPreview();
    // The editor goes on with a new empty part.
    editor->state.startEmptySymbol();
    editor->commands.updateTitle(editor->state);
    editor->commands.host().redraw();
    if (!neighbour.empty()) {
        pendingLibrary_.clear();
        pendingPart_ = neighbour;
    }
    return reload(false, false);
}

} // namespace capture

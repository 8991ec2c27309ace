// The Parts pane's commands while a part editor is the active view: libraries and parts made,
// saved, copied and deleted through the editor, then the pane reloaded on what it did.
#include "capture/panes/parts_pane.h"

#include "parts_pane_internal.h"

#include "capture/generic_lib.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/paths.h"

#include <filesystem>
#include <strings.h>

namespace capture {

bool editorHasLibrary(const symEditor* editor) {
    return editor && editor->state.library != nullptr;
}

namespace {

// Whether two stored or native paths name one file (a library not yet written names none).
bool sameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    const std::filesystem::path x = std::filesystem::weakly_canonical(platform::toNativePath(a), ec);
    const std::filesystem::path y = std::filesystem::weakly_canonical(platform::toNativePath(b), ec);
    return x == y;
}

} // namespace

int partsPaneModel::reloadForPartEditor() {
    symEditor* editor = host_->partEditor();
    if (!editor)
        return 0;
    // A library of the list made pending (a part copied or a library added there) is opened in
    // the editor, which then shows the pending part there; the editor may keep its own.
    const std::string wantedLibrary = pendingLibrary_;
    pendingLibrary_.clear();
    if (!wantedLibrary.empty() && wantedLibrary != pending::editorLibrary && wantedLibrary != pending::firstLibrary)
        for (size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].searchIndex >= 0 && !rows_[r].missing &&
                strcasecmp(rows_[r].text.c_str(), libraryStem(wantedLibrary).c_str()) == 0 &&
                !sameFile(rows_[r].detail, editor->state.libraryPath())) {
                if (openInPartEditor(*editor, static_cast<int32_t>(r), true))
                    return 0;
                break;
            }
    dropPreview();
    search_.listLibraryParts(editor->state.library.get());
    staleEnds_ = postedEnds_->load() - handledEnds_;
    selectedPart_ = -1;
    partRows_ = search_.matchCount();
    progress_ = 0;
    // The row of the library the editor has open, when the list shows it: the same file, not
    // a library of the same name elsewhere. Another library leaves every row unselected.
    selectedLibrary_ = -1;
    const std::string path = editor->state.libraryPath();
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].searchIndex >= 0 && !rows_[r].missing && sameFile(rows_[r].detail, path)) {
            selectedLibrary_ = static_cast<int32_t>(r);
            break;
        }
    const std::string wanted = pendingPart_;
    pendingPart_.clear();
    bool shown = false;
    if (!wanted.empty() && wanted != pending::editorSymbol && wanted != pending::firstSymbol)
        for (int32_t n = 0; n < partRows_ && !shown; ++n)
            if (strcasecmp(partText(n).c_str(), wanted.c_str()) == 0)
                shown = showPartAt(n);
    if (!shown)
        selectEditedSymbol();
    host_->changed();
    return 0;
}

void partsPaneModel::selectEditedSymbol() {
    symEditor* editor = host_->partEditor();
    const std::string name = editor ? editor->state.symbolName() : std::string();
    if (name.empty())
        return;
    for (int32_t n = 0; n < partRows_; ++n)
        if (strcasecmp(partText(n).c_str(), name.c_str()) == 0) {
            (void)showPartAt(n);
            return;
        }
}

void partsPaneModel::showEditorPreview(const std::string& name) {
    dropPreview();
    symEditor* editor = host_->partEditor();
    symlib* library = editor ? editor->state.library.get() : nullptr;
    symdef* found = nullptr;
    if (!library || !library->index().find(name.c_str()))
        return;
    const int rc = library->findSymbol(name.c_str(), &found);
    if (!found || (rc != 0 && rc != 3225 && rc != 3261))
        return;
    ownedPreview_ = std::make_unique<symdef>(found->name());
    ownedPreview_->assignFrom(*found, library);
    ownedPreview_->setLibrary(nullptr);
    previewDefinition_ = ownedPreview_.get();
    previewName_ = name;
    previewFile_ = library->getFileName();
    previewPath_ = editor->state.libraryPath();
    description_ = ownedPreview_->description;
    fillFootprints();
}

bool partsPaneModel::openInPartEditor(symEditor& editor, int32_t row, bool keepPendingPart) {
    int answer = 1;
    if (row < 0) {
        answer = editor.commands.newSymbolLibrary(editor.state, true);
    } else if (const partsLibraryRow& r = rows_[static_cast<size_t>(row)]; !r.missing) {
        partLibraryEntry entry;
        if (search_.libraryEntry(r.searchIndex, entry))
            answer = editor.commands.openSymbolLibrary(editor.state, platform::toNativePath(entry.fullPath).string());
    }
    editor.commands.host().redraw();
    if (answer != 0) {
        host_->changed(); // the editor kept its library: that row (or none) stays selected
        return false;
    }
    if (!keepPendingPart)
        pendingPart_.clear();
    reload(false, false);
    return true;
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
    selectedPart_ = -1;
    dropPreview();
    if (const int answer = editor->commands.newSymbolLibrary(editor->state, true))
        return answer;
    // The new library has no file yet: the pane lists it (no part yet), no row selected.
    pendingLibrary_ = pending::editorLibrary;
    pendingPart_ = pending::editorSymbol;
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
    if (previewName_.empty() || !editorHasLibrary(editor) || !editor->state.hasSymbol())
        return 1;
    symCommands& commands = editor->commands;
    if (commands.askSaveSymbol(editor->state, false) || commands.askSaveLibrary(editor->state, false))
        return 1;
    if (const int err = commands.saveLibraries(editor->state))
        return err;
    const std::string source = editor->state.symbolName();
    const std::string proposed = uniqueCopyName(previewName_, editor->state.library.get());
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
        // The Copy Part dialog has asked before a part of that name is overridden.
        if (commands.copySymbol(editor->state, source, choice.name, hooks.ask != nullptr) ||
            commands.storeEditedSymbol(editor->state))
            return 1;
        pendingLibrary_ = own.getFileName();
        pendingPart_ = choice.name;
        return reload(false, false);
    }
    if (!hooks.copyInto)
        return 1;
    // Into another library, written at once; the library list takes up the written file, and
    // the editor goes there and edits the copy (its own library was saved above), as the pane
    // lists the library the editor has open.
    const std::string target = platform::toNativePath(choice.libraryPath).string();
    const int copied = hooks.copyInto(*editor->state.library, source, choice.libraryPath, choice.name);
    if (copied == 0 && commands.openSymbolLibrary(editor->state, target) == 0) {
        (void)commands.editSymbol(editor->state, choice.name);
        pendingLibrary_ = pending::editorLibrary;
        pendingPart_ = pending::editorSymbol;
    } else {
        pendingLibrary_ = choice.libraryFile;
        pendingPart_ = choice.name;
    }
    reload(true, false);
    return copied == 0 ? 0 : 1;
}

int partsPaneModel::deletePart() {
    symEditor* editor = host_->partEditor();
    if (previewName_.empty() || !editorHasLibrary(editor))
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

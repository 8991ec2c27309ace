/*
 * Connects the symbol editor's menu commands to the part dialogs. A command checks that the editor
 * has what it needs, runs its dialog, and then changes the editor state, mostly by building a
 * complete symdef and handing it over with setSymbol(). Most return 0 when the work was done and 1
 * when they stopped early. installPartDialogCommands() has to run before the commands can reach
 * these functions, and it also hooks in the offer to configure a library after a save.
 */
#include "capture/part_dialogs/part_dialog_commands.h"

#include "capture/app_options/library_entries.h"
#include "capture/error_reporter.h"
#include "capture/index_list.h"
#include "capture/lib_messages.h"
#include "capture/liblist.h"
#include "capture/panes/part_choosers.h"
#include "capture/part_dialogs/copy_remove_dialogs.h"
#include "capture/part_dialogs/exchange_dialogs.h"
#include "capture/part_dialogs/part_definition_dialog.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/sheet_dialogs/place_part.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zfile.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <memory>
#include <strings.h>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Three answers are needed by importSymbol(): Yes goes on, No returns to the dialog and Cancel
// gives up. The batch answer is Cancel, so nothing is replaced without a user.
platform::MbResult ask(int textId, int captionId) {
    platform::MessageBoxRequest box;
    box.text = resText(textId);
    box.caption = resText(captionId);
    box.buttons = platform::MbButtons::YesNoCancel;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::Cancel;
    return platform::messageBox(box);
}

void refresh(symEditor& editor) {
    editor.commands.updateTitle(editor.state);
    editor.commands.host().redraw();
}

} // namespace

// The dialog works on a request made from the state, so the symbol itself is untouched until
// applyDefinition() runs after OK.
int editDefinition(symEditor& editor) {
    symState& state = editor.state;
    if (!state.symbol)
        return 1;
    partDefinitionRequest request = editor.commands.definitionRequest(state);
    mgrDesc dialog(request);
    if (dialog.run() != dlgid::ok)
        return 1;
    editor.commands.applyDefinition(state, request);
    return 0;
}

int copySymbolWithDialog(symEditor& editor) {
    symState& state = editor.state;
    // A nonzero answer from askSaveSymbol() ends the command before the edited symbol is replaced.
    if (!state.library || editor.commands.askSaveSymbol(state, false))
        return 1;
    // "Select Lib" runs the dialog again over another library, held here until the copy is made.
    std::unique_ptr<symlib> other;
    for (;;) {
        // The dialog is built anew on each turn because the library it shows can change; other is
        // null until a second library has been loaded.
        mgrCpSym dialog(state.library.get(), other.get(), nullptr);
        const int answer = dialog.run();
        if (answer == cpsymid::selectLibrary) {
            const std::string path = editor.commands.host().chooseOpenFile(
                resText(symmsg::openTitle), resText(symmsg::libraryFilter), state.libraryPath());
            // Leaving the file chooser without a path returns to the dialog with the library that
            // was chosen before, if there was one.
            if (path.empty())
                continue;
            // Loaded into an object of its own, which replaces other only on success. A file that
            // fails to load leaves the former choice in use.
            auto chosen = std::make_unique<symlib>();
            zpath file;
            file.constructFromString(path);
            takeLibraryReports();
            if (const int err = chosen->load(file))
                errorReporter::showError(err, 0, (" " + path).c_str());
            else
                other = std::move(chosen);
            continue;
        }
        // Leaving the dialog empties the editor; the former symbol already had its chance to be
        // saved at the top.
        if (answer != dlgid::ok) {
            state.startEmptySymbol();
            refresh(editor);
            return 1;
        }
        // Within the same library the editor's own copy command does the work, and its result is
        // passed on unchanged.
        if (!other)
            return editor.commands.copySymbol(state, dialog.existingPart, dialog.newName);
        // From another library the copy stands alone: a base there need not be here.
        symdef* found = nullptr;
        takeLibraryReports();
        other->findSymbol(dialog.existingPart.c_str(), &found);
        auto copy = std::make_unique<symdef>(dialog.newName.c_str());
        if (found)
            copy->assignFlattened(*found);
        else
            errorReporter::showError(partdlgmsg::partNotFound, 0, (" " + dialog.existingPart).c_str());
        copy->state = defState::fresh;
        state.setSymbol(std::move(copy));
        // setSymbol() has taken over the pointer, so copy is null by now and the symbol has to be
        // reached through the state.
        state.symbol->markModified();
        refresh(editor);
        return 0;
    }
}

// Removes parts through the dialog. The selection is cleared beforehand because its items may
// belong to the symbol that is about to go.
int removeSymbols(symEditor& editor) {
    symState& state = editor.state;
    if (!state.library)
        return 1;
    state.selection.clear();
    // getName() can give null, and a std::string must not be built from null, so an empty text is
    // passed instead.
    const char* base = state.symbol ? state.symbol->getName() : nullptr;
    mgrDel dialog(state.library.get(), state.symbolName(), base ? base : "");
    dialog.run();
    // The answer of run() is not looked at; editedRemoved alone tells whether the symbol in the
    // editor was among those removed.
    if (dialog.editedRemoved)
        state.startEmptySymbol();
    state.mode = symMode::select;
    refresh(editor);
    return 0;
}

int exportSymbols(symEditor& editor) {
    if (!editor.state.library)
        return 1;
    mgrExpt dialog(editor.state.library.get());
    const std::string path = editor.state.libraryPath();
    // A library without a path has no folder to suggest, so the dialog keeps its own starting
    // folder.
    if (!path.empty())
        dialog.folder = fs::path(path).parent_path();
    dialog.run();
    return 0;
}

// Imports one part file into the editor. Each turn of the loop shows the dialog again, so a
// refused name, a No or an unreadable path lets the user choose again. The library is not written
// here: the part becomes the edited symbol, marked as modified.
int importSymbol(symEditor& editor, const fs::path& given) {
    symState& state = editor.state;
    if (!state.library)
        return 1;
    std::error_code ec;
    fs::path folder = given;
    // Without a given folder the library's own folder is used, or the current directory for a
    // library that has no path. The error_code form of current_path() returns an empty path on
    // failure where the other would throw.
    if (folder.empty())
        folder =
            state.libraryPath().empty() ? fs::current_path(ec) : fs::path(state.libraryPath()).parent_path();
    for (;;) {
        mgrImpt dialog(state.library.get(), ".sym", folder);
        if (dialog.run() != dlgid::ok) {
            state.nextPinName = "pin0";
            state.nextPinNumber = "0";
            return 1;
        }
        const std::string name = dialog.partName;
        // OK without a part name ends the command quietly with 0 and nothing imported.
        if (name.empty())
            return 0;
        if (const int refused = checkLibraryName(name.c_str())) {
            errorReporter::showError(refused, 0, (" " + name).c_str());
            continue;
        }
        // An existing name needs consent; a name that hasAlias() reports gets the question about
        // base parts in place of the plain duplicate one.
        if (state.library->index().find(name.c_str())) {
            const bool base = state.library->hasAlias(name.c_str()) != 0;
            const auto answer = base ? ask(partdlgmsg::akoBaseImport, partdlgmsg::akoBaseCaption)
                                     : ask(symmsg::duplicateName, symmsg::duplicateNameCaption);
            if (answer == platform::MbResult::No)
                continue;
            if (answer != platform::MbResult::Yes)
                return 0;
        }
        // Asked only once the name is settled. A nonzero answer returns to the dialog and leaves
        // the edited symbol in place.
        if (editor.commands.askSaveSymbol(state, false))
            continue;
        // The file is read whole into a symbol of its own first: a damaged file changes nothing.
        int error = 0;
        zfile in(dialog.chosenPath.string(), "r", &error);
        if (error != 0) {
            errorReporter::showError(symmsg::libraryInitError, 0, (" " + dialog.chosenPath.string()).c_str());
            continue;
        }
        auto imported = std::make_unique<symdef>(name.c_str());
        // Earlier reports are taken and dropped, so that the detail gathered after a failed read
        // speaks of this file.
        takeLibraryReports();
        const int read = imported->readDefinition(state.library.get(), &in, nullptr);
        // A missing base is let through, so a derived part can be imported into a library that
        // lacks its base. Other errors are shown with the reports, one to a line, and end the
        // command.
        if (read != 0 && read != libmsg::baseNotFound) {
            std::string detail;
            for (const logRecord& r : takeLibraryReports())
                detail += "\n" + r.text;
            errorReporter::showError(read, 0, (" " + dialog.chosenPath.string() + detail).c_str());
            return 1;
        }
        // The file's header names the part it was exported as: the chosen name wins.
        imported->entry()->setName(name.c_str(), nullptr);
        // Cuts the tie to the library that readDefinition() was given before the editor takes the
        // symbol over.
        imported->setLibrary(nullptr);
        state.setSymbol(std::move(imported));
        state.symbol->markModified();
        refresh(editor);
        return 0;
    }
}

int exportDxfWithDialog(symEditor& editor) {
    symState& state = editor.state;
    if (!state.symbol)
        return 1;
    registerPartDialogStrings();
    editor.commands.host().setPrompt(resText(partdlgmsg::exporting));
    dxfExportOptions options;
    // An unnamed new part can be exported too.
    const std::string current = state.unnamed ? resText(symmsg::newTitle) : state.symbolName();
    mgrSymExport dialog(state.library.get(), current, &options);
    // copySelection() is asked for only after OK; otherwise the list is empty.
    const std::vector<std::string> names =
        dialog.run() == dlgid::ok ? dialog.copySelection() : std::vector<std::string>{};
    if (names.empty() && !dialog.currentOnly) {
        editor.commands.host().setPrompt(resText(partdlgmsg::exportDone));
        return 1;
    }
    symCommands::reportSections sections;
    sections.image = options.partImage != 0;
    sections.data = options.partData != 0;
    sections.properties = options.properties != 0;
    sections.pins = options.pinTable != 0;
    // An empty list stands for the current part alone, which is why names is left out when
    // currentOnly is set.
    return editor.commands.exportDxfParts(state, "", dialog.currentOnly ? std::vector<std::string>{} : names,
                                          sections);
}

// Copies the drawing of another part into the edited symbol and leaves the copied items selected.
int getSymbolGraphics(symEditor& editor) {
    symState& state = editor.state;
    if (!state.editable())
        return 1;
    state.selection.clear();
    const importedPart chosen = chooseImportedPart();
    if (!chosen.definition)
        return 1;
    const std::string from =
        chosen.library ? chosen.library->getPath().existingNativePath().string() : std::string();
    std::error_code ec;
    // fs::equivalent() compares the files themselves, so two spellings of one path count as the
    // same library. On an error it gives false and the copy goes on. Both the file and the part
    // name must match for the refusal.
    if (!from.empty() && !state.libraryPath().empty() && fs::equivalent(from, state.libraryPath(), ec) &&
        strcasecmp(chosen.definition->name(), state.symbolName().c_str()) == 0) {
        errorReporter::showError(symmsg::sameSymbol);
        return 1;
    }
    // The state is remembered after the last refusal and before the first change, so undo gets no
    // entry for a command that did nothing.
    state.remember();
    std::vector<gprim*> copied;
    state.symbol->copyGraphicsFrom(*chosen.definition, &copied);
    for (gprim* g : copied)
        state.selection.addGraphic(g);
    // The last graphic is forgotten, since it referred to the drawing as it was before the copy.
    state.lastGraphic = nullptr;
    state.symbol->markModified();
    state.mode = symMode::select;
    refresh(editor);
    return 0;
}

// Runs after a library has been saved, through the hook set below. Libraries without a path or
// already known to the manager are passed over.
void offerConfiguredLibrary(symState& state) {
    const std::string path = state.libraryPath();
    if (state.configureAsked || path.empty() ||
        symbolLibraryManager().findByPath(platform::toStoredPath(path)))
        return;
    // A library an open schematic names among its own is in use already.
    if (openSchematicListsLibraryHook() && openSchematicListsLibraryHook()(path))
        return;
    // Set before the question, so a No is remembered in this state and later saves do not ask
    // again. The early returns above leave it unset.
    state.configureAsked = true;
    registerPartDialogStrings();
    platform::MessageBoxRequest box;
    box.text = resText(partdlgmsg::configureQuestion);
    box.caption = resText(partdlgmsg::configureCaption);
    box.buttons = platform::MbButtons::YesNo;
    box.icon = platform::MbIcon::Question;
    box.batchAnswer = platform::MbResult::No;
    if (platform::messageBox(box) != platform::MbResult::Yes)
        return;
    configureSymbolLibrary(path);
}

// Adds the library to the stored entries and to the running manager, so it counts at once as well
// as later. The test for a known library is repeated here because the function can be called
// without the offer above.
void configureSymbolLibrary(const std::string& path) {
    if (path.empty() || symbolLibraryManager().findByPath(platform::toStoredPath(path)))
        return;
    const fs::path library(path);
    fs::path packages = library;
    // For /work/ttl.lib the companion is /work/ttl.plb and the stored row is named /work/ttl. An
    // empty .plb file does not count as a package library.
    packages.replace_extension(".plb");
    std::error_code ec;
    const bool withPackages = fs::is_regular_file(packages, ec) && fs::file_size(packages, ec) > 0;
    std::vector<std::string> entries = readLibraryEntries();
    // Taken before the insert, because writeLibraryEntries() is given the number of entries there
    // were before.
    const size_t former = entries.size();
    libraryRow row;
    row.name = (library.parent_path() / library.stem()).string();
    row.packages = withPackages;
    // The new library goes in front of the configured ones.
    entries.insert(entries.begin(), formatLibraryEntry(row));
    writeLibraryEntries(entries, former);
    const std::string folder = library.parent_path().string();
    symbolLibraryManager().insertByName(library.filename().string().c_str(), true, true, folder.c_str());
    // The package library may be known already although the symbol library was not, so it has a
    // test of its own.
    if (withPackages && !packageLibraryManager().findByPath(platform::toStoredPath(packages)))
        packageLibraryManager().insertByName(packages.filename().string().c_str(), true, true,
                                             folder.c_str());
}

// Strings come first, so that their texts exist before a command can ask for them.
void installPartDialogCommands() {
    registerPartDialogStrings();
    librarySavedHook() = offerConfiguredLibrary;
    partDialogRunner(symcmd::definition) = editDefinition;
    partDialogRunner(symcmd::copyPart) = copySymbolWithDialog;
    partDialogRunner(symcmd::removePart) = removeSymbols;
    partDialogRunner(symcmd::exportParts) = exportSymbols;
    // The lambda supplies the default folder: importSymbol() takes a second parameter, and default
    // arguments do not carry over to a function pointer. importPackage() is wrapped in the same
    // way.
    partDialogRunner(symcmd::importPart) = [](symEditor& e) { return importSymbol(e); };
    partDialogRunner(symcmd::exportDxf) = exportDxfWithDialog;
    partDialogRunner(symcmd::getSymbolGraphics) = getSymbolGraphics;
    partDialogRunner(symcmd::copyPackage) = copyPackage;
    partDialogRunner(symcmd::removePackage) = removePackages;
    partDialogRunner(symcmd::exportPackages) = exportPackages;
    partDialogRunner(symcmd::importPackage) = [](symEditor& e) { return importPackage(e); };
    partDialogRunner(symcmd::attributes) = editSymbolAttributes;
    partDialogRunner(symcmd::print) = printWithDialog;
    partDialogRunner(symcmd::pinType) = pinTypeWithDialog;
    changePinRunner() = changePinOfEditor;
    partDialogRunner(symcmd::partWizard) = partWizardForEditor;
}

} // namespace capture

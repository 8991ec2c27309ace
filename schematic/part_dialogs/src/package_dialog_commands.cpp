// The Packaging menu's Copy, Remove, Export and Import of package definitions.
#include "capture/part_dialogs/part_dialog_commands.h"

#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/index_list.h"
#include "capture/lib_messages.h"
#include "capture/part_dialogs/copy_remove_dialogs.h"
#include "capture/part_dialogs/exchange_dialogs.h"
#include "capture/part_dialogs/part_dialog_messages.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/wizards/part_wiz_pins.h"
#include "platform/message_box.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace capture {

namespace fs = std::filesystem;

namespace {

zpath pathFrom(const std::string& text) {
    zpath p;
    p.constructFromString(text);
    return p;
}

// Joins the item's name and the waiting library reports into one message, one report per line: "
// NAME", then a line break and the first report, and so on. Callers empty the reports before a
// load so that older ones do not show up here.
void showReported(int code, const std::string& what) {
    std::string detail;
    for (const logRecord& r : takeLibraryReports())
        detail += "\n" + r.text;
    errorReporter::showError(code, 0, (" " + what + detail).c_str());
}

// A copy of the package under the name stored into the editor's package library in place of
// any package of that name: 0, or the error shown.
int storePackageCopy(pkglib& packages, const pkgdef& source, const std::string& name) {
    auto made = std::make_unique<pkgdef>(name.c_str(), nullptr, nullptr);
    // The copy is made before the old entry is deleted. If it fails, a package already stored
    // under that name is still there, and the source may itself be that package.
    if (const int err = made->copyFrom(source, &packages)) {
        showReported(err, name);
        return err;
    }
    packages.deleteEntry(name.c_str());
    // Ownership moves to the library here, so from now on the package is reached through the
    // returned pointer and no longer through made.
    auto* entered = static_cast<pkgdef*>(packages.adoptDefinition(std::move(made)));
    if (!entered) {
        errorReporter::showError(symmsg::libraryInitError, 0, "");
        return symmsg::libraryInitError;
    }
    entered->markModified();
    if (const int err = entered->store(nullptr, nullptr, nullptr)) {
        showReported(err, name);
        return err;
    }
    // Set after the store has succeeded; the earlier error returns leave the library's flag alone.
    packages.modified = true;
    return 0;
}

// The package text of a file read through a library of its own, under the chosen name: null
// (the error shown) when the file is no package definition.
std::unique_ptr<pkglib> readPackageFile(const fs::path& file, const std::string& name, pkgdef** out) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    // The text must begin with "*package" at its very first character. A file that cannot be
    // opened fails the stream test and gets the same message.
    if (!in || text.rfind("*package", 0) != 0) {
        errorReporter::showError(partdlgmsg::invalidFormat, 0, (" " + file.string()).c_str());
        return nullptr;
    }
    // The header names the package as exported; the chosen name takes its place.
    const size_t nameStart = text.find_first_not_of(' ', 8);
    const size_t nameEnd = text.find_first_of(" \r\n", nameStart);
    text.replace(nameStart, nameEnd - nameStart, name);
    std::mt19937_64 random(std::random_device{}());
    std::error_code ec;
    // The random number keeps two imports running at the same time from writing to the same
    // scratch file.
    const fs::path scratch = fs::temp_directory_path(ec) / ("import-" + std::to_string(random()) + ".plb");
    {
        std::ofstream write(scratch, std::ios::binary);
        // Wraps the package in a minimal library with one index entry. The length in that entry
        // must be taken after the name was replaced: a longer name makes the text longer than the
        // file that was read.
        write << "*version 16.6 0\n@index\nsymloc " << name << " 0 " << text.size() << "\n" << text;
    }
    auto library = std::make_unique<pkglib>();
    // Discards reports from earlier work so that showReported lists those of this load.
    takeLibraryReports();
    int err = library->load(pathFrom(scratch.string()));
    indexlib* entry = err ? nullptr : library->index().find(name.c_str());
    pkgdef* def = nullptr;
    if (entry)
        err = entry->loadPackage(library.get(), &def);
    // The package is in memory now (or not at all); the scratch file goes.
    if (def)
        def->markModified();
    // The file is closed before it is removed. The library object lives on, because the definition
    // handed out was loaded through it.
    library->closeFile();
    fs::remove(scratch, ec);
    // With a definition in hand, codes 1006 and 1041 do not stop the import; other non-zero codes
    // do. A missing definition without any code is reported as an invalid format.
    if (!def || (err && err != 1006 && err != 1041)) {
        showReported(err ? err : partdlgmsg::invalidFormat, file.string());
        return nullptr;
    }
    *out = def;
    return library;
}

// An editor whose library has no path yet falls back to the current folder.
fs::path libraryFolder(const symState& state) {
    std::error_code ec;
    return state.libraryPath().empty() ? fs::current_path(ec) : fs::path(state.libraryPath()).parent_path();
}

} // namespace

// Returns 0 after a stored copy and 1 for everything else, including Cancel. Choosing another
// library comes back through the loop and opens the dialog again with it, which is why that
// library is held outside the loop.
int copyPackage(symEditor& editor) {
    registerPartDialogStrings();
    symState& state = editor.state;
    if (!state.packages)
        return 1;
    std::unique_ptr<pkglib> other;
    for (;;) {
        mgrCpSym dialog(state.packages.get(), other.get(), resText(partdlgmsg::copyPackageTitle),
                        partdlgmsg::newPkgNameLabel, partdlgmsg::existingPkgNameLabel);
        const int answer = dialog.run();
        if (answer == cpsymid::selectLibrary) {
            const std::string path = editor.commands.host().chooseOpenFile(
                resText(symmsg::openTitle), "Package Library Files (*.plb)|*.plb|All Files (*.*)|*.*|",
                libraryFolder(state).string());
            std::error_code ec;
            // file_size must run before the error code is looked at. A cancelled chooser, an
            // unreadable file or an empty one returns to the dialog without a message.
            if (path.empty() || fs::file_size(path, ec) == 0 || ec)
                continue;
            auto chosen = std::make_unique<pkglib>();
            takeLibraryReports();
            // A library that fails to load is reported and dropped; one chosen earlier stays in
            // use.
            if (const int err = chosen->load(pathFrom(path)))
                showReported(err, path);
            else
                other = std::move(chosen);
            continue;
        }
        if (answer != dlgid::ok)
            return 1;
        // The source may come from the other library, but the copy goes into the editor's own
        // package library in either case.
        pkglib& from = other ? *other : *state.packages;
        indexlib* entry = from.index().find(dialog.existingPart.c_str());
        pkgdef* source = nullptr;
        takeLibraryReports();
        if (entry)
            entry->loadPackage(&from, &source);
        if (!source) {
            errorReporter::showError(partdlgmsg::partNotFound, 0, (" " + dialog.existingPart).c_str());
            return 1;
        }
        return storePackageCopy(*state.packages, *source, dialog.newName) ? 1 : 0;
    }
}

int removePackages(symEditor& editor) {
    if (!editor.state.packages)
        return 1;
    // The dialog's answer is not looked at: the title is updated and 0 returned however it was
    // closed.
    mgrDelPkg dialog(editor.state.packages.get(), "");
    dialog.run();
    editor.commands.updateTitle(editor.state);
    return 0;
}

int exportPackages(symEditor& editor) {
    if (!editor.state.packages)
        return 1;
    mgrExptPkg dialog(editor.state.packages.get(), nullptr);
    // Must be set before run, because onInitDialog displays the folder and write() joins relative
    // file names to it.
    dialog.folder = libraryFolder(editor.state);
    dialog.run();
    return 0;
}

// Returns 0 once the package is stored. A refused name or the answer No opens a fresh dialog,
// starting again from the same folder; an unreadable file or a failed store ends the command with
// 1.
int importPackage(symEditor& editor, const fs::path& given) {
    registerPartDialogStrings();
    symState& state = editor.state;
    if (!state.packages)
        return 1;
    const fs::path folder = given.empty() ? libraryFolder(state) : given;
    for (;;) {
        mgrImpt dialog(state.packages.get(), ".pkg", folder, resText(partdlgmsg::importPackageTitle),
                       partdlgmsg::pkgNameLabel);
        if (dialog.run() != dlgid::ok || dialog.partName.empty())
            return 1;
        const std::string name = dialog.partName;
        // The name is checked before the lookup, so the question about replacing is asked for
        // acceptable names only.
        if (const int refused = checkLibraryName(name.c_str())) {
            errorReporter::showError(refused, 0, (" " + name).c_str());
            continue;
        }
        // Yes goes on, and storePackageCopy then replaces the existing package. No returns to the
        // dialog for another name, and any other answer ends the command. The batch answer is
        // Cancel, so a run without a user does not overwrite a package. A name with aliases gets
        // its own wording.
        if (state.packages->index().find(name.c_str())) {
            platform::MessageBoxRequest box;
            const bool base = state.packages->hasAlias(name.c_str()) != 0;
            box.text = resText(base ? partdlgmsg::akoBaseImport : symmsg::duplicateName);
            box.caption = resText(base ? partdlgmsg::akoBaseCaption : symmsg::duplicateNameCaption);
            box.buttons = platform::MbButtons::YesNoCancel;
            box.icon = platform::MbIcon::Question;
            box.batchAnswer = platform::MbResult::Cancel;
            const auto answer = platform::messageBox(box);
            if (answer == platform::MbResult::No)
                continue;
            if (answer != platform::MbResult::Yes)
                return 1;
        }
        // A file that is no package definition changes nothing.
        pkgdef* read = nullptr;
        // read points to a definition loaded by holder's library, so holder must stay alive until
        // the copy below is finished.
        const std::unique_ptr<pkglib> holder = readPackageFile(dialog.chosenPath, name, &read);
        if (!holder)
            return 1;
        return storePackageCopy(*state.packages, *read, name) ? 1 : 0;
    }
}

// The Part Wizard from the part editor: "Create Part" opens the part's library in the editor
// (a new one when no file stands at its path), makes the part the edited symbol, stores it and
// saves the library under that path; the package definition follows when it was asked for.
int partWizardForEditor(symEditor& editor) {
    symState& state = editor.state;
    partWizardDelivery delivery;
    // Called with the finished part and its library path. The first non-zero code ends the
    // delivery and is passed back, so a library that cannot be opened or created leaves the edited
    // symbol untouched by the lines below.
    delivery.deliver = [&editor, &state](const symdef& part, const std::string& path) {
        std::error_code ec;
        const int opened = fs::is_regular_file(path, ec) ? editor.commands.openSymbolLibrary(state, path)
                                                         : editor.commands.newSymbolLibrary(state, false);
        if (opened)
            return opened;
        // The wizard's part is const and remains its own, so the editor gets a separate flattened
        // copy. The description is copied in a step of its own.
        auto made = std::make_unique<symdef>(part.name());
        made->assignFlattened(part);
        made->description = part.description;
        made->setLibrary(nullptr);
        made->state = defState::fresh;
        state.setSymbol(std::move(made));
        state.unnamed = false;
        // Goes through state.symbol because made is empty after the move.
        state.symbol->markModified();
        // The symbol has to be stored into the library before the library is saved; in the other
        // order the file would be written without the new part.
        if (const int err = editor.commands.storeEditedSymbol(state))
            return err;
        return editor.commands.saveSymbolLibraryAs(state, false, path);
    };
    if (runPartWizard(&delivery) != 0)
        return 1;
    // startPackage is read after the wizard has returned. The package step's result is ignored, so
    // the command still returns 0 when that step fails, as the part has been delivered by then.
    if (delivery.startPackage && packageDefinitionRunner())
        (void)packageDefinitionRunner()(editor);
    return 0;
}

} // namespace capture

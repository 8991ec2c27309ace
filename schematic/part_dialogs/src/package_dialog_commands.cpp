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
#include "capture/wizards/sym_wiz_model_pages.h"
#include "capture/wizards/sym_wiz_pages.h"
#include "capture/wizards/sym_wiz_state.h"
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
    if (const int err = made->copyFrom(source, &packages)) {
        showReported(err, name);
        return err;
    }
    packages.deleteEntry(name.c_str());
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
    const fs::path scratch = fs::temp_directory_path(ec) / ("import-" + std::to_string(random()) + ".plb");
    {
        std::ofstream write(scratch, std::ios::binary);
        write << "*version 16.6 0\n@index\nsymloc " << name << " 0 " << text.size() << "\n" << text;
    }
    auto library = std::make_unique<pkglib>();
    takeLibraryReports();
    int err = library->load(pathFrom(scratch.string()));
    indexlib* entry = err ? nullptr : library->index().find(name.c_str());
    pkgdef* def = nullptr;
    if (entry)
        err = entry->loadPackage(library.get(), &def);
    // The package is in memory now (or not at all); the scratch file goes.
    if (def)
        def->markModified();
    library->closeFile();
    fs::remove(scratch, ec);
    if (!def || (err && err != 1006 && err != 1041)) {
        showReported(err ? err : partdlgmsg::invalidFormat, file.string());
        return nullptr;
    }
    *out = def;
    return library;
}

fs::path libraryFolder(const symState& state) {
    std::error_code ec;
    return state.libraryPath().empty() ? fs::current_path(ec) : fs::path(state.libraryPath()).parent_path();
}

} // namespace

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
            if (path.empty() || fs::file_size(path, ec) == 0 || ec)
                continue;
            auto chosen = std::make_unique<pkglib>();
            takeLibraryReports();
            if (const int err = chosen->load(pathFrom(path)))
                showReported(err, path);
            else
                other = std::move(chosen);
            continue;
        }
        if (answer != dlgid::ok)
            return 1;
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
    mgrDelPkg dialog(editor.state.packages.get(), "");
    dialog.run();
    editor.commands.updateTitle(editor.state);
    return 0;
}

int exportPackages(symEditor& editor) {
    if (!editor.state.packages)
        return 1;
    mgrExptPkg dialog(editor.state.packages.get(), nullptr);
    dialog.folder = libraryFolder(editor.state);
    dialog.run();
    return 0;
}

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
        if (const int refused = checkLibraryName(name.c_str())) {
            errorReporter::showError(refused, 0, (" " + name).c_str());
            continue;
        }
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
        const std::unique_ptr<pkglib> holder = readPackageFile(dialog.chosenPath, name, &read);
        if (!holder)
            return 1;
        return storePackageCopy(*state.packages, *read, name) ? 1 : 0;
    }
}

} // namespace capture

namespace capture {

namespace {

// The creation wizard as the part editor runs it: a symbol finished for the edited library is
// written into a scratch library (the edited one is held by the editor and is not written
// behind its back); one finished for another library is written there as usual.
class editorSymbolWizard : public symCreateWiz {
public:
    editorSymbolWizard(std::string edited, std::string scratch)
        : edited_(std::move(edited)), scratch_(std::move(scratch)) {
        state.libraryPath = edited_;
    }
    void onFinish() override {
        std::error_code ec;
        intoEditor = state.startChoice == 1 &&
                     fs::weakly_canonical(state.libraryPath, ec) == fs::weakly_canonical(edited_, ec);
        if (intoEditor)
            state.libraryPath = scratch_;
        symCreateWiz::onFinish();
    }
    bool intoEditor = false;

private:
    std::string edited_, scratch_;
};

} // namespace

// The Symbol Wizard from the part editor: a symbol built for the edited library becomes the
// editor's new, unsaved symbol, and a package made in the wizard's package step goes into the
// editor's package library; saving writes both.
int symbolWizardForEditor(symEditor& editor) {
    symState& state = editor.state;
    if (!state.library)
        return 1;
    std::error_code ec;
    const fs::path scratch = fs::temp_directory_path(ec) / ("symwiz-" + std::to_string(::getpid()));
    fs::create_directories(scratch, ec);
    const fs::path scratchLibrary = scratch / "wizard.slb";
    fs::remove(scratchLibrary, ec);
    fs::remove(fs::path(scratchLibrary).replace_extension(".plb"), ec);
    const std::string edited = state.libraryPath();
    auto owned = std::make_unique<editorSymbolWizard>(edited, scratchLibrary.string());
    editorSymbolWizard& wizard = *owned;
    // The editor shows the symbol being built: every change a page makes is drawn at once, and
    // the pins of the page's selected rows are selected there.
    wizard.state.redraw = [&editor, &wizard] {
        editor.showWizardSymbol(wizard.state.symbol.get(), wizard.state.editorSelection);
    };
    // The model-library chain writes its target library itself, perhaps the edited one: the
    // editor lets go of it meanwhile (its changes were offered for saving first) and then
    // shows the library written, or the one it had when none was.
    wizard.state.releaseEditorLibrary = [&editor] { editor.commands.newSymbolLibrary(editor.state, false); };
    wizard.state.openInEditor = [&editor, edited](const std::string& written) {
        std::error_code exists;
        const std::string shown = fs::is_regular_file(written, exists) ? written : edited;
        if (!shown.empty() && fs::is_regular_file(shown, exists))
            editor.commands.openSymbolLibrary(editor.state, shown);
    };
    // A library the save page writes is configured, and the open designs take its symbols.
    std::function<void(const std::string&)>& saved = modelSymbolsSavedHook();
    const auto savedWas = std::exchange(saved, [&editor](const std::string& written) {
        configureSymbolLibrary(written);
        if (editor.commands.libraryWritten)
            editor.commands.libraryWritten(written);
    });
    wizard.run();
    wizard.state.redraw = nullptr;
    editor.showWizardSymbol(nullptr, {});
    int result = 1;
    if (wizard.stored == 0 && wizard.state.symbol && wizard.intoEditor) {
        const std::string name = wizard.state.symbol->name() ? wizard.state.symbol->name() : "";
        symlib built;
        symdef* found = nullptr;
        takeLibraryReports();
        if (built.load(pathFrom(scratchLibrary.string())) == 0 &&
            built.findSymbol(name.c_str(), &found) == 0 && found) {
            auto copy = std::make_unique<symdef>(name.c_str());
            copy->clearPins();
            copy->assignFrom(*found, state.library.get());
            copy->setLibrary(nullptr);
            copy->state = defState::fresh;
            state.setSymbol(std::move(copy));
            state.unnamed = false;
            state.symbol->markModified();
            result = 0;
        } else {
            showReported(symmsg::libraryInitError, name);
        }
        if (result == 0 && wizard.packageStored == 0 && wizard.state.package && state.packages) {
            const std::string packageName = wizard.state.package->name() ? wizard.state.package->name() : "";
            pkglib packages;
            pkgdef* package = nullptr;
            if (packages.load(pathFrom(fs::path(scratchLibrary).replace_extension(".plb").string())) == 0 &&
                packages.getPackage(packageName.c_str(), &package) == 0 && package)
                storePackageCopy(*state.packages, *package, packageName);
        }
    }
    // The pages go before the scratch library: a model-library page hands the editor its
    // library back as it closes.
    owned.reset();
    saved = savedWas;
    fs::remove_all(scratch, ec);
    editor.commands.updateTitle(state);
    editor.commands.host().redraw();
    return result;
}

} // namespace capture

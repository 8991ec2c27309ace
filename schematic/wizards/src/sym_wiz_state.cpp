/*
 * Stores symbols and packages built in the wizard into a library file. Both store functions take
 * the same path: register the message texts, open the library for writing, delete the entry of the
 * same name, put the new definition in its place and save the library back to the same path. Each
 * helper returns 0 or the code of a refusal that has already been shown, so callers just pass the
 * code on. The save comes last, so a refusal at an earlier step returns before saveAs is reached.
 */
#include "capture/wizards/sym_wiz_state.h"

#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/held_file_lock.h"

#include <filesystem>
#include <functional>

namespace capture {

void registerSymbolWizardStrings() {
    static const resString strings[] = {
        {symwizmsg::libraryInitError, "Library initialization error: restart"},
        {symwizmsg::cannotOpenLibrary, "Unable to open symbol library: "},
        {symwizmsg::duplicatePinName, "Duplicate pin name\n\n"},
        {symwizmsg::duplicatePinNumber, "Duplicate pin number\n\n"},
        {symwizmsg::tooManyPins, "Too many pins to add at one time"},
        {symwizmsg::pinNumberRequired, "Pin Number is required"},
        {symwizmsg::fixDuplicateName,
         "Please Fix before progressing to next screen\n\nDuplicate pin name\n\n"},
        {symwizmsg::fixDuplicateNumber,
         "Please Fix before progressing to next screen\n\nDuplicate pin number\n\n"},
        {symwizmsg::warnDuplicateName, "WARNING:  Duplicate pin name\n\n"},
        {symwizmsg::warnDuplicateNumber, "WARNING:  Duplicate pin number\n\n"},
        {symwizmsg::cannotStepName, "Can't increment/decrement name\n\n"},
        {symwizmsg::multipleSignals,
         "Can't add multiple pins with a pin name containing multiple signals\n\n"},
        {symwizmsg::cannotStepNumber, "Can't increment/decrement number\n\n"},
        {symwizmsg::notAllMatched,
         "Not all of the subcircuits terminals are matched to symbol pins.\nMatch them or "
         "click the Set Default Pin Names button."},
        {symwizmsg::noModelLibrary, "You must specify a valid model library name."},
        {symwizmsg::noSymbolLibrary, "You must specify a symbol library name."},
        {symwizmsg::commaInPinName, "Commas are not allowed in pin names in the symbol wizard"},
        {symwizmsg::noFileName, "No file name "},
        {symwizmsg::libraryLocked, "The symbol library is open in another program and cannot be written: "},
        {symwizmsg::pinNameRequired, "Pin name is required"},
        {symwizmsg::symbolWritten, "Symbol written to library: "},
        {28445, "<space>"},
        {28454, "Choose a model library."},
        {28455, "Choose a symbol library."},
    };
    // The initializer of a static local runs on the first call only, so the table is added once
    // however many wizard states and store calls come through here.
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

symWizState::symWizState() : symbol(std::make_unique<symdef>("")) {
    registerSymbolWizardStrings();
    // This is a bare pointer to the object that symbol holds. Code that puts another object into
    // symbol has to set it again, or spacers would point at the destroyed one.
    spacers.symbol = symbol.get();
}

int storeWizardSymbol(const symdef& symbol, const std::string& libraryPath, std::string* message) {
    return storeWizardSymbols({&symbol}, libraryPath, message);
}

namespace {

using refuser = std::function<int(int, const std::string&)>;

// The returned function keeps the message pointer itself, so the string must outlive it. A null
// pointer is allowed and leaves only the shown error. The code comes back unchanged, which lets
// callers refuse and return in one statement.
refuser refusalInto(std::string* message) {
    return [message](int code, const std::string& extra) {
        const std::string text = std::string(resText(code)) + extra;
        if (message)
            *message = text;
        errorReporter::showError(code, 0, extra.c_str());
        return code;
    };
}

// Takes the library at the path for writing: read when it exists (its lock held, refused when
// another program holds one), else checked to be writable. 0, else the refusal's code.
int openForWriting(genericLib& lib, const std::string& libraryPath, platform::HeldFileLock& held,
                   const refuser& refuse) {
    if (libraryPath.empty())
        return refuse(symwizmsg::noFileName, libraryPath);
    // Another program's lock means it may write the library meanwhile: nothing is written.
    const bool exists = std::filesystem::is_regular_file(libraryPath);
    // The lock goes into the caller's object, so it stays held after this function returns and
    // covers the later save. A path with no file yet is not locked.
    if (exists && (platform::isFileLocked(libraryPath) || !held.lock(libraryPath, false)))
        return refuse(symwizmsg::libraryLocked, libraryPath);
    zpath path;
    path.constructFromString(libraryPath);
    if (exists) {
        if (const int err = lib.load(path))
            return refuse(err, " " + libraryPath);
    } else if (const int err = lib.checkWritable(path)) {
        return refuse(err, " " + libraryPath);
    }
    return 0;
}

// The definition in place of its namesake, written into the library's work area.
int replaceDefinition(genericLib& lib, std::unique_ptr<libdef> def, const std::string& name,
                      const refuser& refuse) {
    def->markModified();
    // Ownership passes to the library here and def is empty afterwards, so the work goes on
    // through the returned pointer. Null means the library did not take the definition.
    libdef* stored = lib.adoptDefinition(std::move(def));
    if (!stored)
        return refuse(symwizmsg::libraryInitError, "");
    if (const int err = stored->store(nullptr, nullptr, nullptr))
        return refuse(err, " " + name);
    return 0;
}

int saveWritten(genericLib& lib, const std::string& libraryPath, const refuser& refuse) {
    zpath path;
    path.constructFromString(libraryPath);
    if (const int err = lib.saveAs(&path)) {
        std::string detail;
        // Each pass overwrites detail, so the text of the last report is the one shown. With no
        // reports, or an empty last text, the library path stands in for it.
        for (const logRecord& r : takeLibraryReports())
            detail = r.text;
        return refuse(err, " " + (detail.empty() ? libraryPath : detail));
    }
    return 0;
}

} // namespace

int storeWizardPackage(const pkgdef& package, const std::string& libraryPath, std::string* message) {
    registerSymbolWizardStrings();
    const refuser refuse = refusalInto(message);
    // Declared before lib, so it is destroyed after it: the lock object lives until the library
    // object is gone, on the early returns as well.
    platform::HeldFileLock held;
    pkglib lib;
    if (const int err = openForWriting(lib, libraryPath, held, refuse))
        return err;
    const std::string name = package.name();
    // The result is not looked at, since a name that is not in the library yet is no reason to
    // refuse.
    lib.deleteEntry(name.c_str());
    int checked = 0;
    if (const int err = replaceDefinition(lib, std::make_unique<pkgdef>(package, &checked), name, refuse))
        return err;
    if (const int err = saveWritten(lib, libraryPath, refuse))
        return err;
    if (message)
        *message = std::string(resText(symwizmsg::symbolWritten)) + libraryPath;
    return 0;
}

// The library is read once and saved once for the whole list. If the second of three symbols is
// refused, the function returns before the save, so the first does not reach the file either. The
// pointers must not be null. An empty list still opens and saves the library and reports it as
// written.
int storeWizardSymbols(const std::vector<const symdef*>& symbols, const std::string& libraryPath,
                       std::string* message) {
    registerSymbolWizardStrings();
    const refuser refuse = refusalInto(message);
    platform::HeldFileLock held;
    symlib lib;
    if (const int err = openForWriting(lib, libraryPath, held, refuse))
        return err;
    for (const symdef* symbol : symbols) {
        const std::string name = symbol->name();
        lib.deleteEntry(name.c_str());
        auto def = std::make_unique<symdef>(name.c_str());
        // The work is done on a fresh definition because the caller's symbol is const and must
        // keep its space pins for further editing in the wizard.
        def->assignFlattened(*symbol);
        // Space pins hold places in the wizard only.
        symWizardData spacers;
        // spacers borrows the new definition for this pass only. Stripping has to come before the
        // std::move below, which leaves def empty and hands over the definition as it then stands.
        spacers.symbol = def.get();
        spacers.library = &lib;
        spacers.stripSpacers();
        if (const int err = replaceDefinition(lib, std::move(def), name, refuse))
            return err;
    }
    if (const int err = saveWritten(lib, libraryPath, refuse))
        return err;
    if (message)
        *message = std::string(resText(symwizmsg::symbolWritten)) + libraryPath;
    return 0;
}

} // namespace capture

// Copy Part into another library: the part, flattened, and its package definition go into the
// target library's files, each written whole through a private copy of that library; the open
// libraries then take up the files written.

#include "capture/sheet_dialogs/copy_part.h"

#include "capture/dialogs/dialog.h"
#include "capture/index_list.h"
#include "capture/lib_messages.h"
#include "capture/liblist.h"
#include "capture/name_checks.h"
#include "capture/panes/parts_pane.h"
#include "capture/pkgdef.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "platform/held_file_lock.h"
#include "platform/message_box.h"
#include "platform/paths.h"

#include <filesystem>
#include <memory>
#include <system_error>

namespace capture {

namespace fs = std::filesystem;

namespace {

const resString copyStrings[] = {
    {copypartmsg::readOnly, "The library cannot be written (it is read-only): "},
    {copypartmsg::locked, "The library is in use by another program or editor: "},
    {copypartmsg::notFound, "Part not found: "},
    {copypartmsg::notWritten, "The library could not be written; it is unchanged: "},
};

void registerCopyStrings() {
    static const bool done = (addResStrings(copyStrings), true);
    (void)done;
}

int refuse(int code, const std::string& detail) {
    platform::MessageBoxRequest box;
    box.text = std::string(resText(code)) + detail;
    box.caption = "Copy Part";
    box.icon = platform::MbIcon::Error;
    platform::messageBox(box);
    return code;
}

zpath pathOf(const std::string& text) {
    zpath p;
    p.constructFromString(text);
    return p;
}

// A file nobody may write: no write permission bit (so also when the program runs as root).
bool isReadOnlyFile(const fs::path& file) {
    std::error_code ec;
    const fs::perms p = fs::status(file, ec).permissions();
    if (ec || !fs::exists(file, ec))
        return false;
    return (p & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

// 0 when the file (which may not exist yet) may be written now, else the refusal shown.
int checkTargetFile(const fs::path& file) {
    if (isReadOnlyFile(file))
        return refuse(copypartmsg::readOnly, file.string());
    if (platform::HeldFileLock().isLockedElsewhere(file.string()))
        return refuse(copypartmsg::locked, file.string());
    return 0;
}

// The library of that file read anew into an instance of its own (a new one when the file does
// not exist yet and `mayMake`), or null after the message.
template <class Library> std::shared_ptr<Library> privateCopy(const fs::path& file, bool mayMake) {
    auto library = std::make_shared<Library>();
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (!mayMake) {
            refuse(copypartmsg::notWritten, file.string());
            return nullptr;
        }
        library->setPath(pathOf(file.string()));
        return library;
    }
    takeLibraryReports();
    if (library->load(pathOf(file.string())) != 0) {
        refuse(copypartmsg::notWritten, file.string());
        return nullptr;
    }
    return library;
}

// The definition stored under the name in the library, replacing one of that name.
int adoptUnder(genericLib& library, std::unique_ptr<libdef> made, const std::string& name) {
    library.deleteEntry(name.c_str());
    libdef* entered = library.adoptDefinition(std::move(made));
    if (!entered)
        return copypartmsg::notWritten;
    entered->markModified();
    if (const int err = entered->store(nullptr, nullptr, nullptr))
        return err;
    library.modified = true;
    return 0;
}

int saveLibrary(genericLib& library, const fs::path& file) {
    const zpath target = pathOf(file.string());
    takeLibraryReports();
    if (library.saveAs(&target) != 0)
        return refuse(copypartmsg::notWritten, file.string());
    library.modified = false;
    return 0;
}

// The managers' open instance of the file (if any) gives way to the one just written, in the
// same place of the search order.
template <class Manager> void takeUpWritten(Manager& manager, const std::shared_ptr<genericLib>& written) {
    if (!manager.findByPath(written->getPath().fullPath()))
        return;
    manager.removeFromBoth(written);
    manager.appendLibrary(written);
}

} // namespace

int copyPartIntoLibrary(symlib& sourceLibrary, const std::string& partName, const std::string& targetPath,
                        const std::string& newName) {
    registerCopyStrings();
    // The part editor's rule for a part of a library (no blank, comma, colon or semicolon).
    if (const int bad = checkLibraryName(newName.c_str()))
        return refuse(bad, std::string(" ") + newName);
    symdef* source = nullptr;
    takeLibraryReports();
    if (sourceLibrary.findSymbol(partName.c_str(), &source) != 0 || !source)
        return refuse(copypartmsg::notFound, partName);
    // The package the part is packaged with: its library's twin first (as packaging looks),
    // read from its file when the twin is not among the open libraries (a library opened
    // directly in the part editor).
    const std::string packageName = source->getName() ? source->getName() : partName;
    const pkgdef* package = packageLibraryManager().findPackageFor(source, packageName.c_str());
    std::shared_ptr<pkglib> twin;
    if (!package && sourceLibrary.getPath().isNotEmpty()) {
        fs::path twinFile = platform::toNativePath(sourceLibrary.getPath().fullPath());
        twinFile.replace_extension(".plb");
        std::error_code ec;
        if (!packageLibraryManager().findByPath(twinFile.string()) && fs::is_regular_file(twinFile, ec)) {
            twin = std::make_shared<pkglib>();
            if (twin->load(pathOf(twinFile.string())) == 0)
                if (pkgdef* found = nullptr; twin->getPackage(packageName.c_str(), &found) == 0)
                    package = found;
        }
    }
    while (package && package->ako())
        package = package->ako(); // a derived package holds its base's content: stored flat

    // The libraries' paths are kept in the suite's own form: the file system's is needed here.
    const fs::path symbols = platform::toNativePath(targetPath);
    fs::path packages = symbols;
    packages.replace_extension(".plb");
    std::error_code ec;
    if (!fs::is_regular_file(symbols, ec))
        return refuse(copypartmsg::notWritten, symbols.string());
    if (const int refused = checkTargetFile(symbols))
        return refused;
    if (package)
        if (const int refused = checkTargetFile(packages))
            return refused;

    // The package first: a part whose package could not be written is not copied either.
    std::shared_ptr<pkglib> packageCopy;
    if (package) {
        packageCopy = privateCopy<pkglib>(packages, true);
        if (!packageCopy)
            return copypartmsg::notWritten;
        auto made = std::make_unique<pkgdef>(newName.c_str(), nullptr, nullptr);
        if (made->copyFrom(*package, packageCopy.get()) != 0 ||
            adoptUnder(*packageCopy, std::move(made), newName) != 0)
            return refuse(copypartmsg::notWritten, packages.string());
        if (const int err = saveLibrary(*packageCopy, packages))
            return err;
    }
    std::shared_ptr<symlib> symbolCopy = privateCopy<symlib>(symbols, false);
    if (!symbolCopy)
        return copypartmsg::notWritten;
    auto made = std::make_unique<symdef>(newName.c_str());
    made->assignFlattened(*source);
    if (adoptUnder(*symbolCopy, std::move(made), newName) != 0)
        return refuse(copypartmsg::notWritten, symbols.string());
    if (const int err = saveLibrary(*symbolCopy, symbols))
        return err;
    if (packageCopy)
        takeUpWritten(packageLibraryManager(), packageCopy);
    takeUpWritten(symbolLibraryManager(), symbolCopy);
    return 0;
}

namespace {

// The dialog run: true with the name and a library chosen.
bool askCopy(const std::string& sourceLibraryFile, const std::string& proposedName, copyPartChoice& choice) {
    CCopyPartDlg dialog(sourceLibraryFile, proposedName);
    if (dialog.run() != dlgid::ok || dialog.partName.empty() || dialog.libraryPath.empty())
        return false;
    choice = {dialog.partName, dialog.libraryFile, dialog.libraryPath};
    return true;
}

} // namespace

void installCopyPartDialog() {
    copyPartDialog() = {askCopy, copyPartIntoLibrary};
}

} // namespace capture

// The package wizard on its own: the package of a symbol in a package library, made when the
// library has none, walked through the wizard and stored only when the wizard finishes.
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/lib_messages.h"
#include "capture/pkgdef.h"
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/zpath.h"

#include "platform/held_file_lock.h"

#include <filesystem>

namespace capture {

// Returns 0 once the library is saved, -1 when the wizard ends in any way but finish, and
// otherwise the code of the step that failed. On success message receives the package's name, on
// failure the text also shown to the user; on -1 it stays untouched.
int runPackageWizardFor(const std::string& symbolName, const std::vector<std::string>& symbolPins,
                        const std::string& packageLibraryPath, std::string* message, const std::string& gateType) {
    registerPackageWizardStrings();
    auto fail = [&](int code, const std::string& extra) {
        if (message)
            *message = std::string(resText(code)) + extra;
        errorReporter::showError(code, 0, extra.c_str());
        return code;
    };
    // Declared at function level so that it outlives the load, the wizard and the save. Only a
    // library file that already exists is locked.
    platform::HeldFileLock held;
    const bool exists = std::filesystem::is_regular_file(packageLibraryPath);
    if (exists && (platform::isFileLocked(packageLibraryPath) || !held.lock(packageLibraryPath, false)))
        return fail(libmsg::cannotOpenLibrary, " " + packageLibraryPath);
    pkglib lib;
    zpath path;
    path.constructFromString(packageLibraryPath);
    if (exists) {
        if (const int err = lib.load(path))
            return fail(err, " " + packageLibraryPath);
    } else if (const int err = lib.checkWritable(path)) {
        return fail(err, " " + packageLibraryPath);
    }

    pkgdef* package = nullptr;
    std::unique_ptr<pkgdef> made;
    if (lib.getPackage(symbolName.c_str(), &package) != 0 || !package) {
        // A missing package is an expected case here, so the reports of the failed lookup are
        // fetched and dropped.
        takeLibraryReports();
        made = std::make_unique<pkgdef>(symbolName.c_str(), nullptr, nullptr);
        // Gate and pins must share one type string: with no gateType and pins A and B, the gate is
        // "1" and both pins are added to "1".
        const std::string type = gateType.empty() ? std::string("1") : gateType;
        made->addGate(type.c_str());
        made->addPinOutType(nullptr);
        for (const std::string& pin : symbolPins)
            made->addPin(pin.c_str(), type.c_str());
        package = made.get();
    }
    pkgWizState state(package, &lib);
    state.mayAddPins = symbolPins.empty();
    pkgCreateWiz wizard(&state);
    if (wizard.run() != wizout::finish)
        return -1;

    // Until this point a new package belongs to made, so leaving the wizard early destroys it and
    // the library stays as loaded. After the move, package has to be taken from the adopted
    // result.
    if (made) {
        package = static_cast<pkgdef*>(lib.adoptDefinition(std::move(made)));
        if (!package)
            return fail(libmsg::cannotOpenLibrary, " " + packageLibraryPath);
        if (!state.chosenName.empty() && state.chosenName != package->name() && package->entry())
            package->entry()->setName(state.chosenName.c_str(), &lib);
    }
    package->markModified();
    if (const int err = package->store(nullptr, nullptr, nullptr))
        return fail(err, " " + std::string(package->name()));
    if (const int err = lib.saveAs(&path)) {
        // Of several reports the last one's text wins; without any, the library path is shown.
        std::string detail;
        for (const logRecord& r : takeLibraryReports())
            detail = r.text;
        return fail(err, " " + (detail.empty() ? packageLibraryPath : detail));
    }
    if (message)
        *message = package->name();
    return 0;
}

} // namespace capture

#pragma once
// Edit Package of the part editor: the package of the edited symbol (its COMPONENT value, else
// its name) edited in the legacy Package Definition dialog. A symbol without a package is
// offered one ("No package definition exists.  Create?"): its default package (gate "1",
// pin-out "DIP14" listing the symbol's pins) set up in the package creation wizard. "Edit AKO"
// stores the package and goes on with its base. The caller saves the library.

#include "capture/package_defs/pkg_legacy_dialogs.h"

#include <functional>
#include <optional>
#include <string>

namespace capture {

class pkglib;
class symdef;

namespace pkgeditmsg {
inline constexpr int createQuestion = 28431; // "No package definition exists.  Create?"
inline constexpr int createCaption = 28432;  // "Edit Package Definition"
} // namespace pkgeditmsg

struct editPackageRunners {
    // Shows the legacy dialog over the logic; its result (1, 2 or 508).
    std::function<int(mgrPkg&)> dialog;
    // Runs the creation wizard over a new package: true when it finished.
    std::function<bool(pkgdef&, pkglib&)> wizard;
    // Get: the package chosen from the library (the Get chooser); nullopt for Cancel.
    std::function<std::optional<std::string>(pkglib&)> choose;
    // New: the name of the new package (the last refused one offered again); nullopt for Cancel.
    std::function<std::optional<std::string>(const std::string& offered)> askName;
};

// The package creation wizard over a new package (in its own source: the wizard's page rows
// and the package dialog's share a name); true when it finished.
bool runPackageCreationWizard(pkgdef& package, pkglib& library, bool mayAddPins);

// 0 when a package was stored, 1 when nothing was.
int editSymbolPackage(const symdef& symbol, pkglib& packages, const editPackageRunners& run);
// Get Package: a package chosen from the library, edited as Edit Package does (a package that
// cannot be read is reported with its name). 0 when a package was stored, 1 when nothing was.
int getPackage(pkglib& packages, const editPackageRunners& run);
// New Package: a name the library does not hold (a taken or malformed one is refused with its
// message and asked again), an empty package (gate type "1", package type "DIP14") edited in
// the legacy dialog and taken into the library on OK; Cancel writes nothing.
int newPackage(pkglib& packages, const editPackageRunners& run);

} // namespace capture

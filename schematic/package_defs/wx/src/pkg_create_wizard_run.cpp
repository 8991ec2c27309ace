// The package creation wizard run for Edit Package; kept out of the unity build with the
// wizard's pages.
#include "capture/package_defs/pkg_edit_package.h"

#include "capture/wizards/pkg_wiz_pages.h"

namespace capture {

bool runPackageCreationWizard(pkgdef& package, pkglib& library, bool mayAddPins) {
    pkgWizState state(&package, &library);
    state.mayAddPins = mayAddPins;
    pkgCreateWiz wizard(&state);
    return wizard.run() == wizout::finish;
}

} // namespace capture

// The shapes library and the bodies it gives.
#include "capture/wizards/wizard_shapes.h"

#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/path_search.h"
#include "capture/wizards/sym_wiz_state.h"
#include "capture/zpath.h"
#include "capture/zrect.h"

namespace capture {

// On failure the error has already been shown and out keeps what it held; it is replaced only
// after a complete load.
int loadWizardShapes(std::unique_ptr<symlib>& out) {
    zpath found;
    if (!searchDirList(found, libraryPathList().c_str(), "wizard.slb")) {
        errorReporter::showError(symwizmsg::cannotOpenLibrary, 0, "wizard.slb");
        return symwizmsg::cannotOpenLibrary;
    }
    auto lib = std::make_unique<symlib>();
    if (const int err = lib->load(found)) {
        errorReporter::showError(err, 0, "");
        return err;
    }
    out = std::move(lib);
    return 0;
}

// The old graphics go first, so a false return leaves the symbol without a body but with its
// former origin and size.
bool applyWizardShape(symdef& sym, int shape, symlib* shapes, const std::string& shapeName) {
    sym.clearGraphics();
    if (shape == symshape::rectangular || shape == symshape::square) {
        // The box runs from x 10 to 60, so a bottom of 50 makes it square. The height is then 60,
        // against 30 for the rectangular body.
        const int32_t bottom = shape == symshape::square ? 50 : 20;
        sym.addGraphic(std::make_unique<zrect>(10, 0, 60, bottom, LAYER_SYMBOLS));
        sym.origin = {0, 10};
        sym.width = 70;
        sym.height = bottom + 10;
        return true;
    }
    symdef* chosen = nullptr;
    // Any other shape value is looked up by name and needs both a name and a loaded library.
    if (shapeName.empty() || !shapes || shapes->findSymbol(shapeName.c_str(), &chosen) != 0 || !chosen)
        return false;
    sym.copyGraphicsFrom(*chosen, nullptr);
    sym.origin = chosen->origin;
    sym.width = chosen->width;
    sym.height = chosen->height;
    return true;
}

} // namespace capture

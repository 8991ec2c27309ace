#include "capture/unknown_symbol.h"

#include "capture/display_layer.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zrect.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace capture {

namespace {

std::atomic<bool> unknownSymbolOffered{false};

} // namespace

void offerBuiltInUnknownSymbol(bool offered) {
    unknownSymbolOffered = offered;
}

symdef* builtInUnknownSymbol() {
    if (!unknownSymbolOffered)
        return nullptr;
    // Kept for the whole run (never freed at exit, when the items bound to it may still be
    // going away).
    static symdef* placeholder = nullptr;
    static std::shared_ptr<symlib>* library = nullptr; // held here, so it stays reachable
    static std::once_flag made;
    std::call_once(made, [] {
        library = new std::shared_ptr<symlib>(std::make_shared<symlib>());
        auto def = std::make_unique<symdef>("UNKNOWN");
        def->setType('s');
        def->width = 40;
        def->height = 20;
        def->addGraphic(std::make_unique<zrect>(0, 0, 40, 20, LAYER_SYMBOLS));
        placeholder = static_cast<symdef*>((*library)->adoptDefinition(std::move(def)));
    });
    return placeholder;
}

} // namespace capture

// The page's side of the hierarchy: the interface ports of a new child page, made from the pins
// of the block that opens it, and the child files of the page's hierarchical parts.

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/block_strings.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/hier_path.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/page_strings.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

#include <string>

namespace capture {

namespace {

constexpr const char* kGlobalPortSymbol = "global";
constexpr int32_t kInterfaceRowPitch = 10;
constexpr int32_t kGlobalColumnPitch = 40;

// The port symbol of a pin: global pins take "global", others follow the pin's ERC kind.
const char* interfaceSymbolFor(const pindef& pin, bool global) {
    if (global)
        return kGlobalPortSymbol;
    switch (pin.getErcType()) {
    case 'i':
        return "IF_IN";
    case 'o':
        return "IF_OUT";
    default:
        return "interface";
    }
}

// The port's LABEL: its symbol's with the display bits cleared, or a new one, named for the pin.
void labelInterfacePort(port& p, const char* pinName, page* pg, schematic* sch) {
    attribute* label = nullptr;
    if (attribute* own = p.attrs ? p.attrs->findByKind(akLABEL) : nullptr) {
        label = own->cloneAttribute();
        label->flags &= ~afInherited;
        label->setValue(pinName);
    } else {
        label = new attribute(akLABEL, pinName, LAYER_ATTRIBUTES);
    }
    p.assignAttributes(nullptr, label, pg, sch);
}

} // namespace

int page::addInterfacePorts(symdef* symbol) {
    if (!symbol)
        return 0;
    registerPageStrings();
    zbox bounds;
    symbol->placedBounds(0, 0, 0, 0, &bounds);
    bounds.normalize();
    int globals = 0;
    for (int i = 0; i < symbol->getPinCount(); ++i)
        globals += symbol->findPinAttribute(symbol->pinDefAt(i)->getName()) ? 1 : 0;

    int32_t upperX = 120;
    int32_t lowerX = 120;
    int32_t leftY = 0;
    int32_t rightY = 0;
    for (int i = 0; i < symbol->getPinCount(); ++i) {
        const pindef& pin = *symbol->pinDefAt(i);
        const bool global = symbol->findPinAttribute(pin.getName()) != nullptr;
        const char* symbolName = interfaceSymbolFor(pin, global);
        symdef* portSymbol = owner ? owner->findSymbol(symbolName) : nullptr;
        if (!portSymbol) {
            errorReporter::showError(pageerr::cannotFindSymbol, 0, symbolName);
            return pageerr::cannotFindSymbol;
        }
        if (portSymbol->typeLetter != (global ? 'g' : 'h')) {
            const int code = global ? pageerr::notGlobalPort : pageerr::notInterfacePort;
            errorReporter::showError(code, 0, symbolName);
            return code;
        }
        zpoint at;
        bool mirrored = false;
        if (global) {
            int32_t& column = pin.pos.y < bounds.y2 / 2 ? upperX : lowerX;
            column += kGlobalColumnPitch;
            at = {column, (pin.pos.y < bounds.y2 / 2 ? bounds.y1 : bounds.y2) + 10};
        } else if (pin.pos.x < bounds.x2 / 2) {
            leftY += kInterfaceRowPitch;
            at = {100, leftY};
        } else {
            rightY += kInterfaceRowPitch;
            at = {(globals - 1) / 2 * 50 + 140, rightY};
            mirrored = std::string(symbolName) != "IF_OUT";
        }
        auto* p = new port(symbolName, portSymbol);
        p->id = newItemId();
        if (mirrored)
            p->mirror(nullptr);
        p->moveBy(zpoint{at.x - p->position.x, at.y - p->position.y});
        labelInterfacePort(*p, pin.getName(), this, owner);
        addBasepart(p, nullptr, 0);
        stampUndoLevel(p);
    }
    return 0;
}

} // namespace capture

#pragma once
// The bundled examples as schematic files, written through the document code as the editor
// draws: the two-level example (a root top.sch that uses the amplifier block amp.sch twice, and
// their symbol library twolevel.slb), and the drawing helpers other generators share.

#include "capture/attribute.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/segment.h"
#include "capture/symdef.h"
#include "capture/wire.h"

#include <string>

namespace capture::test {

// A symbol of a library and the name a placed part gives it.
struct symbolRef {
    symdef* def;
    std::string name;
};

// One page being drawn as the editor draws it.
struct pageDrawing {
    page* pg;

    part* place(const symbolRef& sym, int32_t x, int32_t y, const char* refdes) {
        auto* p = new part(sym.name.c_str(), sym.def, "h", x, y, pg->newItemId(), pg);
        p->addToPage(pg, nullptr);
        p->setRefdes(refdes);        // PKGREF
        p->epart::setRefdes(refdes); // REFDES
        return p;
    }
    // A port with its label where the symbol shows it, on the port label layer.
    port* placePort(const symbolRef& sym, int32_t x, int32_t y, const char* label) {
        auto* p = new port(sym.name.c_str(), sym.def, "h", x, y, pg->newItemId(), pg);
        const attribute* shown = sym.def->attrs.findByKind(akLABEL);
        auto* own = shown ? new attribute(shown) : new attribute(akLABEL, label, 14);
        own->setValue(label);
        own->setLayers(14, 0);
        p->assignAttributes(nullptr, own, pg, pg->owner);
        p->addToPage(pg, nullptr);
        return p;
    }
    // A straight wire from a to b, joined to what it touches; labelled when a label is given.
    void wire(zpoint a, zpoint b, const char* label = nullptr) {
        auto* s = new wireseg(&a);
        s->setEnd(b);
        s->id = pg->newItemId();
        pg->keepDeleted(s);
        list2p deleted;
        s->addToPage(pg, &deleted);
        pg->keepAllDeleted(deleted);
        pg->purgeDeletedTwins();
        if (label)
            if (auto* now = dynamic_cast<segment*>(s->currentVersion(pg)))
                now->labelWith(label, pg, pg->owner);
    }
};

// Writes twolevel.slb, amp.sch and top.sch into the folder; answers "" or what failed. With
// deeper, also a third level: deep.sch places the stage M1 (mid.sch), which places the
// amplifier Y1 (amp.sch); the library then holds the STAGE symbol too.
std::string writeTwoLevelExample(const std::string& folder, bool deeper = false);

} // namespace capture::test

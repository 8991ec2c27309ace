/*
 * Lists what a schematic shows to the hierarchy around it: the child blocks placed on its pages,
 * its interface ports and the implementation it names. Both listings walk every page and build
 * plain records, so callers need not hold on to the items. The file also keeps the one installed
 * list manager.
 */
#include "capture/name_checks.h"
#include "capture/page_item_list.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/symdef.h"
#include "capture/zpath.h"

namespace capture {

namespace {

schematicListMgr*& installedListSlot() {
    static schematicListMgr* mgr = nullptr;
    return mgr;
}

} // namespace

schematicListMgr* schematicListMgr::installed() {
    return installedListSlot();
}

// Hands back the previous manager so that the caller can put it back later. Nothing is deleted
// here.
schematicListMgr* schematicListMgr::install(schematicListMgr* mgr) {
    schematicListMgr* previous = installedListSlot();
    installedListSlot() = mgr;
    return previous;
}

int schematic::listBlockInstances(const char* viewText, std::vector<blockInstance>& out) const {
    for (const auto& pg : pages) {
        partiter it(&pg->parts);
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            auto* p = dynamic_cast<part*>(item);
            const char* view = p ? p->viewName(viewText) : nullptr;
            // Parts with no view for this text, an empty view name or one starting with an
            // asterisk have no child to list.
            if (!view || !*view || view[0] == '*')
                continue;
            blockInstance inst;
            zpath child;
            p->childSchematicPath(view, child);
            inst.file = child.fullPath();
            const char* refdes = p->getRefdes();
            inst.name = refdes ? refdes : "";
            p->childInstancePath(this, inst.path);
            out.push_back(std::move(inst));
        }
    }
    return 0;
}

std::vector<pinEntry> schematic::listInterfacePorts() const {
    std::vector<pinEntry> out;
    for (const auto& pg : pages) {
        portiter it(&pg->ports);
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            const symdef* sym = item->getSymbol();
            // Only symbols of type h are interface ports; other port items are passed over.
            if (!sym || sym->typeLetter != 'h')
                continue;
            const char* name = item->getPinName(0, nullptr);
            const pindef* first = sym->pinDefAt(0);
            // A symbol without a first pin gets the type x, the same fallback as
            // schitem::firstPinErcType.
            out.push_back({name ? name : "", first ? first->getErcType() : 'x'});
        }
    }
    return out;
}

const char* schematic::implementation() const {
    // An empty IMPL attribute counts as none.
    const char* v = attributeValue("IMPL");
    return v && *v ? v : nullptr;
}

int schematic::isXilinxImplementation() const {
    const char* impl = implementation();
    return impl && isXilinxLibraryName(impl) ? 1 : 0;
}

} // namespace capture

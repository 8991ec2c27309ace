/*
 * Reloads a symbol library and brings the loaded pages of the given designs over to its new
 * definitions. On a page, the wire ends that sit on pins are recorded first, then the items are
 * bound anew, and last the wires whose pin has moved are drawn again to its new place. That order
 * is needed because the record compares old symbol pointers and old pin positions with the new
 * ones. The counts and the lost pins of the pages gather in one outcome, which also decides which
 * designs are marked modified.
 */
#include "capture/wizards/library_change.h"

#include "capture/basepart.h"
#include "capture/copper.h"
#include "capture/generic_lib.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/symdef.h"
#include "capture/wire.h"
#include "capture/zpath.h"

#include <cstring>

namespace capture {

namespace {

// A wire end that sat on a placed item's pin before the item took its new symbol.
struct heldEnd {
    basepart* item;
    // Compared by address with the item's symbol after the rebinding; an equal pointer means its
    // wires need no work.
    symdef* oldSymbol;
    std::string pin;
    zpoint at;
};

bool holdsPath(const liblist& list, const zpath& wanted) {
    for (const libraryRef& lib : list.snapshot())
        if (lib && lib->getPath().equals(wanted))
            return true;
    return false;
}

// The segments are gathered into a vector of their own, so a caller can take them off the page
// while walking the result.
std::vector<segment*> wireSegmentsEndingAt(page& pg, const zpoint& p) {
    std::vector<segment*> out;
    for (schitem* item : visibleItems(pg.wires))
        if (copper* c = item->getCopper())
            for (segment* s : c->liveSegments())
                if (s->hasEnd(p))
                    out.push_back(s);
    return out;
}

// Must run before the rebinding, since each place is worked out from the symbol the item has now.
// Blocks and items without a symbol are passed over, and a pin with several wires gives one entry.
std::vector<heldEnd> wiredPins(page& pg) {
    std::vector<heldEnd> out;
    for (schitem* item : visibleItems(pg.parts)) {
        auto* b = dynamic_cast<basepart*>(item);
        if (!b || !b->symbol || item->isBlock())
            continue;
        for (const auto& pin : b->symbol->pins) {
            zpoint at{};
            pin->connectionPoint(at, b->symbol->origin, b->position, b->rotation, b->mirrored != 0);
            if (!wireSegmentsEndingAt(pg, at).empty())
                out.push_back({b, b->symbol, pin->getName() ? pin->getName() : "", at});
        }
    }
    return out;
}

// Falls back from the reference to the symbol name and then to "?": reference "U1" and pin "A"
// give "U1.A".
std::string itemLabel(basepart& b, const std::string& pin) {
    const char* refdes = b.getRefdes();
    return std::string(refdes && *refdes ? refdes : (b.symbolName ? b.symbolName : "?")) + "." + pin;
}

// The wire ends at `from` move to `to`: each segment ending there is drawn again from its other
// end (dropped when that end is `to` already). The count of ends moved.
int stretchWires(page& pg, const zpoint& from, const zpoint& to) {
    int moved = 0;
    for (segment* s : wireSegmentsEndingAt(pg, from)) {
        auto* version = dynamic_cast<segment*>(s->currentVersion(&pg));
        if (!version)
            continue;
        // The end that stays put. With `from` (10,10), `to` (10,20) and a wire from (10,10) to
        // (50,10), this is (50,10), and the new wire runs from there to (10,20).
        const zpoint other = version->startPoint() == from ? version->endPoint() : version->startPoint();
        list2p deleted;
        version->removeFromPage(&pg, &deleted);
        pg.keepAllDeleted(deleted);
        retireItem(&pg, nullptr, version);
        if (!(other == to)) {
            auto* again = new wireseg(&other);
            again->setEnd(to);
            again->id = pg.newItemId();
            pg.keepDeleted(again);
            list2p merged;
            again->addToPage(&pg, &merged);
            pg.keepAllDeleted(merged);
        }
        // A wire dropped because its ends met counts as moved too, so the caller still commits the
        // edit.
        ++moved;
    }
    return moved;
}

void updatePage(page& pg, libraryChangeOutcome& outcome) {
    const std::vector<heldEnd> held = wiredPins(pg);
    std::vector<basepart*> before;
    // Runs parallel to `before`: entry i is the symbol that item i had ahead of the rebinding.
    std::vector<symdef*> symbolsBefore;
    for (schitem* item : visibleItems(pg.parts))
        if (auto* b = dynamic_cast<basepart*>(item)) {
            before.push_back(b);
            symbolsBefore.push_back(b->symbol);
        }
    list2p replaced;
    (void)pg.rebindSymbols(&replaced, 0);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i]->symbol != symbolsBefore[i] && !before[i]->hasFlag(itemflag::removed))
            ++outcome.instances;

    pageTransaction edit(&pg);
    edit.checkpoint();
    int moved = 0;
    for (const heldEnd& end : held) {
        basepart& b = *end.item;
        // Items that kept their symbol, were removed or have no symbol now leave their wires
        // alone.
        if (b.symbol == end.oldSymbol || b.hasFlag(itemflag::removed) || !b.symbol)
            continue;
        // Pins are matched by name, so a pin renamed in the new symbol is reported as lost and its
        // wires stay where they were.
        const pindef* pin = b.symbol->findPin(end.pin.c_str());
        if (!pin) {
            outcome.lostPins.push_back(itemLabel(b, end.pin));
            continue;
        }
        zpoint now{};
        pin->connectionPoint(now, b.symbol->origin, b.position, b.rotation, b.mirrored != 0);
        if (!(now == end.at))
            moved += stretchWires(pg, end.at, now);
    }
    // The commit is set only when an end moved; a rebinding alone does not ask for it.
    if (moved)
        edit.setCommit();
    outcome.wiresMoved += moved;
    // Items of another class that took their places were freed by the page's rebinding owner.
    for (list2pNode* node = replaced.head; node; node = node->next)
        delete static_cast<schitem*>(node->item);
    if (moved || outcome.instances)
        pg.stateFlags |= pageflag::modified;
}

} // namespace

libraryChangeOutcome applySymbolLibraryChange(const std::string& libraryPath,
                                              const std::vector<schematic*>& designs) {
    libraryChangeOutcome outcome;
    if (libraryPath.empty())
        return outcome;
    zpath wanted;
    wanted.constructFromString(libraryPath);
    // The old library objects stay alive until every item is bound anew: the items point into
    // their definitions.
    std::vector<libraryRef> keep;
    symlibmgr& manager = symbolLibraryManager();
    const std::string full = wanted.fullPath();
    bool reloaded = false;
    if (libraryRef held = manager.findByPath(full)) {
        reloaded = true;
        keep.push_back(held);
        // Asked before the unload, because only a library that was on the manager's list is
        // inserted again.
        const bool configured = manager.containsPath(full) != 0;
        manager.unloadLibrary(full);
        if (configured)
            (void)manager.insertByName(full.c_str(), false, true, nullptr);
    }
    for (schematic* design : designs)
        if (design && holdsPath(design->symbolLibraries, wanted)) {
            for (const libraryRef& lib : design->symbolLibraries.snapshot())
                keep.push_back(lib);
            (void)design->reopenListedLibraries();
            reloaded = true;
        }
    // A library nobody held has no placed symbols: the pages (and their undo) stay as they are.
    if (!reloaded)
        return outcome;
    for (schematic* design : designs) {
        if (!design)
            continue;
        // The outcome runs on over the designs, so the totals before and after tell whether this
        // one changed.
        const int instancesBefore = outcome.instances;
        const int movedBefore = outcome.wiresMoved;
        for (auto& entry : design->pageIndex)
            if (page* pg = entry->loaded())
                updatePage(*pg, outcome);
        if (outcome.instances != instancesBefore || outcome.wiresMoved != movedBefore)
            design->markModified(1);
    }
    return outcome;
}

} // namespace capture

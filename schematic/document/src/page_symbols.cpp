// Passes over the symbols of a page's placed items: replacing them by name, pattern or
// selection, and binding every item to the current library definitions.

#include "capture/annotation.h"
#include "capture/basepart.h"
#include "capture/epart.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/wildcard.h"

#include <strings.h>
#include <vector>

namespace capture {

namespace {

// Returned when a name is missing or the replacement symbol cannot be found, and shown for a
// pattern match whose substituted name has no symbol.
constexpr int kPartNotFound = 3220;

// The list that holds items of a symbol type letter, or null (markers are never replaced).
pageItemList* listForType(page& pg, char type) {
    switch (type) {
    case 'a':
    case 'b':
    case 'k':
        return &pg.annotations;
    case 'c':
    case 'd':
    case 'i':
    case 'm':
    case 'n':
    case 'p':
    case 'r':
    case 's':
        return &pg.parts;
    case 'g':
    case 'h':
    case 'o':
        return &pg.ports;
    case 'j':
    case 'v':
        return &pg.viewPoints;
    default:
        return nullptr;
    }
}

// An item that is not a basepart, or has no symbol name, yields an empty text rather than null, so
// the result can go straight into a comparison.
const char* symbolNameOf(const schitem* item) {
    const auto* b = dynamic_cast<const basepart*>(item);
    return b && b->symbolName ? b->symbolName : "";
}

// The drag state is a field within the flags, so the whole masked field is compared rather than a
// single bit tested.
bool isSelected(const schitem* item) {
    return (item->flags & itemflag::dragMask) == static_cast<uint32_t>(dragstate::selected);
}

// The item's current version takes the symbol; a part binds its package anew unless its
// values are kept.
void adoptSymbol(page& pg, schitem* item, const char* name, symdef* sym, int keep) {
    // Inside a transaction the change goes to the item's current version; the item itself is used
    // when it has none.
    schitem* version = pg.inTransaction ? item->currentVersion(&pg) : item;
    if (!version)
        version = item;
    auto* b = dynamic_cast<basepart*>(version);
    if (!b)
        return;
    // The symbol is attached first, and the package is bound only if that succeeded, the values
    // are not kept and the item is a part.
    int r = b->attachSymbolAttributes(&pg, name, sym, keep, nullptr);
    if (r == 0 && !keep)
        if (auto* p = dynamic_cast<part*>(version)) {
            pkgliblist packages;
            if (pg.owner)
                pg.owner->gatherPackageLibraries(packages);
            p->bindPackage(&packages, nullptr);
        }
}

void markReplaced(page& pg, int changed) {
    if (!changed)
        return;
    if (pg.owner)
        pg.owner->markModified(1);
    pg.stateFlags |= pageflag::modified;
}

} // namespace

int page::replaceSymbol(int* changedOut, const char* oldName, const char* newName, int keep, int /*partFlag*/,
                        int selected) {
    // Cleared before any check, so that every early return reports no changes.
    if (changedOut)
        *changedOut = 0;
    if (!oldName || !newName)
        return kPartNotFound;
    if (hasWildcard(oldName))
        return replaceSymbolByPattern(changedOut, oldName, newName, keep, 0, selected);
    symdef* sym = owner ? owner->findSymbol(newName) : nullptr;
    if (!sym)
        return kPartNotFound;
    // The new symbol's type decides which items are looked at: a symbol of type 'g' can replace
    // only ports, even if a part bears the old name. A type without a list ends the call with 0
    // and nothing changed.
    pageItemList* list = listForType(*this, sym->typeLetter);
    if (!list)
        return 0;
    int changed = 0;
    for (schitem* item : visibleItems(*list)) {
        if (item->isBlock())
            continue;
        // With selected set, the old name plays no part in choosing the items.
        bool matches = selected ? isSelected(item) : strcasecmp(symbolNameOf(item), oldName) == 0;
        if (!matches)
            continue;
        ++changed;
        adoptSymbol(*this, item, newName, sym, keep);
    }
    if (changedOut)
        *changedOut = changed;
    markReplaced(*this, changed);
    return 0;
}

int page::replaceSymbolByPattern(int* changedOut, const char* oldPattern, const char* newPattern, int keep,
                                 int /*partFlag*/, int selected) {
    if (changedOut)
        *changedOut = 0;
    if (!oldPattern || !newPattern)
        return kPartNotFound;
    std::vector<pageItemList*> lists;
    symdef* fixed = nullptr;
    if (!hasWildcard(newPattern)) {
        fixed = owner ? owner->findSymbol(newPattern) : nullptr;
        if (!fixed)
            return kPartNotFound;
        if (pageItemList* list = listForType(*this, fixed->typeLetter))
            lists.push_back(list);
    } else {
        // With a wildcard in the new name, the symbol differs from item to item and its type is
        // not known in advance, so all four lists are searched.
        lists = {&parts, &ports, &annotations, &viewPoints};
    }
    int changed = 0;
    for (pageItemList* list : lists)
        for (schitem* item : visibleItems(*list)) {
            const char* name = symbolNameOf(item);
            bool matches = selected ? isSelected(item) : wildcardMatch(oldPattern, name) != 0;
            if (!matches)
                continue;
            symdef* sym = fixed;
            std::string newName = newPattern;
            if (!fixed) {
                char substituted[100] = "";
                int r = wildcardSubstitute(name, oldPattern, newPattern, substituted, sizeof substituted);
                // Each item gets its own name, built from its present name and the two patterns,
                // and its own lookup. A failure is shown and only that item is skipped; the rest
                // go on and the call still returns 0.
                sym = r == 0 && owner ? owner->findSymbol(substituted) : nullptr;
                if (!sym) {
                    errorReporter::showError(r ? r : kPartNotFound, 0, substituted);
                    continue;
                }
                newName = substituted;
            }
            ++changed;
            adoptSymbol(*this, item, newName.c_str(), sym, keep);
        }
    if (changedOut)
        *changedOut = changed;
    markReplaced(*this, changed);
    return 0;
}

// Binds the items of every listed kind and returns the first nonzero result without stopping:
// results of 0, 2941 and 5 give 2941.
int page::rebindSymbols(list2p* replaced, int flag) {
    resetUndoHistory();
    int result = 0;
    pageItemList* const order[] = {&parts, &ports, &annotations, &viewPoints, &markers};
    for (pageItemList* list : order)
        for (schitem* item : visibleItems(*list)) {
            int r = item->bindSymbol(owner, this, flag);
            if (r && !result)
                result = r;
            // An item moves to the caller's list only if it gave this result, is flagged as
            // removed and the caller passed a list; otherwise it stays on the page.
            if (r == 2941 && item->hasFlag(itemflag::removed) && replaced) {
                list->remove(item);
                replaced->append(item);
            }
        }
    if (result && replaced && replaced->count() > 0)
        resetUndoHistory();
    return result;
}

} // namespace capture

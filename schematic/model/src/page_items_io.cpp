/*
 * Turns the text of a placed item into an object on the page, and writes parts and annotations
 * back out. Reading parses the header line, finds the symbol through the owning schematic, lets
 * the symbol's letter choose the class, and has the new object read on from the file. An item
 * enters its list, stamped with the current undo level, only once that reading succeeded. Refused
 * lines do not stop the item; they are reported at the end.
 */
#include "capture/annotation.h"
#include "capture/item_strings.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/refused_lines.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <initializer_list>
#include <cstdio>
#include <cstring>

namespace capture {

// On success returns the line pointer that the item's own reader handed back. On failure returns
// null, sets the code if error is given, and appends nothing.
char* page::readPlacedItem(zfile& file, char* line, int size, int* error) {
    if (error)
        *error = 0;
    auto fail = [&](int code) -> char* {
        if (error)
            *error = code;
        return nullptr;
    };
    char keyword[16] = {0};
    char name[101] = {0};
    char orientation[8] = {0};
    unsigned long itemId = 0;
    int x = 0;
    int y = 0;
    // Field widths are one below the buffer sizes, leaving room for the terminator. The line "part
    // 12 R 100 200 N" fills all six fields; without the orientation sscanf returns 5 and the line
    // is refused before the keyword is compared.
    if (!line ||
        std::sscanf(line, "%15s %lu %100s %d %d %7s", keyword, &itemId, name, &x, &y, orientation) != 6 ||
        (std::strcmp(keyword, "part") != 0 && std::strcmp(keyword, "port") != 0) || !isDrawable(x) ||
        !isDrawable(y))
        return fail(itemerr::invalidPartFormat);
    // A page without an owner has nowhere to look, and ends in cannotFindSymbol too.
    symdef* sym = owner ? owner->findSymbol(name) : nullptr;
    if (!sym)
        return fail(itemerr::cannotFindSymbol);
    const auto id32 = static_cast<uint32_t>(itemId);
    // Lines of the item that cannot be taken are reported and left out; the item and the rest
    // of the page are read on.
    refusedLines refused;
    int status = 0;
    char* next = nullptr;
    // The symbol decides the class, not the keyword: a "port" line whose symbol is of the
    // annotation kind makes an annotation. Marker and view point kinds fall to the default and are
    // refused.
    switch (itemKindForType(sym->typeLetter)) {
    case itemKind::annotation: {
        auto* item = new annotation(name, sym, orientation, x, y, id32);
        next = item->readLine(&file, line, size, &status);
        // The item is on no list yet, so it has to be deleted here.
        if (status != 0) {
            delete item;
            return fail(status);
        }
        annotations.append(item);
        stampUndoLevel(item);
        break;
    }
    case itemKind::part: {
        auto* item = new part(name, sym, orientation, x, y, id32, this);
        genericLibList packages;
        if (owner)
            owner->gatherPackageLibraries(packages);
        next = item->readLineWithSymbol(&packages, &file, line, size, &status);
        if (status != 0) {
            delete item;
            return fail(status);
        }
        parts.append(item);
        stampUndoLevel(item);
        break;
    }
    case itemKind::port: {
        auto* item = new port(name, sym, orientation, x, y, id32, this);
        next = item->readLine(&file, line, size, &status);
        if (status != 0) {
            delete item;
            return fail(status);
        }
        ports.append(item);
        stampUndoLevel(item);
        break;
    }
    default:
        return fail(itemerr::invalidPartFormat);
    }
    // By now the item is on the page, so these reports do not change the outcome.
    // errAttributeFormat is translated to the item's own invalidFormat code; other codes pass
    // unchanged.
    if (!refused.entries.empty()) {
        registerItemStrings();
        for (const refusedLines::entry& e : refused.entries)
            logErrHandler::report(e.code == errAttributeFormat ? itemerr::invalidFormat : e.code,
                                  e.line.c_str(), owner ? owner->instanceLocation() : nullptr, pageNumber(), x, y,
                                  owner ? owner->getMessageLog() : nullptr);
    }
    return next;
}

// Writes the parts first, then the annotations; ports are not written here. The first nonzero code
// ends the writing and is returned.
int page::writePlacedItems(zfile& file) const {
    for (const pageItemList* list : std::initializer_list<const pageItemList*>{&parts, &annotations}) {
        constPageItemListIter it(list);
        for (const schitem* item = it.first(1); item; item = it.next(1))
            if (int rc = const_cast<schitem*>(item)->writeLine(&file))
                return rc;
    }
    return 0;
}

} // namespace capture

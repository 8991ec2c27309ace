// Reading and writing the lines of a page's placed items: the one reader of a placed item,
// which the page section reader calls, and the bare item lines that tests and benchmarks read
// and write.

#include "capture/annotation.h"
#include "capture/item_strings.h"
#include "capture/liblist.h"
#include "capture/marker.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <initializer_list>
#include <memory>
#include <cstdio>
#include <cstring>

namespace capture {

// Turns the first line of a placed item into an item on the page. parsePlacedLine splits the line
// and refuses it when fewer than five fields come out or a coordinate is not drawable;
// readPlacedLines then picks class and list by the symbol's type letter, lets the item read the
// rest of its lines, and enters it in the list only if that succeeded. The caller gets back the
// next line to deal with.
bool page::parsePlacedLine(const char* line, placedLine& out) {
    return line && std::sscanf(line, "%*s %lu %100s %d %d %100s", &out.id, out.name, &out.x, &out.y, out.orientation) >= 5 &&
           isDrawable(out.x) && isDrawable(out.y);
}

char* page::readPlacedLines(zfile& file, char* line, int size, const placedLine& p, symdef* sym,
                            genericLibList* packages, schitem** itemOut, int* status) {
    *status = 0;
    if (itemOut)
        *itemOut = nullptr;
    const auto id = static_cast<uint32_t>(p.id);
    std::unique_ptr<schitem> item;
    pageItemList* list = nullptr;
    // A null symbol ends in invalidPartFormat, just like a type letter that has no item kind.
    switch (sym ? itemKindForType(sym->typeLetter) : itemKind::none) {
    case itemKind::annotation:
        item = std::make_unique<annotation>(p.name, sym, p.orientation, p.x, p.y, id);
        list = &annotations;
        break;
    case itemKind::part:
        item = std::make_unique<part>(p.name, sym, p.orientation, p.x, p.y, id, this);
        list = &parts;
        break;
    case itemKind::marker:
        item = std::make_unique<marker>(p.name, sym, p.orientation, p.x, p.y, id);
        list = &markers;
        break;
    case itemKind::viewPoint:
        item = std::make_unique<setviewpt>(p.name, sym, p.orientation, p.x, p.y, id);
        list = &viewPoints;
        break;
    case itemKind::port:
        item = std::make_unique<port>(p.name, sym, p.orientation, p.x, p.y, id, this);
        list = &ports;
        break;
    default:
        *status = itemerr::invalidPartFormat;
        return nullptr;
    }
    // Only annotations written with id 0 get a fresh id here; items of the other lists go on with
    // the id they were read with.
    if (list == &annotations && item->id == 0)
        item->id = newItemId();
    char* next = list == &parts ? static_cast<part*>(item.get())->readLineWithSymbol(packages, &file, line, size, status)
                                : item->readLine(&file, line, size, status);
    // A failed item was not appended, so the unique_ptr deletes it; the line is still returned for
    // the caller's message.
    if (*status != 0)
        return next;
    schitem* entered = item.release();
    list->append(entered);
    stampUndoLevel(entered);
    if (itemOut)
        *itemOut = entered;
    return next;
}

} // namespace capture

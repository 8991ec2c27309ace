#pragma once
// A page's placed items, wires, buses and junctions written as file lines and read back, as the
// page section reader and writer do it; shared by the copper tests and the connectivity bench
// (no test framework here).

#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/refused_lines.h"
#include "capture/schematic.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace capture::test {

// The live parts, annotations, ports, wires and buses, then the live junctions in the order
// they joined the page; the first write error.
inline int writeItemLines(const page& p, zfile& out) {
    for (const pageItemList* list : std::initializer_list<const pageItemList*>{
             &p.parts, &p.annotations, &p.ports, &p.wires, &p.buses}) {
        constPageItemListIter it(list);
        for (const schitem* item = it.first(1); item; item = it.next(1))
            if (int rc = const_cast<schitem*>(item)->writeLine(&out))
                return rc;
    }
    std::vector<junction*> live;
    for (const list2pNode* n = p.junctions.items.head; n; n = n->next)
        if (isLiveAt(static_cast<schitem*>(n->item), const_cast<page*>(&p), false))
            live.push_back(static_cast<junction*>(n->item));
    std::stable_sort(live.begin(), live.end(),
                     [](const junction* a, const junction* b) { return a->pageOrder < b->pageOrder; });
    for (junction* j : live)
        if (int rc = j->writeLine(&out))
            return rc;
    return 0;
}

// A "part" or "port" line and the lines that belong to the item, with the symbol the
// schematic resolves; the lines the item refuses are reported. Null with the error set.
inline char* readPlacedItem(page& into, zfile& in, char* line, int size, int* error) {
    page::placedLine p;
    schematic* sch = into.owner;
    if (std::strncmp(line, "part ", 5) != 0 && std::strncmp(line, "port ", 5) != 0)
        *error = itemerr::invalidPartFormat;
    else if (!page::parsePlacedLine(line, p))
        *error = itemerr::invalidPartFormat;
    symdef* sym = *error == 0 && sch ? sch->findSymbol(p.name) : nullptr;
    if (*error == 0 && !sym)
        *error = itemerr::cannotFindSymbol;
    if (*error)
        return nullptr;
    refusedLines refused;
    genericLibList packages;
    sch->gatherPackageLibraries(packages);
    char* next = into.readPlacedLines(in, line, size, p, sym, &packages, nullptr, error);
    if (*error)
        return nullptr;
    if (!refused.entries.empty())
        registerItemStrings();
    for (const refusedLines::entry& e : refused.entries)
        logErrHandler::report(e.code == errAttributeFormat ? itemerr::invalidFormat : e.code,
                              e.line.c_str(), sch->instanceLocation(), into.pageNumber(), p.x, p.y,
                              sch->getMessageLog());
    return next;
}

// Reads items and junctions from an open file into a page and connects them; the first error.
inline int readItemLines(page& into, zfile& in, list2p* fixups = nullptr) {
    char line[1024];
    int err = 0;
    char* next = in.getLine(line, sizeof line, &err);
    while (next && err == 0) {
        if (next[0] == 'w' || next[0] == 'b')
            next = into.readCopperItem(in, next, sizeof line, &err);
        else if (next[0] == 'j')
            next = into.readJunctionSection(in, next, sizeof line, &err);
        else
            next = readPlacedItem(into, in, next, sizeof line, &err);
    }
    if (err)
        return err;
    list2p ownFixups;
    return into.connectAfterLoad(fixups ? fixups : &ownFixups);
}

} // namespace capture::test

// Writing a page section. A section is plain text, every line ended by a single line feed:
//
//   *page <number> <header number> <width> <height> <unit><size code>
//   @ports          every visible port
//   @parts          every visible part and block, then annotation, view point, marker
//   @conn           every visible wire, then bus
//   @junction       every visible junction
//   @attributes     the page attributes
//   @graphics       every visible graphic
//
// Keyword lines are written even when their subsection is empty. Only visible items are
// written: deleted items, deleted-item twins and items made above the page's undo level are
// left out. Each item writes its own lines.
#include "capture/attr_list.h"
#include "capture/file_errors.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/opt_param.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_strings.h"
#include "capture/path_search.h"
#include "capture/refused_lines.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <strings.h>
#include <vector>

namespace capture {

namespace {

// True when a visible part, port, view point or marker is bound to the "UNKNOWN" placeholder
// that stands for a symbol the page's read could not find.
bool holdsUnknownSymbols(const page& pg) {
    for (const pageItemList* l :
         {static_cast<const pageItemList*>(&pg.parts), static_cast<const pageItemList*>(&pg.ports),
          static_cast<const pageItemList*>(&pg.viewPoints), static_cast<const pageItemList*>(&pg.markers)}) {
        constPageItemListIter it(l);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            const symdef* sym = item->getSymbol();
            if (sym && strcasecmp(sym->name(), "UNKNOWN") == 0)
                return true;
        }
    }
    return false;
}

// Writes the visible items of the lists, in order; the first error. A wire or bus without
// segments is reported and left out.
int writeSectionItems(const page& pg, zfile& file, std::initializer_list<const pageItemList*> lists) {
    for (const pageItemList* l : lists) {
        constPageItemListIter it(l);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            const int rc = const_cast<schitem*>(item)->writeLine(&file);
            if (rc == pageerr::noSegments && (l == &pg.wires || l == &pg.buses)) {
                registerPageStrings();
                const schematic* sch = pg.owner;
                logErrHandler::report(rc, sch ? sch->root()->filePath.c_str() : nullptr, nullptr,
                                      pg.pageNumber(), -1, -1,
                                      sch ? const_cast<schematic*>(sch)->getMessageLog() : nullptr);
                continue;
            }
            if (rc)
                return rc;
        }
    }
    return 0;
}

// The visible junctions in the order they first joined the page, so that an edit undone (which
// parks junctions and brings them back at the end of the list) writes the same text again.
int writeJunctionsInPageOrder(const page& pg, zfile& file) {
    std::vector<junction*> live;
    constPageItemListIter it(&pg.junctions);
    for (const schitem* item = it.first(1); item; item = it.next(1))
        live.push_back(static_cast<junction*>(const_cast<schitem*>(item)));
    std::stable_sort(live.begin(), live.end(),
                     [](const junction* a, const junction* b) { return a->pageOrder < b->pageOrder; });
    for (junction* j : live)
        if (int rc = j->writeLine(&file))
            return rc;
    return 0;
}

// Reports the lines the item writers refused (a line that would not read back whole), so that
// a save that fails on one says which.
void reportRefusedWrites(const page& pg, const refusedLines& refused) {
    if (refused.entries.empty())
        return;
    registerPageStrings();
    const schematic* sch = pg.owner;
    for (const refusedLines::entry& e : refused.entries) {
        char head[160];
        std::snprintf(head, sizeof head,
                      "page %d, a line that would not read back whole (over %zu characters or with a line "
                      "break) is not written: ",
                      pg.pageNumber(), kLongestFileLine);
        const std::string text = head + e.line.substr(0, 80) + (e.line.size() > 80 ? "..." : "");
        logErrHandler::report(pageerr::invalidFormat, text.c_str(), sch ? sch->instanceLocation() : nullptr,
                              pg.pageNumber(), -1, -1,
                              sch ? const_cast<schematic*>(sch)->getMessageLog() : nullptr);
    }
}

int writeSectionLines(const page& pg, zfile& file) {
    if (int rc = file.printf("*page %d %d %d %d %c%c%s", pg.pageNumber(), pg.headerNumber, pg.width,
                             pg.height, static_cast<char>(pg.unit), static_cast<char>(pg.sizeCode), "\n"))
        return rc;
    if (int rc = file.printf("@ports%s", "\n"))
        return rc;
    if (int rc = writeSectionItems(pg, file, {&pg.ports}))
        return rc;
    if (int rc = file.printf("@parts%s", "\n"))
        return rc;
    if (int rc = writeSectionItems(pg, file, {&pg.parts, &pg.annotations, &pg.viewPoints, &pg.markers}))
        return rc;
    if (int rc = file.printf("@conn%s", "\n"))
        return rc;
    if (int rc = writeSectionItems(pg, file, {&pg.wires, &pg.buses}))
        return rc;
    if (int rc = file.printf("@junction%s", "\n"))
        return rc;
    if (int rc = writeJunctionsInPageOrder(pg, file))
        return rc;
    if (int rc = file.printf("@attributes%s", "\n"))
        return rc;
    if (pg.pageAttrs)
        if (int rc = pg.pageAttrs->write(file, 0))
            return rc;
    if (int rc = file.printf("@graphics%s", "\n"))
        return rc;
    return writeSectionItems(pg, file, {&pg.graphics});
}

int writeSectionBody(const page& pg, zfile& file) {
    refusedLines refused;
    const int rc = writeSectionLines(pg, file);
    if (rc)
        reportRefusedWrites(pg, refused);
    return rc;
}

} // namespace

int page::write(zfile* file, int32_t* lengthOut) {
    optimizerPartSeen() = false;
    if (lengthOut)
        *lengthOut = 0;
    if (!file)
        handTargetsToSchematic();
    if (isInstanceEdit()) {
        stateFlags = pageflag::readIn;
        return 0;
    }
    // A page that a failed read left empty stands for nothing: written, it would replace the
    // text it could not read.
    if (stateFlags & pageflag::unread)
        return pageerr::unreadPage;
    if ((stateFlags & pageflag::readProblems) && holdsUnknownSymbols(*this))
        return pageerr::unknownSymbols;

    if (file) {
        int64_t start = 0;
        if (int rc = file->tell(&start))
            return rc;
        int rc = writeSectionBody(*this, *file);
        if (rc == 0)
            rc = file->flush();
        int64_t end = 0;
        if (rc == 0)
            rc = file->tell(&end);
        if (rc == 0 && lengthOut)
            *lengthOut = static_cast<int32_t>(end - start);
        return rc;
    }

    // Parked: the page goes to a temporary file of its own, which its index entry then owns.
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "pg%d", pageNumber());
    zfile* raw = nullptr;
    if (int rc = openTempFile("w+b", &raw, nullptr, nullptr, prefix, nullptr))
        return rc;
    std::unique_ptr<zfile> temp(raw);
    int rc = writeSectionBody(*this, *temp);
    if (rc == 0)
        rc = temp->flush();
    int64_t end = 0;
    if (rc == 0)
        rc = temp->tell(&end);
    // The text is put in place before the entry points at it and the page counts as parked: a
    // file that could not be completed (a full disk, a folder refusing the rename) leaves the
    // page changed and its entry where it was, so that the next save writes it again.
    if (rc == 0)
        rc = temp->close();
    if (rc == 0 && !location)
        rc = pageerr::noTempPageFile;
    if (rc != 0) {
        temp->discardChanges();
        const zpath path = temp->getPath();
        temp.reset();
        path.removeFile();
        return rc;
    }
    // The design's index now points at a text outside its file: its header is to be rewritten.
    const int32_t length = end < 0 ? 0 : static_cast<int32_t>(end);
    if (owner && owner->findPageEntry(pageNumber()) == location)
        owner->parkPageText(pageNumber(), std::move(temp), length, nullptr, stateHeaderChanged);
    else
        location->adoptTempFile(std::move(temp), length);
    stateFlags = pageflag::parked;
    return 0;
}

} // namespace capture

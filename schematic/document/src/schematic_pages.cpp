// The pages of a design: the page index says for every page where its text is (in the design's
// file, or in a parked page file of its own); pages are read when asked for, parked when they
// change and are unloaded, and gathered into one page area by a save.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/bias_point_cache.h"
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/design_document.h"
#include "capture/document_strings.h"
#include "capture/error_reporter.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_section.h"
#include "capture/sch_err_handler.h"
#include "capture/schematic.h"
#include "capture/schematic_tree.h"
#include "capture/schitem.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace capture {

namespace {

// Whether the page's text in the design's file ends with a line end, as every section written
// does; a text cut short mid-line does not.
bool endsWithLineEnd(zfile& file, const pageLoc& entry) {
    if (entry.length <= 0)
        return true;
    int64_t remembered = 0;
    (void)file.tell(&remembered);
    char last = '\n';
    size_t got = 0;
    const bool read = file.seek(static_cast<int64_t>(entry.offset) + entry.length - 1, SEEK_SET) == 0 &&
                      file.read(&last, 1, 1, &got) == 0 && got == 1;
    (void)file.seek(remembered, SEEK_SET);
    return !read || last == '\n';
}

// The highest id an item or a wire or bus segment of the page carries.
uint32_t highestItemId(const page& pg) {
    uint32_t highest = 0;
    for (int i = 0; i < page::kListCount; ++i) {
        constPageItemListIter it(pg.listAt(i));
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            highest = std::max(highest, item->id);
            const copper* c = item->getCopperConst();
            for (const list2pNode* n = c ? c->segments.head : nullptr; n; n = n->next)
                highest = std::max(highest, static_cast<const schitem*>(n->item)->id);
        }
    }
    return highest;
}

// The title-block symbol the configuration names, from the design's own libraries or else the
// application's; null when none is configured or found.
symdef* configuredTitleSymbol(const schematic& sch) {
    const char* name = cfg::dfltTitleSym.value;
    if (!name || !*name)
        return nullptr;
    if (symdef* sym = sch.symbolLibraries.findDefinition(name, false))
        return sym;
    return symbolLibraryManager().findDefinition(name, false);
}

// Places an annotation of the symbol so that its box ends at the page's lower right corner.
schitem* addTitleBlockAnnotation(schematic& sch, page& pg, symdef& sym) {
    schitem* item = sch.itemForSymbol(sym.getName(), &sym);
    if (!item)
        return nullptr;
    pg.addAnnotation(item);
    item->setId(pg.newItemId(), nullptr);
    zbox box;
    if (sym.placedBounds(0, 0, 0, 0, &box) == 0) {
        box.normalize();
        const zpoint offset{pg.width - box.x2, pg.height - box.y2};
        item->moveBy(offset);
    }
    return item;
}

} // namespace

void schematic::refreshLoadedPages() {
    pages.clear();
    std::vector<pageLoc*> order;
    for (auto& entry : pageIndex)
        if (entry->loaded())
            order.push_back(entry.get());
    std::sort(order.begin(), order.end(),
              [](const pageLoc* a, const pageLoc* b) { return a->number < b->number; });
    for (pageLoc* entry : order)
        pages.push_back(entry->loaded());
    // Pages put in or taken out renumber the others: their title blocks follow.
    for (pageStore* pg : pages)
        pg->refreshPageNumbers();
}

bool schematic::textInDesignFile(const pageLoc& entry) const {
    return file && !entry.ownsFile() && entry.getFile() == file.get();
}

pageLoc* schematic::findPageEntry(int number) const {
    return findPageLoc(pageIndex, number);
}

page* schematic::addPage() {
    auto entry = std::make_unique<pageLoc>(pageCount() + 1, 0, 0, "");
    page* pg = entry->adoptPage(std::make_unique<page>(this, entry.get()));
    pageIndex.push_back(std::move(entry));
    pages.push_back(pg);
    return pg;
}

int schematic::getPage(int pageNumber, page** out) const {
    if (out)
        *out = nullptr;
    for (const auto& entry : pageIndex) {
        if (entry->number == pageNumber) {
            if (out)
                *out = entry->loaded();
            return 0;
        }
    }
    return errPageDoesNotExist;
}

int schematic::loadPage(int number, page** out, int withResults) {
    registerDocumentStrings();
    if (out)
        *out = nullptr;
    pageLoc* entry = findPageEntry(number);
    if (!entry)
        return docerr::pageDoesNotExist;
    int result = 0;
    page* pg = entry->loaded();
    if (!pg) {
        pg = entry->adoptPage(std::make_unique<page>(this, entry));
        refreshLoadedPages();
        result = pg->load();
        // A file written elsewhere may give a next-item number at or below an id its pages
        // already use: new items must never take such an id again.
        const uint32_t highest = highestItemId(*pg);
        if (highest >= nextItemId && highest < UINT32_MAX)
            nextItemId = highest + 1;
        // A read that failed at a text which is no page section at all was sent to the wrong
        // place by the index: that is a damaged index, which loadPageChecked mends.
        if (result == pageerr::invalidFormat && textInDesignFile(*entry) &&
            !pageTextInPlace(*file, entry->offset, entry->length))
            result = errInvalidPageOffset;
        // A text in its place that still cannot be read whole (cut short mid-record, say) is
        // damaged: a save copies it as read under a checksum that keeps showing it.
        if (result != errInvalidPageOffset && textInDesignFile(*entry) &&
            ((pg->stateFlags & pageflag::damagedText) || !endsWithLineEnd(*file, *entry)))
            entry->textDamaged = true;
        if (instanceEdit || !parent)
            applyTargetsToPage(*pg);
        pg->clearPartAndWireValues();
        // A page brought in to be shown shows the design's bias-point results, as the pages
        // loaded when the results came do.
        if (withResults && cfg::BiasBackAnnotate.value)
            if (const biasPointCache* results = loadBiasResults(0)) {
                pg->applyBiasValues(*results);
                pg->applyViewPointValues(results);
                freeBiasResults();
            }
    }
    pg->refreshPageNumbers();
    if (out)
        *out = pg;
    return result;
}

int schematic::loadPageChecked(int number, page** out, int withResults) {
    int result = loadPage(number, out, withResults);
    if (result != errInvalidPageOffset)
        return result;
    rebuildPageIndex();
    schematicErrorHandler().report(errInvalidPageOffset, nullptr, instanceLocation(), number,
                                   schErrHandler::kNoPosition, schErrHandler::kNoPosition, getMessageLog(),
                                   true);
    // The page read with the damaged index may hold another page's text: it is read again from
    // the corrected index unless it was changed in the meantime.
    if (pageLoc* entry = findPageEntry(number)) {
        page* pg = entry->loaded();
        if (pg && !(pg->stateFlags & pageflag::modified)) {
            entry->adoptPage(nullptr);
            refreshLoadedPages();
        }
        if (!entry->loaded()) {
            const int again = loadPage(number, out, withResults);
            if (again && again != errInvalidPageOffset)
                result = again;
        }
    }
    std::vector<int> numbers;
    for (auto& entry : pageIndex)
        if (!entry->loaded())
            numbers.push_back(entry->number);
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        const int rc = loadPage(n, nullptr, 0);
        if (rc)
            result = rc;
    }
    return result;
}

int schematic::scanPage(int number, std::unique_ptr<page>& out) {
    out.reset();
    pageLoc* entry = findPageEntry(number);
    if (!entry)
        return docerr::pageDoesNotExist;
    // A scan is never recorded in the entry: the page only points at it.
    auto pg = std::make_unique<page>(this, entry);
    const int rc = pg->loadPartsAndPorts();
    out = std::move(pg);
    return rc;
}

int schematic::unloadPage(int number) {
    pageLoc* entry = findPageEntry(number);
    if (!entry)
        return 1;
    if (entry->loaded()) {
        entry->adoptPage(nullptr);
        refreshLoadedPages();
    }
    return 0;
}

int schematic::parkPageText(int number, std::unique_ptr<zfile> text, int32_t length,
                            std::unique_ptr<pageLoc> newEntry, int bits) {
    pageLoc* entry = findPageEntry(number);
    if (!entry) {
        if (!newEntry)
            return docerr::noTempPageFile;
        entry = newEntry.get();
        pageIndex.push_back(std::move(newEntry));
    }
    entry->adoptTempFile(std::move(text), length);
    stateBits |= bits;
    if (bits & stateHeaderChanged)
        viewFilesStale = 1;
    return 0;
}

int schematic::rebuildPageIndex() {
    if (!file)
        return 0;
    int64_t remembered = 0;
    file->tell(&remembered);
    if (file->seek(0, SEEK_SET) != 0)
        return 0;
    // The sections are matched by their order in the file, not by the numbers in their "*page"
    // lines: pages inserted or deleted since the file was written have renumbered the entries.
    int lastSlot = -1;
    for (const auto& entry : pageIndex)
        lastSlot = std::max(lastSlot, entry->fileSlot);
    for (int slot = 0; slot <= lastSlot; ++slot) {
        int number = 0;
        int32_t offset = 0;
        int32_t length = 0;
        if (readPageHeaderAt(this, *file, &number, &offset, &length) != 0 || (offset == 0 && length == 0))
            break;
        // Parked pages keep their own text; only texts in the design's file are located.
        for (auto& entry : pageIndex) {
            if (entry->fileSlot == slot && textInDesignFile(*entry)) {
                entry->offset = offset;
                entry->length = length;
            }
        }
    }
    file->seek(remembered, SEEK_SET);
    // Pages whose reads failed at their wrong places hold nothing: they are read again when
    // next asked for.
    for (auto& entry : pageIndex) {
        const page* pg = entry->loaded();
        if (pg && (pg->stateFlags & pageflag::unread) && !(pg->stateFlags & pageflag::modified))
            entry->adoptPage(nullptr);
    }
    refreshLoadedPages();
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
    return 0;
}

std::vector<std::string> schematic::pageNames() const {
    std::vector<std::string> names(static_cast<size_t>(pageCount()));
    for (const auto& entry : pageIndex)
        if (entry->number >= 1 && entry->number <= pageCount())
            names[static_cast<size_t>(entry->number - 1)] = entry->name;
    return names;
}

page* schematic::insertPage(int number, const char* name) {
    auto entry = std::make_unique<pageLoc>(number, 0, 0, "");
    pageLoc* at = entry.get();
    renumberPageLocs(pageIndex, number, 1);
    page* pg = at->adoptPage(std::make_unique<page>(this, at));
    pageIndex.push_back(std::move(entry));
    movePageTargets(number, pageCount() - 1, 1);
    pg->initPageAttributes();
    if (name && *name)
        at->setName(name);
    if (symdef* title = configuredTitleSymbol(*this))
        addTitleBlockAnnotation(*this, *pg, *title);
    pg->stateFlags &= ~pageflag::modified;
    viewFilesStale = 0;
    refreshLoadedPages();
    if (schematicTreeNode* node = designData(*this).treeNode)
        if (schematicTree* tree = activeSchematicTree())
            tree->addSheetNode(node, *pg);
    return pg;
}

int schematic::insertLoadedPage(int number, std::unique_ptr<page> pg, const char* name) {
    if (!pg)
        return 1;
    auto entry = std::make_unique<pageLoc>(number, 0, 0, name ? name : "");
    pageLoc* at = entry.get();
    renumberPageLocs(pageIndex, number, 1);
    movePageTargets(number, pageCount(), 1);
    page* placed = at->adoptPage(std::move(pg));
    placed->attachTo(this, at);
    // Every item takes a new id of this design, in list order; the segments of a wire or bus
    // carry ids of the same series and take new ones too, else the page would hold ids that
    // other items of this design already carry.
    for (int i = 0; i < page::kListCount; ++i) {
        pageItemListIter it(placed->listAt(i));
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            item->setId(nextItemId++, nullptr);
            item->keepTargetAttributes();
            if (copper* c = item->getCopper())
                for (segment* s : c->liveSegments())
                    s->id = nextItemId++;
        }
    }
    pageIndex.push_back(std::move(entry));
    refreshLoadedPages();
    if (schematicTreeNode* node = designData(*this).treeNode)
        if (schematicTree* tree = activeSchematicTree())
            tree->addSheetNode(node, *placed);
    return 0;
}

int schematic::copyPageFrom(schematic& other, int number, int newNumber) {
    pageLoc* source = other.findPageEntry(number);
    if (!source)
        return docerr::pageDoesNotExist;
    // The page is read afresh from the other design's text, so the other design is untouched.
    auto copy = std::make_unique<page>(&other, source);
    const int loaded = copy->load();
    if (loaded && loaded != pageerr::symbolsMissing)
        return loaded;
    const std::string name = source->name;
    copy->attachTo(nullptr, nullptr);
    if (int rc = insertLoadedPage(newNumber, std::move(copy), name.c_str()))
        return rc;
    page* placed = nullptr;
    getPage(newNumber, &placed);
    return placed ? placed->write(nullptr, nullptr) : 0;
}

int schematic::deletePage(int number) {
    std::unique_ptr<pageLoc> entry = takePageLoc(pageIndex, number);
    if (!entry)
        return docerr::pageDoesNotExist;
    entry.reset();
    renumberPageLocs(pageIndex, number + 1, -1);
    movePageTargets(number + 1, pageCount() + 1, -1);
    markIndexModified();
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
    refreshLoadedPages();
    if (schematicTreeNode* node = designData(*this).treeNode)
        if (schematicTree* tree = activeSchematicTree())
            tree->removeSheetNode(node, number);
    return 0;
}

int schematic::visitAllPages(const std::function<int(page&)>& visitor) {
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        getPage(n, &pg);
        if (pg) {
            if (int rc = visitor(*pg))
                return rc;
            continue;
        }
        std::unique_ptr<page> scanned;
        const int rc = scanPage(n, scanned);
        if (rc && rc != pageerr::symbolsMissing)
            return rc;
        if (int v = visitor(*scanned))
            return v;
    }
    return 0;
}

int schematic::forEveryPart(const std::function<int(schitem&)>& operation, int scanOnly) {
    int last = 0;
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        std::unique_ptr<page> scanned;
        getPage(n, &pg);
        if (!pg) {
            const int rc = scanOnly ? scanPage(n, scanned) : loadPageChecked(n, &pg, 0);
            if (scanOnly)
                pg = scanned.get();
            if (!pageerr::readPageUsable(rc))
                last = rc;
            if (!pg)
                continue;
        }
        pageItemListIter it(&pg->parts);
        for (schitem* item = it.first(1); item; item = it.next(1))
            if (int rc = operation(*item))
                last = rc;
    }
    return last;
}

int appendUniqueHit(std::vector<pageHit>& hits, const pageHit& hit) {
    for (const pageHit& h : hits)
        if (h.item == hit.item && h.pg == hit.pg && h.design == hit.design && h.pin == hit.pin)
            return 0;
    hits.push_back(hit);
    if (hit.design)
        ++hit.design->refCount;
    return 1;
}

int schematic::findItemById(uint32_t id, std::vector<pageHit>& hits) {
    int first = 0;
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        getPage(n, &pg);
        const bool broughtIn = pg == nullptr;
        if (!pg) {
            const int rc = loadPageChecked(n, &pg, 0);
            if (rc && !first)
                first = rc;
            if (!pg)
                continue;
        }
        if (schitem* item = pg->findItemById(id)) {
            appendUniqueHit(hits, pageHit{item, pg, this});
            return first;
        }
        if (broughtIn)
            unloadPage(n);
    }
    return first;
}

int schematic::convertOldPages() {
    registerDocumentStrings();
    if (fileMajor > 5 || (fileMajor == 5 && fileMinor >= 4))
        return 0;
    if (askYesNoCancelText(convertQuestionText(filePath.c_str()).c_str(), 0) != 701)
        return 0;
    int first = 0;
    for (int n = 1; n <= pageCount(); ++n) {
        page* pg = nullptr;
        getPage(n, &pg);
        const bool broughtIn = pg == nullptr;
        if (!pg) {
            const int rc = loadPageChecked(n, &pg, 0);
            if (rc == pageerr::invalidConnection) {
                showInfoText(resText(doctext::checkWarnings), 0);
            } else if (!pageerr::readPageUsable(rc) || !pg) {
                char extra[600];
                std::snprintf(extra, sizeof extra, "Skipping conversion of this page %s %d", filePath.c_str(),
                              n);
                schematicErrorHandler().report(rc, extra, nullptr, n, schErrHandler::kNoPosition,
                                               schErrHandler::kNoPosition, getMessageLog());
                if (!first)
                    first = rc;
                unloadPage(n);
                continue;
            }
        }
        int moved = 0;
        pg->relocateAttributes(&moved);
        if (moved > 0) {
            const int rc = pg->write(nullptr, nullptr);
            if (rc && !first)
                first = rc;
        }
        if (broughtIn && !(n == 1 && targets.empty()))
            unloadPage(n);
    }
    if (first) {
        errorReporter::showError(docerr::conversionFailed);
        return first;
    }
    showInfoText(resText(doctext::complete), 0);
    stateBits |= stateHeaderChanged;
    viewFilesStale = 1;
    return 0;
}

} // namespace capture

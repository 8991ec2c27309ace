/*
 * Implements a part that owns its symbol instead of sharing one, so its pins and outline can
 * change without touching other parts. Construction, copying and reading all fill that private
 * symbol first and then bring the pin instances, attributes and box into line with it. In the file
 * a block is its item line, the symbol's definition and an end line, and reading relies on that
 * order. Descending into a block without views runs a set-up dialog, may lay out pins from the
 * child design and records the view. The dialogs and the hierarchy window are reached through one
 * shared table of callbacks that may be unset.
 */
#include "capture/block.h"

#include "capture/block_strings.h"
#include "capture/display_layer.h"
#include "capture/handle_set.h"
#include "capture/hit_record.h"
#include "capture/index_entry.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/name_checks.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/pindef.h"
#include "capture/schematic.h"
#include "capture/schematic_list.h"
#include "capture/symdef.h"
#include "capture/zfile.h"
#include "capture/zrect.h"
#include "line_scan.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

constexpr char kBlockSymbolType = 'p';
constexpr const char* kBlockEndLine = "*end blocksym";
constexpr int32_t kNewBlockWidth = 40;
constexpr int32_t kNewBlockHeight = 100;

std::string blockSymbolName(uint32_t itemId) {
    return "blocksym" + std::to_string(itemId);
}

std::unique_ptr<symdef> newBlockSymbol() {
    auto sym = std::make_unique<symdef>("");
    sym->setType(kBlockSymbolType);
    return sym;
}

// The name lives in the symbol's own index entry.
void nameBlockSymbol(symdef& sym, const std::string& name) {
    // A nonzero result from setName means the name was not taken the normal way, and forceName
    // then sets it.
    if (indexlib* entry = sym.entry(); entry && entry->setName(name.c_str(), nullptr) != 0)
        entry->forceName(name);
}

} // namespace

// One table serves the whole program, created at the first call. Its callbacks may be empty, so
// callers test each one before use and treat a missing dialog as cancelled or as nothing done.
blockServices& installedBlockServices() {
    static blockServices services;
    return services;
}

// The base gets no symbol; ownSymbol_ holds the ownership and symbol is a plain pointer to the
// same object. The two must stay equal, since the inherited code works through symbol.
block::block(const char* name, const char* orientation, int32_t x, int32_t y, uint32_t itemId,
             pageStore* pgArg)
    : part(nullptr, nullptr, orientation, x, y, itemId, pgArg), ownSymbol_(newBlockSymbol()) {
    setSymbolName(name);
    symbol = ownSymbol_.get();
    renameSymbol();
}

block::block() : part(nullptr, nullptr), ownSymbol_(newBlockSymbol()) {
    symbol = ownSymbol_.get();
    symbol->addGraphic(std::make_unique<zrect>(0, 0, kNewBlockWidth, kNewBlockHeight, LAYER_SYMBOLS));
    symbol->width = kNewBlockWidth;
    symbol->height = kNewBlockHeight;
    // The symbol owns this attribute and the block's list only shares the pointer, which is why
    // the destructor releases the list instead of deleting its contents. The PKGREF below is
    // adopted by the list and has no counterpart in the symbol.
    attribute* refdes = symbol->addAttribute(new attribute(akREFDES, "HB?", LAYER_REFDES));
    symbol->addAttribute(new attribute(akPART, "", LAYER_OFFSET));
    attrs->prepend(refdes);
    auto pkgref = std::make_unique<attribute>(akPKGREF, "HB?", LAYER_ATTRIBUTES);
    pkgref->flags &= ~afInherited;
    attrs->adopt(std::move(pkgref));
    renameSymbol();
    updateBox();
}

// The copy fills a symbol of its own from the other's, so later pin or size changes in one block
// leave the other as it is. The symbol keeps the other's name here; setId gives it a new one.
block::block(const block& other) : part(nullptr, nullptr), ownSymbol_(newBlockSymbol()) {
    symbol = ownSymbol_.get();
    symbol->assignFrom(*other.symbol, nullptr);
    nameBlockSymbol(*symbol, other.symbol->name());
    buildPins();
    basepart::copyFrom(&other);
    updatePinPoints();
}

block::~block() {
    // The shared front group of the lists holds attributes of the symbol, which goes with the
    // block: the lists let go of them first.
    freeSavedAttributes();
    if (attrs) {
        attrs->release();
        attrs.reset();
    }
    // The instances hold plain pointers to the symbol's pin definitions, so they go before
    // ownSymbol_ does.
    pins.clear();
}

// The name follows the item id: id 12 gives "blocksym12". It has to run again whenever the id
// changes, as setId does.
void block::renameSymbol() {
    if (ownSymbol_)
        nameBlockSymbol(*ownSymbol_, blockSymbolName(id));
}

void block::placePins() {
    updatePinPoints();
    updateBox();
}

int block::copyFrom(pageStore* pgArg, const block* other) {
    if (!pgArg || !other)
        return 1;
    // part::copyFrom may leave symbol pointing at the other block's symbol, so the own one is
    // remembered here and put back right after the call.
    symdef* own = ownSymbol_.get();
    const int rc = part::copyFrom(pgArg, other);
    symbol = own;
    own->assignFrom(*other->symbol, nullptr);
    nameBlockSymbol(*own, other->symbol->name());
    // The copy borrowed the other's list, whose shared entries are the other symbol's: they are
    // exchanged for this symbol's own, which live as long as this block.
    for (attribute* a : snapshotOf(attrs)) {
        // The flag alone does not tell whose symbol the entry came from, so it must also be found
        // in the other symbol's list.
        if (!(a->flags & afFromSymbol) || other->symbol->attrs.indexOf(a) < 0)
            continue;
        if (attribute* mine = own->attrs.findByName(a->name()))
            replaceAttribute(a, mine);
    }
    // The instances still refer to the other symbol's definitions. They are rebound by index,
    // which works because both symbols hold their pins in the same order.
    for (int i = 0; i < pinCount(); ++i)
        pins[static_cast<size_t>(i)]->def = own->pinDefAt(i);
    return rc;
}

schitem* block::clone() const {
    return new block(*this);
}

schitem* block::makeUndoCopy(pageStore* pgArg) {
    if (!pgArg)
        return nullptr;
    return fillVersionCopy(std::make_unique<block>(),
                           [&](block& copy) { return copy.copyFrom(pgArg, this); });
}

char* block::getLabel(char* buffer, int size) {
    if (!buffer || size <= 0)
        return buffer;
    const char* refdes = getRefdes();
    // Seven characters go to "Block " and the terminator. With size 10 the room is 3, so HB12 is
    // shown as "Block HB1".
    const int room = size - 7 > 0 ? size - 7 : 0;
    std::snprintf(buffer, static_cast<size_t>(size), "Block %.*s", room, refdes ? refdes : "");
    return buffer;
}

void block::setId(uint32_t newId, nameCounters* counters) {
    part::setId(newId, counters);
    renameSymbol();
    // Only an empty symbol name is filled in; one that was set earlier survives a change of id.
    if (!symbolName || !*symbolName)
        setSymbolName(ownSymbol_->name());
}

// The outline is by convention the first graphic of the symbol. The result is null when there are
// no graphics or the first is not a rectangle, so callers must test it.
zrect* block::outline() const {
    if (!symbol || symbol->graphics.empty())
        return nullptr;
    return dynamic_cast<zrect*>(symbol->graphics.front().get());
}

gprim* block::cloneGraphic() const {
    zbox b = box;
    b.normalize();
    return new zrect(b.x1, b.y1, b.x2, b.y2, LAYER_SYMBOLS);
}

schitem* block::hitTest(const zpoint& p, int tolerance, int* distanceOut, list2p* hits) {
    if (hasFlag(itemflag::removed))
        return nullptr;
    zbox b = box;
    b.normalize();
    b.inflate(tolerance);
    return b.contains(p) ? acceptHit(p, distanceOut, hits) : nullptr;
}

// The point is both input and output: with a pin it is overwritten by the pin's connection point,
// without one it is read first and then moved to the nearest point of the outline. The caller must
// therefore fill it in before a call without a pin.
schitem* block::nearestPinPoint(zpoint* out, const pindef* pin) {
    if (!out)
        return nullptr;
    if (pin) {
        pin->connectionPoint(*out, symbol ? symbol->origin : zpoint{}, position, rotation, mirrored != 0);
        return this;
    }
    zbox b = box;
    b.normalize();
    b.nearestEdgePoint(*out, *out);
    return this;
}

int block::hitTestPins(const zpoint& p, int tolerance, schitem** itemOut, pindef** pinOut, int insideFlag,
                       int* distance, hitRecord* hit) {
    zbox b = box;
    b.normalize();
    // Unless insideFlag is set, a point inside the box counts as distance 0. With the flag set, a
    // point 15 inside the edge misses at tolerance 5.
    const int32_t edge = !insideFlag && b.contains(p) ? 0 : b.distanceToEdge(p);
    if (edge > tolerance)
        return 0;
    // Pin definitions are stored in symbol coordinates, so the point is turned back once instead
    // of placing each pin on the page.
    const zpoint local = toSymbolFrame(p);
    pindef* best = nullptr;
    int32_t bestDistance = hitRecord::none;
    for (int i = 0; symbol && i < symbol->getPinCount(); ++i) {
        pindef* def = symbol->pinDefAt(i);
        const int32_t d = def->pos.distanceTo(local);
        if (d == 0) {
            best = def;
            bestDistance = 0;
            break;
        }
        if (d <= tolerance && d < bestDistance) {
            best = def;
            bestDistance = d;
        }
    }
    // The outline wins when it is strictly nearer than the pin: edge 1 against pin 3 reports the
    // block without a pin, while edge 3 against pin 3 keeps the pin.
    if (best && edge < bestDistance)
        best = nullptr;
    if (itemOut)
        *itemOut = this;
    if (pinOut)
        *pinOut = best;
    if (best) {
        if (hit) {
            hitRecord pinHit;
            pinHit.item = this;
            pinHit.distance = bestDistance;
            // The caller's record is replaced only by a better hit, so one record can be passed
            // through several items.
            if (capture::compareHits(pinHit, *hit) < 0)
                *hit = pinHit;
        }
        if (distance)
            *distance = bestDistance;
    } else {
        if (hit)
            fillHitInfo(hit, p);
        if (distance)
            *distance = edge;
    }
    return 1;
}

// ---- the file record ----

int block::writeLine(zfile* file) {
    if (!file)
        return 0;
    if (!symbol)
        return itemerr::noSymbolDefinition;
    if (int rc = file->printf("block "))
        return rc;
    if (int rc = writeItemLine(*file))
        return rc;
    if (int rc = symbol->writeDefinition(*file, symbol->name()))
        return rc;
    return file->printf("%s\n", kBlockEndLine);
}

char* block::readLineWithSymbol(liblist*, zfile* file, char* line, int size, int* status) {
    int err = 0;
    if (status)
        *status = 0;
    char* next = epart::readLine(file, line, size, &err);
    if (!next || err) {
        // A block's record goes on with its symbol: a file that ends before it is damaged, and
        // reading it as a block without pins or outline would lose them without a word.
        if (status)
            *status = err ? err : blockerr::invalidBlockFormat;
        return nullptr;
    }
    // This string goes in with the line just read and must come back holding the line that stopped
    // the symbol's definition, which is then compared with the end line without regard to case.
    std::string recordLine = next;
    const int symbolRc = symbol->readDefinition(nullptr, file, &recordLine);
    char* result = nullptr;
    if (recordLine.empty() ||
        strncasecmp(recordLine.c_str(), kBlockEndLine, std::strlen(kBlockEndLine)) != 0) {
        err = blockerr::invalidBlockFormat;
    } else {
        int readErr = 0;
        // The line behind the end line is fetched here and returned, so the caller goes on with
        // the next record without reading again.
        result = file->getLine(line, size, &readErr);
        err = readErr;
    }
    // A framing or read error takes precedence; the symbol's own code is reported only when there
    // is none.
    if (!err)
        err = symbolRc;
    if (status)
        *status = err;
    // Only a format error gives up the block. After other errors the attributes and pins are still
    // set up, and the caller learns of the error through status.
    if (err == blockerr::invalidBlockFormat)
        return nullptr;
    symbol->mergeAttributesInto(attrs.get());
    placePins();
    // A record without a PKGREF gets one with the value of its REFDES, or an empty value when that
    // is absent too.
    if (!attrs->findByKind(akPKGREF)) {
        const char* refdes = attrs->valueOfKind(akREFDES);
        attrs->adopt(std::make_unique<attribute>(akPKGREF, refdes ? refdes : "", LAYER_ATTRIBUTES));
    }
    return result;
}

// ---- views, set-up and the hierarchy ----

void block::refreshHierarchyView() {
    if (auto refresh = installedBlockServices().refreshHierarchy)
        refresh(pg, this);
}

int block::editViews(int) {
    int rc = 1; // nothing done without the view editor
    if (auto edit = installedBlockServices().editViews) {
        char label[100];
        rc = edit(*symbol, getLabel(label, sizeof label));
        // The page counts as modified only when the editor returned 0, while the hierarchy view is
        // refreshed in either case.
        if (rc == 0 && pg)
            pg->markModified(1);
    }
    refreshHierarchyView();
    return rc;
}

int block::descend(std::string& pathOut, schematic* sch, std::vector<attribute*>* targetsOut,
                   std::string& viewOut) {
    if (!symbol)
        return blockerr::noLowerLevel;
    int rc = part::descend(pathOut, sch, targetsOut, viewOut);
    // Only the answer that there are no views leads on to the set-up; success and other errors go
    // straight back to the caller.
    if (rc != blockerr::noViews)
        return rc;

    // A block without views is set up now.
    blockSetup record;
    const schematic* design = pg && pg->owner ? pg->owner : sch;
    if (design && !design->filePath.empty())
        record.folder.constructFromString(design->filePath);
    if (sch) {
        if (const char* impl = sch->attributeValue("IMPL"))
            record.implementation = impl;
        if (const char* family = sch->attributeValue("FAMILY"))
            record.family = family;
    }
    const blockServices& services = installedBlockServices();
    const std::vector<std::string> settings =
        services.fpgaSettings ? services.fpgaSettings() : std::vector<std::string>{};
    // A missing set-up service acts like Cancel: rc stays noViews, and neither the pins nor the
    // views change.
    if ((services.setUp ? services.setUp(record, settings) : kDialogCancel) == kDialogOk) {
        if (pg)
            pg->markModified(1);
        zpath child;
        childSchematicPath(record.fileName.c_str(), child, design);
        pathOut = child.fullPath();
        const std::string childFolder = child.directory();
        const std::string ownFolder = record.folder.directory();
        // A child in the design's own folder is stored by bare file name, which stays valid when
        // the folder moves. With the design in /proj, /proj/alu.sch is stored as alu.sch, while
        // /lib/alu.sch keeps its full path.
        const std::string viewText = !ownFolder.empty() && equalNoCase(childFolder, ownFolder)
                                         ? child.fileNameExt()
                                         : child.fullPath();

        std::string implementation;
        const bool exists = child.isRegularFile() != 0;
        // Pins are taken from the child only while the block has none, so a layout that already
        // exists is kept.
        if (exists && pinCount() == 0) {
            std::vector<pinEntry> entries;
            if (isSchematicFileName(pathOut.c_str())) {
                schematic* opened = nullptr;
                hierPath path;
                childInstancePath(sch, path);
                if (schematicListMgr* list = schematicListMgr::installed()) {
                    list->openSchematic(pathOut, sch ? sch->root() : nullptr, std::string(), path, &opened);
                    if (opened) {
                        entries = opened->listInterfacePorts();
                        if (const char* impl = opened->implementation())
                            implementation = impl;
                        // The ports and the implementation name have been copied into locals by
                        // now, so the child can be let go.
                        list->release(opened, 0);
                    }
                }
            } else if (isXilinxNetlistFileName(pathOut.c_str())) {
                if (services.readFpgaPins)
                    entries = services.readFpgaPins(pathOut);
                implementation = "XILINX";
            }
            if (!entries.empty()) {
                layoutPins(std::move(entries));
                invalidateExtent();
            }
        }
        // A name found in the child wins over the one from the set-up record.
        if (implementation.empty())
            implementation = record.implementation;
        if (isXilinxLibraryName(implementation.c_str()) || isXilinxNetlistFileName(record.fileName.c_str())) {
            symbol->setView(implementation.c_str(), viewText.c_str());
            // The old attribute is erased first, since adopting the new one beside it would leave
            // two of the same kind.
            if (attribute* impl = attrs->findByKind(akIMPL))
                attrs->erase(impl);
            attrs->adopt(std::make_unique<attribute>(akIMPL, implementation.c_str(), LAYER_ATTRIBUTES));
            // FAMILY is written only while the child does not exist yet.
            if (!exists) {
                if (attribute* family = attrs->findByName("FAMILY"))
                    attrs->erase(family);
                attrs->adopt(std::make_unique<attribute>("FAMILY", record.family.c_str()));
            }
            viewOut = implementation;
        } else {
            symbol->setDefaultView(viewText.c_str());
            viewOut = "DEFAULT";
        }
        rc = 0;
    }
    refreshHierarchyView();
    return rc;
}

int block::openChild(const char* view, const char* family, void*) {
    if (!view || !family)
        return -1;
    // The named view is tried first and the default view second. Without either, or with a value
    // that starts with an asterisk, there is nothing to open and the result is 0.
    const char* v = symbol ? symbol->viewValue(view) : nullptr;
    if (!v)
        v = symbol ? symbol->defaultView() : nullptr;
    if (!v || v[0] == '*')
        return 0;
    schematic* child = nullptr;
    const int rc = openChildSchematic(pg ? pg->owner : nullptr, view, &child);
    if (!child)
        return rc;
    child->setAttributeValue("FAMILY", family);
    child->markModified(1);
    if (schematicListMgr* list = schematicListMgr::installed())
        list->release(child, 0);
    return 0;
}

} // namespace capture

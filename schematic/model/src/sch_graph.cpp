/*
 * Implements a page item whose whole appearance is one owned graphic primitive. The item keeps its
 * own position in step with the graphic's origin, so whatever moves, turns or replaces the graphic
 * must update both. Drawing, hit tests and fit tests are handed on to the graphic, and an item
 * without one mostly answers 0 or null. Reading a line picks the graphic by its letter and lets
 * that graphic parse the rest; writing puts the item's prefix before the graphic's own line. Undo
 * works through version copies that each hold a clone of the graphic.
 */
#include "capture/sch_graph.h"

#include "capture/arc.h"
#include "capture/attr_list.h"
#include "capture/circle.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/error_reporter.h"
#include "capture/gprim.h"
#include "capture/hit_record.h"
#include "capture/page_store.h"
#include "capture/picture.h"
#include "capture/polyline.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/textbox.h"
#include "capture/zfile.h"
#include "capture/zrect.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace capture {

namespace {

constexpr int32_t kAnnotationGraphicsLayer = LAYER_ANN_GRAPHICS;

// True when the quoted name at the end of the picture line ends in ".wmf" or ".emf".
bool isMetafileName(const char* line) {
    std::string_view text(line);
    const size_t close = text.find_last_of('"');
    // The last quote must have four characters before it for an extension. In "a.emf" with its
    // quotes, the closing quote is at index 6, so the four characters from index 2 are compared,
    // without regard to case.
    if (close == std::string_view::npos || close < 4)
        return false;
    const std::string_view ext = text.substr(close - 4, 4);
    return strncasecmp(ext.data(), ".wmf", 4) == 0 || strncasecmp(ext.data(), ".emf", 4) == 0;
}

std::unique_ptr<gprim> graphicForLetter(char letter, const char* line) {
    switch (letter) {
    case 'a':
        return std::make_unique<arc>(kAnnotationGraphicsLayer);
    case 'c':
        return std::make_unique<circle>(kAnnotationGraphicsLayer);
    case 'r':
        return std::make_unique<zrect>(kAnnotationGraphicsLayer);
    case 'v':
        return std::make_unique<polyline>(kAnnotationGraphicsLayer);
    case 'i':
        // The letter after i tells a bitmap (b) from a metafile (m).
        if (std::strstr(line, " i b "))
            return std::make_unique<dibitmap>(kAnnotationGraphicsLayer);
        if (std::strstr(line, " i m "))
            return std::make_unique<metafile>(kAnnotationGraphicsLayer);
        // A picture saved while its image was not loaded carries '-': the rectangle reader
        // cannot read its line, so its name tells the kind and the picture keeps the name.
        return isMetafileName(line)
                   ? std::unique_ptr<gprim>(std::make_unique<metafile>(kAnnotationGraphicsLayer))
                   : std::make_unique<dibitmap>(kAnnotationGraphicsLayer);
    case 's': // the one-line text of older files
    case 't':
        return std::make_unique<textbox>("", nullptr, LAYER_TEXT1);
    default:
        return nullptr;
    }
}

} // namespace

schGraph::schGraph(const gprim& graphic) {
    setGraphic(&graphic);
}

// Only the position and a clone of the graphic are carried over. The base part is
// default-constructed, so the id, flags, attributes and ancestor of the other item are not copied.
schGraph::schGraph(const schGraph& other) {
    position = other.position;
    if (other.graphic_)
        graphic_.reset(other.graphic_->clone());
}

schGraph::~schGraph() = default;

schGraph* schGraph::setGraphic(const gprim* graphic) {
    if (graphic == graphic_.get())
        return this;
    graphic_.reset(graphic ? graphic->clone() : nullptr);
    // The origin of the new graphic becomes the item's position. Clearing the graphic leaves the
    // last position as it was.
    if (graphic_)
        position = *graphic_->getOrigin();
    return this;
}

void schGraph::setPos(const zpoint& p) {
    if (graphic_)
        graphic_->moveTo(p);
    position = p;
}

int schGraph::addToPage(pageStore* pg, list2p*) {
    if (!pg)
        return 1;
    // A new id is drawn only for an item that has none and is no version of an older one; a
    // version must keep the id it shares with its ancestor.
    if (id == 0 && !ancestor)
        setId(pg->newItemId(), nullptr);
    return pg->addGraphic(this);
}

int schGraph::removeFromPage(pageStore* pg, list2p*) {
    if (pg)
        pg->removeGraphic(this);
    return 0;
}

schitem* schGraph::clone() const {
    return new schGraph(*this);
}

// The clone belongs to the caller; null means there is no graphic.
gprim* schGraph::cloneGraphic() const {
    return graphic_ ? graphic_->clone() : nullptr;
}

int schGraph::moveBy(const zpoint& offset) {
    position.x += offset.x;
    position.y += offset.y;
    // The graphic is sent to the absolute position just computed, not shifted by the offset, so
    // the two cannot drift apart.
    if (graphic_)
        graphic_->moveTo(position);
    return 0;
}

int schGraph::graphicCanRotate() const {
    return graphic_ && graphic_->canRotate() ? 1 : 0;
}

int schGraph::graphicCanMirror() const {
    return graphic_ && graphic_->canMirror() ? 1 : 0;
}

namespace {

// The graphic's reference point moved by the offset, for the fit tests.
zpoint graphicRefPoint(gprim& g, const zpoint* offset) {
    zpoint ref;
    g.getRefPoint(ref);
    // A reference point of (10, 20) with an offset of (5, -3) is tested as (15, 17).
    if (offset)
        ref = {ref.x + offset->x, ref.y + offset->y};
    return ref;
}

constexpr int kInstanceEditRefused = 2886;

} // namespace

int schGraph::rotateFits(const zpoint* pivot, const zpoint* offset) {
    if (!graphic_)
        return 0;
    const zpoint ref = graphicRefPoint(*graphic_, offset);
    const zpoint lowest{0, 0};
    return graphic_->rotateFits(pivot, &ref, &lowest) ? 1 : 0;
}

int schGraph::mirrorFits(const zpoint* pivot, const zpoint* offset) {
    if (!graphic_)
        return 0;
    const zpoint ref = graphicRefPoint(*graphic_, offset);
    const zpoint lowest{0, 0};
    return graphic_->mirrorFits(pivot, &ref, &lowest) ? 1 : 0;
}

int schGraph::setBlockBox(const gprim* graphic, pageStore*) {
    setGraphic(graphic);
    return 1;
}

int schGraph::editProperties(schematic* sch, pageStore*, int, int) {
    // A schematic with a parent is an instance of a block. The user is told that the edit is
    // refused; the text is registered before showError asks for it by number.
    if (sch && sch->parent) {
        static const resString texts[] = {
            {kInstanceEditRefused, "This operation not allowed while editing an instance"}};
        addResStrings(texts);
        errorReporter::showError(kInstanceEditRefused);
    }
    return 0;
}

int schGraph::invalidateExtent() {
    drawenv* env = drawenv::current();
    if (!graphic_ || !env)
        return 0;
    zbox box;
    getExtent(&box);
    box.inflate(2);
    box.normalize();
    box.inflate(10);
    env->invalidate(&box, true);
    return 0;
}

int schGraph::rotate90(const zpoint* pivot) {
    if (!graphic_)
        return 0;
    // Without a pivot the item turns about its own position. A nonzero code from the graphic is
    // passed back before the position is touched, so a refused turn leaves the item unchanged.
    if (int rc = graphic_->rotate90(pivot ? *pivot : position))
        return rc;
    position = *graphic_->getOrigin();
    return 0;
}

int schGraph::mirror(const zpoint* pivot) {
    if (!graphic_)
        return 0;
    const int32_t lowest = 0;
    // The position follows only when the graphic accepted the mirroring. Unlike rotate90, the
    // result is 0 either way.
    if (graphic_->mirror(pivot ? *pivot : position, &lowest) == 0)
        position = *graphic_->getOrigin();
    return 0;
}

schitem* schGraph::isInsideBox(const zbox& box, int) {
    if (!graphic_)
        return nullptr;
    zbox b;
    getBounds(&b);
    return boxHoldsCorners(box, b) ? this : nullptr;
}

// An item marked removed is never hit. The out distance is written only on a hit. The record lives
// on the stack and is copied to the heap only when the caller wants a list, after the edge, centre
// and shape distances have been filled in for later ranking.
schitem* schGraph::hitTest(const zpoint& p, int tolerance, int* out, list2p* hits) {
    if (!graphic_ || hasFlag(itemflag::removed))
        return nullptr;
    hitRecord record;
    record.item = this;
    if (!graphic_->hitTest(p, tolerance, &record))
        return nullptr;
    if (out)
        *out = record.distance;
    if (hits) {
        fillHitInfo(&record, p);
        insertHit(hits, new hitRecord(record));
    }
    return this;
}

int schGraph::drawDragImage(int dx, int dy) {
    if (!graphic_)
        return 0;
    const zpoint offset{dx, dy};
    const zpoint pivot{0, 0};
    return graphic_->drawInverted(&offset, &pivot, 0, false);
}

int schGraph::drawDragImageFor(int flag) {
    if (!graphic_)
        return 0;
    const zpoint origin{0, 0};
    return flag ? graphic_->drawSelected(&origin, nullptr) : graphic_->drawPlain(&origin);
}

int schGraph::drawItem(const zbox* clip) {
    if (!graphic_)
        return 0;
    const zpoint origin{0, 0};
    return graphic_->drawNormal(&origin, clip);
}

int schGraph::eraseItem(const zbox*) {
    if (!graphic_)
        return 0;
    const zpoint origin{0, 0};
    return graphic_->erase(&origin, &origin, 0, false);
}

char* schGraph::readLine(zfile* file, char* line, int size, int* status) {
    if (!file || !line)
        return nullptr;
    char itemLetter = 0;
    char graphicLetter = 0;
    unsigned long itemId = 0;
    // The line starts with an item letter, the id and the graphic's letter. With fewer than three
    // of them the item is left untouched and null is returned.
    if (std::sscanf(line, "%c %lu %c", &itemLetter, &itemId, &graphicLetter) < 3)
        return nullptr;
    id = static_cast<uint32_t>(itemId);
    std::unique_ptr<gprim> made = graphicForLetter(graphicLetter, line);
    // A letter with no graphic is stepped over by fetching the next line. The id has been taken by
    // then, but the graphic, the position and the status stay as they were.
    if (!made) {
        int err = 0;
        return file->getLine(line, size, &err);
    }
    graphic_ = std::move(made);
    // The graphic's reader expects its own line: blank everything before the graphic's letter.
    char* second = std::strchr(line + 1, graphicLetter);
    // The search began one character in because both letters can be the same. In "a 17 a 3 4" it
    // finds the second a at index 5, so five characters are blanked and the arc's reader sees its
    // own letter first.
    if (second)
        std::memset(line, ' ', static_cast<size_t>(second - line));
    int32_t err = 0;
    char* next = graphicLetter == 's' ? graphic_->read(*file, line, size, err)
                                      : graphic_->parseLine(*file, line, size, err);
    if (status)
        *status = err;
    // Parsing changed the graphic behind the item's back, so the position is taken from it again.
    position = *graphic_->getOrigin();
    return next;
}

// Unlike a silent write, a failure of either the prefix or the graphic's line is passed back.
int schGraph::writeLine(zfile* file) {
    if (!graphic_ || !file)
        return 0;
    // The id is 32 bits wide, and the cast makes it match %lu where long is wider.
    if (int rc = file->printf("%c %lu ", graphic_->kindLetter(), static_cast<unsigned long>(id)))
        return rc;
    return graphic_->write(*file);
}

void schGraph::getBounds(zbox* out) const {
    if (graphic_ && out)
        *out = graphic_->bounds();
}

schitem* schGraph::makeUndoCopy(pageStore* pg) {
    if (!pg)
        return nullptr;
    return fillVersionCopy(std::make_unique<schGraph>(), [&](schGraph& copy) {
        // The graphic is cloned, so later edits of this item leave the version's picture alone.
        // copyFrom comes after setGraphic, which has already set a position from the graphic's
        // origin.
        copy.setGraphic(graphic_.get());
        return copy.copyFrom(pg, this);
    });
}

schitem* schGraph::makeDeletedTwin(pageStore* pg) {
    return delSchGraph::makeFor(pg, this);
}

// The item is appended to the page's list directly, without the id handling of addToPage, since a
// version already carries its id.
int schGraph::registerWithPage(pageStore* pg) {
    if (!pg)
        return 1;
    pg->graphics.append(this);
    return 0;
}

// Steps back to the older version: the ancestor loses its superseded mark and is live again, while
// this item is marked removed, so hitTest ignores it, and is taken off the page.
int schGraph::revertVersion(pageStore* pg) {
    if (schitem* before = getAncestor())
        before->clearFlag(itemflag::superseded);
    setFlag(itemflag::removed);
    if (pg)
        pg->removeGraphic(this);
    return 0;
}

// Only the graphic's display settings change, taken from the layer table entry; an item without a
// graphic ignores the call.
int schGraph::setLayer(int layerIndex) {
    if (graphic_)
        graphic_->display.setLayerInfo(&layerTable::instance().getLayer(layerIndex).info);
    return 0;
}

} // namespace capture

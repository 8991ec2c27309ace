/*
 * Keeps probe markers and view points on a page as parts whose type, label, node, colour and probe
 * text are stored as attributes. Adding, removing and reverting go through enterPage, leavePage
 * and pageList, which setviewpt supplies anew so that its items stand in the page's view point
 * list. Edits go through replaceValue or a similar step that first gives the item its own copy of
 * an attribute. The colour stands twice, as the color field used for drawing and as the COLOR
 * attribute that says whether to use it.
 */
#include "capture/marker.h"

#include "capture/display_layer.h"
#include "capture/hier_path.h"
#include "capture/message_log.h"
#include "capture/page_store.h"
#include "capture/rubber_band.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "line_scan.h"

#include <cstring>

namespace capture {

namespace {

// The position in this table is the type number, so the order must not change and kMarkerTypeCount
// must follow its length. Type 2, for example, is stored as VOLTAGEDIFF.
const char* const kMarkerTypeNames[] = {"NODE", "CURRENT", "VOLTAGEDIFF", "VIEWPOINT", "DEVICE"};
constexpr int kMarkerTypeCount = 5;
constexpr size_t kProbeTextLength = 99;

// Bounds the search for a free label in setLabelText, so a counter that keeps giving used names
// cannot loop for ever.
constexpr int kLabelTries = 100000;

// Whether a live marker of the schematic's pages (of the page without one) has the label.
bool markerLabelUsed(schematic* sch, pageStore* pg, const std::string& label) {
    std::vector<pageStore*> pages;
    // The page counts only when there is no schematic; with neither, the list stays empty and each
    // label passes as free.
    if (sch)
        for (const auto& p : sch->pages)
            pages.push_back(p);
    else if (pg)
        pages.push_back(pg);
    for (pageStore* p : pages) {
        markeriter it(&p->markers);
        for (schitem* item = it.first(1); item; item = it.next(1)) {
            const char* l = item->attrs ? item->attrs->valueOfKind(akLABEL) : nullptr;
            if (l && equalNoCase(l, label))
                return true;
        }
    }
    return false;
}

// A null or empty text and the word None in any case all mean that no colour was chosen.
bool isNone(const char* text) {
    return !text || !*text || equalNoCase(text, "None");
}

} // namespace

// Null for a number outside 0 to 4, which the constructor takes as a sign to add no MARKERTYPE.
const char* markerTypeName(int type) {
    return type >= 0 && type < kMarkerTypeCount ? kMarkerTypeNames[type] : nullptr;
}

// Answers the first marker in list order whose label and node both match, ignoring case. A marker
// lacking either attribute is passed over, and a null argument finds nothing.
marker* findMarkerPair(pageStore& pg, const char* label, const char* node) {
    if (!label || !node)
        return nullptr;
    markeriter it(&pg.markers);
    for (schitem* item = it.first(1); item; item = it.next(1)) {
        auto* m = dynamic_cast<marker*>(item);
        const char* l = m && m->attrs ? m->attrs->valueOfKind(akLABEL) : nullptr;
        const char* n = m && m->attrs ? m->attrs->valueOfKind(akNODE) : nullptr;
        if (l && n && equalNoCase(l, label) && equalNoCase(n, node))
            return m;
    }
    return nullptr;
}

// An attribute of the kind that is already there wins, whatever its value, so calling this again
// changes nothing. It reads attrs without a check, so the attribute list must exist.
void marker::addHiddenIfMissing(int kind, const char* value) {
    if (attrs->findByKind(kind))
        return;
    attrs->adopt(std::make_unique<attribute>(kind, value, LAYER_OFFSET));
}

marker::marker(const char* name, int type, symdef* sym) : epart(name, sym) {
    if (const char* typeName = markerTypeName(type))
        addHiddenIfMissing(akMARKERTYPE, typeName);
    addHiddenIfMissing(akPROBEVAR, "");
}

// Unlike the other constructors this one adds no attributes: an undo copy gets them in copyFrom,
// and a marker read from a file gets its PROBEVAR in readLine.
marker::marker(const char* placedName, symdef* sym, const char* orientation, int32_t x, int32_t y,
               uint32_t itemId)
    : epart(placedName, sym, orientation, x, y, itemId) {}

marker::marker(const char* name, symdef* sym) : epart(name, sym) {
    addHiddenIfMissing(akPROBEVAR, "");
}

marker::marker(const char* name, symdef* sym, const char* colorText, colorref colorValue)
    : epart(name, sym), color(colorValue) {
    addHiddenIfMissing(akPROBEVAR, "");
    addHiddenIfMissing(akCOLOR, colorText ? colorText : "");
}

// Answers 1 without touching the marker when the page or the source is null, otherwise the result
// of the part's own copy.
int marker::copyFrom(pageStore* pgArg, const marker* other) {
    if (!pgArg || !other)
        return 1;
    state = other->state;
    secondState = other->secondState;
    color = other->color;
    return epart::copyFrom(pgArg, other);
}

char* marker::readLine(zfile* file, char* line, int size, int* status) {
    // The part's reader consumes the lines and the pointer it answers is handed on unchanged.
    // After a failed read no attribute is added.
    char* next = epart::readLine(file, line, size, status);
    // The empty PROBEVAR is added after the file's lines, so that one stored in the file is the
    // one kept.
    if (attrs && (!status || *status == 0))
        addHiddenIfMissing(akPROBEVAR, "");
    return next;
}

// ---- page membership and versions ----

int marker::enterPage(pageStore& pg, list2p* deleted, int reinsert) {
    return pg.addMarker(this, deleted, reinsert);
}

void marker::leavePage(pageStore& pg) {
    pg.removeMarker(this);
}

pageItemList& marker::pageList(pageStore& pg) {
    return pg.markers;
}

// A missing page is an error here (1), while reinsertInPage and removeFromPage answer 0 for it.
int marker::addToPage(pageStore* pg, list2p* deleted) {
    return pg ? enterPage(*pg, deleted, 0) : 1;
}

int marker::reinsertInPage(pageStore* pg, list2p* deleted) {
    if (pg)
        enterPage(*pg, deleted, 1);
    return 0;
}

int marker::removeFromPage(pageStore* pg, list2p*) {
    if (!pg)
        return 0;
    leavePage(*pg);
    // As a part's: each junction leaves the far item too, and the page drops it.
    detachAllJunctions(pg);
    return 0;
}

// Appends straight to the list that pageList names, without the work of addMarker or addViewPoint.
int marker::registerWithPage(pageStore* pg) {
    if (!pg)
        return 1;
    pageList(*pg).append(this);
    return 0;
}

// The copy is built as the caller's kind, so a cloned view point stays a setviewpt. Only the
// basepart contents and the colour are taken over; the caller owns the raw pointer answered.
template <class Kind> schitem* marker::cloneAs() const {
    auto copy = std::make_unique<Kind>(symbolName, 0, symbol);
    copy->basepart::copyFrom(this);
    copy->color = color;
    return copy.release();
}

// The placeholder arguments are overwritten by copyFrom, whose status goes to fillVersionCopy
// through the lambda. Without a page there is no copy.
template <class Kind> schitem* marker::undoCopyAs(pageStore* pg) {
    if (!pg)
        return nullptr;
    return fillVersionCopy(std::make_unique<Kind>(nullptr, nullptr, "h", 0, 0, 0u),
                           [&](Kind& copy) { return copy.copyFrom(pg, this); });
}

schitem* marker::clone() const {
    return cloneAs<marker>();
}

schitem* marker::makeUndoCopy(pageStore* pg) {
    return undoCopyAs<marker>(pg);
}

schitem* marker::makeDeletedTwin(pageStore* pg) {
    return delMarker::makeFor(pg, this);
}

int marker::revertVersion(pageStore* pg) {
    // With an earlier version present, this one lets go of its nets before the earlier one is
    // indexed and joined to the copper, so the two do not hold the connections together. Only then
    // does the earlier version stop being superseded.
    if (schitem* before = getAncestor()) {
        detachNetItems(pg, 0);
        before->syncPageAttributeIndex(pg);
        rejoinCopper(pg, before);
        before->clearFlag(itemflag::superseded);
    }
    // This version is marked removed and leaves its page list before the base class completes the
    // step. An item with no earlier version takes only this part.
    setFlag(itemflag::removed);
    if (pg)
        leavePage(*pg);
    return schitem::revertVersion(pg);
}

int marker::makeRubberBand(rbBaseObj* moveContext, int unused) {
    // Only an item dragged as selected is shown as the plain box of its bounds; in other drag
    // states the part's own rubber band is used.
    if (dragState() != dragstate::selected)
        return epart::makeRubberBand(moveContext, unused);
    if (moveContext) {
        zbox bounds;
        getBounds(&bounds);
        moveContext->add(std::make_unique<rbObstruction>(bounds, this, true));
    }
    return 0;
}

int marker::validate(void* context) const {
    return epart::validate(context);
}

// ---- drawing ----

int marker::drawItem(const zbox* clip) {
    if (!layerAt(LAYER_MARKER).isShown())
        return 0;
    // Without a COLOR attribute the marker is drawn like an ordinary part, whatever the color
    // field holds.
    if (!attrs || !attrs->findByKind(akCOLOR))
        return epart::drawItem(clip);
    displayInfo info = layerAt(LAYER_MARKER).info;
    // Works on a copy of the layer's display settings, so the forced fill does not reach other
    // items of the layer. The colour is matched to the current drawing environment when there is
    // one.
    info.Fill = 1;
    drawenv* env = drawenv::current();
    info.FillColor = env ? env->nearestColor(color) : color;
    return drawWithDisplay(info, clip);
}

int marker::eraseItem(const zbox* clip) {
    if (!layerAt(LAYER_MARKER).isShown())
        return 0;
    if (!attrs || !attrs->findByKind(akCOLOR))
        return epart::eraseItem(clip);
    displayInfo info = layerAt(LAYER_MARKER).info;
    // The fill must be set as in drawItem so that the filled area is erased too; the colour itself
    // is not needed.
    info.Fill = 1;
    return eraseWithDisplay(info, clip);
}

// ---- attributes ----

int marker::getMarkerType() const {
    // A missing or unknown type name answers 0, the same as NODE, so callers cannot tell these
    // cases apart.
    const char* v = attrs ? attrs->valueOfKind(akMARKERTYPE) : nullptr;
    for (int i = 0; v && i < kMarkerTypeCount; ++i)
        if (equalNoCase(v, kMarkerTypeNames[i]))
            return i;
    return 0;
}

void marker::replaceValue(int kind, const char* value, int32_t newLayer, uint32_t clearFlags) {
    attribute* a = attrs->findByKind(kind);
    // An existing attribute is exchanged for an own copy before it is written, so others that
    // share it keep their value. newLayer counts only when the attribute has to be made;
    // clearFlags are removed in both cases.
    a = a ? attrs->replaceWithOwnCopy(a) : attrs->adopt(std::make_unique<attribute>(kind, "", newLayer));
    a->setValue(value ? value : "");
    a->flags &= ~clearFlags;
}

// The color field is set even when the text means none; an existing COLOR attribute then stays as
// it is.
void marker::setColorAttr(colorref value, const char* colorText) {
    color = value;
    if (isNone(colorText))
        return;
    replaceValue(akCOLOR, colorText, LAYER_OFFSET, 0);
}

void marker::clearColorAttr() {
    color = kNoColor;
    attribute* a = attrs ? attrs->findByKind(akCOLOR) : nullptr;
    if (!a)
        return;
    // An attribute that is shared or owned elsewhere is only taken out of this list; erase is kept
    // for one that belongs to this marker alone.
    if (attrs->isShared(a) || !attrs->owns(a))
        attrs->detach(a);
    else
        attrs->erase(a);
}

// Sets the given label, or makes a new one when text is null. Null is answered, with nothing
// changed but the two outputs, when the present label already carries afChanged; setNetLabel turns
// that into 0.
attribute* marker::setLabelText(pageStore* pg, const char* text, int* firstOut, int* secondOut) {
    if (firstOut)
        *firstOut = 1;
    if (secondOut)
        *secondOut = 0;
    attribute* current = attrs->findByKind(akLABEL);
    if (current && (current->flags & afChanged))
        return nullptr;
    std::string value = text ? text : "";
    if (!text) {
        // A fresh name of the schematic's markers, counted from the current label's template.
        std::string pattern = current ? current->value() : "MARKER?";
        // A label without a question mark gets one at its end as the place for the count: R1
        // becomes the template R1?.
        if (pattern.find('?') == std::string::npos)
            pattern += '?';
        schematic* sch = pg ? pg->owner : nullptr;
        nameCounters local;
        // The schematic's own counters move on with each name tried, so later calls continue from
        // there; without a schematic a local set serves this call only.
        nameCounters& counters = sch ? sch->counters : local;
        int tries = 0;
        do {
            value = counters.expand(pattern.c_str()).substr(0, kProbeTextLength);
        } while (markerLabelUsed(sch, pg, value) && ++tries < kLabelTries);
    }
    // replaceValue may have put a new object in place of current, so the label is looked up again
    // before it is flagged.
    replaceValue(akLABEL, value.c_str(), LAYER_ATTRIBUTES, afNotWritten | afFromSymbol | afChanged);
    attribute* label = attrs->findByKind(akLABEL);
    label->flags |= afAnnotated;
    return label;
}

int marker::setNetLabel(const char* label, pageStore* pg, list2p*, int, int) {
    return setLabelText(pg, label, nullptr, nullptr) ? 1 : 0;
}

// Only a voltage difference marker has a node; for other types nothing is changed and 0 is
// answered.
int marker::setMarkerNode(const char* node) {
    if (getMarkerType() != mtVoltageDiff)
        return 0;
    replaceValue(akNODE, node, LAYER_ATTRIBUTES, afNotWritten | afFromSymbol);
    return 1;
}

schitem* marker::markerNetOf(pageStore* pg) {
    if (!pg || getMarkerType() != mtVoltageDiff)
        return nullptr;
    const char* label = attrs->valueOfKind(akLABEL);
    const char* node = attrs->valueOfKind(akNODE);
    if (!label || !node)
        return nullptr;
    // The partner has the same label and the opposite sign: a node starting with + looks for -,
    // and any other node, an empty one included, looks for +.
    return findMarkerPair(*pg, label, node[0] == '+' ? "-" : "+");
}

int marker::updateProbeVar(pageStore* pg, int) {
    schematic* sch = pg ? pg->owner : nullptr;
    return updateProbeVar(pg, sch ? &sch->hierarchy : nullptr);
}

// Builds the probe text for the path and stores it in PROBEVAR, making the attribute if need be.
// The status of makeProbeText is answered, but the text is stored whatever that status is.
int marker::updateProbeVar(pageStore* pg, const hierPath* path) {
    if (!path)
        return 0;
    std::string text;
    const int rc = makeProbeText(pg, path, text, 1);
    // The cut comes before the colour is added, so the colour is never shortened: a text of 120
    // characters with the colour RED ends as 99 + 2 + 3 = 104.
    if (text.size() > kProbeTextLength)
        text.resize(kProbeTextLength);
    if (const char* colorText = attrs->valueOfKind(akCOLOR))
        text += std::string(";;") + colorText;
    if (attribute* probe = attrs->findByKind(akPROBEVAR)) {
        // The borrowed flag is noted before privatize and put back after the write, so refreshing
        // the text leaves that mark as it was.
        const uint32_t borrowed = probe->flags & afBorrowed;
        probe = attrs->privatize(probe);
        probe->setValue(text.c_str());
        probe->flags = (probe->flags & ~afBorrowed) | borrowed;
    } else {
        attrs->adopt(std::make_unique<attribute>(akPROBEVAR, text.c_str(), LAYER_OFFSET));
    }
    return rc;
}

marker::probeInformation marker::markerProbeInfo(pageStore* pg, const hierPath* path) {
    probeInformation info;
    schematic* sch = pg ? pg->owner : nullptr;
    // A marker with a TOOL attribute, or one whose root schematic has no file path yet, answers
    // the default information. A marker without a label gets id and type but no probe text.
    if (attrs->valueOfName("TOOL") || !sch || sch->root()->filePath.empty())
        return info;
    info.id = id;
    info.type = getMarkerType();
    info.label = attrs->valueOfKind(akLABEL);
    if (info.label)
        info.result = makeProbeText(pg, path, info.text, 1);
    return info;
}

// ---- view points ----

int setviewpt::enterPage(pageStore& pg, list2p* deleted, int reinsert) {
    return pg.addViewPoint(this, deleted, reinsert);
}

void setviewpt::leavePage(pageStore& pg) {
    pg.removeViewPoint(this);
}

pageItemList& setviewpt::pageList(pageStore& pg) {
    return pg.viewPoints;
}

schitem* setviewpt::clone() const {
    return cloneAs<setviewpt>();
}

schitem* setviewpt::makeUndoCopy(pageStore* pg) {
    return undoCopyAs<setviewpt>(pg);
}

schitem* setviewpt::makeDeletedTwin(pageStore* pg) {
    return delSetViewPt::makeFor(pg, this);
}

// Answers 1 when the value was written and 0 when it was already the same, ignoring case, or there
// is no attribute list. A null value skips the comparison and stores an empty text.
int setviewpt::setViewValue(const char* value) {
    if (!attrs)
        return 0;
    attribute* a = attrs->findByKind(akBIASVALUE);
    if (!a) {
        attrs->adopt(std::make_unique<attribute>(akBIASVALUE, value ? value : "", LAYER_SIM_VOLTAGES));
        return 1;
    }
    if (value && equalNoCase(a->value().c_str(), value))
        return 0;
    // The symbol's value (or one an earlier version shares) stays as it is: the view point
    // changes an own copy.
    if (attrs->needsOwnCopy(a)) {
        a = attrs->replaceWithOwnCopy(a);
        a->flags &= ~afInherited;
    }
    a->flags &= ~afBorrowed;
    a->setValue(value ? value : "");
    return 1;
}

// Unlike setViewValue this does not compare first: with an attribute list present it writes and
// answers 1 even for an unchanged node.
int setviewpt::setNode(const char* node) {
    if (!attrs)
        return 0;
    if (attribute* a = attrs->findByKind(akNODE)) {
        a = attrs->replaceWithOwnCopy(a);
        a->flags &= ~afInherited;
        a->setValue(node ? node : "");
        return 1;
    }
    attrs->adopt(std::make_unique<attribute>(akNODE, node ? node : "", LAYER_SIM_VOLTAGES));
    return 1;
}

} // namespace capture

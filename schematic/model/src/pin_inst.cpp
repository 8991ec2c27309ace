/*
 * Keeps one placed pin: a pointer to its symbol's pin, an optional number of its own, and a list
 * of attributes that is created on first need. Binding or copying fills the list. Placing then
 * asks the symbol's pin where its ends lie and anchors the attributes at the inner end. Hit tests,
 * moves and drawing work on those anchors as they stand, so the pin's x and y and a current
 * placement must be in place before attributes are placed.
 */
#include "capture/pin_inst.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/item_strings.h"
#include "capture/pindef.h"

#include <capture/error_reporter.h>
#include <platform/text.h>

#include <algorithm>
#include <cstdlib>

namespace capture {

namespace {

// Placement has already put the part's position into each anchor, so the calls below pass this
// origin with no rotation or mirroring; passing the part's own would shift the text twice.
const zpoint zeroPoint{};

} // namespace

pinInst::~pinInst() {
    if (attrs_)
        attrs_->deleteAllExcept(0);
}

attrList& pinInst::ensureAttributes() {
    if (!attrs_)
        attrs_ = std::make_unique<attrList>();
    return *attrs_;
}

// The collected attributes join those already in the list, with no match by name. A null pin
// clears the link and leaves the attributes as they are.
void pinInst::bindToPin(pindef* pin) {
    def = pin;
    if (!pin)
        return;
    attrList copies;
    pin->collectAttributes(copies);
    attrList& own = ensureAttributes();
    for (attribute* a : copies)
        own.append(a);
}

// A number that differs only in case counts as the same and the stored spelling stays: "a1" over
// "A1" keeps "A1". Null removes the number.
void pinInst::setPinNumber(const char* number) {
    if (number && pinNumber_ && platform::compareNoCase(*pinNumber_, number) == 0)
        return;
    if (number)
        pinNumber_ = std::string(number);
    else
        pinNumber_.reset();
}

const char* pinInst::pinName() const {
    const char* name = def ? def->getName() : nullptr;
    return name ? name : "";
}

// Both instances end up pointing at the same symbol pin, but the attributes are cloned. The self
// test matters because the own attributes are deleted before the other's are read.
void pinInst::copyFrom(const pinInst& other) {
    if (this == &other)
        return;
    def = other.def;
    x = other.x;
    y = other.y;
    setPinNumber(other.pinNumber());
    if (attrs_)
        attrs_->deleteAllExcept(0);
    if (other.attrs_)
        for (const attribute* a : *other.attrs_)
            ensureAttributes().append(a->cloneAttribute());
}

void pinInst::addAttributeCopy(const attribute& attr) {
    ensureAttributes().append(attr.cloneAttribute());
}

// On false, which means no pin is bound, both output points are left untouched.
bool pinInst::pinEnds(const pinPlacement& at, zpoint& inner, zpoint& connection) const {
    if (!def)
        return false;
    // The symbol's origin lands on the part's position: the pin is drawn offset by the
    // position less the origin and turned about the position.
    const zpoint origin = at.symbolOrigin ? *at.symbolOrigin : zeroPoint;
    // With the position at (100, 50) and the origin at (10, 20), the offset passed is (90, 30).
    def->ends(zpoint{at.position.x - origin.x, at.position.y - origin.y}, origin, at.rotation, at.mirrored,
              inner, connection);
    return true;
}

// An attribute already present under this name takes the new value and keeps its place and
// justification; a new one is cloned and placed first. Both cases return 1.
int pinInst::setAttribute(const attribute& attr, const pinPlacement& at) {
    attrList& list = ensureAttributes();
    if (attribute* existing = list.findByName(attr.name())) {
        existing->flags &= ~uint32_t(afBorrowed);
        existing->setValue(attr.value().c_str());
        return 1;
    }
    attribute* copy = attr.cloneAttribute();
    placeAttribute(*copy, at);
    list.append(copy);
    return 1;
}

void pinInst::placeAttribute(attribute& attr, const pinPlacement& at) {
    zpoint inner, connection;
    if (!pinEnds(at, inner, connection))
        return;
    const zpoint p{x, y};
    // The pin's direction follows from the coordinate its inner end shares with (x, y). For a pin
    // at (100, 50), an inner end at (80, 50) gives 'l' and 'n', and one at (100, 70) also gives
    // 'l' and 'n', but one at (120, 50) gives 'r'. If neither coordinate matches, the
    // justification stays and the anchor still moves.
    if (inner.y == p.y) {
        attr.vJust = 'n';
        attr.hJust = inner.x < p.x ? 'l' : 'r';
    } else if (inner.x == p.x) {
        attr.hJust = 'l';
        attr.vJust = p.y < inner.y ? 'n' : 't';
    }
    attr.moveTo(inner);
    attr.updateExtent();
}

// Each attribute is moved to the same inner end, so positions set earlier are lost.
void pinInst::placeAllAttributes(const pinPlacement& at) {
    if (attrs_)
        for (attribute* a : *attrs_)
            placeAttribute(*a, at);
}

// Returns 1 when the old attribute is not in the list; the new one is then not taken and stays
// with the caller. Returns 0 once exchanged.
int pinInst::replaceAttribute(attribute* oldAttr, attribute* newAttr) {
    if (!attrs_ || attrs_->indexOf(oldAttr) < 0)
        return 1;
    attrs_->erase(oldAttr);
    attrs_->add(newAttr);
    return 0;
}

// An attribute that shows a simulation result is hidden but stays in the list, so it can still be
// found and given a value later.
int pinInst::removeAttribute(attribute* attr) {
    if (!attrs_ || !attr)
        return 0;
    if (attr->showsSimResult())
        attr->hide();
    else
        attrs_->erase(attr);
    return 0;
}

attribute* pinInst::findLike(const attribute& attr) const {
    return attrs_ ? attrs_->findLike(attr, 0) : nullptr;
}

attribute* pinInst::findByName(const char* name) const {
    return attrs_ ? attrs_->findByName(name, 0) : nullptr;
}

attribute* pinInst::findAttributeAt(const zpoint& p, hitRecord* hit) {
    if (!attrs_ || attrs_->empty())
        return nullptr;
    attribute* best = nullptr;
    hitRecord bestRecord;
    for (attribute* a : *attrs_) {
        hitRecord record;
        if (!a->hitPlaced(p, zeroPoint, nullptr, 0, false, &record))
            continue;
        // The comparison is strict, so of two equal hits the earlier in the list wins. The
        // caller's record is rewritten with each better hit and is untouched when nothing is hit.
        if (!best || compareHits(record, bestRecord) < 0) {
            best = a;
            bestRecord = record;
            if (hit)
                *hit = record;
        }
    }
    return best;
}

void pinInst::moveAttributeTo(attribute& attr, int32_t dx, int32_t dy) {
    attr.moveOnOwner(dx, dy, zeroPoint, nullptr, 0, false);
    attr.updateExtent();
}

void pinInst::attributeBox(attribute& attr, zpoint& out) {
    attr.placedAnchor(out, zeroPoint, nullptr, 0, false);
}

void pinInst::drawAttributeInverted(attribute& attr, const zpoint& offset) {
    attr.drawInverted(&offset, &zeroPoint, 0, false);
}

void pinInst::drawAttributeInverted2(attribute& attr, const zpoint& offset) {
    attr.drawInverted2(&offset, &zeroPoint, 0, false);
}

void pinInst::updateAttributeExtents() {
    if (attrs_)
        for (attribute* a : *attrs_)
            a->updateExtent();
}

void pinInst::finalizeVersion() {
    if (attrs_)
        attrs_->privatizeBorrowed();
}

void pinInst::clearAttributeValues() {
    if (!attrs_)
        return;
    for (attribute* a : *attrs_)
        if (a->showsSimResult()) {
            a->setValue("");
            a->flags &= ~uint32_t(afBorrowed);
        }
}

// A value layer of 0 means hidden, while the saved layer remembers where the value belongs. With
// 12 saved and 0 current, showing layer 12 sets 12 and counts one change; a second call counts
// none. Showing draws nothing here.
int32_t pinInst::showLayerAttributes(int32_t layer, bool show) {
    int32_t changed = 0;
    if (!attrs_)
        return 0;
    for (attribute* a : *attrs_) {
        if (a->savedValueLayer != layer)
            continue;
        if (show && a->valueLayer == 0) {
            a->valueLayer = a->savedValueLayer;
            ++changed;
        } else if (!show && a->valueLayer != 0) {
            // Erased while the value layer is still set, before hiding changes it.
            a->drawDisplayString(zeroPoint, nullptr, 0, false, nullptr, false);
            a->hide();
            ++changed;
        }
    }
    return changed;
}

// The state carries over between calls, so one tally can span several pins: start it at -1, and it
// becomes 0 for hidden, 1 for shown or 2 for mixed. Shown then hidden runs -1, 1, 2, and 2 stays.
int32_t pinInst::countLayerAttributes(int32_t layer, int32_t& state) const {
    int32_t count = 0;
    if (!attrs_)
        return 0;
    for (const attribute* a : *attrs_) {
        if (a->savedValueLayer != layer)
            continue;
        ++count;
        const int32_t shown = a->valueLayer != 0 ? 1 : 0;
        if (state == -1)
            state = shown;
        else if (state != shown)
            state = 2;
    }
    return count;
}

int pinInst::invalidateAttributes(const zbox* clip, int) {
    if (attrs_)
        attrs_->invalidateAllPlaced(zeroPoint, nullptr, 0, false, clip);
    return 0;
}

void pinInst::drawOne(attribute& attr, const pinPlacement&, const zbox* clip, bool sim, bool drawFlag) {
    if (!sim || !attr.showsSimResult()) {
        attr.drawDisplayString(zeroPoint, nullptr, 0, false, clip, drawFlag);
        return;
    }
    // Visibility is decided on the attribute's own layer, before the spare layer stands in for it
    // below.
    const int32_t v = attr.valueLayer;
    if (!isValidLayer(v) || v == 0 || !layerAt(v).isShown())
        return;
    const displayLayer& valueLayer = layerAt(v);
    const displayLayer& spare = layerAt(LAYER_OBSOLETE_SIM_CURRENT);
    if (spare.info.FontName != valueLayer.info.FontName ||
        spare.info.FontHeight != valueLayer.info.FontHeight) {
        // The spare layer takes over the font name and height and keeps its other settings. This
        // changes the shared layer table and outlasts the call, so it is done only when the font
        // differs.
        displayLayer updated = spare;
        displayInfo info = updated.info;
        info.FontName = valueLayer.info.FontName;
        info.FontHeight = valueLayer.info.FontHeight;
        updated.setDisplayInfo(info);
        layerTable::instance().setLayer(LAYER_OBSOLETE_SIM_CURRENT, updated);
    }
    // The layer is swapped just for this one draw and put back right after.
    attr.valueLayer = attr.savedValueLayer = LAYER_OBSOLETE_SIM_CURRENT;
    attr.drawDisplayString(zeroPoint, nullptr, 0, false, clip, drawFlag);
    attr.valueLayer = attr.savedValueLayer = v;
}

void pinInst::drawAttribute(attribute& attr, const pinPlacement& at, const zbox* clip, bool sim) {
    drawOne(attr, at, clip, sim, true);
}

// Takes the same path as drawing, so pass the same sim value as when it was drawn; otherwise
// another layer may be used.
void pinInst::eraseAttribute(attribute& attr, const pinPlacement& at, bool sim) {
    drawOne(attr, at, nullptr, sim, false);
}

int pinInst::drawAllAttributes(const pinPlacement& at, const zbox* clip, bool sim) {
    if (!attrs_)
        return 1;
    for (attribute* a : *attrs_)
        drawAttribute(*a, at, clip, sim);
    return 0;
}

int pinInst::eraseAllAttributes(const pinPlacement& at, bool sim) {
    if (!attrs_)
        return 1;
    for (attribute* a : *attrs_)
        eraseAttribute(*a, at, sim);
    return 0;
}

} // namespace capture

/*
 * Places symbol-based items in a page's annotation list and carries them through drawing, undo and
 * deletion. Most work is delegated to basepart or to the page store; what is added here is the
 * title block layer check, the choice of page list and the handling of symbol attributes. An edit
 * works with version copies linked by ancestor, and a deletion is recorded by a twin that enters
 * the same page list.
 */
#include "capture/annotation.h"

#include "capture/attr_list.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/page_store.h"
#include "capture/symdef.h"

#include <vector>

namespace capture {

annotation::annotation(const char* name, symdef* sym) : basepart(name, sym) {}

annotation::annotation(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y,
                       uint32_t itemId)
    : basepart(name, sym, orientation, x, y, itemId) {}

annotation::~annotation() = default;

// Changes an existing attribute only; 0 means none of that kind is held, and none is created. The
// value is set on the copy that replaces the found attribute, not on the found one.
int annotation::setKindValue(int kind, const char* value) {
    attribute* current = attrs ? attrs->findByKind(kind) : nullptr;
    if (!current)
        return 0;
    attrs->replaceWithOwnCopy(current)->setValue(value);
    return 1;
}

int annotation::addToPage(pageStore* pg, list2p*) {
    if (!pg)
        return 1;
    return pg->addAnnotation(this);
}

int annotation::removeFromPage(pageStore* pg, list2p*) {
    return pg ? pg->removeAnnotation(this) : 1;
}

// The caller owns the returned copy.
schitem* annotation::clone() const {
    auto copy = std::make_unique<annotation>(symbolName, symbol);
    copy->basepart::copyFrom(this);
    return copy.release();
}

// Only symbols of type 'k' or 'b' follow the title block layer; without a symbol the answer is
// false.
bool annotation::hiddenByTitleLayer() const {
    if (!symbol || (symbol->typeLetter != 'k' && symbol->typeLetter != 'b'))
        return false;
    return !layerTable::instance().getLayer(LAYER_TITLEBLOCK).isShown();
}

int annotation::drawItem(const zbox* clip) {
    return hiddenByTitleLayer() ? 0 : basepart::drawItem(clip);
}

int annotation::eraseItem(const zbox* clip) {
    return hiddenByTitleLayer() ? 0 : basepart::eraseItem(clip);
}

// Skips the layer check that drawing and erasing make, so a hidden item's area is invalidated too.
int annotation::invalidateExtent() {
    return basepart::invalidateExtent();
}

schitem* annotation::makeUndoCopy(pageStore* pg) {
    if (!pg)
        return nullptr;
    return fillVersionCopy(std::make_unique<annotation>(nullptr, nullptr, nullptr, 0, 0, 0),
                           [&](annotation& copy) { return copy.assignFrom(pg, this); });
}

schitem* annotation::makeDeletedTwin(pageStore* pg) {
    return delAnnotation::makeFor(pg, this);
}

int annotation::registerWithPage(pageStore* pg) {
    if (!pg)
        return 1;
    pg->annotations.append(this);
    return 0;
}

// Makes the ancestor current again by clearing its superseded mark, then marks this version
// removed and takes it off the page before the base class finishes the revert.
int annotation::revertVersion(pageStore* pg) {
    if (schitem* before = getAncestor())
        before->clearFlag(itemflag::superseded);
    setFlag(itemflag::removed);
    if (pg)
        pg->removeAnnotation(this);
    return schitem::revertVersion(pg);
}

int annotation::attachSymbolAttributes(pageStore*, const char* name, symdef* sym, int keep, nameCounters*) {
    if (!attrs)
        attrs = std::make_unique<attrList>();
    if (keep) {
        // Walks a snapshot because detaching alters the list; attributes that are not inherited
        // stay.
        for (attribute* a : snapshotOf(attrs))
            if (a->isInherited())
                attrs->detach(a);
    } else {
        attrs->release();
    }
    if (sym)
        sym->mergeAttributesInto(attrs.get());
    setSymbolName(name);
    // The merge may have brought a PART attribute; its value is then overwritten with the name,
    // otherwise one is added. A null name gives an empty value.
    if (attrs->findByKind(akPART)) {
        setPartValue(attrs.get(), name ? name : "");
    } else {
        attrs->adopt(std::make_unique<attribute>(akPART, name ? name : "", 13));
    }
    symbol = sym;
    updateBox();
    return 0;
}

// Reports 0 even without a page, unlike the annotation's own version, which returns 1.
int delAnnotation::addToPage(pageStore* pg, list2p*) {
    if (pg)
        pg->addAnnotation(this);
    return 0;
}

int delAnnotation::removeFromPage(pageStore* pg, list2p*) {
    return pg ? pg->removeAnnotation(this) : 1;
}

} // namespace capture

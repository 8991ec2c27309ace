#pragma once
// The deleted-item twins: a bare object of the deleted item's own class, with the item's id and
// the deleted-twin flag, that stands in the page list for the deleted item from the level of
// the deletion on. A twin has no drawing, no attributes, no geometry and no file line, so every
// such slot does nothing.

#include "capture/page_store.h"
#include "capture/schitem.h"

#include <memory>
#include <utility>

namespace capture {

template <class Base, class Self> class itemTwin : public Base {
public:
    template <class... Args> explicit itemTwin(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->setFlag(itemflag::deletedTwin);
    }

    // A new twin for an item; null without a page or an item.
    static schitem* makeFor(pageStore* onPage, const schitem* item) {
        return fillVersionCopy(std::make_unique<Self>(), [&](Self& twin) { return twin.initFrom(onPage, item); });
    }
    // 1 without a page or an item, else the twin takes the item's id.
    int initFrom(pageStore* onPage, const schitem* item) {
        if (!onPage || !item)
            return 1;
        this->id = item->id;
        return 0;
    }

    schitem* clone() const override { return new Self; }
    // Like every twin: a copy carrying this twin's id for a page, none without one.
    schitem* makeUndoCopy(pageStore* onPage) override {
        return fillVersionCopy(std::make_unique<Self>(), [&](Self& copy) { return copy.initFrom(onPage, this); });
    }

    char* getLabel(char*, int) override { return nullptr; }
    int moveBy(const zpoint&) override { return 0; }
    int moveByInPage(pageStore*, const zpoint&, int) override { return 0; }
    int rotate90(const zpoint*) override { return 0; }
    int mirror(const zpoint*) override { return 0; }
    schitem* isInsideBox(const zbox&, int) override { return nullptr; }
    schitem* hitTest(const zpoint&, int, int*, list2p*) override { return nullptr; }
    attribute* removeAttribute(attribute*, pageStore*, int) override { return nullptr; }
    attribute* findAttributeAt(const zpoint&, schitem**, pinInst**, hitRecord*) override { return nullptr; }
    int editProperties(schematic*, pageStore*, int, int) override { return 0; }
    int drawDragImage(int, int) override { return 0; }
    int drawDragImage2(int, int) override { return 0; }
    int drawDragImageFor(int) override { return 0; }
    int drawItem(const zbox*) override { return 0; }
    int eraseItem(const zbox*) override { return 0; }
    int invalidateExtent() override { return 0; }
    char* readLine(zfile*, char*, int, int*) override { return nullptr; }
    int writeLine(zfile*) override { return 0; }
    const char* getPinName(int, int*) const override { return nullptr; }
    int hitTestPins(const zpoint&, int, schitem**, pindef**, int, int*, hitRecord*) override { return 0; }
    void drawAttribute(attribute*, const zbox*) override {}
    void drawAttributeNow(attribute*) override {}
    attribute* privatizeAttribute(attribute*, int, int) override { return nullptr; }
    void attributeBox(const attribute*, zpoint*) override {}
    void drawAttributeInverted(const zpoint&, attribute*) override {}
    void drawMoving(int, int, int, int) override {}
    void drawMovingDefault(int, int, int) override {}
    schitem* nearestPinPoint(zpoint*, const pindef*) override { return nullptr; }
    void getBounds(zbox*) const override {}
    void getExtent(zbox*) const override {}
    int disconnectJunction(junction*, int, pageStore*) override { return 0; }
    void addSelfToList(list2p*) override {}
};

} // namespace capture

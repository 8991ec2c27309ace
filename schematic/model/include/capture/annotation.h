#pragma once
// A page item that shows a symbol without electrical meaning: title blocks ('k'), borders ('b')
// and other drawing symbols ('a'). A title block shows the page's own values: when it is added
// to a page its PAGESIZE, PAGETITLE, PAGENO and PAGECOUNT take the page's values.

#include "capture/basepart.h"

namespace capture {

class annotation : public basepart {
public:
    annotation(const char* name, symdef* sym);
    annotation(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId);
    ~annotation() override;

    // 1 when the own list has a predefined attribute of that kind: a private copy of it takes
    // its place and gets the value; 0 when there is none.
    int setKindValue(int kind, const char* value);

    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
    schitem* clone() const override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int invalidateExtent() override;
    schitem* makeUndoCopy(page* pg) override;
    schitem* makeDeletedTwin(page* pg) override;
    int registerWithPage(page* pg) override;
    int revertVersion(page* pg) override;
    int attachSymbolAttributes(page* pg, const char* name, symdef* sym, int keep,
                               nameCounters* counters) override;

protected:
    // True when the item is a title block or border and the TITLEBLOCK layer is hidden.
    bool hiddenByTitleLayer() const;
};

// The twin that records an annotation's deletion.
class delAnnotation : public annotation {
public:
    delAnnotation();
    int initFrom(page* pg, const schitem* item);

    char* getLabel(char*, int) override { return nullptr; }
    int moveBy(const zpoint&) override { return 0; }
    int moveByInPage(page*, const zpoint&, int) override { return 0; }
    int rotate90(const zpoint*) override { return 0; }
    int mirror(const zpoint*) override { return 0; }
    schitem* isInsideBox(const zbox&, int) override { return nullptr; }
    schitem* hitTest(const zpoint&, int, int*, list2p*) override { return nullptr; }
    attribute* removeAttribute(attribute*, page*, int) override { return nullptr; }
    attribute* findAttributeAt(const zpoint&, schitem**, pinInst**, hitRecord*) override { return nullptr; }
    int editProperties(schematic*, page*, int, int) override { return 0; }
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

    schitem* clone() const override;
    schitem* makeUndoCopy(page* pg) override;
    int addToPage(page* pg, list2p* deleted) override;
    int removeFromPage(page* pg, list2p* deleted) override;
};

} // namespace capture

#pragma once
// A page item that shows a symbol without electrical meaning: title blocks ('k'), borders ('b')
// and other drawing symbols ('a'). A title block shows the page's own values: when it is added
// to a page its PAGESIZE, PAGETITLE, PAGENO and PAGECOUNT take the page's values.

#include "capture/basepart.h"
#include "capture/item_twin.h"

namespace capture {

class annotation : public basepart {
public:
    annotation(const char* name, symdef* sym);
    annotation(const char* name, symdef* sym, const char* orientation, int32_t x, int32_t y, uint32_t itemId);
    ~annotation() override;

    // 1 when the own list has a predefined attribute of that kind: a private copy of it takes
    // its place and gets the value; 0 when there is none.
    int setKindValue(int kind, const char* value);

    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
    schitem* clone() const override;
    int drawItem(const zbox* clip) override;
    int eraseItem(const zbox* clip) override;
    int invalidateExtent() override;
    schitem* makeUndoCopy(pageStore* pg) override;
    schitem* makeDeletedTwin(pageStore* pg) override;
    int registerWithPage(pageStore* pg) override;
    int revertVersion(pageStore* pg) override;
    int attachSymbolAttributes(pageStore* pg, const char* name, symdef* sym, int keep,
                               nameCounters* counters) override;

protected:
    // True when the item is a title block or border and the TITLEBLOCK layer is hidden.
    bool hiddenByTitleLayer() const;
};

// The twin that records an annotation's deletion.
class delAnnotation : public itemTwin<annotation, delAnnotation> {
public:
    delAnnotation() : itemTwin(nullptr, nullptr, nullptr, 0, 0, 0) {}
    int addToPage(pageStore* pg, list2p* deleted) override;
    int removeFromPage(pageStore* pg, list2p* deleted) override;
};

} // namespace capture

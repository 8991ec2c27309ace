// Drawing a page into the current drawing environment.
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/page_strings.h"
#include "capture/part.h"
#include "capture/schitem.h"
#include "capture/string_table.h"
#include "capture/units.h"
#include "capture/zborder.h"

namespace capture {

namespace {

// Draws the visible items of a list that the page draws; items being dragged (0x10) are left
// to the drag image unless the list's items are drawn whatever that flag.
void drawListItems(pageItemList& list, const zbox* clip, bool evenWhenMoving) {
    pageItemListIter it(&list);
    for (schitem* item = it.first(1); item; item = it.next(1))
        if (evenWhenMoving || !item->hasFlag(itemflag::moving))
            item->drawItem(clip);
}

} // namespace

// Returns whether the border is shown. When it is not, both margins are written as 0, so a caller
// can use them without looking at the result. Either pointer may be null.
bool page::borderMargins(int* x, int* y) const {
    int pinToPin = 10;
    pageSizeInfo(sizeCode, nullptr, nullptr, &pinToPin, nullptr);
    const int index = pageSizeIndex(sizeCode);
    // The index test has to stay first: a size code without an index must not reach
    // cfg::border[index].
    const bool shown = index >= 0 && layerTable::instance().getLayer(LAYER_PAGEBOUNDARY).isShown() &&
                       cfg::border[index].BORDERSTYLE;
    int mx = 0, my = 0;
    if (shown) {
        mx = cfg::border[index].BORDERVMARGIN;
        my = cfg::border[index].BORDERHMARGIN;
        toPinGrid(pinToPin, static_cast<char>(unit), &mx, &my);
    }
    if (x)
        *x = mx;
    if (y)
        *y = my;
    return shown;
}

// Does nothing when there is no current drawing environment. A hidden border gives margins of 0,
// which puts the scroll origin at 0, 0.
void page::applySizeToDisplay() const {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    int pinToPin = 10;
    pageSizeInfo(sizeCode, nullptr, nullptr, &pinToPin, nullptr);
    env->setUnits(unit, pinToPin);
    int x = 0, y = 0;
    (void)borderMargins(&x, &y);
    env->setScrollOrigin(x, y);
}

// The order of the calls is the painting order, so what is drawn later lies over what came before:
// wires go over buses and parts, and graphics over everything. The result is 0 on every path.
int page::draw(const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    // The sheet border first, under everything else: its frame is the page's size.
    int sheetWidth = 0;
    int sheetHeight = 0;
    getSize(&sheetWidth, &sheetHeight, nullptr, nullptr);
    zborder border;
    border.set(static_cast<char>(sizeCode), sheetWidth, sheetHeight);
    border.draw(clip);
    for (pageItemList* l : {static_cast<pageItemList*>(&parts), static_cast<pageItemList*>(&ports)})
        drawListItems(*l, clip, false);
    drawListItems(buses, clip, true);
    for (pageItemList* l : {static_cast<pageItemList*>(&annotations), static_cast<pageItemList*>(&viewPoints),
                            static_cast<pageItemList*>(&markers)})
        drawListItems(*l, clip, false);
    if (isSimulationOnly()) {
        registerPageStrings();
        env->setColor(layerTable::instance().getLayer(LAYER_FOREGROUND).info.LineColor);
        env->drawText(resText(pagetext::simulationOnly), 0, 0, 100, 'l', 'b', 0, false);
    }
    drawListItems(wires, clip, true);
    drawListItems(junctions, clip, false);
    // The parts are walked a second time so that their pin attributes come after the wires and
    // junctions and are not covered by them. Parts being dragged are left out here as in the first
    // walk.
    partiter it(&parts);
    for (schitem* item = it.first(1); item; item = it.next(1))
        if (auto* p = dynamic_cast<part*>(item); p && !item->hasFlag(itemflag::moving))
            p->drawPinAttributes(clip);
    drawListItems(graphics, clip, false);
    return 0;
}

} // namespace capture

// Page sizes and the page-level geometry the editor fits and refreshes the view with.
#include "capture/page_size.h"

#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/symdef.h"
#include "capture/zborder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace capture {

namespace {

// One row ties a page size code to its name and settings. The row holds pointers to the settings
// rather than their values, so each lookup reads what is configured at that moment and a changed
// setting needs no update here.
struct sizeRow {
    char code;
    const char* name;
    cfgint* width;
    cfgint* height;
    cfgint* pinToPin;
    char unit;
};

// Codes are case-sensitive: 'A' is row 0 while 'a' is row 6. Both 'X' and 'x' carry the name
// "User", so a name alone does not identify a code. The row order is visible outside, because
// pageSizeIndex returns the position.
const sizeRow kSizeRows[] = {
    {'A', "A", &cfg::pageSizeXA, &cfg::pageSizeYA, &cfg::pintopinA, 'i'},
    {'B', "B", &cfg::pageSizeXB, &cfg::pageSizeYB, &cfg::pintopinB, 'i'},
    {'C', "C", &cfg::pageSizeXC, &cfg::pageSizeYC, &cfg::pintopinC, 'i'},
    {'D', "D", &cfg::pageSizeXD, &cfg::pageSizeYD, &cfg::pintopinD, 'i'},
    {'E', "E", &cfg::pageSizeXE, &cfg::pageSizeYE, &cfg::pintopinE, 'i'},
    {'X', "User", &cfg::pageSizeXUser, &cfg::pageSizeYUser, &cfg::pintopinUser, 'i'},
    {'a', "A4", &cfg::pageSizeXA4, &cfg::pageSizeYA4, &cfg::pintopinA4, 'm'},
    {'b', "A3", &cfg::pageSizeXA3, &cfg::pageSizeYA3, &cfg::pintopinA3, 'm'},
    {'c', "A2", &cfg::pageSizeXA2, &cfg::pageSizeYA2, &cfg::pintopinA2, 'm'},
    {'d', "A1", &cfg::pageSizeXA1, &cfg::pageSizeYA1, &cfg::pintopinA1, 'm'},
    {'e', "A0", &cfg::pageSizeXA0, &cfg::pageSizeYA0, &cfg::pintopinA0, 'm'},
    {'x', "User", &cfg::pageSizeXUser0, &cfg::pageSizeYUser0, &cfg::pintopinUser0, 'm'},
};

const sizeRow* sizeRowOf(int code) {
    const int i = pageSizeIndex(code);
    return i < 0 ? nullptr : &kSizeRows[i];
}

bool isUserSize(int code) {
    return code == 'X' || code == 'x';
}

} // namespace

int pageSizeIndex(int code) {
    for (size_t i = 0; i < std::size(kSizeRows); ++i)
        if (kSizeRows[i].code == code)
            return static_cast<int>(i);
    return -1;
}

// An unknown code also returns 0 and leaves the outputs untouched, so a caller should preload them
// with the values it wants to keep, as initPageAttributes does. Null outputs are skipped.
int pageSizeInfo(int code, int* widthOut, int* heightOut, int* pinToPinOut, int* unitOut) {
    const sizeRow* r = sizeRowOf(code);
    if (!r)
        return 0;
    if (widthOut)
        *widthOut = *r->width;
    if (heightOut)
        *heightOut = *r->height;
    if (pinToPinOut)
        *pinToPinOut = *r->pinToPin;
    if (unitOut)
        *unitOut = r->unit;
    return 0;
}

int setPageSizeConfig(int code, int width, int height, int pinToPin) {
    if (const sizeRow* r = sizeRowOf(code)) {
        r->width->setValue(width);
        r->height->setValue(height);
        r->pinToPin->setValue(pinToPin);
    }
    return 0;
}

const char* pageSizeName(int code) {
    const sizeRow* r = sizeRowOf(code);
    return r ? r->name : nullptr;
}

// A new page takes the configured page size; a user size takes its configured width and height.
page::page(schematic* sch, pageLoc* loc) : pageStore(sch, loc), sizeCode(cfg::pageSize.value) {
    // Only the user sizes fill the page's own width and height here; for the other codes getSize
    // reads the dimensions from the table.
    if (sizeCode == 'X') {
        width = cfg::pageSizeXUser;
        height = cfg::pageSizeYUser;
    } else if (sizeCode == 'x') {
        width = cfg::pageSizeXUser0;
        height = cfg::pageSizeYUser0;
    }
}

// Reduces the code to its low byte before looking it up, so 0x141 is taken as 0x41, 'A'. An
// unknown code falls back to 'A' and sets bit 0 of the error; the bit is ORed in, so error bits
// gathered earlier survive, and success does not clear them.
int page::checkSizeCode(int code, int* error) {
    const int c = code & 0xff;
    if (sizeRowOf(c))
        return c;
    if (error)
        *error |= 1;
    return 'A';
}

void page::getSize(int* widthOut, int* heightOut, int* codeOut, int* unitOut) const {
    int w = 0;
    int h = 0;
    // A user-sized page answers with its own stored dimensions, so it keeps its size when the
    // configured user size changes. Other sizes follow the configuration, and a code not in the
    // table gives 0 by 0.
    if (isUserSize(sizeCode)) {
        w = width;
        h = height;
    } else if (const sizeRow* r = sizeRowOf(sizeCode)) {
        w = *r->width;
        h = *r->height;
    }
    if (widthOut)
        *widthOut = w;
    if (heightOut)
        *heightOut = h;
    if (codeOut)
        *codeOut = sizeCode;
    if (unitOut)
        *unitOut = unit;
}

// Takes the page area the border computes for this size and widens it by the margins on all four
// sides. With margins of 10 and 20 device units, vertical and horizontal, an area from (0, 0) to
// (1000, 800) becomes (-10, -20) to (1010, 820).
zbox page::outerFrame() const {
    drawenv* env = drawenv::current();
    int w = 0, h = 0;
    getSize(&w, &h, nullptr, nullptr);
    zborder border;
    border.set(static_cast<char>(sizeCode), w, h);
    const borderParams params = zborder::getSizeParams(static_cast<char>(sizeCode));
    // Converting margins needs the current drawing environment; without one they count as 0 and
    // the frame is the bare page area.
    const int32_t vm = env ? env->unitsToDevice(params.vMargin) : 0;
    const int32_t hm = env ? env->unitsToDevice(params.hMargin) : 0;
    const zbox& area = border.pageArea;
    return {area.x1 - vm, area.y1 - hm, area.x2 + vm, area.y2 + hm};
}

void page::setSize(int newWidth, int newHeight, int code, int unitLetter) {
    unit = unitLetter;
    width = newWidth;
    height = newHeight;
    sizeCode = code;
    // The two user codes keep separate configured dimensions, so setting an 'X' page leaves those
    // of 'x' alone.
    if (code == 'X') {
        cfg::pageSizeXUser.setValue(newWidth);
        cfg::pageSizeYUser.setValue(newHeight);
    } else if (code == 'x') {
        cfg::pageSizeXUser0.setValue(newWidth);
        cfg::pageSizeYUser0.setValue(newHeight);
    }
    // A code without a name leaves the page size attribute at its former value.
    if (const char* name = pageSizeName(code))
        setAttributeValue(akPAGESIZE, name);
    // The size chosen last is the size of the next new page.
    cfg::pageSize.setValue(code);
    markModified(0);
}

int page::getItemExtent(int* left, int* top, int* right, int* bottom) const {
    // Starts inverted, with left and top at 32767 and right and bottom at 0, so that the first
    // item pulls the edges in. If no item is counted it stays inverted, which the return value
    // reports as 1.
    zbox extent{32767, 32767, 0, 0};
    const pageItemList* lists[] = {&parts,    &wires,      &buses,       &ports,
                                   &graphics, &viewPoints, &annotations, &markers};
    for (const pageItemList* l : lists) {
        constPageItemListIter it(l);
        for (const schitem* item = it.first(1); item; item = it.next(1)) {
            if (l == &annotations) {
                // The title block and the sheet border frame the page; they do not fill it.
                const symdef* sym = item->getSymbol();
                if (sym && (sym->typeLetter == 'k' || sym->typeLetter == 'b'))
                    continue;
            }
            zbox box;
            item->getExtent(&box);
            // The corners must be in order before they are merged, since only x1 and y1 feed the
            // minimum and only x2 and y2 the maximum.
            box.normalize();
            extent.x1 = std::min(extent.x1, box.x1);
            extent.y1 = std::min(extent.y1, box.y1);
            extent.x2 = std::max(extent.x2, box.x2);
            extent.y2 = std::max(extent.y2, box.y2);
        }
    }
    if (left)
        *left = extent.x1;
    if (top)
        *top = extent.y1;
    if (right)
        *right = extent.x2;
    if (bottom)
        *bottom = extent.y2;
    return extent.x2 < extent.x1 || extent.y2 < extent.y1 ? 1 : 0;
}

int page::updateTextExtents() {
    // Graphics and markers are not in this pass, although getItemExtent does measure them.
    pageItemList* lists[] = {&wires, &buses, &parts, &ports, &annotations, &viewPoints};
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(1); item; item = it.next(1))
            item->updateAttributeExtents();
    }
    return 0;
}

// Returns the first annotation whose symbol has type letter 'k', or null when the page has none.
schitem* page::findTitleBlock() const {
    constAnnotationIter it(&annotations);
    for (const schitem* item = it.first(1); item; item = it.next(1)) {
        const symdef* sym = item->getSymbol();
        if (sym && sym->typeLetter == 'k')
            return const_cast<schitem*>(item);
    }
    return nullptr;
}

const char* page::pageName() const {
    return location ? location->getName() : "";
}

void page::setPageName(const char* name) {
    if (location)
        location->setName(name);
}

int page::initPageAttributes() {
    if (!pageAttrs)
        return 0;
    int w = width;
    int h = height;
    int u = unit;
    // The locals start from the page's present values, so an unknown size code writes the same
    // values back. A known code replaces them: 'a' brings the configured A4 dimensions and the
    // unit 'm'.
    pageSizeInfo(sizeCode, &w, &h, nullptr, &u);
    width = w;
    height = h;
    unit = u;
    char number[16];
    std::snprintf(number, sizeof number, "%d", pageNumber());
    // Stays empty for a page without an owner, and the page count attribute is then created with
    // an empty value.
    char count[16] = "";
    if (owner)
        std::snprintf(count, sizeof count, "%d", owner->pageCount());
    const char* sizeName = pageSizeName(sizeCode);
    pageAttrs->adopt(std::make_unique<attribute>(akPAGETITLE, pageName(), LAYER_ATTRIBUTES));
    pageAttrs->adopt(std::make_unique<attribute>(akPAGENO, number, LAYER_ATTRIBUTES));
    pageAttrs->adopt(std::make_unique<attribute>(akPAGESIZE, sizeName ? sizeName : "", LAYER_ATTRIBUTES));
    pageAttrs->adopt(std::make_unique<attribute>(akPAGECOUNT, count, LAYER_ATTRIBUTES));
    return 0;
}

} // namespace capture

// Marker colours after a page was read (the junctions are bound by connectAfterLoad, in
// page_connectivity_io.cpp).
#include "capture/attr_list.h"
#include "capture/marker.h"
#include "capture/page.h"
#include "graphics/color_table.h"

namespace capture {

namespace {

// The most colours one page's markers may define; every further one takes the first colour.
constexpr int32_t kPageMarkerColours = 50;

} // namespace

void page::applyMarkerColours() {
    colorTable table(kPageMarkerColours);
    markeriter it(&markers);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* m = dynamic_cast<marker*>(item);
        const char* text = m && m->attrs ? m->attrs->valueOfKind(akCOLOR) : nullptr;
        if (!text)
            continue;
        // A text that is no colour, and any colour past the table's capacity, answers entry 0.
        m->setColorAttr(table.value(table.add(text)), nullptr);
    }
}

} // namespace capture

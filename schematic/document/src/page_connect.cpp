// Connecting a page after it was read: junctions name the items they join by id; here they
// become links.
#include "capture/page.h"

namespace capture {

int page::connectAfterLoad(list2p* /*fixups*/) {
    // The model has no junction class yet, so a page read holds no junctions to bind.
    return 0;
}

void page::applyMarkerColours() {}

} // namespace capture

// Marker colours after a page was read (the junctions are bound by the model's
// connectAfterLoad).
#include "capture/page.h"

namespace capture {

void page::applyMarkerColours() {}

} // namespace capture

#pragma once
// A footprint chosen for the design in the footprint browser ("Select Footprint"): one of the
// design's own, or a library's copied into the design. Used by the components pane's Convert to
// Part and Select by Footprint.

#include <cstdint>
#include <string>

namespace pcb::panes {

// Runs the footprint browser over the active design, preset with `preset` (it keeps the name
// chosen). The chosen footprint's id in the design: a local one found by its name, a library's
// copied in, or the design's own when it already holds one of that name (a design keeps one
// footprint per name). 0 when cancelled, without a browser, or when the copy failed.
int16_t ChooseFootprintForDesign(std::string& preset);

} // namespace pcb::panes

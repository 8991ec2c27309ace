#pragma once
// Board technology queries: the figures of the active design that the Analyze Design dialog and
// the ordering wizard compare with a fabricator's presets (outline size, copper layers, the
// smallest drill, track width and spacing, the via technologies, the sides that carry mask,
// legend and parts, the vendor's price class). Each reads the design and changes nothing. Sizes
// are in user units (database units times the header's unit factor); "nothing found" is
// NothingFound for the minimum queries and NoPad for a pad size.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pcb {

inline constexpr double NothingFound = 2147483647.0;
inline constexpr double NoPad = std::numeric_limits<double>::max();

// The extents of the board outlines together; `several` is 1 when there is more than one.
void boardOutlineSize(double& height, double& area, double& width, int& several);
int copperLayerCount();
double padSizeOnLayer(int16_t padstack, int16_t layer);
// `fromTable` is 1 when the header's drill table had entries.
double minimumDrillSize(int& fromTable);
double minimumNetWidth(int& found);
double minimumLayerSpacing(int& found);
// Adds one padstack to the three flags a caller keeps across calls.
void classifyVia(int16_t padstack, int16_t drillLayer, const std::vector<int16_t>& copperLayers, int& through,
                 int& blindBuried, int& micro);
// "Through Holes", "Blind/Buried Vias" and "Microvias" as found, joined by ","; "None".
std::string viaTechnologies(int& advanced);
// "Two Sides", "Top", "Bottom" or "None" for the solder mask and the legend; an override of 0
// or more replaces what the stackup says (non-zero: present).
void maskAndLegendSides(std::string& mask, std::string& legend, int topMask, int bottomMask, int topLegend,
                        int bottomLegend);
std::string componentSides();
// The vendor's price class of standard (non-zero) or full-feature boards; empty without one.
std::string pricingBoardType(int standard);

} // namespace pcb

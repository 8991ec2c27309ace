#pragma once
// The document command "Price and Order PCBs" (the ordering wizard, layout/ordering).

#include <string>

namespace pcb {

class ShellHost;

// Runs the wizard over the active design; 0 when the host shows none, 2 when the wizard closed
// asking for the Errors pane, else 1. A failed upload keeps the data beside `designPath`.
int runPriceAndOrder(ShellHost& host, const std::string& designPath);
// "Analyze Design": the design against the vendor's technologies. The figures are measured from
// the design, but for a copper layer count above 0 and sides of 0 or more given here.
void runAnalyzeDesign(ShellHost& host, int copperLayers = -1, int topMask = -1, int bottomMask = -1,
                      int topLegend = -1, int bottomLegend = -1);
// Whether the vendor settings name a technology whose manufacturing preset is known: the
// analyzer has something to compare the design with.
bool analysisPresetAvailable();

} // namespace pcb

#pragma once
// The document command "Price and Order PCBs" (the ordering wizard, layout/ordering).

#include <string>

namespace pcb {

class ShellHost;

// Runs the wizard over the active design; 0 when the host shows none, 2 when the wizard closed
// asking for the Errors pane, else 1. A failed upload keeps the data beside `designPath`.
int runPriceAndOrder(ShellHost& host, const std::string& designPath);
// "Analyze Design": the design against the vendor's technologies.
void runAnalyzeDesign(ShellHost& host);

} // namespace pcb

#pragma once
// The state of a layer-by-layer print for the Print/Plot command, kept apart from the plot
// library's print job header (whose job record shares its name with the engine's screen print).

namespace pcb::dialogs {

// A layer-by-layer print is running.
bool layerPrintOpen();
// ... and its first page chose the printer: later pages ask nothing.
bool layerPrintHasPrinter();

} // namespace pcb::dialogs

#pragma once
// What the Print/Plot command does with the devices, for callers without a layout window (the
// command-line plotter, tests): colour rules that choose what a plot shows, one DXF plot, one
// print to a PDF file through the print manager.

#include "pcb/plot/output_device.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcb {

// Replaces the design's colour rules by rules that show every object on the given layers, each
// layer in its colour (0x00BBGGRR; a value with any of the top four bits set hides it).
void plotShowLayers(const std::vector<std::pair<int32_t, uint32_t>>& layers);
// Replaces the design's colour rules by the given rules (a colour rule record each), in order.
void plotShowRules(const std::vector<std::vector<uint8_t>>& rules);

// Keeps the design's colour rules and puts them back when it goes.
class ColourRulesKeeper {
public:
    ColourRulesKeeper();
    ~ColourRulesKeeper();
    ColourRulesKeeper(const ColourRulesKeeper&) = delete;
    ColourRulesKeeper& operator=(const ColourRulesKeeper&) = delete;

private:
    std::vector<std::vector<uint8_t>> rules_;
};

// A DXF plot of what the colour rules show, into `file` in the units (2 inches, 3 centimetres,
// 4 millimetres); the device's other settings come from `settings`. True when written.
bool plotDxf(const std::string& file, int32_t units, const OutputDevice& settings = {});
// A print of what the colour rules show to a PDF file through the print manager, titled with
// the design name, with or without the watermark. True when written.
bool printPdf(const std::string& file, const std::string& designName, bool watermark,
              const OutputDevice& settings = {});

} // namespace pcb

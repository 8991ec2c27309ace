#pragma once
// The native-mode parasitics file (".ptp"): the line network of the design's extraction file
// for the nets chosen for simulation, and each extracted device pin moved from its schematic net
// onto its own node of that network. The simulator netlist copies the file after its end.

#include "capture/signal_integrity/signal_summary.h"
#include "capture/signal_integrity/si_messages.h"

#include <filesystem>
#include <string>
#include <vector>

namespace capture {
class flatDesign;
class flatPart;
struct memberPin;
} // namespace capture

namespace capture::si {

struct parasiticsRequest {
    std::filesystem::path schematicPath; // the ".tln" file lies beside it, with its name
    std::string netMapFile = "pads.xnt"; // the layout format's net name map, in the same folder
    const std::vector<signalEntry>* entries = nullptr; // the nets chosen; null takes every net
    std::string minLength = "250mils";
    std::filesystem::path ptpPath;       // written whole through the atomic writer
};

// 0; -1 when the ".tln" file cannot be read (an empty parasitics file is written); 2402 when a
// device pin was missing or on another net (reported in `messages`); 2533 when the file cannot
// be written.
int writeParasiticsFile(const parasiticsRequest& request, flatDesign& flat, siMessages& messages);

// The flat part and pin of a designator ("U3", or a hierarchy path text followed by it) and a
// pin number (byName false) or name (byName true); null when there is none.
std::pair<flatPart*, memberPin*> findFlatPin(const std::string& refdes, const std::string& pin, flatDesign& flat,
                                             bool byName);

// "** Kestrin Parasitics **" and the lines of the file; 0, or -1 when it cannot be read.
int appendParasitics(std::string& out, const std::filesystem::path& ptpPath);

} // namespace capture::si

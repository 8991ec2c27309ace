#pragma once
// The files of the FPGA flow a schematic reads: the external pins of an FPGA netlist (a block
// implemented by such a netlist takes them as its pins), and the newest copy of a translated
// netlist in an implementation's folder tree.
//
// An external pin line: "EXT <pin> <I|O|B> ...", tokens separated by blanks, commas or tabs, any
// case. A bus pin "D<0-7>" is read as "D[0:7]" and stands for the single pins D0 ... D7, which
// are dropped in its favour.

#include "capture/pin_entry.h"

#include <string>
#include <vector>

namespace capture {

// The external pins, in file order ('i', 'o' or 'b'); empty when the file cannot be read or
// holds none.
std::vector<pinEntry> readExtPinList(const std::string& path);

class schematic;
struct fpgaRunHost;
struct implEntry;

// Whether an implementation reference is of a type (compared ignoring case; an empty type takes
// every one).
bool isReferenceOfType(const implEntry& reference, const std::string& type);

// Create All XNF: the XNF netlist of every FPGA design of the hierarchy (the design itself when
// it is one, else the schematics its XILINX references name), written anew. 0, 1 when the
// design holds no FPGA design (told), or the first netlister's failure.
int createAllXnf(schematic& design, fpgaRunHost& host);

// Gives the block descent its FPGA services: the pins of an FPGA netlist, the configured
// families.
void installFpgaServices();

} // namespace capture

#pragma once
// A small packaged design for the writers' tests, flattened as the netlist driver would:
//
//   J1 (CONN2, HDR2)  IN ---- U1A.IN1        U1A, U1B: gates A and B of a 7400 (DIP14 or SO14),
//   U1A.OUT -- MID -- U1B.IN1                  package reference U1
//   U1A.IN2 -- EN --- U1B.IN2
//   U1B.OUT -- OUT -- R1.1                   R1 (RES, RES400)
//   R1.2 ---(unnamed)--- C1.1                C1 (PART CAP, no PKGTYPE)
//   C1.2, J1.GND: the global GND

#include "capture/netlist/flat_design.h"
#include "capture/pkgdef.h"
#include "capture/translator_def.h"
#include "netlist_fixture.h"

#include <memory>
#include <string>

namespace capture::writertest {

// The 7400 quad NAND package: gate type NAND with gates A-D and pins IN1, IN2, OUT; pin-out
// types DIP14 and SO14; shared pins VCC (14) and GND (7).
std::unique_ptr<pkgdef> makeQuadNand();

struct sampleDesign {
    fixture::memDesign source;
    std::unique_ptr<pkgdef> quad = makeQuadNand();
    fixture::memPage* page = nullptr;
    fixture::memItem *j1 = nullptr, *u1a = nullptr, *u1b = nullptr, *r1 = nullptr, *c1 = nullptr;

    // Builds the design above in "<folder>/design.sch".
    explicit sampleDesign(const std::string& folder);
    // A packaged part on the page with pins numbered as given.
    fixture::memItem& addPart(const std::string& refdes, const std::vector<std::string>& pins,
                              const std::vector<std::string>& numbers);
    // Flattens the design as a layout netlist run does (kind 3).
    int flatten(flatDesign& out);
    std::string path() const { return designPath; }
    std::string designPath;
};

// The translator of a format with its extension.
std::unique_ptr<translatorDef> layoutFormat(const char* name, const char* extension);

} // namespace capture::writertest

#pragma once
// The messages of the layout netlist writers, in one table: each has its string-table number and
// its text. A text with "%s" takes its values in order; any other text is a prefix that the
// detail follows after a blank (the netlist log's way).

#include <initializer_list>
#include <string>

namespace capture {

class flatPart;

enum class writerMsg {
    noPartAttribute,     // 2428 packaged part without PART or COMPONENT
    improperRefdes,      // 2420 a package reference the format refuses
    duplicatePart,       // 2412 a reference designator used twice
    simulationOnly,      // 2478 a SIMULATIONONLY part left out
    missingPinNumbers,   // 2479 a pin number "*"
    blankPinNumbers,     // 2480 a pin number starting with a blank
    missingPkgtype,      // 2481 an empty pin number and no package type to explain it
    badSignalName,       // 2482 a net name the format refuses
    noPinAssignment,     // 2483 EDIF: the package has no pin-out of the part's type
    noFootprint,         // 2490 no PKGTYPE: the component text stands in as footprint
    unknownPackageType,  // 2491 a PKGTYPE the package definition does not know
    illegalName,         // 2497 a name replaced by a legal one
    singlePinNet,        // 2498 a net with one pin left out
    missingPinNumber,    // 2509 a gate pin without a pin number in its package type
    cannotOpen,          // 2533 the output file could not be written
    netNameClash,        // 2402 two nets converted to one name
    pinOnTwoNets,        // 2402 one pin number of a package on two nets
    quoteInName,         // 2402 a double quote in a text the format writes between double quotes
};

struct writerMessage {
    writerMsg id;
    int code;
    const char* text;
};

// The code of a message (its string-table number).
int writerCode(writerMsg id);
// The message text with its values put in.
std::string writerText(writerMsg id, std::initializer_list<std::string> values = {});
// Registers the texts in the string table (once per process).
void registerWriterStrings();

// Reports to the netlist log: at the part's place when one is given, else without position. A
// warning sets the log's warned flag; an error leaves it.
void writerWarning(writerMsg id, const flatPart* at, std::initializer_list<std::string> values = {});
void writerError(writerMsg id, const flatPart* at, std::initializer_list<std::string> values = {});

} // namespace capture

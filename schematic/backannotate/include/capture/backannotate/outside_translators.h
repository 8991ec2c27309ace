#pragma once
// The change files of outside layout tools. Only designator renames, gate swaps and pin swaps
// reach the schematic, each applied at once; every other change of the file is reported as
// unsupported (2001) for the user to make by hand. No error stops a file: the answer is the
// first failure's number. A name longer than its reader takes is reported (2002) and not
// applied cut.
#include "capture/backannotate/eco_translator.h"

namespace capture {

// "PADS": words grouped into sections by starred keywords (*RENPART*, *SWPGATES*, *SWPPINS*;
// *NET*, *JOINNETS*, *DELPIN*, *SPLITNET*, *RENNET*, *PART*, *DELPART*, *CHGPART* reported).
class PadsEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

// "CADSTAR": .SWA_GAT gate swap sections, .SWA_PIN pin swaps, a .REN_COM line of renames.
class CadstarEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

// "TANGO" and "PROTEL": lines of a designator and its new name.
class TangoEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

// "SCICARDS": R1 records rename; records X, S, P, N, F, D and C are reported as unsupported.
class ScicardsEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
};

} // namespace capture

#pragma once
// The change files of outside tools. Of the layout tools' files only designator renames, gate swaps and pin
// swaps reach the schematic, each applied at once; every other change of the file is reported as unsupported
// (2001) for the user to make by hand. No error stops a file: the answer is the first failure's number. A
// name longer than its reader takes is reported (2002) and not applied cut. The PLD synthesis's connection
// file (last below) builds pages, all or nothing.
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

// Message numbers of the PLD connection file's run.
namespace pldmsg {
inline constexpr int starting = 29418;        // "Starting back annotation..."
inline constexpr int ended = 29419;           // "Back annotation ended."
inline constexpr int deletingPage = 29420;    // "Deleting page %d"
inline constexpr int adding = 29458;          // "Adding %s as %s"
inline constexpr int noSignatureFile = 2495;  // "Unable to open .cnl file"
inline constexpr int partNotFound = 3220;     // "Part not found"
inline constexpr int cannotMakePage = 2006;   // "Unable to create page for adding parts"
inline constexpr int cannotDeletePage = 2008; // "Unable to delete page "
} // namespace pldmsg

// "ZELVO": the PLD synthesis's connection file (src/pld_translator.cpp). Builds the parts it
// lists on new pages named after the run ("Back annotated from <CreatedBy> : <Database>", the
// header's lines as page attributes) and attaches a port to every connected pin: a global port
// for the nets the signature file (".cnl" beside the schematic) says leave the block, an
// off-page port under the net's own name for the others. All or nothing: any problem deletes
// the new pages (2007); after a clean run the pages of an earlier run of the same synthesis are
// deleted. It needs no cross-reference.
class DideEcoTranslator : public namedEcoTranslator {
public:
    using namedEcoTranslator::namedEcoTranslator;
    int translate(int* regenerateNetlist) override;
    int usesCrossReference() const override { return 0; }
};

} // namespace capture

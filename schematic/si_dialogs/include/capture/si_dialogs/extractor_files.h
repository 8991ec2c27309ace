#pragma once
// The files an extraction hands to the outside extractor and the command that starts it.
//
// Input file (".pdx"), keyword lines each followed by its values:
//   .ROUTED DATABASE / <board file>        .BOARDSTACK / <board stack file>
//   .TRANSLATOR / <translator command>     .OUTPUT_FILE / <result file (".tln")>
//   .MODE / VICTIM | LIST_NETS             .CRITERIA / <parallel mils> <radius mils> <coupled mils>
//   .MAX_CONDS / <n>                       .NET NAME / <net> ...   .PIN NAME / <ref><sep><pin> ...
// Lengths are engineering values ("500mils") written in mils (metres x 39371) with "%g".
//
// Parameter file (".snf", beside the board file): ".NOC" (external) or ".IGN" (native), the
// excluded nets (NET1, NET2, ... of "KESTRIN EXCLUDENETS", or "0"), ".VIA_RADIUS <r>",
// ".PIN_RADIUS <r>", and ".PDIF"/"USEAPN" when USEPDIFAPN is "ON".
//
// Both are written whole through the atomic writer. A value that holds a line end (a name, a
// path, a configured command) would break the line structure the extractor reads, so it is
// refused before anything is written.

#include "capture/si_dialogs/si_job.h"

#include <string>
#include <vector>

namespace capture {

namespace simsg {
inline constexpr int badNumber = 1404;    // "Incorrect number format "
inline constexpr int invalidName = 13026; // "Invalid name"
inline constexpr int noSignals =
    13060; // "Please specify one or more signals for which to extract parasitics"
inline constexpr int longFileName = 13078;   // "Kestrin does not support long file names."
inline constexpr int improperNumber = 13006; // "Improper number"
inline constexpr int lineEnd = 13079;        // "A name or path holds a line end: "
inline constexpr int starting = 29095;       // "Starting Kestrin..."
inline constexpr int noBoardStack = 23893;   // "No boardstack file found"
inline constexpr int noRoutedFile = 23894;   // "No routed PCB file found"
inline constexpr int continueExit = 23895;   // "Continue exiting dialog?"
inline constexpr int netlistLabel = 23880;   // "PCB Layout Netlist: "
inline constexpr int routedLabel = 23881;    // "Routed PCB Layout File: "
inline constexpr int selectSignals = 23896;  // "Select signals"
inline constexpr int simulationInaccurate =
    23897;                                     // "Simulation results may not be accurate. Continue anyway ?"
inline constexpr int layoutUnreadable = 23898; // "The routed layout file cannot be read: "
inline constexpr int noSignalReader = 23899;   // "The signals of this layout format cannot be read: "
} // namespace simsg

void registerSiStrings();

// A length in mils, as the input file writes it; false when the text is not a length.
bool lengthInMils(const std::string& text, double& mils);

// What the configuration says about the extractor (sections "KESTRIN", "KESTRIN EXCLUDENETS",
// "ZUDUZI") and the layout format's tool entry.
struct extractorConfig {
    std::string minCoupledLength; // MIN_COUPLED_LEN, percent of the minimum parallel length
    std::vector<std::string> excludedNets;
    std::string viaRadius = "40", pinRadius = "60";
    bool pdifApn = false;
    std::string translatorCommand; // KESTRANCMD
    std::string extractorCommand;  // KESTRINCMD
    std::string parEx;             // PAREX of the layout format's tool entry ("IEI" when none)
    std::string refPinSeparator = ".";

    // From the named INI file (empty: the program's configuration).
    static extractorConfig read(const std::string& layoutFormat, const std::string& profileFile = {});
};

// The input file's text. Refused lengths are listed in `badLengths` (the file is still
// complete); no names gives an empty text and `noNames`.
struct inputFileText {
    std::string text;
    std::vector<std::string> badLengths;
    bool noNames = false;
};
inputFileText buildInputFile(const siJob& job, const std::vector<std::string>& names,
                             const extractorConfig& config);
std::string buildParameterFile(const siJob& job, const extractorConfig& config);

// The extractor's argument vector for an input file: KESTRINCMD split into words (without
// one: "kestrin.exe"), the input file, "/FT", "/RC".
std::vector<std::string> extractorArgv(const extractorConfig& config, const std::string& inputFile);
// The translator command line the input file names.
std::string translatorLine(const extractorConfig& config);

} // namespace capture

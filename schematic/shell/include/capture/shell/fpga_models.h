#pragma once
// FPGA simulation models: before a simulation (XILINXSIM on) every block implemented by an FPGA
// design becomes a simulator subcircuit (".sub") made by the XNF translator (XNF2VRCMD) from the
// design's XNF netlist: a user XNF file, the timing netlist ("xnfba.xnf"), the merged netlist
// (".xff", made by the merge program MRGCMDLINE) or the ".xtf" file, as the design's FPGA
// settings choose. Both programs are started from argument vectors, never through a shell; the
// run reports into the top schematic's message log and can be cancelled between steps.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace capture {

class schematic;
struct implEntry;

namespace fpgamsg {
inline constexpr int sourceMissing = 2402;     // remembered after 2675: later references are skipped
inline constexpr int modelsNotMade = 29536;    // what the designer reads when sourceMissing ends a run
inline constexpr int cancelled = 2667;
inline constexpr int notConfigured = 2668;     // "XILINX is not one of the configured interfaces."
inline constexpr int noSubDesign = 2670;       // "This design does not contain any XILINX subdesigns. ..."
inline constexpr int translationFailed = 2673; // "Error(s) occured during XNF translation"
inline constexpr int sourceOlder = 2674;       // a warning: "The XNF netlist is later than "
inline constexpr int cannotFindXnf = 2675;     // "Cannot find XNF file "
inline constexpr int unableToMakeXff = 2678;   // "Unable to generate XFF file "
inline constexpr int mergeErrors = 2681;
inline constexpr int unknownFamily = 2682;
inline constexpr int cannotRunMerge = 2700;
inline constexpr int creatingModels = 29181;
inline constexpr int creatingModel = 29182;
inline constexpr int renetlist = 29185; // "One or more XILINX schematics have changed.  Re-netlist?"
inline constexpr int timingModel = 29187;
inline constexpr int functionalModel = 29188;
inline constexpr int userXnfModel = 29189;
inline constexpr int generatingXff = 29202;
} // namespace fpgamsg

// The newest file of that name and extension in the folder and its subfolders (a copy in a
// subfolder wins over the folder's own at the same time). True when one was found, and also
// when the folder does not exist (`out` then unchanged).
bool findNewestFile(const std::string& file, const std::string& folder, std::string& out);

// The files of an implementation file F: the model F.sub; beside it the folder named after the
// model holds the timing source "xnfba.xnf", the merged file <base>.xff and its input <base>.xnf;
// the ".xtf" source is F with that extension (its newest copy in F's folder tree is translated).
struct fpgaModelFiles {
    std::string model, timingSource, merged, mergeInput, xtf;
};
fpgaModelFiles fpgaModelFilesOf(const std::string& implementationFile);

// The translator's arguments: the split command, "-V" when the schematic is itself the FPGA
// design, then -x<source> -s<model name> -O<model> -D<schematic>, each path one argument.
std::vector<std::string> xnfTranslatorArguments(const std::string& command, bool schematicIsFpga,
                                                const std::string& source, const std::string& modelName,
                                                const std::string& model, const std::string& schematicPath);
// The merge program's arguments: the split command, -p<family without its first two
// characters>, the input's and the merged file's names without folders.
std::vector<std::string> xnfMergeArguments(const std::string& command, const std::string& family,
                                           const std::string& input, const std::string& merged);
// Lines of a merge log that begin with "ERROR" (any case); a log that cannot be read or ends in
// a read error counts one more.
int countMergeLogErrors(const std::string& logPath);

// What a run asks of the program around it. Every member may be left empty.
struct fpgaRunHost {
    std::function<void(const std::string&)> progress;             // the progress box's text
    std::function<bool()> cancelled;                              // the progress box's Cancel
    std::function<void(std::chrono::milliseconds)> pause;         // one step of waiting (default: sleep)
    std::function<void(int code, const std::string& extra)> show; // a message box: the code's text and extra
    std::function<void(const std::string& file)> openInEditor;    // the merge log in the text editor
    // A Yes/No/Cancel question by message number: 6 Yes, 7 No, 2 Cancel (platform::MbResult).
    // Left empty, the question is put to the program's message box.
    std::function<int(int code)> ask;
};

// Writes the XNF netlist of an FPGA schematic when forced, when it is missing or when the
// schematic changed since it was written (its netlist record is not current); in that last
// case, with `ask`, only after 29185 "One or more
// XILINX schematics have changed.  Re-netlist?" was answered Yes (No: nothing written, 0;
// Cancel: 1). 0, 1 (no XILINX description: 2668 shown; cancelled) or the netlister's result.
int createXilinxNetlist(schematic& fpga, bool force, fpgaRunHost& host, bool ask = false);

// Merges the FPGA design's XNF files into <input>.xff with the merge program; the log is
// <input>.mrg (`mergeLog`). -1 when not run (no input, unknown family, start failure, cancel),
// else the number of errors in the log (`errors`).
int runXnfMerge(schematic& top, schematic& fpga, const std::string& input, std::string& mergeLog, int& errors,
                fpgaRunHost& host);

// Makes the models of the FPGA references (XILINXSIM on, design saved). 0, 2402 (a source was
// missing), 2667 (cancelled), 2673 (a translation failed), -1 (merge failed, reported) or 2641
// (the translator could not start).
int createFpgaModels(schematic& design, const std::vector<implEntry>& references, fpgaRunHost& host);

// The FPGA references of a design: the design itself when it is an FPGA design, else the blocks
// of the XILINX interface (none without it).
std::vector<implEntry> fpgaReferencesOf(schematic& design);

void registerFpgaStrings();

} // namespace capture

#pragma once
// The analysis set-ups of a design: the seventeen simulation set-ups (AC, DC, transient, Monte
// Carlo, bias points, options, parametric sweep, temperature, transfer function, bias point
// detail, viewer options, sensitivity, library and include files, digital implementation,
// optimizer switch, FPGA settings), their lines in the design's "@analysis" section and the
// simulator commands a simulator netlist gets from them.
//
// Section lines (each set-up writes only once it is present; the library set-up whenever a list
// holds files; continuation lines begin with '+'):
//   .AC en sweep noise           +i text (i 0-5)
//   .DC en nestedEn type kind ntype nkind    + block i text (i 0-6; 7 the value list)
//   .TRAN en /OP SKIPBP four     +i text (i 0-6)
//   .MC en mode analysis function mcList mcOutput wcAll wcVary wcDir [wcList]   +i text (i 0-8)
//   .SAVEBIAS en dcNoSub opNoSub tranNoSub repeat    +i text (i 0-16)
//   .LOADBIAS en [file]           .OPT f0 .. f16, then "NAME value" lines of the set options
//   .STEP en type kind            + i text (i 0-6), + -1 valueList
//   .TEMP en list    .TF en out source    .OP en    .ULVIC csdf mask legacy auto monitor startup
//   .SENS en vars    .LIB/.INC/.STMLIB name, + name ...    .IMPL tv io delay  +i text (i 0-2)
//   .opt_param en    .XILINX mode  +0 file
//
// Texts grow to whatever a line holds: nothing read from a file is cut to a fixed field.

#include <array>
#include <string>
#include <vector>

namespace capture {

class aliasMapper;
class messageLog;

namespace ancode {
inline constexpr int improperSection = 2828; // an unknown keyword
inline constexpr int badAc = 2861, badTran = 2862, badDc = 2863, badMc = 2864, badSaveBias = 2865;
inline constexpr int badLoadBias = 2866, badStep = 2867, badTemp = 2868, badTf = 2872, badOp = 2873;
inline constexpr int badUlvic = 2874, badSens = 2880, badIncl = 2887, badImpl = 2902, badOptParam = 2904;
inline constexpr int badXilinx = 2925;
inline constexpr int noSource = 2840;     // "Source device does not exist:"
inline constexpr int lineTooLong = 2919;  // "Analysis setup - line too long"
inline constexpr int missingField = 2920; // "Analysis setup - missing field" (also a value that is not a number)
} // namespace ancode

// Registers the texts of the codes above in the string table (once).
void registerAnalysisStrings();

struct sweepBlock {
    int enabled = 0;
    int sweepType = 0;    // 0 linear, 1 octave, 2 decade, 3 value list
    int variableKind = 0; // 0 voltage source, 1 temperature, 2 current source, 3 model parameter, 4 global parameter
    // name, model type, model name, parameter, start, end, increment, value list
    std::array<std::string, 8> text;
    bool operator==(const sweepBlock&) const = default;
};

struct acSetup {
    bool present = false;
    int enabled = 0, sweepType = 1, noiseEnabled = 0; // sweep 1 linear, 2 octave, 3 decade
    // points, start, end, noise output, noise source, noise interval
    std::array<std::string, 6> text{"101", "10", "1.00K", "", "", ""};
    bool operator==(const acSetup&) const = default;
};

struct dcSetup {
    bool present = false;
    sweepBlock primary;
    sweepBlock nested{0, 1, 1, {}};
    bool operator==(const dcSetup&) const = default;
};

struct tranSetup {
    bool present = false;
    int enabled = 0, detailedBias = 0, skipBias = 0, fourierEnabled = 0;
    // print step, final time, no-print delay, step ceiling, Fourier centre, Fourier outputs, harmonics
    std::array<std::string, 7> text{"0ns", "1000ns", "", "", "", "", ""};
    bool operator==(const tranSetup&) const = default;
};

struct mcSetup {
    bool present = false;
    // enabled, mode (2 MC, 1 WC), analysis, function, mc list, mc output, wc output all, wc vary,
    // wc direction, wc list
    std::array<int, 10> number{0, 2, 1, 1, 0, 1, 0, 1, 1, 0};
    std::array<std::string, 9> text; // runs, output, low, high, threshold, seed, output count, -, devices
    bool operator==(const mcSetup&) const = default;
};

struct saveBiasSetup {
    bool present = false;
    std::array<int, 5> number{}; // enabled, DC no-subckt, OP no-subckt, TRAN no-subckt, TRAN repeat
    std::array<std::string, 17> text;
    bool operator==(const saveBiasSetup&) const = default;
};

struct loadBiasSetup {
    bool present = false;
    int enabled = 0;
    std::string file;
    bool operator==(const loadBiasSetup&) const = default;
};

struct optionsSetup {
    static constexpr int kValued = 32, kFlags = 17;
    static const std::array<const char*, kValued> valuedNames;
    static const std::array<const char*, kValued> valuedDefaults;
    static const std::array<const char*, kFlags> flagNames;
    optionsSetup();
    void reset();
    bool present = false;
    std::array<int, kFlags> flag{};
    std::array<std::string, kValued> value;
    std::array<bool, kValued> set{};
    bool operator==(const optionsSetup&) const = default;
};

// A valued option by name (any case): its text, or empty for a name the options do not have.
std::string optionValue(const optionsSetup& options, const char* name);
// Sets the option's text when it differs (without case); true when it changed.
bool setOptionValue(optionsSetup& options, const char* name, const std::string& text);

struct paramSetup {
    bool present = false;
    sweepBlock block{0, 1, 1, {}};
    bool operator==(const paramSetup&) const = default;
};

struct tempSetup {
    bool present = false;
    int enabled = 0;
    std::string list = "27";
    bool operator==(const tempSetup&) const = default;
};

struct tfSetup {
    bool present = false;
    int enabled = 0;
    std::string output, source;
    bool operator==(const tfSetup&) const = default;
};

struct opSetup {
    bool present = false;
    int enabled = 1;
    bool operator==(const opSetup&) const = default;
};

// The viewer's data-collection mask holds one 4-bit field per category (voltages from bit 4,
// then currents, power, digital, noise); within a field 1 "All", 2 "All but Internal
// Subcircuits", 4 "At Markers Only", 8 "None". Older designs stored 1 (markers only) or 2 (none)
// as the mask, or 0 with the legacy value choosing all (1) or all but subcircuits (0). This
// makes such a pair a full mask and the legacy value -1; a full mask is kept as it is.
void convertLegacyCollection(int& mask, int& legacy);

struct viewerSetup {
    bool present = false;
    int csdf = 0, collectionMask = 0, legacyCollection = 1, autoRun = 1, startupDisplay = 2, monitor = 0;
    bool operator==(const viewerSetup&) const = default;
};

struct sensSetup {
    bool present = false;
    int enabled = 0;
    std::string outputs;
    bool operator==(const sensSetup&) const = default;
};

struct includeSetup {
    std::vector<std::string> includes, libraries, stimulusLibraries; // names without quotes
    bool operator==(const includeSetup&) const = default;
};

struct implSetup {
    bool present = false;
    int testVectors = 0, ioLevel = 0, delay = 0;
    std::array<std::string, 3> text{"0", "$G_DPWR", "$G_DGND"}; // sample window, power, ground
    bool operator==(const implSetup&) const = default;
};

struct optParamSetup {
    bool present = false;
    int enabled = 0;
    bool operator==(const optParamSetup&) const = default;
};

struct fpgaSetup {
    bool present = false;
    int mode = 1; // 1 functional, 2 timing, 3 user netlist file, 4 functional with X-BLOX
    std::string netlistFile;
    bool operator==(const fpgaSetup&) const = default;
};

class analysisSet;

// The set-up dialogs, as the host that shows them (the editor's dialogs, or a batch run's
// answers): edits the set-up `index` (0-16, the order of the section) of a copy of the set and
// answers true for OK.
class analysisDialogHost {
public:
    virtual ~analysisDialogHost() = default;
    virtual bool runSetupDialog(int index, analysisSet& copy) = 0;
};

class analysisSet {
public:
    // The set-ups by index, in section order.
    enum setupIndex {
        kAc, kDc, kTran, kMonteCarlo, kSaveBias, kLoadBias, kOptions, kParam, kTemp, kTf, kOp, kViewer, kSens,
        kIncl, kImpl, kOptParam, kFpga, kSetupCount
    };
    acSetup ac;
    dcSetup dc;
    tranSetup tran;
    mcSetup mc;
    saveBiasSetup saveBias;
    loadBiasSetup loadBias;
    optionsSetup options;
    paramSetup param;
    tempSetup temp;
    tfSetup tf;
    opSetup op;
    viewerSetup viewer;
    sensSetup sens;
    includeSetup incl;
    implSetup impl;
    optParamSetup optParam;
    fpgaSetup fpga;
    bool changed = false;

    bool operator==(const analysisSet& other) const;

    // Reads the lines of an "@analysis" section (the keyword line itself not included). Every
    // malformed line is reported once to the log with its set-up's code and `line = "..."`;
    // reading resumes at the next line that begins with '.'. Answers the first code, else 0.
    int readLines(const std::vector<std::string>& lines, messageLog* log);
    // The section's lines after the keyword, in set-up order; clears the changed flag.
    std::vector<std::string> sectionLines();

    // Appends the simulator commands of every set-up, in order; answers the first code. Names
    // of nodes, pins and devices are translated through the alias mapper; problems go to the log.
    int writeNetlistCommands(std::string& out, const aliasMapper& aliases, messageLog* log) const;

    // Adds a file to a list: kind 1 stimulus libraries, 2 includes, else libraries; 1 when added,
    // 0 when the list held the name (ignoring case).
    int addIncludeFile(const std::string& name, int kind);
    // Runs the set-up's dialog through the host over a copy; on OK the set-up takes the edited
    // values, becomes present and the set is marked changed (the viewer set-up only when a value
    // changed; the optimizer set-up has no dialog and answers 1). 1 on OK, 0 on Cancel or a bad
    // index.
    int editAnalysis(int index, analysisDialogHost& host);
    // The probe collection (".ULVIC"): the data-collection mask normalised from the viewer
    // set-up's two values, and the data-collection command (empty when nothing is collected).
    int probeCollectionMask() const;
    std::string dataCollectionCommand() const;
    bool optimizerParamsEnabled() const { return optParam.enabled != 0; }
};

} // namespace capture

#pragma once
// The simulator line's companion tools as the schematic starts them: the optimizer (Travene)
// handed the design's ".opt" file after the netlist is made current, its switch between the
// optimized and the initial parameters, and the PLD synthesis program (Zelvo) handed the design.
// Programs are started by the caller's link (an argument vector from the configured command).

#include <functional>
#include <string>

namespace capture {

class schematic;
class translatorDef;

namespace toolmsg {
inline constexpr int mustSave = 29134;       // "New schematics must first be saved."
inline constexpr int startingZelvo = 29126;  // "Starting Zelvo..."
inline constexpr int startingTravene = 29143; // "Starting Travene..."
inline constexpr int saveFirst = 29123;      // "New schematics must be saved prior to netlisting"
inline constexpr int runningErc = 29026;     // "Running ERC..."
inline constexpr int ercComplete = 29027;    // "ERC complete."
inline constexpr int creatingLvs = 29333;    // "Creating LVS netlist..."
inline constexpr int stimulusLibraryFirst = 29124; // "New schematics must be saved so that a stimulus library can be created"
inline constexpr int editStimuliCaption = 29122;   // "Edit Stimulus"
inline constexpr int startingNuvik = 29113;        // "Starting Stimulus Editor..."
inline constexpr int nuvikFailed = 2677;           // "Unable to start Stimulus Editor"
inline constexpr int zelvoBit = 2048, traveneBit = 8, nuvikBit = 16;
} // namespace toolmsg

struct toolHooks {
    // Save As for a design without a file: true once it has one.
    std::function<bool(schematic&)> saveAs;
    // The simulator's netlist extension (".cir"); empty when no simulator is configured.
    std::string netlistExtension;
    // Makes the simulator netlist of the design: 0 or a code.
    std::function<int(schematic&)> createNetlist;
    // Starts a program of the line: 0 or a code (told by the link).
    std::function<int(const std::string& command, int bit)> startProgram;
    // Hands it a file ("File Open"): 0, else 1.
    std::function<int(const std::string& file, int bit)> openFile;
    std::function<void(const std::string&)> prompt;
    // A failure's code with its extra text (the error reporter when unset).
    std::function<void(int, const std::string&)> showError;
};

// Run Travene: 0, 1 for a design left without a file, or the netlister's or the start's code.
int runOptimizerCommand(schematic& design, const toolHooks& hooks);
// Run Zelvo: 0, 1 for a design left without a file, or the start's code.
int runPldSynthesisCommand(schematic& design, const toolHooks& hooks);
// Electrical Rule Check: the design flattened and checked, its findings in the root's message
// log (cleared first); "ERC complete." on the prompt when it passed. 0, or 1 when the design was
// left without a file.
int electricalRuleCheckCommand(schematic& design, const toolHooks& hooks);
// Create LVS Netlist: the root's flat LVS netlist (".lvs") in the simulator's format; the design
// is saved first when it has none. 0 (also after ERC warnings), 1 when stopped, or the code.
int createLvsNetlistCommand(schematic& design, const translatorDef& simulator, const toolHooks& hooks);
// What Edit Stimuli asks of the stimulus editor (the companion link in the program).
struct stimulusEditorLink {
    std::function<int()> start;                             // 0 when it runs
    std::function<bool(const std::string&)> holdsFile;
    std::function<bool(const std::string&)> saveAndClose;
    std::function<bool(const std::string&)> openFile;
    // One stimulus of the file to edit (sent in one batch with the others): its name, its width
    // (2 and more: a bus), its kind ("ANALOG", "DIGITAL"; empty when not known) and whether the
    // library does not define it yet.
    std::function<bool(const std::string& name, int width, const std::string& kind, const std::string& file,
                       bool isNew)>
        editStimulus;
    std::function<void()> beginBatch, endBatch;
};

// Edit Stimuli: the root's stimulus library (".stl", made with its heading when missing) listed
// among the design's stimulus libraries and opened in the stimulus editor; with
// AutoGenStim4ExtIFPorts the interface inputs without a stimulus get one written and are handed
// to the editor. 0, 1 when stopped, or the save's code.
int editStimuliCommand(schematic& design, const stimulusEditorLink& editor, const toolHooks& hooks);
// Use Optimized Params: the set-up switched between the optimized and the initial values; the
// root marked modified. 0, or 1 without a design.
int useOptimizedParamsCommand(schematic& design);

} // namespace capture

#pragma once
// Analysis > Create Netlist and Simulate as a designer runs them, before and after the simulator
// line does its part (simulator_line.h): the digital simulator's transient set-up made ready
// first, the design saved (a new one through Save As, 29123), the root's messages cleared;
// Simulate then asks about top-level interface inputs without a stimulus (2679) and about
// page-local wire labels (2705). The root is saved once the line is done, so the netlist's
// record reaches its file. Questions go through the dialog layer and the message boxes; what
// needs a window (Save As, Analysis Setup, Edit Stimuli) is asked of the host.

#include <string>
#include <vector>

namespace capture {

class CVschedApp;
class CVschedDoc;
class schematic;
class simulatorLine;
class translatorDef;

namespace simcmd {
inline constexpr int saveFirst = 29123;           // "New schematics must be saved prior to netlisting"
inline constexpr int canceled = 2669;             // "Operation canceled by user"
inline constexpr int creatingNetlist = 29020;     // "Creating netlist..."
inline constexpr int creatingHierNetlist = 29080; // "Creating hierarchical netlist..."
inline constexpr int portsWithoutStimulus = 2679;
inline constexpr int localLabels = 2705;
inline constexpr int caption = 29055;  // "Brevane"
inline constexpr int runNuvik = 29199; // the question's buttons
inline constexpr int carryOn = 23949;
inline constexpr int cancel = 23950;
} // namespace simcmd

// What the save before a netlist asks of the program's windows.
class netlistSaveHost {
public:
    virtual ~netlistSaveHost() = default;
    // Save As for the document: 0 once it is saved under a name, else a code (2669 cancelled).
    virtual int saveAs(CVschedDoc& document) = 0;
    // The other open documents of the hierarchy under the root (saved with it).
    virtual std::vector<CVschedDoc*> hierarchyOf(CVschedDoc& root) {
        (void)root;
        return {};
    }
};

// What the commands ask of the program's windows besides.
class simulationCommandHost : public netlistSaveHost {
public:
    // Analysis Setup on the document's design (the digital set-up with the digital simulator).
    virtual void analysisSetup(CVschedDoc& document) = 0;
    // Edit Stimuli on the document's design.
    virtual int editStimuli(CVschedDoc& document) = 0;
    // The stimulus editor saves and lets go of the file when it holds it.
    virtual void releaseStimulusFile(const std::string& file) { (void)file; }
    // The status line.
    virtual void prompt(const std::string& text) { (void)text; }
    // A failure of the netlist or the run that the designer must see.
    virtual void showError(int code) { (void)code; }
};

// The open documents whose design hangs from the root's (instances and definitions pushed into).
std::vector<CVschedDoc*> hierarchyDocuments(const CVschedApp& app, const CVschedDoc& root);

// Whether the design can be netlisted for the configured simulator: always for the analog ones;
// for the digital one the transient set-up must be on with a final time that reads as a number
// other than 0.
bool digitalSetupReady(const schematic& design);

// The save before a netlist: a design without a file is saved through Save As (after 29123), the
// open hierarchy and then the root are saved where they changed (asking 29168 first with
// `asksavebeforenetlist`). 0 to go on, 2669 when the designer declined, or the save's code.
int saveBeforeNetlist(netlistSaveHost& host, CVschedDoc& root, CVschedDoc& shown);

// Create Netlist: 0 or the netlister's code (2453 for warnings only); 1 when stopped before the
// netlist. `shown` is the document of the active window; the netlist is the root's.
int createNetlistCommand(simulationCommandHost& host, simulatorLine& line, CVschedDoc& shown,
                         const translatorDef& simulator);
// Simulate: 0 (also when the designer chose Run NuvIK or Cancel at a question); 1 when stopped
// before the run; the netlister's code when the netlist failed.
int simulateCommand(simulationCommandHost& host, simulatorLine& line, CVschedDoc& shown,
                    const translatorDef& simulator);

} // namespace capture

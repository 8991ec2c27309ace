#pragma once
// The analysis set-up dialogs of NimbCapture: the Analysis Setup hub (one enable box and one
// button per analysis) and the dialogs of the single set-ups (AC sweep and noise, DC and nested
// sweep, parametric, transient and Fourier, save and load bias point, temperature, transfer
// function, sensitivity, bias point detail). Each is a legacy dialog over its template: it runs as a window
// or headless through the installed dialog host, and edits a copy of its set-up that the set takes back on OK
// (`analysisSet::editAnalysis`).

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

#include <functional>
#include <optional>
#include <string>

namespace capture {

class schematic;

namespace simmsg {
inline constexpr int nestedDialogOpen = 13051; // "Nested dialog must be closed before you can do this."
// "You must specify at least one value to sweep" (13012 in the shared string table names a page
// title message, so the text has a number of its own).
inline constexpr int atLeastOneValue = 29484;
inline constexpr int enterOutputVariables = 13036;
inline constexpr int monteCarloRuns = 13025;
inline constexpr int badNumber = 1404;
} // namespace simmsg

// Registers the dialogs' texts in the string table (once).
void registerSimDialogStrings();

// The enable flag of a set-up that has one (AC, DC, transient, Monte Carlo, save and load bias,
// parametric, temperature, transfer function, bias point detail, sensitivity), else null.
int* analysisEnableFlag(analysisSet& set, int index);
int isAnalysisEnabled(const analysisSet& set, int index);
// Sets the flag; a change marks the set-up present and the set changed. False without a flag.
bool enableAnalysis(analysisSet& set, int index, int enabled);

// Runs the set-up dialogs over `owner` (the hub, or null).
class setupDialogRunner : public analysisDialogHost {
public:
    explicit setupDialogRunner(dialog* owner = nullptr) : owner_(owner) {}
    bool runSetupDialog(int index, analysisSet& copy) override;
    // Set-ups whose dialog is not part of this program answer Cancel and say so.
    bool lastNotBuilt = false;
    // The design whose set-ups are edited, for dialogs that also show what the design holds
    // outside its set-ups (the FPGA set-up's implementation); none when unknown.
    schematic* design = nullptr;

private:
    dialog* owner_;
};

// A set-up dialog that lives in another library (the implementation and FPGA set-ups' dialogs
// belong to the signal-integrity dialogs): it edits the copy and answers OK (true) or Cancel
// (false), or nothing when it cannot run here (no design for a dialog that needs one).
using installedSetupDialog =
    std::function<std::optional<bool>(analysisSet& copy, dialog* owner, schematic* design)>;
// Installs it for a set-up without a dialog of this library; an empty one removes it.
void installSetupDialog(int index, installedSetupDialog run);

// A text that must be given: false (13063 with the label, the focus on the field) when empty.
bool requireText(dialog& dlg, int edit, const std::string& label);
// A text that must be given and must read as a number, or be let through by the user: false
// (and the focus on the field) when the dialog stays open.
bool checkRequiredNumber(dialog& dlg, int edit, const std::string& label, bool required = true);

// ---- the Analysis Setup hub ----
class mgrSetup : public dlgMgr {
public:
    // The set it edits; `markModified` is called after every change (the schematic's mark).
    mgrSetup(analysisSet& set, std::function<void()> markModified);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    // The runner of the set-up dialogs (tests give one of their own).
    analysisDialogHost* runner = nullptr;

private:
    void changed();
    analysisSet& set_;
    std::function<void()> markModified_;
    setupDialogRunner ownRunner_{this};
};

} // namespace capture

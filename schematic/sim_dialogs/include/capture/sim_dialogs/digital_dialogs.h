#pragma once
// The digital simulator's set-ups: Analysis Setup for a digital simulation (duration, timing
// mode, flip-flop initialisation, test vectors for the PLD flow), its Advanced Setup (options,
// parametric and temperature), and the parametric sweep of a global parameter. The duration is
// the transient analysis' final time and print step, the timing mode and initialisation the
// DIGMNTYMX and DIGINITSTATE options, the test vectors the implementation set-up's: the next
// netlist's ".TRAN", ".OPTIONS" and test-vector commands carry them.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

#include <functional>
#include <string>

namespace capture {

class schematic;

// Parametric (DLGDPARA): the sweep block as a sweep of a global parameter, linear or a value list.
class mgrDPara : public dlgMgr {
public:
    explicit mgrDPara(sweepBlock& block) : block_(block) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

private:
    void enableFor(bool linear);
    sweepBlock& block_;
};

struct digitalSetup {
    std::string duration, timingMode, flipFlopInit, sampleWindow;
    int captureTestVectors = 0;
    // From a set: the duration only while the transient analysis is enabled.
    static digitalSetup from(const analysisSet& set);
    // Into a set: the transient analysis enabled with the duration as final time and print
    // step, the two options (only real changes), the test vectors; the set marked changed.
    void applyTo(analysisSet& set) const;
};

// The digital options dialog the hub's "Digital Setup..." and Advanced Setup's "Options..." open
// (the signal-integrity library installs it); without one the simulator options open.
using digitalOptionsEditor = std::function<bool(analysisSet&)>;
void installDigitalOptionsEditor(digitalOptionsEditor editor);
// Runs it, else the options dialog: true when confirmed.
bool editDigitalOptions(analysisSet& set, analysisDialogHost& host);

// Advanced Setup (DLGDADV): the parametric and temperature enable boxes and their dialogs.
class mgrDAdv : public dlgMgr {
public:
    explicit mgrDAdv(analysisSet& set) : set_(set) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    analysisDialogHost* runner = nullptr; // tests; else the set-up dialogs
    bool changed = false;

private:
    analysisSet& set_;
};

// Analysis Setup of a digital simulation (DLGSETD).
class mgrSetD : public dlgMgr {
public:
    mgrSetD(digitalSetup& record, analysisSet& set) : record_(record), set_(set) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;
    analysisDialogHost* runner = nullptr;
    bool advancedChanged = false;

private:
    digitalSetup& record_;
    analysisSet& set_;
};

// Whether Analysis Setup opens the digital set-up (the configured simulator is the digital one).
bool digitalSimulatorConfigured();
// Analysis Setup for a digital simulation on a design: its set-ups read, the dialog, and on OK
// (or a change in Advanced Setup) written back with the design marked modified. 1 when changed.
int digitalAnalysisSetupCommand(schematic& design, analysisDialogHost* runner = nullptr);

} // namespace capture

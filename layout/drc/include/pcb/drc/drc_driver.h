#pragma once
// The rule-check commands: the whole-design check of the enabled checks (command 30286), the
// spacing check (30246) and the connection check that unroutes failing tracks (30288), each
// over the layout quad tree built for the command. `DrcServices` hands the commands and the
// batch check sweep of the engine (autoCheck) to them.

#include "pcb/commands.h"
#include "pcb/drc/checks.h"

#include <cstdint>

namespace pcb {

// The progress record the fabrication wizard fills in around a run (empty: nothing is asked).
DrcProgress& drcProgress();

int DrcRunChecks();
void DrcCheckSpacingAll();
void DrcCheckConnectionsAll();
// The route-mode window commands (30274, 30284, 30294) work on the router's object list and map,
// which the router provides; without it they report that and answer 0.
int DrcWindowCommand(int command);

// Checks that the driver calls by the names of its steps.
void CheckPlaneConnections(int net);
// The markers a whole-design run of the enabled checks replaces (every type those checks write).
void DrcClearCheckMarkers(int32_t options);

// The check options from the design's preferences (DRC_RULES) into the check state.
void DrcLoadOptions();

// Engine services that send the check commands and the batch check sweep to the checks; all
// else goes to the services that were installed before (or the defaults).
class DrcServices : public EngineServices {
public:
    explicit DrcServices(EngineServices* next = nullptr) : next_(next) {}
    int modeCommand(int mode, int command) override;
    int toolCommand(int tool, int command) override;
    int routerAlloc() override;
    int checkSweepAlloc() override { return 1; }
    void startRouteSweep(int operation) override;
    void startCheckSweep(int kind) override;
    bool netNameDialog(std::string& name) override;
    void freeViaRemoveDuplicates() override;
    void pourCacheClear() override;
    void drillDrawingUpdate() override;
    void stackupSaveAs(const std::string& from, const std::string& to) override;
    // Markers the design held after the last batch check, and how many batch checks ran.
    int32_t lastCount() const { return lastCount_; }
    int runs() const { return runs_; }

private:
    EngineServices& next();
    EngineServices* next_;
    EngineServices defaults_;
    int32_t lastCount_ = 0;
    int runs_ = 0;
};

} // namespace pcb

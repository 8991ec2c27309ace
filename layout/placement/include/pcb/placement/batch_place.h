#pragma once
// Batch autoplacement (engine command 30174): the design's placement strategy run pass by pass,
// one pass per idle turn, each naming one operation of the automatic placer with its
// parameters. A pass that completes is marked done in the stored strategy, so a batch that is
// let go and started again continues with the first pass not done. The batch ends with a
// summary of its time and, with the switch k, saves the design and asks the program to close.

#include "pcb/commands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::placement {

// Operations of a pass (one bit each).
inline constexpr int16_t OpClusterAssign = 1, OpClusterPlace = 2, OpProximity = 4, OpSwap = 16, OpAlign = 32,
                         OpClassify = 64, OpPinSwap = 128, OpRename = 256, OpMemory = 512;
inline constexpr int16_t PlacePassEnabled = 0x1, PlacePassDone = 0x2;

void UpStartBatch();
int autoChoice(int command);
int autoBusy();
// 1 when the pass ran to its end, 0 when an interrupt is pending or the pass could not run.
int autoPass(int pass, int16_t operation);
void autoSummary();
// The summary's text for a batch that took `seconds`.
std::string autoSummaryText(uint32_t seconds);

// The messages of the last batch: passes that could not run, components left unplaced.
const std::vector<std::string>& placementMessages();
// The first pending pass (1..11) of a strategy record, 0 when none.
int firstPendingPass(const uint8_t* strategy);
// The proximity pass a first board gets (the shipped templates, the run program): attempts and
// cooling percent.
inline constexpr int FirstBoardAttempts = 40, FirstBoardCooling = 50;
// Makes pass 1 of the design's placement strategy a pending proximity placement of the given
// attempts and cooling percent (the strategy a board without a pending pass gets).
void setProximityPass(int attempts = FirstBoardAttempts, int iterations = FirstBoardCooling);

// Engine services that run batch placement (30174) and component renaming (30184); everything
// else goes to the services installed before.
class PlacementServices : public EngineServices {
public:
    explicit PlacementServices(EngineServices* next = nullptr) : next_(next) {}
    int modeCommand(int mode, int command) override { return next().modeCommand(mode, command); }
    int toolCommand(int tool, int command) override { return next().toolCommand(tool, command); }
    int routerAlloc() override { return next().routerAlloc(); }
    int checkSweepAlloc() override { return next().checkSweepAlloc(); }
    void startRouteSweep(int operation) override { next().startRouteSweep(operation); }
    void startCheckSweep(int kind) override { next().startCheckSweep(kind); }
    bool netNameDialog(std::string& name) override { return next().netNameDialog(name); }
    void freeViaRemoveDuplicates() override { next().freeViaRemoveDuplicates(); }
    void pourCacheClear() override { next().pourCacheClear(); }
    void drillDrawingUpdate() override { next().drillDrawingUpdate(); }
    void stackupSaveAs(const std::string& from, const std::string& to) override {
        next().stackupSaveAs(from, to);
    }
    int aperturesWriteList(std::string& path) override { return next().aperturesWriteList(path); }
    int aperturesReadList(const std::string& path) override { return next().aperturesReadList(path); }
    int tableCommand(int command, int32_t value) override;

private:
    EngineServices& next() { return next_ ? *next_ : defaults_; }
    EngineServices* next_;
    EngineServices defaults_;
};

// Installs the placement services over the services in use (off: puts those back).
void installPlacement(bool on = true);

} // namespace pcb::placement

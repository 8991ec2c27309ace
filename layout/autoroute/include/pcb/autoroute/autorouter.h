#pragma once
// The batch autorouter: the route loop run as the engine's idle step over the passes of a
// strategy sweep, window by window (or over the connection list), its call-back while it runs,
// the sweep's end with its statistics, and the engine services that start a route sweep.

#include "pcb/commands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb {

class EngineHost;

// The batch loop's switches (beside the route state and switches of route mode).
struct BatchSwitches {
    int64_t runStart = 0;         // steady-clock milliseconds when the run started
    int32_t passMapLoaded = 0;    // the map was built for the current window
    int32_t rankPending = 0;      // a new pass was chosen and must be ranked first
    int16_t resumePass = 0;       // the pass chosen last, 0 when none
    int32_t secondChance = 0;     // a second chance is running
    int32_t secondChanceStep = 0; // a second chance was started in this step
    int32_t windowsDone = 0;      // windows finished in this sweep
    int32_t fastPassRun = 0;      // a "Fast" pass started in this run
};
BatchSwitches& batchSwitches();

// Strategy pass flag bits.
inline constexpr int kPassHeuristics = 0x1, kPassMaze = 0x2, kPassPartial = 0x10, kPassAutoDfm = 0x40,
                     kPassAutoCde = 0x80, kPassSpaceCheck = 0x100, kPassViaReduce = 0x200, kPassFast = 0x400,
                     kPassFanout = 0x800, kPassEnabled = 0x1000, kPassDone = 0x2000;
// The pass kinds the route loop works with.
inline constexpr int kPassWorkMask = 0xbc3;

// Starts a batch run in the current attempt kind (3 a window, 4 a sweep over windows, 5 a sweep
// over the connection list); 1 when its idle step is installed.
int UrStartRun();
// The idle step of a batch run and the tool call-back that receives the engine's commands.
int batchRouteLoop();
int batchRouteChoice(int command);
void RouteFindNext();
int nextPass();
int nextWindow();
int nextSweep();
// The start of a route sweep after the router was allocated (operation 4 windows, 5 list).
int RouteSweepStart(int operation);

// The run's statistics as `showStatistics` counts them: connections selected for routing, those
// whose every segment has a layer, and the connections routed by this run.
struct RouteStatistics {
    int32_t routedThisRun = 0;
    int32_t routed = 0;
    int32_t total = 0;
    double seconds = 0;
    std::string line1, line2;
};
RouteStatistics countRouted();
void showStatistics();
// The first line of the statistics: the connections this run routed and its time, in seconds
// up to 120 s, in minutes up to 7200 s, else in hours.
std::string routedLine(int routed, double seconds);
const RouteStatistics& lastStatistics();

// The messages of the last run about connections and sweeps skipped (also in the layout log).
const std::vector<std::string>& autorouteMessages();
void autorouteMessagesClear();
void autorouteReport(const std::string& text);
// Reports a connection the run leaves alone, once per run.
void autorouteSkip(int32_t connId, const char* why);

// Saves the design during a batch run: a doubled routing grid is halved around the write, so
// that the stored grid is the real one. 1 when written.
int BatchSave(const char* path);

// Engine services that start route sweeps with this loop and skip, with a message, a sweep whose
// router cannot be allocated; everything else goes to the services installed before.
class AutorouteServices : public EngineServices {
public:
    explicit AutorouteServices(EngineServices* next = nullptr) : next_(next) {}
    int modeCommand(int mode, int command) override;
    int toolCommand(int tool, int command) override { return next().toolCommand(tool, command); }
    int routerAlloc() override;
    int checkSweepAlloc() override { return next().checkSweepAlloc(); }
    void startRouteSweep(int operation) override { RouteSweepStart(operation); }
    void startCheckSweep(int kind) override { next().startCheckSweep(kind); }
    bool netNameDialog(std::string& name) override { return next().netNameDialog(name); }
    void freeViaRemoveDuplicates() override;
    void pourCacheClear() override { next().pourCacheClear(); }
    void drillDrawingUpdate() override { next().drillDrawingUpdate(); }
    void stackupSaveAs(const std::string& from, const std::string& to) override {
        next().stackupSaveAs(from, to);
    }
    int aperturesWriteList(std::string& path) override { return next().aperturesWriteList(path); }
    int aperturesReadList(const std::string& path) override { return next().aperturesReadList(path); }

private:
    EngineServices& next() { return next_ ? *next_ : defaults_; }
    EngineServices* next_;
    EngineServices defaults_;
};

// Installs the maze router and, over it, the batch autorouter (off: removes both).
void installAutorouter(bool on = true);

// Runs a batch as the program's message loop would: the idle steps, and the commands posted to
// the engine window between them (the next sweep), until nothing is left, the program is asked
// to close (30116, left first in `posted`: switch k after its save) or `limit` steps ran. The
// number of steps run.
int runBatch(EngineHost& host, int limit = 1000000);

} // namespace pcb

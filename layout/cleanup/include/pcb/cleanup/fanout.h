#pragma once
// Fanout: the surface-mount pads of components joined to vias by short stubs, so that the
// autorouter can reach them from any layer. Pin dispersion fans out one component; the fanout
// commands pick the components (all, an area, one picked) and order them tightest first.

#include <cstdint>
#include <vector>

namespace pcb {

// The fanout settings of the design header.
struct FanoutSettings {
    int16_t planeNets = 0, planeLock = 0, planeDisable = 0, planeShare = 0;
    int16_t signalNets = 0, signalLock = 0, signalShare = 0;
    int16_t under = 0, outside = 0;
    int32_t maxLength = 0; // base units
    int16_t planeFreeVias = 0, signalFreeVias = 0;
    uint8_t via = 0, overrideViaRule = 0;
};
FanoutSettings fanoutSettings();
void putFanoutSettings(const FanoutSettings& s);

// Engine state shared by the dispersion and the fanout commands.
struct FanoutState {
    int32_t skipOnce = 0;       // 2: isDispersed passes over the first connection at the pin
    int32_t currentPinPlane = 0;
    int32_t planeErrors = 0;    // a fanout marker was made at a plane-net pin
};
FanoutState& fanoutState();

// The corner flag of a via that is to become a free via.
inline constexpr uint16_t kFanoutFreeViaCorner = 0x1000;
// The fanout error marker: its error type and the code kept in the marker's measure.
inline constexpr uint8_t kFanoutErrorType = 16;
inline constexpr int32_t kFanoutErrorCode = 10;

// Pin dispersion.
void DispersionRank(int32_t comp);
int DispersePin(int32_t net, const uint8_t* compRec, int32_t pin, int32_t comp);
int isDispersed(uint8_t* pattern, int32_t comp, int32_t pin, int32_t net, int once, int* count, int32_t* connOut);
int copyDispersion(uint8_t* pattern, int32_t conn);
void DisperseError(int32_t comp, int32_t pin, int add);
int FanoutMarkStub(uint8_t* conn);
// The escape search of one pin: a stub from the pad to a via that passes the rule check, for
// the unrouted example connection that starts at the pin. 1 with the pattern (pad corner,
// stub, via corner with no outgoing layer) in `pattern`.
int fanoutEscape(int32_t exampleConn, uint8_t* pattern);

// The commands.
struct FanoutEntry {
    int16_t comp = 0;
    int32_t key = 0;
};
int32_t fanoutKey(int32_t comp);
int FanoutCollect(std::vector<FanoutEntry>& list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void fanoutRank();
void FanoutRankArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int FanoutAll();
int FanoutRun();
void FanoutBoard();
int FanoutPartTool();
int FanoutPartPick(int command);
int FanoutPickComp();
int PreRouteFanout();
int FanoutDefaults();
int FanoutViaCheck(int padstack);
// The engine commands 30958 (all), 30962 (area) and 30964 (part) for the mode handlers; 1
// when the command was one of them.
int fanoutCommand(int command);

} // namespace pcb

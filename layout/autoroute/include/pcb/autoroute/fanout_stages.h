#pragma once
// The escape search of one pad in stages: the via types to try (the preferred via of the fan-out
// settings first, the net's via rule), the step sizes of each via type, and rows, lateral
// offsets and directions tried stage by stage until an escape path is clear. `FanoutFindPath`
// (fanout.h) runs it.

#include "pcb/autoroute/fanout.h"

#include <cstdint>

namespace pcb {

// What the search reads of the fan-out settings.
struct FanoutSearchSettings {
    int16_t outside = 1;        // "Outside of parts": escapes away from the component
    int16_t under = 1;          // "Under parts": escapes toward its inside
    int32_t stages = 1;         // 0: only the last stage (the widest pitches) is tried
    uint8_t via = 0;            // the preferred via padstack, 0 none
    uint8_t preferredOnly = 0;  // no other via after the preferred one failed
    int32_t maxLength = 0;      // the longest escape in base units, 0 no limit
};
// The settings of the design header (both direction switches 0: never set, both on) with the
// engine's stage switch.
FanoutSearchSettings fanoutSearchSettings();
// The engine's stage switch (1 at start).
int32_t& fanoutStageSwitch();

// Whether the fan-out settings share close vias for the net: "Share close vias" of plane nets
// (a net with a plane layer attribute) or of signal nets.
bool fanoutSharesVias(int net);
// A via of the net near the planned via position (x, y) on the layer, when the net shares close
// vias: within the reach of three times `reach` plus the gather radius (`reach` and twice the
// layer's via spacing), and never beyond the design's longest escape. 1 with (x, y) moved onto
// the nearest via of the padstack; 1 with `other` set when a via of another padstack of the net
// stands there; 0 when there is none. The object `skipObj` (the escaping connection) is passed
// over.
int DisperseViaNear(int layer, const EscapeRec& e, int net, int padstack, int32_t reach, int skipObj, int* other,
                    int32_t* x, int32_t* y);

// The step sizes of one via type (the escape steps of the escape record).
struct EscapeSteps {
    int32_t viaPad = 0;        // the via's pad on the escape layer (half extent)
    int32_t viaStep = 0;       // the via grid, or the minimum step
    int32_t rowPitch = 0;
    int32_t lateralGrid = 0;
    int32_t lateralOffset = 0;
    int32_t minStep = 0;       // half the routing grid when it is doubled, else the grid
    int32_t viaGrid = 0;       // where escape vias stand
    int extra = 0;             // extra rows
    bool oneDirection = false; // a two-pad footprint escapes in one direction
    bool singleRow = false;    // the footprint's pads stand in one row
};

// The escape option that runs the escape to the design's longest escape, row pitches back from it.
inline constexpr int kEscapeAtMaxLength = 0x100;
// Where along the escape axis the via of a pad at `along0` stands (escaping toward dirSign, +1 or
// -1): `run` from the pad, at least `clearPad`, moved onto the via grid away from the pad. With
// `kEscapeAtMaxLength` in `options` the run is the longest escape `maxLength` less `row` row
// pitches, moved onto the grid toward the pad so that the longest escape is not passed. False
// when no via fits in front of the pad.
bool EscapeViaAlong(const EscapeSteps& s, int64_t along0, int dirSign, int64_t run, int64_t clearPad, int row,
                    int32_t maxLength, int options, int64_t* along);
// The side limit of the escape stages 0 to 3 in direction `dir`: across the escape the via keeps
// within the component's pad extent that way plus one lateral grid step.
int32_t EscapeSideLimit(const PadExtent& e, int dir, int32_t lateralGrid);
// Whether a via `shift` across the pad's line may stand at `stage`: up to stage 3 within `limit`
// (0: none); the later stages are not limited. A via reused is not asked.
bool EscapeShiftAllowed(int stage, int32_t limit, int64_t shift);

// The via grid of an escape: the least common multiple of the minimum step and the via step
// (the via step when the minimum step is below 1), doubled until it is at least the pad's size.
// 0 when it does not fit in 32 bits.
int32_t EscapeViaGrid(int32_t minStep, int32_t viaStep, int32_t padSizeX, int32_t padSizeY);

// The order in which the via padstacks 1..count are tried: the preferred one first (when it is
// one of them), then all in order; with the preferred-only switch, the preferred one alone.
std::vector<int> FanoutViaOrder(int count, int preferred, bool preferredOnly);

// Puts an escape found by `FanoutFindPath` in front of the pad's connection: the stub from the
// pad over its bends to the via, the rest of the connection unrouted from the via on. Kept (and
// mapped) only when the working-set check passes; 1 when kept.
int FanoutInstallEscape(const EscapeRec& e);

// The escape search of one pin for the pin dispersion of the clean-up library (route mode's
// `fanoutPath` hook): `pattern` is a connection record whose from-end names the pin. 1 with
// the escape in it (pad corner, bends, via corner with no outgoing layer), 0 when none was
// found, -1 outside route mode (no object list to search in).
int FanoutPattern(int32_t exampleConn, uint8_t* pattern);
// Fills (or, off, empties) route mode's `fanoutPath` hook with `FanoutPattern`.
void installFanoutPath(bool on = true);

} // namespace pcb

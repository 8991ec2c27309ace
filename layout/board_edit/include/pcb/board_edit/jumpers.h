#pragma once
// Jumpers: two-pad parts over routed segments of a jumper layer. Inserting them turns every
// segment whose length matches one of its layer's jumper types into a jumper part and splits its
// connection around it; a segment no type fits gets a jumper error marker (type 27) instead.

#include <cstdint>
#include <string>

namespace pcb {

// The designator prefix of new jumpers (the jumper setup sets it); "W" when empty.
std::string& jumperPrefix();

// Insert Jumpers (30238): the jumper markers cleared, jumpers inserted on every jumper layer,
// committed as one undo step. Leaves the window in artwork mode. 1 done.
int jumperInsertCommand();

// The insertion itself in the open level (one is opened when none is). Answers the number of
// jumpers made; `errors` receives the number of error markers.
int jumperInsertAll(int* errors = nullptr);

// The footprint has exactly two pads on one horizontal or vertical line, as far apart as the
// segment from (x1, y1) to (x2, y2) is long.
bool jumperFits(int footprint, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Marks the segment's midpoint with a jumper error on the layer (unless an equal known-good one
// exists, or the design holds the most markers).
void jumperErrorMarker(int32_t x, int32_t y, int layer, int conn);

// Every jumper error marker goes into the level, and is deleted unless known good.
void jumperClearMarkers();

// Deletes every jumper part (their pins leave their nets, the connections are joined across
// them) as one undo step. The number deleted.
int jumperDeleteAll();

} // namespace pcb

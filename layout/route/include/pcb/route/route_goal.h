#pragma once
// The route goal and the cost model: costs for every move of a pass, the layer-pair via table,
// and the goal of one connection (its stretch, its ends in the maze, the cost limit).

#include <cstdint>

namespace pcb {

int CostScale(int upper, int percent, int base, int lower);
void PrepCost(int pass);
void PrepCostReset();
void ViaPairTableBuild(int restrictionNet);
int ViaTypesInit();
void PrepNet(int net);
int PrepConn(uint8_t* conn);
void GoalRipRange(const uint8_t* conn);
int GoalEnds(const uint8_t* conn);
int WindowEdgeCode(int x, int y);
int PadEndLayer(int comp, int pin);
void GoalCostLimit();
void PadSideBlock(int comp, int pin);
void NetObjectsPrep(int net);
// Blocks (code 27, for the connection being prepared) the free cells round the pads of other
// nets recorded in the box where a track of the given half width would break the spacing rule;
// the number of cells blocked.
int PadBandBlock(const int32_t box[4], int32_t halfWidth);
// The same round obstacles of other nets that a track must keep clear of (copper, trace
// keep-outs, free tracks, details, the board outline's edges): the free cells where a track of
// the half width would come closer to an edge than the spacing rule; the number blocked.
int ObstacleBandBlock(const int32_t box[4], int32_t halfWidth);
// Forgets what the bands keep of a pad across connections (its shapes and bands), of every pad
// with 0: the pad was mapped or erased, or the block map was cleared.
void PadBandsForget(int objIndex);
// The directions in which a pad may be left, in the compass bits below (0x11 along y, 0x44
// along x, 0x22 or 0x88 the diagonals of a pad turned by 45 degrees); 0xFF all.
int PadExits(int comp, int pin, int layer, int* unblocked);

// Compass bits of pad exits, clockwise from north (+y): N 0x01, NE 0x02, E 0x04 (+x), SE 0x08,
// S 0x10, SW 0x20, W 0x40, NW 0x80. The seeding and the side blocking read `PadExits` in these.
inline constexpr int kExitN = 0x01, kExitNE = 0x02, kExitE = 0x04, kExitSE = 0x08, kExitS = 0x10, kExitSW = 0x20,
                     kExitW = 0x40, kExitNW = 0x80;
// The direction in which a connection leaves its first corner, from the allowed directions
// less the excluded ones when it can; 0 when none is allowed.
int PadExitChoose(const uint8_t* conn, int allowed, int excluded);
// The sides of a pad that the footprint's nearest pads in line with it block, turned with the
// component; 0xFF for a component turned by other than a quarter turn.
int PadBlockedSides(int comp, int pad);
// Walking the map from a point in one direction, the distance to the nearest object of
// another net: a pad's centre distance, an obstacle's or text's steps; limit + 1 when none.
int32_t MapSeekDistance(int32_t x, int32_t y, int layer, int stepCol, int stepRow, int net, int32_t limit);

struct ViaPairTable {
    uint8_t pad[31][31] = {};
    int16_t net = 0;
    int32_t frozen = 0;
};
const ViaPairTable& viaPairTable();
int32_t hopCost();
// Validates the strategy's percentages and the padstack count before they are used; 0 with a
// message when a value cannot be used.
int ValidateStrategy();

} // namespace pcb

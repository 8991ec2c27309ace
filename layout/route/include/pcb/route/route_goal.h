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
// The directions in which a pad may be left (bits 0x01 +y, 0x04 -x, 0x10 -y, 0x40 +x and the
// diagonals between them); 0xFF all.
int PadExits(int comp, int pin, int layer, int* unblocked);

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

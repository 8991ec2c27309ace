#pragma once
// The copper pour's own integer grid: pour units are base units scaled so that designs of
// different resolutions fill alike (an english design of 60 base units to the mil works at 8
// pour units to the base unit), with coordinates counted from the grid origin and the low four
// bits cleared. Also the window a fill works in, the object a fill is looking at, and the walk
// over the obstacles that can affect the current pour. State is engine-wide and set up anew
// by every fill (PourUnitsInit).

#include <cstdint>

namespace pcb {

enum class PourScale { None = 0, Multiply = 1, Divide = 2 };

struct PourState {
    PourScale mode = PourScale::None;
    int32_t factor = 1;
    int32_t pourId = 0;
    int32_t drillLayer = 0;
    int32_t windowMinX = -2147483647, windowMinY = -2147483647, windowMaxX = 2147483647, windowMaxY = 2147483647;
    int32_t margin = 1;
    int32_t layerMask = 0;
    int32_t currentObject = 0, currentSub = 0;
    int32_t currentComp = 0, currentPin = 0, currentPadstack = 0;
    int32_t tag = 0;
    // In pour units.
    int32_t oneMil = 0, halfMil = 0, tenthMil = 0, twoTenthsMil = 0, twoMils = 0;
    double halfMilReal = 0, tenthMilReal = 0;
    int32_t quarterMil = 0, threeQuarterMil = 0;
};

PourState& pourState();

void PourUnitsInit(int32_t pourId);
void PourWindowSet(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t margin, int32_t layerMask);
int32_t PourToUnits(int32_t v);
int32_t PourToCell(int32_t v);
int32_t PourGridX(int32_t x);
int32_t PourGridY(int32_t y);
int32_t PourFromGridX(int32_t g);
int32_t PourFromGridY(int32_t g);
int32_t PourFromUnits(int32_t v);
int32_t PourToUnitCount(int32_t v);
double PourMils(double mils);
int32_t PourMilsRound(int32_t mils);
int32_t PourTenthMils(int32_t tenths);

void PourTagSet(int32_t value);
int32_t PourTagAdd(int32_t n);
// Makes the obstacle with the unique id the current object (sub-index 9999); 0 when none has it.
int32_t PourObsByUid(int32_t uid);
void PourObsCurrent(int32_t* id, int32_t* sub);
void PourPinCurrent(int32_t* comp, int32_t* pin);
// The current pin becomes (comp, pin) with the pad's padstack.
void PourPinSet(int32_t comp, int32_t pin, int32_t padstack);
// The drill diameter of the current pad's padstack (its pad on the drill layer), in pour cells.
int32_t PourViaDrill();
// Whether the current pin lacks the pin attribute of key 25.
int PourPinNoAttr();
// The net a fill gives an obstacle: a component's obstacle naming a pin takes the pin's net.
int32_t PourObsNet(const void* obs);
int32_t PourFarthestOfTwo(int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2, int32_t y2);
// Calls back for every obstacle that can affect the current pour; 1 when a call-back stopped it.
using PourObsCallback = int (*)(const void* obs, void* context);
int PourObsWalk(PourObsCallback callback, void* context);

} // namespace pcb

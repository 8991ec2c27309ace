#pragma once
// The copper pour's own integer grid: pour units are base units scaled so that designs of
// different resolutions fill alike (an english design of 60 base units to the mil works at 8
// pour units to the base unit), with coordinates counted from the grid origin and the low four
// bits cleared. State is engine-wide and set up anew by every fill (PourUnitsInit). The fill's
// window and its walk over the objects that can affect a pour are the pour engine's own
// (collectObjects in layout/pour).

#include <cstdint>

namespace pcb {

enum class PourScale { None = 0, Multiply = 1, Divide = 2 };

struct PourState {
    PourScale mode = PourScale::None;
    int32_t factor = 1;
    int32_t pourId = 0;
    // In pour units.
    int32_t oneMil = 0, halfMil = 0, tenthMil = 0, twoTenthsMil = 0, twoMils = 0;
    double halfMilReal = 0, tenthMilReal = 0;
    int32_t quarterMil = 0, threeQuarterMil = 0;
};

PourState& pourState();

void PourUnitsInit(int32_t pourId);
int32_t PourToUnits(int32_t v);
int32_t PourGridX(int32_t x);
int32_t PourGridY(int32_t y);
// PourGridX and PourGridY with the design's datum read once, for a loop over many points while
// the design stays as it is.
class PourGrid {
public:
    PourGrid();
    int32_t x(int32_t v) const;
    int32_t y(int32_t v) const;

private:
    int64_t datumX_ = 0, datumY_ = 0;
};
int32_t PourFromGridX(int32_t g);
int32_t PourFromGridY(int32_t g);
int32_t PourFromUnits(int32_t v);
double PourMils(double mils);
int32_t PourMilsRound(int32_t mils);
int32_t PourTenthMils(int32_t tenths);

} // namespace pcb

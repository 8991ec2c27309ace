#pragma once
// Integer trigonometry of the copper pour: the sine and cosine of one current rotation, scaled
// by 1,000,000, with angles in hundredths of a degree, and the angle of a vector from a
// tangent table. No floating point: table reads, one 64-bit multiply-divide and a binary
// search. Every input of 32 bits is valid, the extremes included.

#include <cstdint>

namespace pcb {

// The current rotation: its angle in arc minutes and its sine and cosine times 1,000,000.
extern int32_t PourRotAngle;
extern int32_t PourRotSin;
extern int32_t PourRotCos;

inline constexpr int32_t TrigScale = 1000000;

// Sine and cosine from PourRotAngle.
void PourRotUpdate();
// Sine and cosine for an angle in hundredths of a degree; PourRotAngle is left as it is.
void PourRotSetHundredths(int32_t hundredths);
// The direction of the vector (p, -q) becomes the current rotation: callers pass
// (x - cx, cy - y) for the direction of (x, y) seen from (cx, cy).
void PourRotFromVector(int32_t p, int32_t q);
// The index 0..4500 of the tangent-table entry nearest to ratio (a tangent times 1,000,000,
// 0..1,000,000); ties go to the lower index.
int32_t TanIndexNearest(int32_t ratio);
// sin(i / 100 degrees) and tan(i / 100 degrees) times 1,000,000, rounded.
int32_t sineTable(int32_t index);   // 0..9000
int32_t tangentTable(int32_t index); // 0..4500

} // namespace pcb

#pragma once
// The parts of the clean-up of routed connections that the autorouter uses: where two
// connections of one net meet (a shared start, a shared corner or a crossing), the checks a
// cleaned connection must pass before it is written back, and two geometry tests the
// connection checks share.

#include <cstdint>
#include <string>

namespace pcb {

// Where two connections meet: both start at one pad (the commons move over their identical
// leading corners), a corner on one point and layer, or two segments on one layer crossing at a
// point (a corner is inserted into each). 1 with the common corner of each, 0 when they do not
// meet.
int CleanCommonPoint(uint8_t* conn1, uint8_t* conn2, int* common1, int* common2);
// Why a cleaned connection may not replace its stored version: a moved end, a segment of width
// 0, a segment neither horizontal, vertical nor at 45 degrees. Empty when it may.
std::string CleanRefusal(const uint8_t* stored, const uint8_t* cleaned);
// The clean-up of the open level after an installation: every connection of the level against
// the connections of its net near its copper, meeting at a shared end, a shared corner or a
// crossing; the shove's pair resolution trims the overlap and each connection it changed is kept
// only while the level passes the working-set check. Returns 1.
int CleanAlt();

} // namespace pcb

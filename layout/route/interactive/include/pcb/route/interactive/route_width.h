#pragma once
// The route's width: the rule check against the net's width rules, the width step while
// routing, and the width dialog of the held segment, its connection or its net.
#include <cstdint>

namespace pcb {

// 1 when width w may be used on segment i of the connection (asking when a rule says otherwise
// and ask is 1).
int WidthRuleCheck(const uint8_t* conn, int i, int32_t w, int ask);
// The route width becomes w after the rule check: 1 when taken.
int SetRouteWidth(int32_t w, int ask);
// One base grid up or down while routing: 1 when the width changed.
int WidthStep(int32_t delta);
// The width dialog (30258) for the held segment, connection or net: 1 when a width was set.
int TrackWidthDialog();
// The one-time question flag of the width step back to its start (tests).
void WidthStepReset();

} // namespace pcb

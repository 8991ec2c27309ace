#pragma once
// The route's width: the rule check against the net's width rules, the width step while
// routing, and the width dialog of the held segment, its connection or its net.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
// The window that asks the width dialog's question: shown the width (display units) and the scope
// (0 segment, 1 connection, 2 net), it calls `accept` at OK with what was typed and chosen, which
// answers nothing when the width is taken, else the refusal to show ("" after a question), and
// the window stays open. It answers 1 for a width taken, 0 when cancelled. Without one the
// engine's run-time dialog asks.
using WidthAccept = std::function<std::optional<std::string>(const std::string& typed, int scope)>;
using WidthChooser = std::function<int(const std::string& width, int scope, const WidthAccept& accept)>;
void setWidthChooser(WidthChooser chooser);
// The one-time question flag of the width step back to its start (tests).
void WidthStepReset();

} // namespace pcb

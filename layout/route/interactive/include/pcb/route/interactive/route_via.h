#pragma once
// A via, a free via or a test point put on the held connection's corner (the route menu's Add
// Via, Add Free Via, Add Test Point), the via chooser, and the acceptance of such an edit in the
// way of the current route tool.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pcb {

// Whether the edit in the open level may stay: the working-set check of the route tools (with
// ALLOW_DRC_ERRORS, the on-line check's markers accept it too). viaAdded 1 for an added via.
int UrAcceptRoute(int viaAdded);
// The via at the held corner (or the layer change next to it); freeVia 1: at the held corner as
// it is (on a connection of two corners, a corner at the pointer), turned into a free via that splits
// the connection. 1 when a via was put there.
int UrAddVia(int freeVia);
// A test point (the net's or the layer's test-point padstack) at the held corner, splitting the
// connection there. 1 when placed.
int AddTestPoint();
// The via chooser: the via at the held corner replaced by one chosen among those that are
// defined on both layers, allowed for the net and keep the rules. 1 when the via changed or
// stayed by choice.
int UrViaSelect();

// What the via chooser offers: the via now at the corner and the padstacks that may replace it
// (itself among them), each with its name, in padstack order.
struct ViaChoice {
    int current = 0;
    std::string currentName;
    std::vector<std::pair<int, std::string>> candidates;
};
// The window that asks for the via: answers the chosen padstack, 0 when cancelled. Without one
// the engine's run-time dialog asks. An answer that is not among the candidates is a cancel.
using ViaChooser = std::function<int(const ViaChoice&)>;
void setViaChooser(ViaChooser chooser);

} // namespace pcb

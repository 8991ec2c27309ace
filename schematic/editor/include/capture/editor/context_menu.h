#pragma once
// The context menu of a schematic window: which menu a right click opens, chosen by the running
// gesture and by what the selection holds, and its entries, each a command of the view's table
// (or the editor's Properties). The window shows it as a popup; a test reads the list.

#include <string>
#include <vector>

namespace capture {

class schState;

// Menu numbers: the selection's menus, and those of placing a part and of drawing.
namespace ctxmenu {
inline constexpr int graphic = 585;
inline constexpr int nothing = 586;
inline constexpr int part = 587;
inline constexpr int attributed = 589;
inline constexpr int mixed = 702;
inline constexpr int block = 703;
inline constexpr int attributes = 704;
inline constexpr int placingPart = 758;
inline constexpr int drawing = 759;
} // namespace ctxmenu

struct contextEntry {
    int command = 0;
    std::string text;
};

// The menu for the state: 758 while a part is placed, 759 while wires, buses or graphics are
// drawn, otherwise the selection's choice (schSelection::contextMenuId).
int contextMenuFor(const schState& state);
// The entries of a menu, in order; empty for an unknown number.
std::vector<contextEntry> contextMenuEntries(int menu);

} // namespace capture

#pragma once
// Where the parts of a control stand, for a walk that presses them where a designer sees them:
// a toolbar's tool, a grid's cell, a spin's arrows; and the mouse wheel turned over a point.
// Points are in the client coordinates of the window that takes the click (give them to
// `clickAt` of window.h with that window).

#include <wx/gdicmn.h>

#include <optional>
#include <string>

class wxBookCtrlBase;
class wxGrid;
class wxToolBar;
class wxWindow;

namespace tsn::test::window {

// A point inside the tool with toolkit id `toolId` of `bar` (the bar's client coordinates);
// nothing when the bar does not show the tool.
std::optional<wxPoint> toolPoint(wxToolBar& bar, int toolId);

// The middle of a page's tab of a notebook (the notebook's client coordinates); nothing when
// the tab does not show.
std::optional<wxPoint> tabPoint(wxBookCtrlBase& book, int page);

// The centre of a cell of `grid`, scrolled into view first, in the coordinates of the grid's
// cell window (`grid.GetGridWindow()`), which takes the clicks on cells.
wxPoint cellPoint(wxGrid& grid, int row, int column);
// Clicks a cell's centre through the X server (with `modifiers` held: wxMOD_SHIFT, wxMOD_CONTROL).
void clickCell(wxGrid& grid, int row, int column, int modifiers = 0);
// The centre of a column's label, in the coordinates of the grid's column label window.
wxPoint columnLabelPoint(wxGrid& grid, int column);

// An item of the menu that is open now (a popup menu, a drop-down button's menu): the middle of
// the item on the screen (give it to `clickAtScreen`), and whether the menu shows it enabled and
// ticked.
struct MenuItemPlace {
    wxPoint screen;
    bool enabled = false;
    bool checked = false;
};
// The item of an open menu whose text is `text` (mnemonic marks aside), once the menu stands on
// the screen; nothing when no open menu shows such an item within `timeoutMs`.
std::optional<MenuItemPlace> openMenuItem(const std::string& text, int timeoutMs = 10000);
// Clicks the item of the open menu whose text is `text` where the menu shows it (from inside the
// menu's loop: a `MenuAnswer`'s act). An item shown disabled takes the click and the menu stays
// open: Escape then closes it, as it does when no such item shows. Answers how the item showed.
std::optional<MenuItemPlace> clickOpenMenuItem(const std::string& text);

// Turns the wheel over a point of a window by `notches`: positive away from the designer (up).
void wheelAt(wxWindow& window, wxPoint client, int notches);

} // namespace tsn::test::window

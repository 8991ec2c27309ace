#pragma once
// Texts with tabs in columns: list boxes and labels whose template names tab stops, and the
// virtual list's rows, draw each tab-separated piece from the next stop on.

#include "control_widgets.h"

#include <string>
#include <vector>

class wxDC;

namespace capture::wxui {

// Draws the text from (x, y); stops are in dialog units of `units` from x, and past the last
// one a stop stands every 32 units. A piece that runs over its stop pushes the next piece on
// to the following stop.
void drawTabbedText(wxDC& dc, const wxWindow& units, const std::string& text, int x, int y,
                    const std::vector<int>& stops);

// The widgets of list boxes and labels that have tab stops, and of every list box of multiple
// choice; null for other controls.
wxWindow* makeTabbedWidget(wxWindow* parent, dialog& dlg, const controlDef& c, const wxPoint& at,
                           const wxSize& size, commandSink command);
// Shows the store's state in such a widget; false for any other widget.
bool showTabbedState(wxWindow* widget, const controlState& state);

} // namespace capture::wxui

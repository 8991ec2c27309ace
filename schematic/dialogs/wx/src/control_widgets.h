#pragma once
// The widgets of the control kinds that carry logic or drawn entries (drop-down lists drawn by
// their look, number edits, spins, virtual lists, group labels and separators). Each passes the
// user's input to the control's logic and shows what the store holds; no rule lives here.

#include "capture/dialogs/dialog.h"

#include <functional>

class wxWindow;
class wxPoint;
class wxSize;

namespace capture::wxui {

// Reports a control's command to the dialog as the window's own controls do.
using commandSink = std::function<void(int id, int code)>;

// The widget of a control of one of these kinds, or null for the plain kinds.
wxWindow* makeControlWidget(wxWindow* parent, dialog& dlg, const controlDef& c, const wxPoint& at,
                            const wxSize& size, commandSink command);
// Shows the store's state in such a widget; false for the plain widgets.
bool showControlState(wxWindow* widget, dialog& dlg, int id, const controlState& state);

} // namespace capture::wxui

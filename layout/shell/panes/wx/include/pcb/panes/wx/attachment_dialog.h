#pragma once
// "Part Attachment": None or Attach to Part with a reference designator, over the text pane's
// attachment (text_pane.h). No rule lives here.

#include "pcb/panes/text_pane.h"

#include <functional>

class wxDialog;
class wxWindow;

namespace pcb::panes::wxui {

inline constexpr int idAttachNone = 2251, idAttachToPart = 2252, idAttachRefDes = 2253;

// Runs the dialog modally over `a`; true with OK. A test's `whileShown` runs once it is shown.
bool RunAttachmentDialog(wxWindow* parent, CTextPane::Attachment& a,
                         const std::function<void(wxDialog&)>& whileShown = {});

} // namespace pcb::panes::wxui

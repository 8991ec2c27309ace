#pragma once
// "Select Footprint": the footprint browser's window over `FootprintBrowser`.

#include "pcb/footprints/footprint_browser.h"

#include <functional>
#include <string>

class wxDialog;
class wxWindow;

namespace pcb::fp::wxui {

inline constexpr int idBrowserLibraries = 1000, idBrowserFootprints = 1001, idBrowserAdd = 1002,
                     idBrowserRemove = 1003, idBrowserSearch = 1039, idBrowserPreview = 1015;

// Runs the browser modally; 1 when it ended with OK after `accept` took the footprint.
// `preset` is previewed when the design holds it and keeps the last chosen name. A test's
// `whileShown` runs once the dialog is on screen.
int SelectFootprint(wxWindow* parent, std::string& preset, AcceptFootprint accept,
                    const std::function<void(wxDialog&)>& whileShown = {});

} // namespace pcb::fp::wxui

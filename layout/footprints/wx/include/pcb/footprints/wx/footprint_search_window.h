#pragma once
// "Search Footprint": the footprint search's window over `FootprintSearch`.

#include <functional>
#include <string>

class wxDialog;
class wxWindow;

namespace pcb::fp::wxui {

// Control ids of the dialog.
inline constexpr int idSearchName = 2173, idSearchNameText = 2165, idSearchWhole = 2181, idSearchMin = 2174,
                     idSearchMinText = 2175, idSearchMax = 2179, idSearchMaxText = 2180,
                     idSearchConfigured = 2166, idSearchOthers = 2169, idSearchOthersText = 2170,
                     idSearchBrowse = 2171, idSearchRun = 2172, idSearchLibraries = 2167,
                     idSearchFootprints = 2168;

// Runs the dialog modally; 1 when it ended with "&Add" and a library was chosen: `library` is
// its path and `footprint` the chosen footprint's name (empty when none was selected). A
// test's `whileShown` runs once the dialog is on screen.
int SearchFootprint(wxWindow* parent, std::string& footprint, std::string& library,
                    const std::function<void(wxDialog&)>& whileShown = {});

} // namespace pcb::fp::wxui

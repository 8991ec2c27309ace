#pragma once
// The engine side of the system settings pages: checking what the user typed on the backup and
// thermal relief pages and writing it into the design, the grid value text, the workspace
// size checks, and the version check of outside libraries. A page is read through
// SettingsPage (the dialog window of the shell, or the test's fields).

#include "boarddb/db_rec.h"

#include <cstdint>
#include <map>
#include <string>

namespace pcb {

// The controls of a page as the engine sees them: texts of edits, states of check boxes, and
// the control that takes the focus after a refused value.
struct SettingsPage {
    std::map<int, std::string> text;
    std::map<int, int> checked;
    int focus = 0;
    // The display units when the units page opened, which Cancel puts back (-1: none kept).
    int unitsAtOpen = -1;
};

enum PageAction : int { PageApply = 1, PageCancel = 2 };

// 0 when the library's version is the one this program works with, else 1 after the box.
int NotCompatibleDLL(const std::string& name, const std::string& version);
// A grid step as the pages show it: whole display units and twelfths ("8 1/3").
std::string FormatGridValue(int32_t value);
int GridsChanged(const DbRec& candidate);
// The workspace kind (0, 1, 2) of the design and whether the chosen one holds the design.
int WorkspaceKind(bool metric, int32_t unitCount);
int WorkspaceFits(int kind, bool metric);
int BackupPageApply(SettingsPage& page, int action);

// The units and grids page: action PageApply, PageCancel or a units code (Mils 57930, Inches
// 57925, Microns 57940, Millimeters 57935, Centimeters 57920). A units code writes the units at
// once and fills the page again in them (result 0, the page stays open); apply checks every
// field before it writes any (0 with the message and the focus on the first refused one).
int SystemSettingsPageHandler(SettingsPage& page, int action);

// Fills the page's text of the current workspace; the radio button to check.
int WorkspacePageInit(SettingsPage& page);
// With PageApply and the conversion box checked: the warning (Cancel: 0), then the design is
// converted to the checked workspace when it fits there (else the fit message). 1 otherwise.
int WorkspacePageApply(SettingsPage& page, int action, bool convert);
int ThermalReliefPageApply(SettingsPage& page, int action);

} // namespace pcb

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
int ThermalReliefPageApply(SettingsPage& page, int action);

} // namespace pcb

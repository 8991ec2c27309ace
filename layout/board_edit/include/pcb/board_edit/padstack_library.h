#pragma once
// Saving the padstacks the pane selected into a padstack library: a record file (.llb) of
// layers and padstacks without a board, chosen in "Save Padstacks - Select Library" from the
// libraries of the INI section PADSTACK_LIB (or created from the library template, or added
// from disk). A padstack whose name the library gives to a different padstack is saved under a
// new name the designer confirms ("Padstack Already Exists"); an equal one is written over.
// The design itself never changes: the selection's level is discarded whatever the outcome.

#include <string>
#include <vector>

namespace pcb {

// The command (30090 of the pane).
void PadstackSaveToLibrary();

// The library paths of PADSTACK_LIB, in section order (values; a line without one its key).
std::vector<std::string> padstackLibraries();
// Rewrites PADSTACK_LIB in one atomic update: `path` first, then the other libraries in their
// old order, each under its file name without folder and extension (made unique with "_2",
// "_3", ... when two files share a name). False when the INI file could not be written.
bool PadstackLibAddToList(const std::string& path);

// Control and dialog numbers.
namespace padstacklibctl {
inline constexpr int SelectDialog = 878, NameDialog = 879;
inline constexpr int Library = 2167, Create = 2606, Browse = 2171;
inline constexpr int Message = 2176, NewName = 2285;
}

} // namespace pcb

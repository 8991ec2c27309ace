#pragma once
// The file dialogs' helpers: a path's extension added or cut (the path keeps its case), and the dialog that
// adds libraries.

#include <string>
#include <vector>

namespace pcb {

// Adds `ext` unless the last component of the path has a '.'.
void PathAddExtension(std::string& path, const std::string& ext);
// Cuts the path at the '.' of its last component; 1 when there was one.
int PathStripExtension(std::string& path);
// Chooses libraries to add (several at once); their paths go into `names`. The number chosen,
// 0 when cancelled or when the names exceed the dialog's 2048 characters (after a message).
int UAddLibraryDialog(std::vector<std::string>& names);

} // namespace pcb

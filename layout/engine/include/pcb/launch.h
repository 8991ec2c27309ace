#pragma once
// Starting other programs of the installation and the text editor. Arguments travel as a
// vector, never through a shell, so any file name reaches the program as one argument.

#include <string>
#include <vector>

namespace pcb {

// Starts the program (found through the install's search path, or as given when it is a
// path) with the arguments, without waiting; 1 when it started, else 0 with a message.
int IpcSpawn(const std::vector<std::string>& args, const std::string& program);
// Opens the text file in $VISUAL, $EDITOR or the desktop's program for it; 1 when one started,
// else 0 with a message naming the file.
int ShowInNotepad(const std::string& file);
// Tells the user that the libraries are busy (not in batch runs).
void ULibraryBusyNotice();

} // namespace pcb

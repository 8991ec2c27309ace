#pragma once
// The undo files of the board database ("~undo.<pid>.qel" and the swap file "~undo2.<pid>.qel")
// are named after the process that writes them and go when it ends normally. A NimbPCB that was
// killed or crashed leaves its files behind; at start-up the program clears those of processes
// that no longer run. A file of a running process is never touched, so two NimbPCBs working in
// one folder keep each other's undo.

#include <filesystem>
#include <functional>

namespace pcb {

// Whether a process of that id runs (one this user may not signal runs too).
bool processRuns(long pid);

// Removes the undo files in `folder` whose process does not run (`runs` answers); the number
// removed. Files of other names, recovery files included, stay.
int removeStaleUndoFiles(const std::filesystem::path& folder,
                         const std::function<bool(long)>& runs = processRuns);

// The same in the board database's work folder (the current folder when none is set).
int removeStaleUndoFilesInWorkFolder();

} // namespace pcb

#pragma once
// The shell's services to the jobs: the information box, the input and output file dialogs
// over the command line's first two names, and the name helpers behind them. File names keep
// their case.

#include "toolshell/tool_host.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolshell {

// Information box with the shell's caption; nothing in batch mode (switch b).
void UMessageInfo(const char* text);
// Shows the wait cursor (the window host's; nothing headless).
void UShowWaitCursor();

// Chooses the input file into LoadFilename: starts from LoadFilename, or from SaveFilename
// with its extension replaced; 1 when the user confirmed, 0 on cancel. In batch mode, or with
// no user to answer (no display), it cancels without a dialog.
int32_t UFileOpenDialog(const char* title, const char* filter, const char* defaultExtension);
// Chooses the output file into SaveFilename: starts from SaveFilename, or from LoadFilename
// with its extension replaced; 1 when the user confirmed, and in batch mode or with no user to
// answer without a dialog (the starting name stands).
int32_t UFileSaveDialog(const char* title, const char* filter, const char* defaultExtension);

// "Netlist|*.mnl|Binary|*.qel" as its pairs; a description without a pattern at the end is
// dropped, and a text without '|' gives no pair.
std::vector<FileFilter> UMakeFilter(std::string_view description);
// Appends the extension when the last component of a non-empty path has none (a '.' in a
// folder name or as the first character does not count). The path keeps its case.
void UAppendExtension(std::string& path, std::string_view extension);
// Removes the last component's extension (the first character is never taken as its dot).
void UStripExtension(std::string& path);

} // namespace toolshell

#pragma once
// The chooser of footprint library files the pane, the search and the browser share.

#include <string>
#include <vector>

class wxWindow;

namespace pcb::fp::wxui {

inline constexpr char libraryFilesFilter[] = "Library (*.llb)|*.llb|All Files (*.*)|*.*";
inline constexpr char addLibraryFilter[] =
    "Library (*.llb)|*.llb|Old Library (*.lib)|*.lib|Board (*.qel)|*.qel";

// The chosen existing paths (several when `multiple`); empty when cancelled.
std::vector<std::string> chooseLibraryFiles(wxWindow* parent, const char* title = "Open",
                                            const char* filter = libraryFilesFilter, bool multiple = true);

} // namespace pcb::fp::wxui

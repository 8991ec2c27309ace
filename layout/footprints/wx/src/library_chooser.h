#pragma once
// The multi-selection chooser of footprint library files the search and the browser share.

#include <string>
#include <vector>

class wxWindow;

namespace pcb::fp::wxui {

// The chosen ".llb" paths; empty when cancelled.
std::vector<std::string> chooseLibraryFiles(wxWindow* parent);

} // namespace pcb::fp::wxui

#pragma once
// The properties pane's rows in a property grid, shared by the schematic's pane and the part
// editor's: a value chosen from a list or typed, drawn by its look ("<multiple values>" in grey
// where the items disagree, a plain value grey italic, a deeper level's annotation bold).

#include "capture/properties/properties_pane.h"

#include <vector>

class wxPropertyGrid;

namespace capture {

// Sets how a value that differs over the items reads.
void preparePropertyGrid(wxPropertyGrid& grid);
// The rows into the grid; made anew with rebuild (or when the names changed), else the values
// refreshed in place.
void fillPropertyGrid(wxPropertyGrid& grid, const std::vector<propertyRow>& rows, bool rebuild);

} // namespace capture

#pragma once
// Which reference designators a numbering run replaces, by its mode (the "Set Values for:" of
// the Package Design command). Packaging reads every part's designator by this one rule, from
// the Package Design command, Create Layout Netlist and forward annotation alike.

#include <string_view>

namespace capture {

namespace refdesmode {
inline constexpr int onlyUnnumbered = 0; // "Only Unpackaged": designators that still hold '?'
inline constexpr int allExceptUser = 1;  // "All Except User-Assigned": also those nobody set
inline constexpr int all = 2;            // "All"
} // namespace refdesmode

// Whether a run in the mode gives the designator a new number. `setOnInstance`: the designator
// was set on the part itself, typed by the user or given by the board through back annotation.
inline bool refdesIsRenumbered(int mode, std::string_view designator, bool setOnInstance) {
    if (mode == refdesmode::all || designator.find('?') != std::string_view::npos)
        return true;
    return mode == refdesmode::allExceptUser && !setOnInstance;
}

} // namespace capture

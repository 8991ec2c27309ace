#pragma once
// The part selection filter: the components that match a set of criteria (designator and
// footprint name patterns with * and ?, group, pin count range, surface mount or through hole on
// either side, fixed, locked and placed ones left out) are selected: put into the working set,
// or in the marking mode given the selected flag in an edit level of their own.

#include <cstdint>
#include <optional>
#include <string>

namespace pcb::place {

struct PartFilter {
    std::string refdes, footprint; // patterns, empty for any
    std::optional<int> group, minPins, maxPins;
    bool smtTop = true, smtBottom = true, thTop = true, thBottom = true;
    bool excludeFixed = true, excludeLocked = true, excludePlaced = false;
    bool jumpers = false; // the component tool's jumper mode: jumpers are chosen instead of parts
};

// The name cut at its last underscore (not when that is the first character or there is none).
std::string CompFilterStripSuffix(const std::string& name);
// Whether the component matches; a matching FIXED one sets `fixedCaution`.
bool partMatches(const PartFilter& f, int32_t comp, bool& fixedCaution);
// Selects the matching components; the number selected (0 after the message that none matched,
// or when the designer declined the caution about fixed ones). A pattern or range out of its
// bounds selects nothing and says why.
int CompFilterApply(const PartFilter& f, bool markMode);

// The selection criteria of free vias and test points (the component tool's free-via or
// test-point selection mode): footprint name pattern, net, group and locked ones left out.
struct ViaFilter {
    int kinds = 1; // 1 free vias, 2 test points, 3 both
    std::string footprint; // pattern, empty for any
    std::string net;       // "" or "-" for any
    std::optional<int> group;
    bool excludeLocked = false;
};
// Selects the matching free vias or test points (the working set, or in the marking mode the
// selected flag in an edit level of their own); the number selected, 0 after the message that
// none met the criteria or that the net does not exist (nothing changed).
int FrViaSelectApply(const ViaFilter& f, bool markMode);

} // namespace pcb::place

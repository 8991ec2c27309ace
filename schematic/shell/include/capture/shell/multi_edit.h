#pragma once
// The arithmetic of the in-place text editor that a text box opens over the drawing: where
// the bordered editor window goes so that its text area covers the text box, and its tab
// stops. The window itself is CMultiEdit (wx/…/multi_edit_window.h).

#include <cstdint>
#include <vector>

namespace capture {

struct editRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const editRect&) const = default;
};

// The window of a bordered editor whose formatting area (fr, in the window's own client
// coordinates) must cover `wanted`: the window grows by half the difference on each side.
editRect multiEditWindowRect(const editRect& wanted, const editRect& formatArea);

// At most 32 tab stops.
inline constexpr int multiEditMaxTabs = 32;
// Tab stop i (from 1) at i x width pixels, in twips at the screen's pixels per inch.
std::vector<int32_t> multiEditTabStops(int count, int widthPixels, int pixelsPerInch);

} // namespace capture

/*
 * Works out geometry for a multi-line edit: a window rectangle whose inner area fits a wanted one,
 * and evenly spaced tab stops.
 */
#include "capture/shell/multi_edit.h"

#include <algorithm>

namespace capture {

editRect multiEditWindowRect(const editRect& wanted, const editRect& fr) {
    // Half the width lost to the frame goes on each side: wanted 100 wide and fr 94 gives dx 3, so
    // 106.
    const int dx = (wanted.right + fr.left - wanted.left - fr.right) / 2;
    const int dy = (wanted.bottom + fr.top - wanted.top - fr.bottom) / 2;
    return {wanted.left - dx, wanted.top - dy, wanted.right + dx, wanted.bottom + dy};
}

std::vector<int32_t> multiEditTabStops(int count, int widthPixels, int pixelsPerInch) {
    std::vector<int32_t> stops;
    if (pixelsPerInch <= 0)
        return stops;
    const int n = std::clamp(count, 0, multiEditMaxTabs);
    // Stops are in 1/1440 inch: 48 pixels at 96 per inch gives 720, 1440 and so on. The 64-bit
    // product avoids overflow.
    for (int i = 1; i <= n; ++i)
        stops.push_back(static_cast<int32_t>(int64_t{i} * widthPixels * 1440 / pixelsPerInch));
    return stops;
}

} // namespace capture

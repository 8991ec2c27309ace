/*
 * Pure geometry for the ribbon: where a category's logo goes, how large a list entry is, and where
 * icon and text lie inside it. RibbonListPopup passes its cells to listButtonEntryPlaces() when it
 * paints.
 */
#include "platform/ui/ribbon_layout.h"

#include <algorithm>

namespace platform::ui {

namespace {
constexpr int LogoGap = 20;
}

std::optional<Rect> categoryLogoRect(const Rect& category, int panelsWidth, Size logo) {
    if (logo.width <= 0 || logo.height <= 0 || category.width <= 0 || category.height <= 0)
        return std::nullopt;
    // Panels of 300 and a logo of 80 need a category at least 400 wide; at exactly 400 the logo
    // starts 300 from the left and keeps the gap on its right.
    if (category.width < panelsWidth + logo.width + LogoGap)
        return std::nullopt;
    return Rect{category.x + category.width - logo.width - LogoGap,
                category.y + (category.height - logo.height) / 2, logo.width, logo.height};
}

Size listButtonEntrySize(const ListButtonMetrics& m) {
    Size s = m.icon;
    if (!m.listMode) {
        s.height = s.height + m.tallestText + 2;
        return s;
    }
    // Icon 16, text 50 and both margins 3 give 91 against 82 for the text alone, so the entry is
    // 91 wide.
    const int withIcon = m.icon.width > 0 ? m.icon.width + m.widestText + 2 * m.marginX + 19 : 0;
    s.width = std::max(withIcon, m.widestText + 2 * m.marginY + 26);
    const int iconHeight = m.icon.height > 0 ? m.icon.height + 2 * m.marginY - 4 : 0;
    s.height = std::max(iconHeight, m.tallestText + 2 * m.marginY);
    return s;
}

ListButtonEntryPlaces listButtonEntryPlaces(const ListButtonMetrics& m, Rect r, bool compact) {
    ListButtonEntryPlaces p;
    if (m.listMode) {
        if (!compact) {
            r.x += 2;
            r.y += 2;
            r.width -= 4;
            r.height -= 6;
        }
        const int iconArea = m.icon.width + 2 * m.marginX;
        p.icon = {r.x + (iconArea - m.icon.width) / 2, r.y + (r.height - m.icon.height) / 2, m.icon.width,
                  m.icon.height};
        const int textLeft = r.x + iconArea + 11;
        // In that 91 wide entry, not compact, the text starts at 35 and has 54 left for its 50.
        // Too narrow a cell gives 0, never a negative width.
        p.text = {textLeft, r.y, std::max(0, r.x + r.width - textLeft), r.height};
        return p;
    }
    if (!compact) {
        r.x += 4;
        r.y += 4;
        r.width -= 8;
        r.height -= 8;
    }
    p.icon = {r.x + (r.width - m.icon.width) / 2, r.y, m.icon.width, m.icon.height};
    const int textTop = r.y + m.icon.height + 2;
    p.text = {r.x, textTop, r.width, std::max(0, r.y + r.height - textTop)};
    return p;
}

} // namespace platform::ui

/*
 * Keeps the state of a grid whose cells may carry drop-down lists, with row and column sizes in
 * twips and list rectangles in pixels. The cells lie row by row in one vector, so a change of
 * shape discards the lists and setComboData must supply them again. The key methods change only
 * the current cell and the top row and report where the focus should go; they do not move the
 * lists. After a change of topRow the caller has to run scrolled or resized to place them again.
 */
#include "gridcontrols/combo_grid.h"

#include <algorithm>

namespace gridcontrols {

// An inch has 1440 twips, so 96 pixels per inch give 15 twips per pixel.
ComboGrid::ComboGrid(int pixelsPerInchX, int pixelsPerInchY)
    : tppx_(1440 / std::max(1, pixelsPerInchX)), tppy_(1440 / std::max(1, pixelsPerInchY)) {}

void ComboGrid::remake() {
    // The cell index depends on the column count, so old lists cannot keep their places and all
    // are dropped. The sizes below are only resized: existing entries stay and new ones get the
    // default.
    combos_.assign(static_cast<size_t>(std::max(0L, rows_ * cols_)), GridCombo{});
    rowHeights_.resize(static_cast<size_t>(std::max(0L, rows_)), rowPixels * tppy_);
    colWidths_.resize(static_cast<size_t>(std::max(0L, cols_)), 1000);
}

void ComboGrid::setRows(long rows) {
    rows_ = std::max(0L, rows);
    remake();
    // Resets every row to 19 pixels: 27360 is 19 * 1440, and at 15 twips per pixel 27360 / 96 =
    // 285 = 19 * 15. A height from setRowHeightPixels is lost here, so set it after the rows.
    std::fill(rowHeights_.begin(), rowHeights_.end(), 27360 / (1440 / tppy_));
    row = std::min(row, std::max(0L, rows_ - 1));
    topRow = std::min(topRow, std::max(fixedRows, rows_ - 1));
}

void ComboGrid::setCols(long cols) {
    cols_ = std::max(0L, cols);
    remake();
    col = std::min(col, std::max(0L, cols_ - 1));
}

// Lists already placed keep their rectangles until the next layout; at an unchanged window size,
// resized needs forgetLayout first.
void ComboGrid::setRowHeightPixels(int pixels) {
    std::fill(rowHeights_.begin(), rowHeights_.end(), std::max(1, pixels) * tppy_);
}

// Adds up twips and leaves the conversion to the caller, so rounding does not build up over the
// columns. A column past the end gives the full width.
int ComboGrid::colPosTwips(long c) const {
    int x = 0;
    for (long j = 0; j < c && j < cols_; ++j)
        x += colWidths_[static_cast<size_t>(j)];
    return x;
}

// Accepts any index, including negative ones, so the key methods can ask without checking first.
bool ComboGrid::hasList(long k) const {
    return k >= 0 && k < static_cast<long>(combos_.size()) && combos_[static_cast<size_t>(k)].exists;
}

long ComboGrid::rowsOnScreen() const {
    if (rows_ == 0 || topRow >= rows_)
        return 0;
    const long top = rowHeightTwips(topRow);
    const long screen = static_cast<long>(height_) * tppy_;
    // A partly shown row counts. At 200 pixels and 19-pixel rows, 3000 / 285 is 10 with a
    // remainder, so 11.
    return screen / top + (screen % top ? 1 : 0);
}

long ComboGrid::visibleRows() const {
    return std::max(0L, std::min(rowsOnScreen() - fixedRows, rows_ - topRow));
}

bool ComboGrid::setComboData(long r, long c, const std::vector<std::string>& items) {
    if (r < 0 || r >= rows_ || c < 0 || c >= cols_)
        return false;
    GridCombo& g = combos_[static_cast<size_t>(cell(r, c))];
    g.exists = true;
    // Items are appended, so a second call for the same cell lengthens its list and puts the
    // selection back on the first item.
    g.items.insert(g.items.end(), items.begin(), items.end());
    g.rect = {colPosTwips(c) / tppx_, static_cast<int>(r) * rowPixels, colWidthTwips(c) / tppx_,
              dropRows * (rowHeightTwips(r) / tppy_)};
    g.selection = g.items.empty() ? -1 : 0;
    const bool visible = r >= topRow && r < topRow + visibleRows();
    g.shown = g.enabled = visible;
    return true;
}

void ComboGrid::setSelection(long r, long c, int index) {
    GridCombo& g = combos_.at(static_cast<size_t>(cell(r, c)));
    // An index outside the list is ignored, and -1 clears the selection. A cell index beyond the
    // vector throws.
    if (index >= -1 && index < static_cast<int>(g.items.size()))
        g.selection = index;
}

void ComboGrid::scrolled() {
    const long n = visibleRows();
    for (long r = 0; r < rows_; ++r) {
        if (r >= topRow && r < topRow + n)
            continue;
        for (long c = 0; c < cols_; ++c) {
            GridCombo& g = combos_[static_cast<size_t>(cell(r, c))];
            g.shown = g.enabled = false;
        }
    }
    // The first scrolling row sits below row 0, so y starts at that row's height.
    int y = rows_ > 0 ? rowHeightTwips(0) / tppy_ : 0;
    for (long r = topRow; r < topRow + n; ++r) {
        const int h = rowHeightTwips(r) / tppy_;
        for (long c = leftCol; c < cols_; ++c) {
            GridCombo& g = combos_[static_cast<size_t>(cell(r, c))];
            if (!g.exists)
                continue;
            g.shown = g.enabled = true;
            g.rect = {colPosTwips(c) / tppx_, y, colWidthTwips(c) / tppx_, dropRows * h};
        }
        y += h;
    }
}

bool ComboGrid::resized(int width, int height, int scrollBarWidth) {
    // The top row belongs to the test because a scroll at the same size also moves the lists.
    if (width == lastWidth_ && height == lastHeight_ && topRow == lastTop_)
        return false;
    lastWidth_ = width, lastHeight_ = height, lastTop_ = topRow;
    setWindowSize(width, height);
    const long d = rowsOnScreen();
    const int usable = width - (rows_ >= d ? scrollBarWidth : 0);
    if (cols_ > 0)
        std::fill(colWidths_.begin(), colWidths_.end(),
                  static_cast<int>((usable - 2 * cols_) * tppx_ / cols_));
    int y = 0;
    for (long r = topRow; r < topRow + d - fixedRows && r < rows_; ++r) {
        y += rowHeightTwips(r) / tppy_;
        for (long c = leftCol; c < cols_; ++c) {
            GridCombo& g = combos_[static_cast<size_t>(cell(r, c))];
            if (!g.exists)
                continue;
            g.rect = {colPosTwips(c) / tppx_, y, colWidthTwips(c) / tppx_, g.rect.height};
            g.shown = g.enabled = true;
        }
    }
    return true;
}

KeyOutcome ComboGrid::gridKey(Key key) {
    using F = KeyOutcome::Focus;
    switch (key) {
    case Key::Tab:
        // Tab stops at the last column and does not wrap to the next row.
        if (col + 1 < cols_) {
            ++col;
            if (hasList(cell(row, col)))
                return {F::Combo, cell(row, col), 0};
        }
        return {F::Grid, -1, 0};
    case Key::Enter:
        return {F::Unchanged, -1, 1};
    case Key::Escape:
        return {F::Unchanged, -1, 2};
    case Key::Left:
        if (col - 1 >= fixedCols)
            --col;
        return {F::Grid, -1, 0};
    case Key::Up:
        if (row - 1 >= fixedRows) {
            --row;
            if (row < topRow)
                topRow = row;
        }
        return {F::Grid, -1, 0};
    case Key::Right:
        if (col + 1 < cols_)
            ++col;
        // Unlike Tab, this also enters the list of the current cell when the last column is
        // already reached.
        if (hasList(cell(row, col)))
            return {F::Combo, cell(row, col), 0};
        return {F::Grid, -1, 0};
    case Key::Down: {
        // Counts whole rows only, unlike rowsOnScreen. With 10 of them, one fixed row and topRow
        // 1, Down from row 9 sets topRow to 9 + 2 - 10 + 1 = 2, and row 10 becomes the last whole
        // row.
        const long c = rows_ > 0 ? static_cast<long>(tppy_) * height_ / rowHeightTwips(topRow) : 0;
        if (row + 1 >= c + topRow - fixedRows)
            topRow = std::max(fixedRows, row + 2 * fixedRows - c + 1);
        if (row + 1 < rows_)
            ++row;
        return {F::Grid, -1, 0};
    }
    }
    return {};
}

KeyOutcome ComboGrid::comboTab(bool shift, long from) {
    using F = KeyOutcome::Focus;
    // Splits the index back into row and column: with 4 columns, 9 is row 2, column 1.
    const auto focus = [this](long m) {
        row = m / cols_;
        col = m % cols_;
        return KeyOutcome{F::Combo, m, 0};
    };
    if (shift) {
        // Searches backwards across rows and scrolls up if the list found lies above the top row.
        // With no earlier list the focus stays put.
        for (long m = from - 1; m >= 0; --m)
            if (hasList(m)) {
                if (m / cols_ < topRow)
                    topRow = m / cols_;
                return focus(m);
            }
        return {F::Unchanged, -1, 0};
    }
    const long c = rows_ > 0 ? static_cast<long>(tppy_) * height_ / rowHeightTwips(topRow) : 0;
    // Searches forwards across rows, scrolling down just far enough to show the list's row whole.
    // Past the last list the focus leaves the grid.
    for (long m = from + 1; m < rows_ * cols_; ++m)
        if (hasList(m)) {
            const long r = m / cols_;
            if (r >= c + topRow - fixedRows)
                topRow = r + fixedRows - c + 1;
            return focus(m);
        }
    return {F::NextControl, -1, 0};
}

KeyOutcome ComboGrid::comboKey(Key key, bool open) {
    // An open drop-down keeps Enter and Escape for itself; otherwise they would also close the
    // dialog.
    if (open)
        return {};
    if (key == Key::Enter)
        return {KeyOutcome::Focus::Unchanged, -1, 1};
    if (key == Key::Escape)
        return {KeyOutcome::Focus::Unchanged, -1, 2};
    return {};
}

} // namespace gridcontrols

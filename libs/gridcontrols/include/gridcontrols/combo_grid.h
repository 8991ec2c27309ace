#pragma once
// CComboGrid's logic: a grid of rows and columns (sizes in twips, as the grid control keeps
// them) whose chosen cells carry a drop-down list laid over the cell; the lists follow the
// grid when it scrolls or is resized, and Tab, Shift+Tab and the arrow keys move between cells
// and lists.

#include <string>
#include <vector>

namespace gridcontrols {

struct CellRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct GridCombo {
    bool exists = false, shown = false, enabled = false;
    CellRect rect; // pixels, the drop-down's full height
    std::vector<std::string> items;
    int selection = -1;
};

// Where the keyboard goes after a key, and what the grid's dialog is told.
struct KeyOutcome {
    enum class Focus { Grid, Combo, NextControl, Unchanged } focus = Focus::Unchanged;
    long cell = -1;  // the combo that gets the focus
    int command = 0; // 1 OK or 2 Cancel posted to the dialog
};

class ComboGrid {
public:
    static constexpr int rowPixels = 19;
    static constexpr int dropRows = 10;

    explicit ComboGrid(int pixelsPerInchX = 96, int pixelsPerInchY = 96);
    int twipsPerPixelX() const { return tppx_; }
    int twipsPerPixelY() const { return tppy_; }

    // New cells (and no lists) for the new shape.
    void setRows(long rows);
    void setCols(long cols);
    long rows() const { return rows_; }
    long cols() const { return cols_; }
    long fixedRows = 1, fixedCols = 0;
    long topRow = 1, leftCol = 0;
    long row = 1, col = 0; // the current cell

    int rowHeightTwips(long r) const { return rowHeights_.at(static_cast<size_t>(r)); }
    // Every row this many pixels high: a toolkit whose list field is taller than 19 pixels
    // gives its rows that height, so the field shows its text.
    void setRowHeightPixels(int pixels);
    // The next resize lays the columns and lists out even at an unchanged size (a new shape).
    void forgetLayout() { lastWidth_ = lastHeight_ = -1; }
    int colWidthTwips(long c) const { return colWidths_.at(static_cast<size_t>(c)); }
    void setColWidthTwips(long c, int twips) { colWidths_.at(static_cast<size_t>(c)) = twips; }
    int colPosTwips(long c) const;

    // The window's client size in pixels (set by the window before a layout).
    void setWindowSize(int width, int height) { width_ = width, height_ = height; }

    bool setComboData(long r, long c, const std::vector<std::string>& items);
    const GridCombo& combo(long r, long c) const { return combos_.at(static_cast<size_t>(cell(r, c))); }
    int selection(long r, long c) const { return combo(r, c).selection; }
    void setSelection(long r, long c, int index);

    // The grid scrolled: lists of visible rows move over their cells, the others hide.
    void scrolled();
    // The window was resized: columns share the width equally; false when nothing changed.
    bool resized(int width, int height, int scrollBarWidth);

    enum class Key { Tab, Enter, Escape, Left, Up, Right, Down };
    KeyOutcome gridKey(Key key);
    // Tab or Shift+Tab pressed in the list of cell `from`.
    KeyOutcome comboTab(bool shift, long from);
    // A key in a list; `open` when its drop-down is open (then the list handles it itself).
    KeyOutcome comboKey(Key key, bool open);

    long cell(long r, long c) const { return c + r * cols_; }
    long visibleRows() const;

private:
    void remake();
    bool hasList(long k) const;
    long rowsOnScreen() const; // window height over the top row's height, rounded up

    int tppx_, tppy_;
    long rows_ = 0, cols_ = 0;
    std::vector<int> rowHeights_, colWidths_;
    std::vector<GridCombo> combos_;
    int width_ = 0, height_ = 0, lastWidth_ = -1, lastHeight_ = -1;
    long lastTop_ = -1;
};

} // namespace gridcontrols

#pragma once
// Small helpers of the layout program's lists and prints: column auto-sizing of a list, the
// printer a print dialog opens on, the print information of a job ended once, and a rectangle
// whose right and bottom edges are drawn.

#include <functional>
#include <string>
#include <vector>

namespace pcb::dialogs {

// What column sizing needs of a list window.
class ListColumns {
public:
    virtual ~ListColumns() = default;
    virtual int columnCount() const = 0;
    // The width that fits the cells, and the one that fits the cells and the header.
    virtual int fitContents(int column) = 0;
    virtual int fitContentsAndHeader(int column) = 0;
    virtual void setWidth(int column, int width) = 0;
    virtual void freeze(bool on) { (void)on; }
};

// Sizes one column (or every column for a negative `column`) to the wider of its two fits,
// kept within 10..10000 pixels; answers the sum of the widths set.
int ListCtrlAutoSizeColumns(ListColumns& list, int column);

// The printer a print dialog selects: the first whose name begins with `wanted` (any case),
// else the default printer, else none (-1).
int printerToPreselect(const std::vector<std::string>& printers, const std::string& wanted,
                       const std::string& defaultPrinter);

// The print information of an open job: ending it tells the view once and frees it; a second
// end finds nothing to end.
class PrintInfoHolder {
public:
    void begin() { open_ = true; }
    bool open() const { return open_; }
    // Calls `viewEnded` (the view's end-of-printing step) when a job is open; true when it was.
    bool PrintInfoEnd(const std::function<void()>& viewEnded);

private:
    bool open_ = false;
};

struct InclusiveRect {
    int left, top, right, bottom;
};
// The rectangle to draw so that its right and bottom edges are part of it: one device pixel in
// logical units added to right and bottom.
InclusiveRect RectangleInclusive(int left, int top, int right, int bottom, int pixelWidth, int pixelHeight);

} // namespace pcb::dialogs

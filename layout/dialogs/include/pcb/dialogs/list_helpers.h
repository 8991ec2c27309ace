#pragma once
// Small helpers of the layout program's lists and prints: column auto-sizing of a list and the
// printer a print dialog opens on.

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

} // namespace pcb::dialogs

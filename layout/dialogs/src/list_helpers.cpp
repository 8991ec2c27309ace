#include "pcb/dialogs/list_helpers.h"

#include <algorithm>
#include <cctype>

namespace pcb::dialogs {

int ListCtrlAutoSizeColumns(ListColumns& list, int column) {
    list.freeze(true);
    const int first = column >= 0 ? column : 0;
    const int last = column >= 0 ? std::min(column, list.columnCount() - 1) : list.columnCount() - 1;
    int sum = 0;
    for (int c = first; c <= last; ++c) {
        int w = std::max(list.fitContents(c), list.fitContentsAndHeader(c));
        w = w <= 9 ? 10 : w > 9999 ? 10000 : w;
        list.setWidth(c, w);
        sum += w;
    }
    list.freeze(false);
    return sum;
}

int printerToPreselect(const std::vector<std::string>& printers, const std::string& wanted,
                       const std::string& defaultPrinter) {
    const auto lower = [](std::string s) {
        for (char& ch : s)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    if (!wanted.empty()) {
        const std::string w = lower(wanted);
        for (size_t i = 0; i < printers.size(); ++i)
            if (lower(printers[i]).rfind(w, 0) == 0)
                return int(i);
    }
    for (size_t i = 0; i < printers.size(); ++i)
        if (!defaultPrinter.empty() && printers[i] == defaultPrinter)
            return int(i);
    return -1;
}

} // namespace pcb::dialogs

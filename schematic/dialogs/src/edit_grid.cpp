#include "capture/dialogs/edit_grid.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <numeric>

namespace capture {

int64_t firstNumberIn(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    int64_t value = 0;
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        if (value > (most - digit) / 10)
            return most;
        value = value * 10 + digit;
    }
    return value;
}

int multilineEditGrid::compareItems(int column, const std::string& a, const std::string& b) const {
    if (!numericColumns.count(column)) {
        const int order = a.compare(b);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    const int64_t x = firstNumberIn(a), y = firstNumberIn(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

multilineEditGrid::clickAction multilineEditGrid::click(bool onCell, bool rowSelected, bool rowEnabled,
                                                        bool cellEnabled) {
    return onCell && rowSelected && rowEnabled && cellEnabled ? clickAction::edit : clickAction::select;
}

std::vector<int> sortedRows(const multilineEditGrid& grid, const editGridModel& model, int column,
                            bool ascending) {
    std::vector<int> rows(static_cast<size_t>(std::max(0, model.rowCount())));
    std::iota(rows.begin(), rows.end(), 0);
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (int r : rows)
        texts.push_back(model.cellText(r, column));
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order =
            grid.compareItems(column, texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]);
        return ascending ? order < 0 : order > 0;
    });
    return rows;
}

} // namespace capture

#pragma once
// Cells of the preset table's text: ';' between cells, CR LF between rows, and double quotes
// around text that holds either (a doubled quote inside stands for one quote).

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbconfig {

class PresetCsvReader {
public:
    explicit PresetCsvReader(std::string_view text) : text_(text) {}

    // The next cell, skipping line breaks before it; false at the end of the text. The ';'
    // after the cell is consumed, a line break is not, so atRowEnd tells that the row ended.
    // A ';' just before a line break therefore adds no empty cell.
    bool ReadCell(std::string& cell);
    // Drops the remaining cells of the current row, stopping before its line break. A row whose
    // last cell was just read has nothing left, so the next row is never touched.
    void SkipRestOfRow();

    bool atRowEnd() const { return pos_ < text_.size() && isLineBreak(text_[pos_]); }
    bool atEnd() const { return pos_ >= text_.size(); }

private:
    static bool isLineBreak(char c) { return c == '\r' || c == '\n'; }
    void SkipLineBreaks();
    void readCellBody(std::string& cell);
    void readQuoted(std::string& cell);

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace nimbconfig

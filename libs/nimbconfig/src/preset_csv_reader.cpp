#include "preset_csv_reader.h"

namespace nimbconfig {

void PresetCsvReader::SkipLineBreaks() {
    while (atRowEnd())
        ++pos_;
}

bool PresetCsvReader::ReadCell(std::string& cell) {
    cell.clear();
    SkipLineBreaks();
    if (atEnd())
        return false;
    readCellBody(cell);
    return true;
}

void PresetCsvReader::SkipRestOfRow() {
    std::string ignored;
    while (!atEnd() && !atRowEnd())
        readCellBody(ignored);
}

void PresetCsvReader::readCellBody(std::string& cell) {
    while (!atEnd()) {
        const char c = text_[pos_];
        if (c == ';') {
            ++pos_;
            return;
        }
        if (isLineBreak(c))
            return;
        ++pos_;
        if (c == '"')
            readQuoted(cell);
        else
            cell += c;
    }
}

// Past an opening quote: everything is literal up to the closing quote, which is dropped.
// Reading then goes on unquoted in the same cell.
void PresetCsvReader::readQuoted(std::string& cell) {
    while (!atEnd()) {
        const char c = text_[pos_++];
        if (c != '"') {
            cell += c;
            continue;
        }
        if (atEnd() || text_[pos_] != '"')
            return;
        cell += '"';
        ++pos_;
    }
}

} // namespace nimbconfig

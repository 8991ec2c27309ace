#pragma once
// Physical and logical lines of an alias file. A physical line holds at most 1022 characters
// (a longer one is read as several); a logical line is a physical line with the lines directly
// after it that begin with "+", each "+" read as a blank.

#include <cstdint>
#include <cstdio>
#include <string>

namespace aliasserver {

// The most characters the reader takes as one physical line; a longer line in a file is read
// as several lines.
inline constexpr size_t kMaxPhysicalLine = 1022;

class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}

    // The next logical line; empty at the end of the file. Returns 0, or 13 for a read error.
    int32_t readLogicalLine(std::string& line);
    // Nothing is left: the stream is exhausted and no line waits in the look-ahead.
    bool atEnd() const { return exhausted_ && lookAhead_.empty(); }
    // The physical line number (from 1) at which the last logical line began.
    int lineNumber() const { return lineNumber_; }

private:
    int32_t readRawLine();

    std::FILE* file_;
    bool needFirstLine_ = true;
    bool exhausted_ = false;
    std::string lookAhead_;
    int physicalLines_ = 0;
    int lineNumber_ = 0;
};

} // namespace aliasserver

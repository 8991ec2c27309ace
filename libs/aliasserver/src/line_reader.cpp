#include "line_reader.h"

#include "aliasserver/result_codes.h"

namespace aliasserver {

int32_t LineReader::readRawLine() {
    lookAhead_.clear();
    bool ended = false;
    while (lookAhead_.size() < kMaxPhysicalLine) {
        int c = std::getc(file_);
        if (c == EOF) {
            exhausted_ = true;
            break;
        }
        // Files written on Windows end their lines with CR LF; the pair is one line feed.
        if (c == '\r') {
            const int following = std::getc(file_);
            if (following == '\n')
                c = '\n';
            else if (following != EOF)
                std::ungetc(following, file_);
        }
        if (c == '\n') {
            ended = true;
            break;
        }
        lookAhead_.push_back(static_cast<char>(c));
    }
    if (lookAhead_.empty() && !ended && std::ferror(file_))
        return kCannotReadFile;
    if (!lookAhead_.empty() || ended)
        ++physicalLines_;
    return kNoError;
}

int32_t LineReader::readLogicalLine(std::string& line) {
    line.clear();
    if (needFirstLine_) {
        if (const int32_t rc = readRawLine())
            return rc;
        needFirstLine_ = false;
    }
    line = lookAhead_;
    lineNumber_ = physicalLines_;
    for (;;) {
        if (const int32_t rc = readRawLine())
            return rc;
        if (lookAhead_.empty() || lookAhead_.front() != '+')
            return kNoError;
        lookAhead_.front() = ' ';
        line += lookAhead_;
    }
}

} // namespace aliasserver

/*
 * Shows log messages in an HTML message view and counts the warnings and errors among them. While
 * a logger lives it is the sink of the message log it was given, and its destructor puts the
 * former sink back. A tool's text log can be read in as well: its lines become records that pass
 * through the same log() method, so both sources share the counters and the view. Log and view may
 * each be null.
 */
#include "capture/sheet_dialogs/msg_html_logger.h"

#include "capture/sheet_dialogs/msg_html_view.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace capture {

// Keeps the sink it displaces, so nested loggers must be destroyed in reverse order of creation
// for the right one to come back.
CMsgHtmlLogger::CMsgHtmlLogger(shell::messageLog* log, CMsgHtmlView* view) : log_(log), view_(view) {
    if (log_)
        previous_ = log_->setSink(this);
}

CMsgHtmlLogger::~CMsgHtmlLogger() {
    if (log_)
        log_->setSink(previous_);
}

void CMsgHtmlLogger::log(const shell::msgRecord& record) {
    // An empty record adds neither a line nor a count, so a tool line holding just "WARNING:"
    // leaves the warning counter alone.
    if (record.message.empty())
        return;
    switch (record.level) {
    case shell::severity::warning:
        ++warnings;
        if (view_)
            view_->appendBlackText(record.message);
        break;
    case shell::severity::error:
    case shell::severity::fatal:
        ++errors;
        if (view_)
            view_->addText(record.message);
        break;
    case shell::severity::info:
        if (view_)
            view_->appendText(record.message, -1, false);
        break;
    }
    if (view_)
        view_->addBreak();
}

namespace {

// Strips spaces and tabs at both ends: for "  a b " the first kept index is 2 and the last 4,
// giving 4 - 2 + 1 = 3 characters, "a b". Text of blanks alone gives an empty string.
std::string trimmedBlanks(const std::string& text) {
    const size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

bool startsWith(const std::string& upper, const char* marker) { return upper.rfind(marker, 0) == 0; }

void logLine(CMsgHtmlLogger& logger, const std::string& text, shell::severity level) {
    shell::msgRecord r;
    r.message = text;
    r.level = level;
    logger.log(r);
}

} // namespace

// False means either that the file could not be opened, in which case nothing is logged, or that
// no success line was found. One success line is enough, even if errors stand before or after it.
bool CMsgHtmlLogger::readToolLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bool success = false;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CRLF line end; left in place, it would make
        // the comparison with "*EOF*" fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The upper-case copy serves the matching alone. It is as long as the line, so offsets
        // found in it also fit the original, from which the message is cut with its case kept.
        std::string upper = line;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (startsWith(upper, "WARNING:")) {
            logLine(*this, trimmedBlanks(line.substr(8)), shell::severity::warning);
        } else if (startsWith(upper, "ERROR:")) {
            logLine(*this, trimmedBlanks(line.substr(6)), shell::severity::error);
        } else if (startsWith(upper, "SUCCESS:") || upper == "*EOF*") {
            success = true;
            // "*EOF*" has five characters, and substr(8) on it would throw, hence the length test.
            // The empty string passed instead is dropped by log().
            logLine(*this, line.size() > 8 ? trimmedBlanks(line.substr(8)) : std::string(), shell::severity::info);
        } else {
            logLine(*this, line, shell::severity::info);
        }
    }
    if (!success)
        logLine(*this, "Operation is failed", shell::severity::error);
    return success;
}

} // namespace capture

/*
 * Collects a message as a list of text, break and rule pieces and renders it on request, as plain
 * lines or as an HTML page. Each piece added is also written to the log file, if one is open, and
 * then announced through changed(). The rendering methods only read the list, so the list alone
 * decides what is shown.
 */
#include "capture/sheet_dialogs/msg_html_view.h"

#include "capture/panes/message_html.h"

#include <cstdio>

namespace capture {

CMsgHtmlView::~CMsgHtmlView() {
    closeLogFile();
}

// The resource number is ignored: loading just empties the view. An open log file stays open and
// keeps its text.
void CMsgHtmlView::loadFromResource(int) {
    pieces_.clear();
    changed();
}

// The old file is closed first, so an empty path simply ends logging. If the new file cannot be
// opened, logging stays off and logPath_ stays empty.
void CMsgHtmlView::setLogFile(const std::string& path) {
    closeLogFile();
    if (path.empty())
        return;
    // Appended: an earlier run's log is kept whole rather than partly overwritten.
    log_ = std::fopen(path.c_str(), "ab");
    if (log_)
        logPath_ = path;
}

// Resetting the pointer lets this run again without closing the same file twice, as happens when
// the destructor follows an explicit close.
void CMsgHtmlView::closeLogFile() {
    if (log_)
        std::fclose(log_);
    log_ = nullptr;
    logPath_.clear();
}

void CMsgHtmlView::writeLog(const std::string& text) {
    if (log_) {
        std::fwrite(text.data(), 1, text.size(), log_);
        // Flushed after each piece, so the text does not wait in the program's buffer if the run
        // ends abruptly.
        std::fflush(log_);
    }
}

void CMsgHtmlView::appendText(const std::string& text, int colour, bool bold) {
    pieces_.push_back({piece::kind::text, text, colour, bold});
    writeLog(text);
    changed();
}

void CMsgHtmlView::addBreak() {
    pieces_.push_back({piece::kind::lineBreak, {}, noColour, false});
    writeLog("\n");
    changed();
}

void CMsgHtmlView::addRule() {
    pieces_.push_back({piece::kind::rule, {}, noColour, false});
    writeLog("\n");
    changed();
}

// A break or a rule ends the current line: "a", "b", break, break, "c" gives "ab", "" and "c". A
// newline inside a text piece is not split here, whereas html() turns it into a break.
std::vector<std::string> CMsgHtmlView::lines() const {
    std::vector<std::string> out;
    std::string line;
    // Tells unfinished text from a list that ends in a break, which must not yield an extra empty
    // line.
    bool open = false;
    for (const piece& p : pieces_) {
        if (p.what == piece::kind::text) {
            line += p.text;
            open = true;
            continue;
        }
        out.push_back(line);
        line.clear();
        open = false;
    }
    if (open)
        out.push_back(line);
    return out;
}

namespace {

// The Messages pane's escaping, with each line break kept as one.
std::string escaped(const std::string& text) {
    std::string out;
    for (size_t from = 0;;) {
        const size_t eol = text.find('\n', from);
        // The last stretch has no newline, and npos as the count takes all that is left. For "a\n"
        // that is an empty stretch starting at the end of the text, which substr allows.
        out += escapeHtml(std::string_view(text).substr(from, eol == std::string::npos ? eol : eol - from));
        if (eol == std::string::npos)
            return out;
        out += "<br>";
        from = eol + 1;
    }
}

} // namespace

std::string CMsgHtmlView::html() const {
    std::string out = "<html><body bgcolor=\"#FFFFFF\">";
    for (const piece& p : pieces_) {
        switch (p.what) {
        case piece::kind::lineBreak:
            out += "<br>";
            break;
        case piece::kind::rule:
            out += "<hr size=\"1\" noshade color=\"#000000\">";
            break;
        case piece::kind::text: {
            std::string t = escaped(p.text);
            if (p.bold)
                t = "<b>" + t + "</b>";
            if (p.colour != noColour) {
                char colour[16];
                // The mask keeps the number within six digits, so 255 becomes "#0000FF" and a
                // negative value cannot overrun the buffer.
                std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(p.colour) & 0xFFFFFFu);
                t = std::string("<font color=\"") + colour + "\">" + t + "</font>";
            }
            out += t;
            break;
        }
        }
    }
    return out + "</body></html>";
}

void CMsgHtmlView::changed() {
    notifyChanged();
}

} // namespace capture

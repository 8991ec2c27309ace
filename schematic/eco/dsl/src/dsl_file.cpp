/*
 * Finds, reads, checks and writes procedures in a DSL source file. eachLine numbers the lines and
 * passes on what filterLine leaves of them, and both readTable and selectProcedure read through
 * it, so a procedure that is commented out or switched off is unknown to both. The constructor
 * fills table_, from which names are looked up; selectProcedure then opens the file again and
 * collects the port list from the line the table gives. checkProcedure compares those ports with
 * the pins, while appendProcedure writes a skeleton in the same syntax and rereads the table to
 * work out the new editorLine_.
 */
#include "capture/eco/dsl_file.h"

#include "capture/message_log.h"
#include "capture/sch_err_handler.h"
#include "capture/string_table.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace capture {
namespace {

// Limit, in characters, on the names and ", " separators of one direction group in an appended
// skeleton; the keyword and the closing ';' are not counted.
constexpr size_t kLongestGroup = 70;

const resString dslStrings[] = {
    {dslmsg::noPinForPort, "  No corresponding pin for port "},
    {dslmsg::pinNotInProcedure, "  DSL procedure does not include pin "},
    {dslmsg::directionMismatch,
     "  Pin/port direction mismatch: pin '%s' (%s) does not match DSL port '%s' (%s)"},
    {dslmsg::checking, "Checking DSL Procedure "},
    {dslmsg::notFound, "  DSL procedure '%s' is not found in '%s'"},
    {dslmsg::cannotOpen, "  Unable to open DSL file: "},
    {dslmsg::mismatch, "Mismatch between DSL procedure interface nodes and DSL pins."},
    {dslmsg::interfaceError, "DSL interface:"},
    {dslmsg::fileUnreadable, "Unable to open DSL file"},
};

bool same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Keeps the length, so a position found in the upper-case copy is valid in the original text. The
// cast matters because toupper is undefined for negative char values.
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::vector<std::string> split(const std::string& text, const char* separators) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
        const size_t end = text.find_first_of(separators, at);
        // When no separator follows, end is npos: substr then takes the rest of the text, and the
        // next search from npos ends the loop.
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Comments (from a double quote) and switched-off text (COMP_OFF up to COMP_ON, also across
// lines) taken out of a line; false when nothing of it is left to read.
bool filterLine(std::string& line, bool& on) {
    // The comment goes first, so a COMP_OFF or COMP_ON written inside a comment switches nothing.
    line = line.substr(0, line.find('"'));
    if (blank(line))
        return false;
    const std::string u = upper(line);
    const size_t off = u.find("COMP_OFF");
    const size_t onAt = u.find("COMP_ON");
    if (off == std::string::npos && onAt == std::string::npos)
        return on;
    std::string before, after;
    // Only text before COMP_OFF that was itself switched on survives. For "a COMP_OFF b COMP_ON
    // c", before is "a ", after is " c", and b is dropped.
    if (off != std::string::npos) {
        if (on)
            before = line.substr(0, off);
        on = false;
    }
    if (onAt != std::string::npos) {
        after = line.substr(onAt + 7);
        on = true;
    }
    // The two remaining parts are joined with a blank so that the words on either side of the
    // removed text do not run together.
    line = blank(before) ? after : blank(after) ? before : before + " " + after;
    return !blank(line);
}

// Each line of the file with its number, filtered; stops when `visit` answers false.
template <class Visit> bool eachLine(const std::string& path, Visit visit) {
    // Binary mode leaves a '\r' at the end of lines from files with CR LF endings, which is why
    // the separator sets of the callers contain it. False means that the file could not be opened;
    // a stop asked for by visit still gives true.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bool on = true;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before filtering, so numbers stay those of the file even when lines are skipped.
        ++number;
        if (filterLine(line, on) && !visit(line, number))
            break;
    }
    return true;
}

// Takes the first whole word `word` (ignoring case) out of the text.
void removeWord(std::string& text, const std::string& word) {
    const std::string u = upper(text), w = upper(word);
    // A hit inside a longer identifier is passed over and the search goes on one character later:
    // PROCEDURE is not taken out of MY_PROCEDURE.
    for (size_t at = u.find(w); at != std::string::npos; at = u.find(w, at + 1)) {
        const bool startOk =
            at == 0 || !(std::isalnum(static_cast<unsigned char>(u[at - 1])) || u[at - 1] == '_');
        const size_t end = at + w.size();
        const bool endOk =
            end >= u.size() || !(std::isalnum(static_cast<unsigned char>(u[end])) || u[end] == '_');
        if (startOk && endOk) {
            text.erase(at, w.size());
            return;
        }
    }
}

} // namespace

void registerDslStrings() {
    addResStrings(dslStrings);
}

// The texts are registered here so that they are in place before a check or an append reports
// anything. For a path that is no regular file the table stays empty and exists_ stays 0; the
// error_code overload keeps the test from throwing.
dslFile::dslFile(std::string path) : path_(std::move(path)) {
    registerDslStrings();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path_, ec)) {
        exists_ = 1;
        readTable();
    }
}

int dslFile::exists() const {
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec) ? 1 : 0;
}

// Rebuilds the table, which invalidates pointers handed out by findProcedure.
void dslFile::readTable() {
    table_.clear();
    // Lives outside the callback so that a name may follow PROCEDURE on a later line. The entry
    // then gets the line of the name, not that of the keyword.
    bool armed = false;
    eachLine(path_, [&](const std::string& line, int number) {
        for (const std::string& word : split(line, " \t\r\n")) {
            if (armed) {
                armed = false;
                // A parenthesis may touch the name: "decode(INPUT" gives decode. A word that
                // starts with '(' gives an empty name and no entry.
                const std::string name = word.substr(0, word.find('('));
                if (!name.empty())
                    table_.push_back({name, number});
            } else if (same(word, "PROCEDURE")) {
                armed = true;
            }
        }
        return true;
    });
}

// Ignores case and returns the first entry when a name occurs twice. The pointer refers into
// table_ and lasts until the next readTable.
const dslProcedure* dslFile::findProcedure(const std::string& name) const {
    for (const auto& p : table_)
        if (same(p.name, name.c_str()))
            return &p;
    return nullptr;
}

int dslFile::procedureLine(const std::string& name) const {
    const dslProcedure* p = findProcedure(name);
    return p ? p->line : -1;
}

bool dslFile::isPinQualifier(const std::string& word) {
    static const char* const qualifiers[] = {"CLOCKED_BY", "LATCHED_BY", "CLOCK_ENABLED_BY",
                                             "RESET_BY",   "PRESET_BY",  "ENABLED_BY",
                                             "DEFAULT_TO", "NO_REDUCE",  "BOTH_EDGES_OF"};
    return std::any_of(std::begin(qualifiers), std::end(qualifiers),
                       [&](const char* q) { return same(word, q); });
}

const char* dslFile::pinTypeName(int type) {
    // Only the lower-case letters are directions.
    switch (type) {
    case 'b':
        return "Bidir";
    case 'c':
        return "OC";
    case 'e':
        return "OE";
    case 'h':
        return "HighZ";
    case 'i':
        return "Input";
    case 'o':
        return "Output";
    case 'p':
        return "Power";
    case 'x':
        return "Dontcare";
    default:
        return "Unknown";
    }
}

// Ports are added to the end of `ports`, which is not cleared, so a caller wanting just this
// procedure's ports passes an empty vector. An unknown name returns before selected_ or
// editorLine_ changes.
int dslFile::selectProcedure(const std::string& name, std::vector<dslPin>& ports) {
    const dslProcedure* procedure = findProcedure(name);
    if (!procedure)
        return dslmsg::notFound;
    selected_ = name;
    // The number comes from the table while the text is read afresh below, so the file must not
    // have changed since readTable.
    const int first = procedure->line;
    std::string header;
    int opened = 0, closed = 0;
    bool complete = false;
    const bool read = eachLine(path_, [&](std::string line, int number) {
        if (number < first)
            return true;
        if (number == first) {
            // The keyword and the name would otherwise be read as ports, since any word that is no
            // direction or qualifier counts as a port name.
            removeWord(line, "PROCEDURE");
            const size_t at = upper(line).find(upper(name));
            if (at != std::string::npos)
                line.erase(at, name.size());
        }
        opened += static_cast<int>(std::count(line.begin(), line.end(), '('));
        closed += static_cast<int>(std::count(line.begin(), line.end(), ')'));
        if (opened >= closed)
            header += line + "\n";
        // The list ends on the line where the parentheses balance, and that line becomes the
        // editor line. A first line without parentheses balances at 0 and 0, so such a procedure
        // has no ports.
        if (opened <= closed) {
            complete = true;
            editorLine_ = number;
            return false;
        }
        return true;
    });
    if (!read)
        return dslmsg::fileUnreadable;
    if (!complete)
        return 0; // the file ends inside the port list: no ports are read from it
    // The outer parentheses are removed, together with whatever follows the last closing one, such
    // as a final ';'.
    if (const size_t open = header.find('('); open != std::string::npos)
        header[open] = ' ';
    if (const size_t close = header.rfind(')'); close != std::string::npos)
        header.erase(close);
    // Sections separated by ';'; a direction word sets the type of the names that follow it,
    // also in the sections after; a pin qualifier ends its section's names.
    int type = 'x';
    size_t start = 0;
    while (start <= header.size()) {
        // Without a further ';' the section runs to the end of the header; start then becomes size
        // + 1 and the loop ends.
        const size_t end = std::min(header.find(';', start), header.size());
        const std::string section = header.substr(start, end - start);
        start = end + 1;
        const size_t firstPort = ports.size();
        bool qualified = false, enabled = false;
        for (const std::string& word : split(section, " \t\r\n,")) {
            if (same(word, "INPUT"))
                type = 'i';
            else if (same(word, "OUTPUT"))
                type = 'o';
            else if (same(word, "BIPUT"))
                type = 'b';
            else if (isPinQualifier(word)) {
                // Words after a qualifier name signals, not ports: in "q[0..3] CLOCKED_BY clk"
                // only q[0..3] is taken.
                qualified = true;
                enabled = enabled || same(word, "ENABLED_BY");
            } else if (!qualified)
                ports.push_back({word, type, 0});
        }
        // Applied after the whole section is read because ENABLED_BY stands behind the names it
        // affects. Starting at firstPort leaves the ports of earlier sections alone.
        if (enabled && type == 'o')
            for (size_t i = firstPort; i < ports.size(); ++i)
                ports[i].type = 'h';
    }
    return 0;
}

// Goes through the pins first, marking each port it finds, then reports the ports left unmarked. A
// mismatch does not stop the check. If the procedure cannot be read, its code is returned with
// nothing logged here.
int dslFile::checkProcedure(const std::string& name, std::vector<dslPin>& pins, messageLog* log,
                            const char* fileName, int line, int x, int y) {
    std::vector<dslPin> ports;
    if (const int r = selectProcedure(name, ports))
        return r;
    const std::string quotedFile = "'" + std::string(fileName ? fileName : path_.c_str()) + "'";
    logErrHandler::report(dslmsg::checking, quotedFile.c_str(), nullptr, -1, 0, 0, log, false);
    int result = 0;
    for (dslPin& pin : pins) {
        // Pins are compared in their DSL spelling, ignoring case, so pin q[0:3] matches port
        // q[0..3].
        const std::string wanted = dslName(pin.name, true);
        auto port = std::find_if(ports.begin(), ports.end(),
                                 [&](const dslPin& p) { return same(p.name, wanted.c_str()); });
        if (port == ports.end()) {
            result = dslmsg::mismatch;
            // This report points at the procedure's line in the DSL file, whereas the other
            // mismatches carry the place passed in by the caller.
            if (const dslProcedure* p = findProcedure(name))
                schematicErrorHandler().reportFileLine(
                    dslmsg::pinNotInProcedure, ("'" + pin.name + "'").c_str(), log, path_.c_str(), p->line);
            continue;
        }
        // Marked before the directions are compared, so a port with the wrong direction is not
        // reported a second time as having no pin.
        port->used = 1;
        if (port->type == pin.type)
            continue;
        const std::string pinType = pinTypeName(pin.type), portType = pinTypeName(port->type);
        std::string text = resText(dslmsg::directionMismatch);
        // Each pass fills the first %s still left, so the order of the values must follow the
        // order in the message text.
        for (const std::string* value :
             std::initializer_list<const std::string*>{&pin.name, &pinType, &port->name, &portType}) {
            const size_t at = text.find("%s");
            if (at != std::string::npos)
                text.replace(at, 2, *value);
        }
        logErrHandler::report(dslmsg::interfaceError, text.c_str(), fileName, line, x, y, log);
        result = dslmsg::mismatch;
    }
    for (const dslPin& port : ports) {
        if (port.used)
            continue;
        logErrHandler::report(dslmsg::noPinForPort, ("'" + port.name + "'").c_str(), fileName, line, x, y,
                              log);
        result = dslmsg::mismatch;
    }
    for (dslPin& pin : pins)
        pin.used = 0;
    return result;
}

// Pins of type 'i', 'o', 'b' and 'h' are written; a pin of another type gets no port. The file is
// created if it is absent, but its folder must exist.
int dslFile::appendProcedure(const std::string& name, const std::vector<dslPin>& pins, messageLog* log,
                             const char* fileName, int line, int x, int y) {
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (!out) {
        logErrHandler::report(dslmsg::cannotOpen, ("'" + path_ + "'").c_str(), fileName, line, x, y, log);
        return dslmsg::fileUnreadable;
    }
    struct direction {
        int type;
        const char* keyword;
        std::string text;
        size_t group = 0; // length of the current group
    } directions[] = {{'i', "INPUT", {}}, {'o', "OUTPUT", {}}, {'b', "BIPUT", {}}};
    int extraGroups = 0;
    std::vector<std::string> highZ;
    for (const dslPin& pin : pins) {
        const std::string port = dslName(pin.name, true);
        // These are kept apart from the plain outputs because each needs a section of its own with
        // ENABLED_BY, which selectProcedure reads back as 'h' for the whole section.
        if (pin.type == 'h')
            highZ.push_back(port);
        for (direction& d : directions) {
            if (d.type != pin.type)
                continue;
            if (d.text.empty()) {
                d.text = port;
                // The 2 stands for ", ". With a group of 65 characters, a 5-character name would
                // make 72, so it opens a new group that repeats the keyword. A name longer than
                // the limit is still written whole.
                d.group = port.size();
            } else if (d.group + 2 + port.size() > kLongestGroup) {
                d.text += std::string(" ; \n\t") + d.keyword + " " + port;
                d.group = port.size();
                ++extraGroups;
            } else {
                d.text += ", " + port;
                d.group += 2 + port.size();
            }
        }
    }
    // The leading line feed puts PROCEDURE on a line of its own even if the file does not end with
    // one.
    out << "\nPROCEDURE " << name << " ( ";
    if (!directions[0].text.empty())
        out << "\n\tINPUT " << directions[0].text << " ;";
    if (!directions[1].text.empty())
        out << "\n\tOUTPUT " << directions[1].text << " ;";
    for (const std::string& port : highZ)
        out << "\n\tOUTPUT " << port << " ENABLED_BY   ; \"enter Enable signal for this HighZ port.";
    if (!directions[2].text.empty())
        out << "\n\tBIPUT " << directions[2].text << " ;";
    out << "\n); \n\t\" TODO: add your DSL code below.\n\n\nEND " << name << "; \n";
    // Closing flushes the buffer, so a failed write may show up only now; the stream is tested
    // after it. It also has to come before readTable, which opens the file again.
    out.close();
    if (!out) {
        logErrHandler::report(dslmsg::cannotOpen, ("'" + path_ + "'").c_str(), fileName, line, x, y, log);
        return dslmsg::fileUnreadable;
    }
    exists_ = 1;
    readTable();
    editorLine_ = procedureLine(name) + extraGroups + (directions[0].text.empty() ? 1 : 2) +
                  (directions[1].text.empty() ? 0 : 1) + static_cast<int>(highZ.size()) +
                  (directions[2].text.empty() ? 0 : 1) + 1;
    return 0;
}

std::string dslFile::dslName(const std::string& name, bool replace) {
    std::string out = name;
    const size_t bracket = out.rfind('[');
    // The replacement keeps the length, so bracket stays valid, and it spares the index, whose ':'
    // or '-' is needed below: a-b[0-3] becomes a_b[0-3] and then a_b[0..3].
    if (replace) {
        const size_t end = bracket == std::string::npos ? out.size() : bracket;
        for (size_t i = 0; i < end; ++i)
            if (!std::isalnum(static_cast<unsigned char>(out[i])) && out[i] != '_')
                out[i] = '_';
    }
    if (bracket == std::string::npos || out.find("..") != std::string::npos)
        return out;
    // A separator counts only inside the brackets. In "a:b[2]" the colon lies before them, so the
    // name is no range and becomes "a:b2".
    size_t range = out.rfind(':');
    if (range == std::string::npos || range < bracket)
        range = out.rfind('-');
    if (range != std::string::npos && range > bracket)
        return out.replace(range, 1, "..");
    // Any other bracketed name loses its brackets.
    out.erase(bracket, 1);
    if (const size_t close = out.find(']', bracket); close != std::string::npos)
        out.erase(close, 1);
    return out;
}

} // namespace capture

// A model's text: copied out of its library, laid out, joined, saved and AKO-expanded.
#include "capture/simulation/model_text.h"

#include "platform/atomic_file.h"

#include <fstream>
#include <sstream>
#include <strings.h>

namespace capture::modeltext {

namespace {

// The size is compared first because strncasecmp gets bare pointers: a view need not end in a
// zero, so a shorter one must not be scanned for the whole word.
bool startsNoCase(std::string_view s, std::string_view word) {
    return s.size() >= word.size() && strncasecmp(s.data(), word.data(), word.size()) == 0;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Binary mode keeps CR LF and LF as they stand in the file. When the file cannot be opened, out is
// left as it was.
bool readBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The file's lines, each with its line end.
std::vector<std::string> splitKeepingEnds(const std::string& bytes) {
    // Joined together, the pieces give back the same bytes, which replaceRange relies on for the
    // lines it copies. "a\nb" gives "a\n" and "b"; an empty file gives no lines.
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(at, end - at));
        at = end;
    }
    return lines;
}

std::string withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return std::string(line);
}

// The part of a line before a comment (";"); a line starting with "*" is all comment.
size_t commentStart(std::string_view line) {
    // Only the first column counts: a "*" further in, such as a product in an expression, does not
    // start a comment.
    if (!line.empty() && line[0] == '*')
        return 0;
    const size_t semi = line.find(';');
    return semi == std::string_view::npos ? line.size() : semi;
}

// One line of a ".model" text with its groups each on a line of their own (CR LF ends).
std::string layOut(const std::string& bare) {
    // A leading "+" goes, since joinForSaving sets the continuation marks again. ".model Q1
    // NPN(IS=1e-14 BF=100)" becomes the three lines ".model Q1 NPN(", "IS=1e-14" and "BF=100)";
    // the closing bracket stays with the last group.
    std::string line = bare;
    if (!line.empty() && line[0] == '+') {
        size_t skip = 1;
        while (skip < line.size() && isBlank(line[skip]))
            ++skip;
        line = line.substr(skip);
    }
    const std::vector<group> groups = parameterGroups(line);
    if (groups.empty())
        return line + "\r\n";
    std::string out;
    std::string head = line.substr(0, groups.front().begin);
    while (!head.empty() && isBlank(head.back()))
        head.pop_back();
    // On a continuation line that begins with a group there is no head, and an empty line must not
    // be written for it.
    if (!head.empty())
        out += head + "\r\n";
    for (const group& g : groups)
        out += line.substr(g.begin, g.end - g.begin) + "\r\n";
    return out;
}

// Holds the definition by reference, so it must not outlive it. Once failedSize is set it stays
// set, and readDefinition turns it into msg::tooLarge at the end.
struct reader {
    definition& d;
    bool failedSize = false;

    void gather(const std::string& raw) {
        std::string bare = withoutLineEnd(raw);
        std::string piece;
        // isModel must be known before the statement line is gathered, or that line would not be
        // laid out. Comments of a model and all lines of a subcircuit only get their line end
        // changed to CR LF.
        if (d.isModel && (!bare.empty() && (bare[0] == '.' || bare[0] == '+')))
            piece = layOut(bare);
        else
            piece = bare + "\r\n";
        // A piece is taken whole or not at all. The caller goes on reading after a failure, so
        // endLine is still found.
        if (d.text.size() + piece.size() > textCapacity - 1) {
            failedSize = true;
            return;
        }
        d.text += piece;
    }
};

// Replaces the statement's name (the word after its first seven characters).
std::string renamed(const std::string& line, const std::string& newName) {
    if (line.size() < 7)
        return line;
    // ".model " and ".subckt" are both seven characters long, so one offset serves both. With the
    // new name Q9, ".model Q1 NPN(" becomes ".model Q9 NPN(".
    size_t b = 7;
    while (b < line.size() && isBlank(line[b]))
        ++b;
    size_t e = b;
    while (e < line.size() && !isBlank(line[e]) && line[e] != '\n' && line[e] != '\r' && line[e] != '(')
        ++e;
    return line.substr(0, b) + newName + line.substr(e);
}

// Scans exactly as renamed does, so the name reported is the one that gets replaced; change both
// together.
std::string statementWord(const std::string& line) {
    if (line.size() < 7)
        return {};
    size_t b = 7;
    while (b < line.size() && isBlank(line[b]))
        ++b;
    size_t e = b;
    while (e < line.size() && !isBlank(line[e]) && line[e] != '\n' && line[e] != '\r' && line[e] != '(')
        ++e;
    return line.substr(b, e - b);
}

bool isNameChar(char c) {
    return !isBlank(c) && c != '(' && c != '\n' && c != '\r' && c != '=' && c != ')';
}

} // namespace

int firstCopiedLine(int definitionLine) {
    return definitionLine > 120 ? definitionLine - 120 : 1;
}

// Walks the lines in three states: 1 before the definition, 2 inside it, 3 after a subcircuit's
// ".ends". startLine and endLine form an inclusive range in the source, the form replaceRange
// takes. An empty source returns at once with an empty text and no error set here.
definition readDefinition(const std::string& source, int definitionLine, bool rename, const std::string& newName) {
    definition d;
    d.startLine = firstCopiedLine(definitionLine);
    if (source.empty())
        return d;
    std::string bytes;
    if (!readBytes(source, bytes)) {
        d.status = msg::cannotOpen;
        return d;
    }
    const std::vector<std::string> lines = splitKeepingEnds(bytes);
    reader r{d};
    int state = 1;
    std::string oldName;
    bool ended = false;
    for (int n = d.startLine; n <= int(lines.size()) && !ended; ++n) {
        const std::string& line = lines[size_t(n - 1)];
        if (state == 1) {
            if (n == definitionLine) {
                d.isModel = startsNoCase(line, ".model");
                // The name is read from the source line, so d.name keeps the old name even when
                // the text is renamed.
                oldName = d.name = statementWord(line);
                r.gather(rename ? renamed(line, newName) : line);
                state = 2;
            } else if (line.rfind("*$", 0) == 0 || (line.empty() || (line[0] != '*' && !isBlank(line[0])))) {
                // This line belongs to something earlier, so what was collected is dropped and the
                // start moves below it. A blank line does this too, as its first character is its
                // line end. Only the unbroken run of comment or indented lines right above the
                // definition survives.
                d.text.clear();
                d.startLine = n + 1;
            } else {
                r.gather(line);
            }
            continue;
        }
        bool ends = false;
        if (state == 2 && d.isModel) {
            // A model has no closing statement: it runs until the next line that starts with "."
            // or "*$".
            ends = line.rfind(".", 0) == 0 || line.rfind("*$", 0) == 0;
        } else if (state == 2) {
            if (startsNoCase(line, ".ends")) {
                std::string kept = line;
                if (rename) {
                    // ".ends OLD" would no longer agree with the renamed ".subckt" line, so the
                    // old name is cut and just ".ends" with its line end is kept. A different name
                    // after ".ends" is left alone.
                    const std::string after = withoutLineEnd(line.substr(5));
                    size_t b = after.find_first_not_of(" \t");
                    if (b != std::string::npos && equalNoCase(after.substr(b), oldName))
                        kept = ".ends" + line.substr(withoutLineEnd(line).size());
                }
                r.gather(kept);
                state = 3;
                continue;
            }
        } else { // after ".ends": its comments belong to it
            ends = line.rfind("*$", 0) == 0 || line.empty() || line[0] != '*';
        }
        if (!ends) {
            r.gather(line);
            continue;
        }
        // A "*$" is part of the definition and counts in endLine. Any other ending line belongs to
        // what follows, so endLine stops before it and the "*$" is added to the text only.
        if (line.rfind("*$", 0) == 0) {
            d.endLine = n;
            r.gather(line);
        } else {
            d.endLine = n - 1;
            d.text += "*$\r\n";
        }
        ended = true;
    }
    // The definition's line was not reached, for example because it lies past the end of the file;
    // comments gathered on the way must not be returned as a model.
    if (state == 1) {
        d.text.clear();
        d.status = msg::notFound;
        return d;
    }
    if (!ended) {
        d.endLine = int(lines.size());
        d.text += "*$\r\n";
    }
    if (r.failedSize)
        d.status = msg::tooLarge;
    return d;
}

// Each "=" outside a comment marks a name, and a group runs from its name to just before the next
// one. "IS=1e-14 BF=100 dev=5%" gives two groups, "IS=1e-14" and "BF=100 dev=5%". The offsets
// count from the start of the line passed in.
std::vector<group> parameterGroups(std::string_view line) {
    const size_t limit = commentStart(line);
    struct named {
        size_t nameBegin;
        std::string name;
    };
    std::vector<named> names;
    for (size_t eq = line.find('='); eq != std::string_view::npos && eq < limit; eq = line.find('=', eq + 1)) {
        // Stepping back over blanks first lets "IS = 1" give the name "IS" just as "IS=1" does.
        size_t e = eq;
        while (e > 0 && (isBlank(line[e - 1]) || line[e - 1] == '('))
            --e;
        size_t b = e;
        while (b > 0 && !isBlank(line[b - 1]) && line[b - 1] != '(' && line[b - 1] != '=')
            --b;
        // No name stands before this "=", as with the second one of "==".
        if (b == e)
            continue;
        names.push_back({b, std::string(line.substr(b, e - b))});
    }
    std::vector<group> groups;
    for (const named& n : names) {
        // "dev" and "lot" qualify the parameter before them, so they stay in its group; splitting
        // them off would detach the tolerance from its value. With no group before them they start
        // one.
        const bool tolerance = equalNoCase(n.name, "dev") || equalNoCase(n.name, "lot");
        if (tolerance && !groups.empty())
            continue;
        if (!groups.empty()) {
            size_t end = n.nameBegin;
            while (end > groups.back().begin && (isBlank(line[end - 1]) || line[end - 1] == '('))
                --end;
            groups.back().end = end;
        }
        // The end is provisional: the next name shortens it, or the trimming after the loop does
        // for the last group.
        groups.push_back({n.nameBegin, limit, n.name});
    }
    if (!groups.empty()) {
        size_t end = limit;
        while (end > groups.back().begin && (isBlank(line[end - 1]) || line[end - 1] == '\r' || line[end - 1] == '\n'))
            --end;
        groups.back().end = end;
    }
    return groups;
}

// Takes the first line that starts with ".", so comments above the statement are passed over. The
// name is cut at 99 characters, and a text too short to hold a name gives an empty string.
std::string statementName(std::string_view text) {
    size_t statement = std::string_view::npos;
    if (!text.empty() && text[0] == '.')
        statement = 0;
    else if (size_t at = text.find("\n."); at != std::string_view::npos)
        statement = at + 1;
    if (statement == std::string_view::npos || statement + 7 > text.size())
        return {};
    size_t b = statement + 7;
    while (b < text.size() && isBlank(text[b]))
        ++b;
    size_t e = b;
    while (e < text.size() && isNameChar(text[e]))
        ++e;
    return std::string(text.substr(b, std::min<size_t>(e - b, 99)));
}

// Undoes the layout of layOut: the groups of a model are packed into lines again, with "+ " before
// each line after the first. A subcircuit only loses its CRs and gets a final line end.
std::string joinForSaving(std::string_view text, bool isModel) {
    std::string bare;
    bare.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            bare += c;
    if (!isModel)
        return bare.empty() || bare.back() == '\n' ? bare : bare + "\n";
    std::string out, current;
    bool statementWritten = false;
    auto flush = [&] {
        if (!current.empty()) {
            out += current + "\n";
            statementWritten = true;
            current.clear();
        }
    };
    std::istringstream in(bare);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            flush();
            continue;
        }
        if (line[0] == '*') {
            flush();
            out += line + "\n";
            continue;
        }
        if (current.empty() && statementWritten)
            current = "+ ";
        // With 70 characters collected, a piece of 9 would make 79, so the line is written and a
        // new one begun. The test against "+ " keeps a piece that is too long by itself from
        // leaving an empty continuation line.
        if (!current.empty() && current != "+ " && current.size() + line.size() > 78) {
            flush();
            current = "+ ";
        }
        current += line;
        if (current.back() != ' ')
            current += ' ';
        // Anything joined after a ";" would become part of the comment, so the line ends here.
        if (line.find(';') != std::string::npos)
            flush();
    }
    flush();
    return out;
}

bool replaceRange(const std::string& source, const std::string& target, int startLine, int endLine,
                  std::string_view text, std::string* error) {
    std::string bytes;
    if (!readBytes(source, bytes)) {
        if (error)
            *error = "Cannot open file: " + source;
        return false;
    }
    const std::vector<std::string> lines = splitKeepingEnds(bytes);
    std::string out;
    for (int n = 1; n < startLine && n <= int(lines.size()); ++n)
        out += lines[size_t(n - 1)];
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    out += text;
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    for (int n = std::max(endLine + 1, 1); n <= int(lines.size()); ++n)
        out += lines[size_t(n - 1)];
    return platform::writeFileAtomically(target, out, error);
}

bool appendToLibrary(const std::string& library, std::string_view text, std::string* error) {
    std::string bytes;
    (void)readBytes(library, bytes); // a library that does not exist yet is made
    // Without this, the first line of the new text would run on from an unfinished last line.
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += '\n';
    bytes += text;
    if (!bytes.empty() && bytes.back() != '\n')
        bytes += '\n';
    return platform::writeFileAtomically(library, bytes, error);
}

namespace {

// The offset of the ":" of the first AKO reference outside comments, or npos.
size_t akoColon(std::string_view text) {
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const size_t limit = commentStart(line);
        // In ".model Q1 ako:Q2 NPN" the colon is at offset 13, and akoBase reads "Q2" from 14.
        for (size_t c = line.find(':'); c != std::string_view::npos && c < limit; c = line.find(':', c + 1))
            if (c >= 3 && equalNoCase(line.substr(c - 3, 3), "ako"))
                return lineStart + c;
        lineStart = lineEnd + 1;
    }
    return std::string_view::npos;
}

std::string wordAt(std::string_view text, size_t at) {
    size_t e = at;
    while (e < text.size() && !isBlank(text[e]) && text[e] != '\r' && text[e] != '\n')
        ++e;
    return std::string(text.substr(at, e - at));
}

// True when the text defines a group of that name (compared over the name's length, followed
// by "=" or a blank).
bool definesGroup(std::string_view text, const std::string& name) {
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        // Whole names are compared, so "IS" is not taken as defined by "ISE".
        for (const group& g : parameterGroups(text.substr(lineStart, lineEnd - lineStart)))
            if (equalNoCase(g.name, name))
                return true;
        lineStart = lineEnd + 1;
    }
    return false;
}

} // namespace

std::string akoBase(std::string_view text) {
    const size_t colon = akoColon(text);
    return colon == std::string_view::npos ? std::string() : wordAt(text, colon + 1);
}

// Works on a copy, so the text stays unchanged unless every base that is followed can be read.
int expandAko(std::string& text, const modelLookup& lookup) {
    const size_t colon = akoColon(text);
    if (colon == std::string::npos)
        return msg::noAko;
    std::string work = text;
    // The groups go after the second word following the reference (the base and the model
    // kind), at the first line end or ")" after it.
    size_t at = colon + 1;
    for (int word = 0; word < 2; ++word) {
        while (at < work.size() && (isBlank(work[at]) || work[at] == '('))
            ++at;
        while (at < work.size() && !isBlank(work[at]) && work[at] != '(' && work[at] != '\r' && work[at] != '\n')
            ++at;
    }
    size_t insertPoint = work.find_first_of("\r\n)", at);
    if (insertPoint == std::string::npos)
        insertPoint = work.size();
    std::string base = akoBase(work);
    // Follows the chain from base to base. The limit of 32 ends the loop when models refer to each
    // other in a circle.
    for (int depth = 0; !base.empty() && depth < 32; ++depth) {
        const location where = lookup ? lookup(base) : location{};
        if (where.line <= 0)
            return msg::notFound;
        const definition d = readDefinition(where.library, where.line);
        if (d.status != 0)
            return msg::notFound;
        std::istringstream in(d.text);
        std::string line;
        while (std::getline(in, line)) {
            line = withoutLineEnd(line);
            // layOut has put the groups on lines of their own, so the statement line has none to
            // offer.
            if (line.empty() || line[0] == '*' || line[0] == '.')
                continue;
            for (const group& g : parameterGroups(line)) {
                // The work text already holds the groups taken from nearer bases, so the model's
                // own values win first, then those of the nearest base.
                if (definesGroup(work, g.name))
                    continue;
                std::string piece = "\r\n" + line.substr(g.begin, g.end - g.begin);
                // The last group of the base may carry its closing bracket, which would end the
                // parameter list too early here.
                if (piece.back() == ')')
                    piece.pop_back();
                work.insert(insertPoint, piece);
                // Moving past the piece keeps the inherited groups in the order they were found.
                insertPoint += piece.size();
            }
        }
        base = akoBase(d.text);
    }
    text = work;
    return 0;
}

} // namespace capture::modeltext

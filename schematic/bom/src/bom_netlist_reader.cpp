// Reading the component records of a Wendaro layout netlist, and the file helpers of the bill
// of materials. Lines are read whole, however long: an attribute value past any fixed line
// length stays with its record rather than turning into a record line of its own.

#include "bom_internal.h"

#include "capture/bom/bom_report.h"
#include "capture/error_reporter.h"

#include "platform/text.h"

#include <fstream>

namespace capture {

bool readBomLines(const std::string& path, std::vector<std::string>& lines) {
    lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    return !in.bad();
}

bool bomSameText(std::string_view a, std::string_view b) { return platform::compareNoCase(a, b) == 0; }

bool bomSkippedLine(const std::string& line) {
    return line.empty() || line[0] == '#' || line.find_first_not_of(" \t") == std::string::npos;
}

std::vector<std::string> bomFields(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

namespace {

// The "@attribute NAME=value" line's pair: false when the name is empty. The name ends at a
// blank, tab, '=' or the line end; the value is the rest after that one character.
bool bomAttributeOf(std::string_view line, bomAttr& out) {
    size_t i = line.find_first_not_of(" \t");
    i += std::string_view("@attribute").size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=')
        ++i;
    if (i == start)
        return false;
    out.name = std::string(line.substr(start, i - start));
    out.value = i < line.size() ? std::string(line.substr(i + 1)) : std::string();
    return true;
}

// The text of a "*component" line between its keyword and the last two fields, trimmed.
std::string componentPartName(std::string_view line, const std::string& package, const std::string& reference) {
    size_t from = line.find_first_not_of(" \t");
    from = line.find_first_of(" \t", from);
    size_t to = line.find_last_not_of(" \t");
    to = to == std::string_view::npos ? 0 : to + 1 - reference.size();
    to = line.find_last_not_of(" \t", to - 1);
    to = to == std::string_view::npos ? 0 : to + 1 - package.size();
    if (from == std::string_view::npos || to <= from)
        return {};
    std::string_view name = line.substr(from, to - from);
    const size_t first = name.find_first_not_of(" \t");
    const size_t last = name.find_last_not_of(" \t");
    return first == std::string_view::npos ? std::string() : std::string(name.substr(first, last - first + 1));
}

} // namespace

int bomReport::readNetlist() {
    netlistRead = false;
    raw_.clear();
    std::vector<std::string> lines;
    if (!readBomLines(netlistPath_, lines)) {
        errorReporter::showError(bomcode::netlistNotOpened, 0, netlistPath_.c_str());
        return bomcode::failed;
    }
    size_t at = 0;
    while (at < lines.size() && bomSkippedLine(lines[at]))
        ++at;
    if (at == lines.size())
        return bomcode::failed;
    const std::string& first = lines[at++];
    if (first[0] == '*' && (first.size() < 3 || !bomSameText(std::string_view(first).substr(0, 3), "*We")))
        return bomcode::failed;

    while (at < lines.size()) {
        if (bomSkippedLine(lines[at])) {
            ++at;
            continue;
        }
        std::vector<std::string> fields = bomFields(lines[at]);
        if (!bomSameText(fields[0], "*component")) {
            ++at;
            continue;
        }
        if (fields.size() < 4)
            return bomcode::badRecord;
        // The reference designator (never blank) and the footprint are the last two fields; a
        // part name may hold blanks, so it is the whole text between "*component" and them.
        bomRawItem record;
        record.reference = fields[fields.size() - 1];
        record.package = fields[fields.size() - 2];
        record.partName = componentPartName(lines[at], record.package, record.reference);
        bool pinAttributes = false;
        // The record's own lines; any other line ends it and is looked at again.
        for (++at; at < lines.size(); ++at) {
            if (bomSkippedLine(lines[at]))
                continue;
            std::vector<std::string> own = bomFields(lines[at]);
            if (bomSameText(own[0], "@pinAttributes")) {
                pinAttributes = true;
            } else if (bomSameText(own[0], "display")) {
                continue;
            } else if (bomSameText(own[0], "@attribute")) {
                bomAttr attr;
                if (!bomAttributeOf(lines[at], attr))
                    return bomcode::badRecord;
                if (!pinAttributes && bomRawItem::keptAttribute(attr.name))
                    record.attributes.push_back(std::move(attr));
            } else {
                break;
            }
        }
        raw_.push_back(std::move(record));
    }
    netlistRead = true;
    itemsGrouped = false;
    itemsMatched = false;
    return bomcode::ok;
}

} // namespace capture

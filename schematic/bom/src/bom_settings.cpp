// The report's settings: the attribute columns and the component description file.

#include "bom_internal.h"

#include "capture/bom/bom_report.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/path_search.h"

#include "platform/text.h"

namespace capture {

// Takes the values as they are when it is called; a report built from the result does not follow
// later changes of the configuration.
bomSettings bomSettings::fromConfig() {
    bomSettings s;
    s.attributes = cfg::BOMATTRS.value;
    s.outputType = cfg::BOMOUTPUTTYPE.value;
    s.componentFile = cfg::COMPDESCFILE.value;
    s.libraryPath = cfg::LIBPATH.value;
    return s;
}

// Reads "header@name" entries separated by commas: "Pkg @PKGTYPE,@VALUE" gives the header "Pkg "
// with PKGTYPE and an empty header with VALUE. Returns 0 when at least one column was read, else 1
// with an empty list.
int parseBomColumns(const std::string& text, std::vector<bomColumn>& out) {
    out.clear();
    // Only the blanks before the whole list are skipped. Those after a comma belong to the next
    // header and are kept.
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 1;
    while (i < text.size()) {
        size_t at = text.find('@', i);
        size_t comma = text.find(',', i);
        // The next '@' may belong to a later entry: in "PKGTYPE,@VALUE" the comma at 7 comes
        // before the '@' at 8, so the first entry has none.
        if (at == std::string::npos || (comma != std::string::npos && comma < at)) {
            out.clear(); // an entry without '@'
            return 1;
        }
        size_t end = comma == std::string::npos ? text.size() : comma;
        bomColumn column;
        column.header = text.substr(i, at - i);
        column.name = text.substr(at + 1, end - at - 1);
        if (column.name.empty())
            break; // an entry that ends in '@' ends the list
        out.push_back(std::move(column));
        if (comma == std::string::npos)
            break;
        // After a comma at the very end, i equals the text's length and the loop stops, so a
        // trailing comma does no harm.
        i = comma + 1;
    }
    return out.empty() ? 1 : 0;
}

// Returns 0 on success, also when no description file is named, and 1 otherwise. The old
// descriptions are dropped first, so they cannot be matched against new settings.
int bomReport::readSettings(const bomSettings& settings) {
    outputType_ = settings.outputType;
    descriptions_.clear();
    descriptionsRead = false;
    // Without columns the description file is not even looked for, and all lines keep their part
    // name as part number.
    if (parseBomColumns(settings.attributes, columns_) != 0)
        return 1;
    if (settings.componentFile.empty())
        return 0;
    zpath found;
    if (!findFileOnPath(settings.libraryPath.c_str(), nullptr, settings.componentFile.c_str(), ".cdf", found))
        return 1;
    return loadComponentFile(found.existingNativePath().string()) == 0 ? 0 : 1;
}

namespace {

// The fields of a description line: part name, package, part number, then optionally an
// attribute name and its value. False when the line is malformed.
bool bomDescriptionFields(const std::string& line, std::vector<std::string>& fields, std::string& value) {
    fields.clear();
    value.clear();
    size_t i = 0;
    while (fields.size() < 4) {
        // Commas and blanks are skipped as a run, so an empty field does not count: "R,,RC05"
        // gives the same two fields as "R,RC05".
        while (i < line.size() && (line[i] == ',' || line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || line[i] == ';')
            break;
        size_t start = i;
        // A blank does not end a field, so part names may hold some; those at the ends are
        // trimmed. Afterwards i stands on the comma, the ';' or the line end, which the check for
        // the value relies on.
        while (i < line.size() && line[i] != ',' && line[i] != ';')
            ++i;
        fields.emplace_back(platform::trimBlanks(std::string_view(line).substr(start, i - start)));
    }
    if (fields.size() < 3)
        return false;
    if (fields.size() == 3)
        return true;
    // The value runs from after the comma that follows the name to ';' or the line end.
    if (i >= line.size() || line[i] != ',')
        return false;
    size_t end = line.find(';', i + 1);
    // In "R,RC05,RES-1,VALUE,10K;" i is 18 and end is 22, so 3 characters from 19 on are taken.
    // Further commas stay in the value, as in "Thick film, 0805, 1/8 W".
    value = line.substr(i + 1, (end == std::string::npos ? line.size() : end) - i - 1);
    return true;
}

} // namespace

int bomReport::loadComponentFile(const std::string& path) {
    descriptions_.clear();
    descriptionsRead = false;
    componentPath_ = path;
    std::vector<std::string> lines;
    bool opened = readBomLines(path, lines);
    std::vector<std::string> fields;
    std::string value;
    for (size_t n = 0; opened && n < lines.size(); ++n) {
        const std::string& line = lines[n];
        if (bomSkippedLine(line))
            continue;
        if (!bomDescriptionFields(line, fields, value)) {
            // From here the flag means that the file was read without error. Entries from earlier
            // lines stay in descriptions_ and are still used for matching, though descriptionsRead
            // remains false.
            opened = false;
            break;
        }
        auto& entries = descriptions_[platform::toLowerAscii(fields[0])][platform::toLowerAscii(fields[1])];
        partNumberEntry* entry = nullptr;
        // Lines with the same part, package and part number add to one entry, which is how an
        // entry gets several attributes. New entries go to the end, because matchItem prefers the
        // earlier one.
        for (auto& e : entries)
            if (bomSameText(e.partNumber, fields[2]))
                entry = &e;
        if (!entry) {
            entries.push_back({fields[2], {}});
            entry = &entries.back();
        }
        if (fields.size() < 4)
            continue;
        bomAttr* attr = nullptr;
        for (auto& a : entry->attributes)
            if (bomSameText(a.name, fields[3]))
                attr = &a;
        // When an attribute is repeated for an entry, the last value wins.
        if (attr)
            attr->value = value;
        else
            entry->attributes.push_back({fields[3], value});
    }
    if (!opened) {
        errorReporter::showError(bomcode::descriptionsNotRead, 0, (" " + path).c_str());
        return bomcode::descriptionsNotRead;
    }
    descriptionsRead = true;
    return 0;
}

} // namespace capture

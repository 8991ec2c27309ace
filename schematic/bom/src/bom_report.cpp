// Grouping the component records into lines, matching the lines against the component
// descriptions, and the two written forms of the report.

#include "bom_internal.h"

#include "capture/bom/bom_report.h"
#include "capture/error_reporter.h"
#include "capture/name_stepping.h"
#include "capture/string_table.h"

#include "platform/atomic_file.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace capture {

namespace {

// The five column widths add up to 80: textReport writes the 8 of the item number,
// bomItem::formatLines the other 72 (8, 16, 32 and 16). Heading and rows are built from the same
// constants, so changing one moves both; the tests cut lines at 24 and 56, the sums before the
// attribute and reference columns.
constexpr size_t kCountWidth = 8;
constexpr size_t kPartNumberWidth = 16;
constexpr size_t kAttributeWidth = 32;
constexpr size_t kReferenceWidth = 16;
constexpr size_t kItemWidth = 8;
constexpr size_t kTitleLength = 100;
// Words join an attribute line while it stays under this length.
constexpr size_t kAttributeWordLimit = 31;
// References join a line while it stays within this length.
constexpr size_t kReferenceLimit = 15;

// The text left-aligned in a field of that width (longer text stands as it is).
void bomAppendField(std::string& out, const std::string& text, size_t width) {
    // Nothing is cut here, so a longer text would push the later columns to the right. Callers
    // shorten the text first where it can be too long.
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

// The attribute column's lines: each column's text starts a line and continues over further
// lines, word by word.
std::vector<std::string> bomAttributeLines(const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (const std::string& text : texts) {
        std::string current;
        // The word is a copy because the loop below eats it from the front. bomFields drops the
        // blanks, so a run of blanks inside a value comes out as one.
        for (std::string word : bomFields(text)) {
            while (!word.empty()) {
                // Each pass either uses up part of the word or empties the current line, so the
                // loop ends. A word of 40 characters gives a line of 32, and its last 8 then start
                // a line that later words can join.
                if (current.empty() && word.size() >= kAttributeWordLimit) {
                    // A word wider than the column fills it and goes on on the next line.
                    lines.push_back(word.substr(0, kAttributeWidth));
                    word.erase(0, std::min(word.size(), kAttributeWidth));
                } else if (current.size() + word.size() < kAttributeWordLimit) {
                    // The test before this keeps line and word to 30 characters together, so with
                    // the blank added here the line has at most 31 and one column stays free
                    // before the references.
                    current += word;
                    current += ' ';
                    word.clear();
                } else {
                    // Reached only with a started line: an empty one takes a short word or is
                    // filled by a long one. The word is kept and tried again on the empty line.
                    lines.push_back(current);
                    current.clear();
                }
            }
        }
        if (!current.empty())
            lines.push_back(current);
    }
    return lines;
}

// The reference column's lines: references joined by ", " while the line stays within 15
// characters; the ", " before a reference that does not fit ends the line. A reference of 16
// characters or more stands alone, cut to 16.
std::vector<std::string> bomReferenceLines(const std::vector<std::string>& references) {
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& ref : references) {
        if (!current.empty()) {
            // The 2 stands for the ", " between them: "R1, R2, R3" has 10 characters, and adding
            // "R4" gives 14, which fits, while "R5" after that would give 18 and does not.
            if (current.size() + 2 + ref.size() <= kReferenceLimit) {
                current += ", ";
                current += ref;
                continue;
            }
            current += ", ";
            // A single reference of 15 characters grows to 17 with its ", ", so the cut to 16
            // drops the blank and keeps the comma.
            lines.push_back(current.substr(0, kReferenceWidth));
            current.clear();
        }
        if (ref.size() >= kReferenceWidth)
            lines.push_back(ref.substr(0, kReferenceWidth));
        else
            current = ref;
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

} // namespace

// Only these two attributes of a record survive reading, so they alone decide which records share
// a line and which description entry matches. Keeping a further name here would split lines that
// are now grouped.
bool bomRawItem::keptAttribute(const std::string& name) {
    return bomSameText(name, "value") || bomSameText(name, "tolerance");
}

// Returns the first attribute of that name, or null when there is none. The pointer leads into
// this record's own vector and is good only while that vector is unchanged.
const std::string* bomRawItem::attribute(const std::string& name) const {
    for (const bomAttr& a : attributes)
        if (bomSameText(a.name, name))
            return &a.value;
    return nullptr;
}

bomItem::bomItem(const bomRawItem& first) : bomRawItem(first) {
    // The base part is a copy of the record, so its flag is set back; groupItems marks the record
    // itself afterwards.
    grouped = false;
    references.push_back(first.reference);
}

// Compares with the fields copied from the line's first record. The equal counts matter: without
// them a record with VALUE and TOLERANCE would join a line that has only the same VALUE.
bool bomItem::sameGroup(const bomRawItem& record) const {
    if (!bomSameText(partName, record.partName) || !bomSameText(package, record.package) ||
        attributes.size() != record.attributes.size())
        return false;
    for (const bomAttr& a : attributes) {
        const std::string* other = record.attribute(a.name);
        if (!other || !bomSameText(*other, a.value))
            return false;
    }
    return true;
}

// Rebuilds outputLines from the columns and references, so it must run after matching. With a
// report each value is preceded by the header from the settings, without one by the attribute
// name.
void bomItem::formatLines(const bomReport* report) {
    outputLines.clear();
    std::vector<std::string> texts;
    for (const bomAttr& column : columns) {
        const std::string* header = report ? report->columnHeader(column.name) : nullptr;
        // No separator is put in: the header "Tol " brings its own blank and gives "Tol 1%", while
        // a bare name gives "DESCshort".
        texts.push_back((report ? (header ? *header : std::string()) : column.name) + column.value);
    }
    std::vector<std::string> attributeLines = bomAttributeLines(texts);
    std::vector<std::string> referenceLines = bomReferenceLines(references);
    // The longer of the two columns sets the number of lines; the 1 keeps a line for count and
    // part number even when both are empty.
    size_t count = std::max<size_t>({1, attributeLines.size(), referenceLines.size()});
    for (size_t i = 0; i < count; ++i) {
        std::string line;
        bomAppendField(line, i == 0 ? std::to_string(references.size()) : " ", kCountWidth);
        bomAppendField(line, i == 0 ? partNumber.substr(0, kPartNumberWidth) : " ", kPartNumberWidth);
        bomAppendField(line, i < attributeLines.size() ? attributeLines[i] : " ", kAttributeWidth);
        bomAppendField(line, i < referenceLines.size() ? referenceLines[i] : std::string(), kReferenceWidth);
        outputLines.push_back(std::move(line));
    }
}

bomReport::bomReport(const bomSettings& settings) {
    // The texts must be registered before readSettings, which can already show an error about the
    // description file.
    registerBomStrings();
    netlistRead = true;
    descriptionsRead = true;
    // The result is dropped, as a constructor cannot return it; descriptionsRead tells afterwards
    // whether a description file was read.
    readSettings(settings);
}

bomReport::~bomReport() = default;

// The lines are cleared before reading, so a failed load leaves no lines from an earlier netlist.
// The settings and descriptions stay as they are, and several netlists can be loaded in turn.
int bomReport::load(const std::string& netlistPath, const std::string& title) {
    title_ = title.substr(0, kTitleLength);
    netlistPath_ = netlistPath;
    items_.clear();
    int result = readNetlist();
    if (result != 0)
        return result;
    groupItems();
    // Matching must come before the sort, since it sets the part number that the sort compares.
    // The sort is stable, so lines with equal part numbers stay in the order in which the netlist
    // first names them.
    matchItems();
    std::stable_sort(items_.begin(), items_.end(), [](const bomItem& a, const bomItem& b) {
        return naturalCompare(a.partNumber.c_str(), b.partNumber.c_str()) < 0;
    });
    return 0;
}

void bomReport::groupItems() {
    items_.clear();
    for (bomRawItem& record : raw_) {
        // The first line that fits takes the record, so the lines arise in netlist order. The
        // search is linear over the lines found so far.
        auto line = std::find_if(items_.begin(), items_.end(),
                                 [&](const bomItem& item) { return item.sameGroup(record); });
        if (line != items_.end())
            line->references.push_back(record.reference);
        else
            items_.emplace_back(record);
        record.grouped = true;
    }
    itemsGrouped = true;
    for (bomItem& item : items_)
        std::stable_sort(item.references.begin(), item.references.end(), [](const std::string& a, const std::string& b) {
            return naturalCompare(a.c_str(), b.c_str()) < 0;
        });
}

int bomReport::matchItems() {
    for (bomItem& item : items_)
        matchItem(item);
    itemsMatched = true;
    return 0;
}

// Looks up part name, then package, both in lower case as loadComponentFile stores them, and takes
// the first entry in file order that holds all of the line's attributes. The entry may hold more
// than the line.
void bomReport::matchItem(bomItem& item) {
    const partNumberEntry* found = nullptr;
    auto component = descriptions_.find(platform::toLowerAscii(item.partName));
    if (component != descriptions_.end()) {
        auto package = component->second.find(platform::toLowerAscii(item.package));
        if (package != component->second.end()) {
            for (const partNumberEntry& entry : package->second) {
                // A line without attributes passes this test for any entry, so it gets the first
                // one listed for its part and package.
                bool holdsAll = std::all_of(item.attributes.begin(), item.attributes.end(), [&](const bomAttr& a) {
                    return std::any_of(entry.attributes.begin(), entry.attributes.end(), [&](const bomAttr& e) {
                        return bomSameText(e.name, a.name) && bomSameText(e.value, a.value);
                    });
                });
                if (holdsAll) {
                    found = &entry;
                    break;
                }
            }
        }
    }
    item.matched = found != nullptr;
    // Without an entry the part name stands in for the part number, so sorting and both reports
    // always have a text to use.
    item.partNumber = found ? found->partNumber : item.partName;
    assignColumns(item, found);
}

// Looks for each column's value first in the matched entry, then in the record, and last, for
// PKGTYPE only, in the package. A column with no value is left out, so lines can differ in their
// number of columns.
void bomReport::assignColumns(bomItem& item, const partNumberEntry* entry) const {
    item.columns.clear();
    for (const bomColumn& column : columns_) {
        const std::string* value = nullptr;
        if (entry)
            for (const bomAttr& a : entry->attributes)
                if (!value && bomSameText(a.name, column.name))
                    value = &a.value;
        if (!value)
            value = item.attribute(column.name);
        if (!value && bomSameText(column.name, "PKGTYPE") && !bomSameText(item.package, "NONE"))
            value = &item.package;
        if (value)
            item.columns.push_back({column.name, *value});
    }
}

// An empty header is a found one and gives a pointer to an empty string; null means that no column
// has the name.
const std::string* bomReport::columnHeader(const std::string& name) const {
    for (const bomColumn& column : columns_)
        if (bomSameText(column.name, name))
            return &column.header;
    return nullptr;
}

// The time is passed in so that the same items and time give the same text. The method is not
// const because formatLines stores its lines in the items.
std::string bomReport::textReport(const std::tm& when) {
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &when); // the asctime form
    std::string out = std::string(resText(31299)) + "\n" + title_ + "\n" + stamp + "\n\n\n";
    std::string heading;
    bomAppendField(heading, "Item", kItemWidth);
    bomAppendField(heading, "Count", kCountWidth);
    bomAppendField(heading, "Mfg ID", kPartNumberWidth);
    bomAppendField(heading, "Attributes", kAttributeWidth);
    bomAppendField(heading, "RefDes", kReferenceWidth);
    out += heading + "\n\n";
    int number = 1;
    for (bomItem& item : items_) {
        item.formatLines(this);
        // Only an item's first line shows its number; the further lines get 8 blanks so that their
        // columns stay aligned.
        for (size_t i = 0; i < item.outputLines.size(); ++i) {
            std::string line;
            bomAppendField(line, i == 0 ? std::to_string(number) : std::string(), kItemWidth);
            out += line + item.outputLines[i] + "\n";
        }
        out += "\n";
        ++number;
    }
    return out;
}

std::string bomReport::databaseText() const {
    std::string out;
    for (const bomItem& item : items_)
        for (const std::string& ref : item.references) {
            // A reference without columns still gets a line, such as "TP,TP1,,;", so that no part
            // is missing from the output.
            if (item.columns.empty())
                out += item.partNumber + "," + ref + ",,;\n";
            for (const bomAttr& column : item.columns)
                out += item.partNumber + "," + ref + "," + column.name + "," + column.value + ";\n";
        }
    return out;
}

// Shared by all the writing methods. The write is atomic: when it fails, the file already at that
// path keeps its content.
int bomReport::writeReportFile(const std::string& path, const std::string& bytes) const {
    if (!platform::writeFileAtomically(path, bytes)) {
        errorReporter::showError(bomcode::reportNotWritten, 0, path.c_str());
        return bomcode::reportNotWritten;
    }
    return 0;
}

namespace {

std::tm localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

int bomReport::writeText(const std::string& path) { return writeReportFile(path, textReport(localNow())); }

int bomReport::writeDatabase(const std::string& path) { return writeReportFile(path, databaseText()); }

int bomReport::saveAs(const std::string& path) { return writeReportFile(path, savedText()); }

// Any output type other than DATABASE, in whatever case, gives the text form, and so does an empty
// one.
std::string bomReport::savedText() {
    return bomSameText(outputType_, "DATABASE") ? databaseText() : textReport(localNow());
}

} // namespace capture

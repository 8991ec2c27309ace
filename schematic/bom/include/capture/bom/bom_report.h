#pragma once
// The bill of materials: the parts of a design grouped into lines of identical parts, each with
// a count, a manufacturer part number, chosen attribute values and its reference designators.
// It is read from the design's layout netlist in the Wendaro format; part numbers and extra
// attribute values come from a component description file (".cdf"). The report is written as
// a text report or as a comma-separated database file.

#include <cstddef>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace capture {

// Results of the report's operations.
namespace bomcode {
inline constexpr int ok = 0;
inline constexpr int failed = 1;            // a file not opened or not found, a wrong header
inline constexpr int badRecord = 50;        // a short component line, an attribute without name
inline constexpr int netlistNotOpened = 1063;  // "Unable to open layout netlist file: "
inline constexpr int descriptionsNotRead = 1062; // "Unable to open component description file: "
inline constexpr int reportNotWritten = 1034;    // "Cannot open file for writing "
inline constexpr int printTitle = 31274;         // "Bill of Materials Report", a print's title
} // namespace bomcode

struct bomAttr {
    std::string name;
    std::string value;
};

// One configured column: the attribute it shows and the header written before its values.
struct bomColumn {
    std::string name;
    std::string header;
};

// Parses a BOMATTRS text ("header@NAME,@NAME2"): 0 with the columns, or 1 with none when the
// text is empty or an entry has no '@'. An entry that ends in '@' ends the list.
int parseBomColumns(const std::string& text, std::vector<bomColumn>& out);

// One component record of the netlist.
class bomRawItem {
public:
    virtual ~bomRawItem() = default;

    // Whether an attribute of that name is kept ("value" and "tolerance", ignoring case).
    static bool keptAttribute(const std::string& name);
    // The kept attribute of that name (ignoring case), or null.
    const std::string* attribute(const std::string& name) const;

    std::string partName;
    std::string package; // "NONE" when the part has none
    std::string reference;
    std::vector<bomAttr> attributes; // kept attributes only, in netlist order
    bool grouped = false;
};

class bomReport;

// One line of the report: identical parts.
class bomItem : public bomRawItem {
public:
    explicit bomItem(const bomRawItem& first);

    // Whether the record belongs to this line: equal part name, package and kept attributes.
    bool sameGroup(const bomRawItem& record) const;

    const std::string& mfgId() const { return partNumber; }
    size_t count() const { return references.size(); }

    // Builds the output lines of the text forms: count, part number, attributes and references
    // in columns of 8, 16, 32 and 16 characters. With a report each attribute shows its
    // column's header, else its name, in front of the value.
    void formatLines(const bomReport* report);

    bool matched = false;
    std::vector<std::string> references;
    std::string partNumber;
    std::vector<std::string> outputLines;
    std::vector<bomAttr> columns; // (column name, value) for the attributes column
};

// The settings the report reads (section "ZUDUZI" of the program's settings).
struct bomSettings {
    std::string attributes = "@PKGTYPE,@VALUE"; // BOMATTRS
    std::string outputType = "Text";            // BOMOUTPUTTYPE: "DATABASE" or text
    std::string componentFile = "user.cdf";     // COMPDESCFILE
    std::string libraryPath;                    // LIBPATH: where the description file is sought

    // The values of the program's settings.
    static bomSettings fromConfig();
};

class bomReport {
public:
    explicit bomReport(const bomSettings& settings = bomSettings::fromConfig());
    ~bomReport();
    bomReport(const bomReport&) = delete;
    bomReport& operator=(const bomReport&) = delete;

    // Replaces the columns and the component descriptions: 0, or 1 when the column list is
    // empty (the descriptions are then not read), the description file is not found or could
    // not be read.
    int readSettings(const bomSettings& settings);
    // Reads the netlist, groups, matches and sorts the lines: 0, 1 or 50.
    int load(const std::string& netlistPath, const std::string& title);
    // Matches every line against the descriptions again and rebuilds its columns; 0.
    int matchItems();
    // Replaces the descriptions by those of the file: 0, or 1062 (reported) with the entries
    // read before the faulty line kept.
    int loadComponentFile(const std::string& path);

    // The header of a column, or null when no column shows that attribute.
    const std::string* columnHeader(const std::string& name) const;

    // The text report with the given local time in its heading.
    std::string textReport(const std::tm& when);
    // The database file: "part number,reference,column,value;" per reference and column.
    std::string databaseText() const;
    // Write them through the atomic writer: 0, or 1034 (reported) leaving the old file intact.
    int writeText(const std::string& path);
    int writeDatabase(const std::string& path);
    // Writes the form the BOMOUTPUTTYPE setting names.
    int saveAs(const std::string& path);
    // The text saveAs writes, dated now.
    std::string savedText();

    const std::vector<bomItem>& items() const { return items_; }
    const std::vector<bomRawItem>& rawItems() const { return raw_; }
    const std::vector<bomColumn>& columns() const { return columns_; }

    bool netlistRead = false;
    bool descriptionsRead = false;
    bool itemsGrouped = false;
    bool itemsMatched = false;

private:
    struct partNumberEntry {
        std::string partNumber;
        std::vector<bomAttr> attributes;
    };
    // Lower-case component name -> lower-case package name -> entries in file order.
    using packageMap = std::map<std::string, std::vector<partNumberEntry>>;
    using componentMap = std::map<std::string, packageMap>;

    int readNetlist();
    void groupItems();
    void matchItem(bomItem& item);
    void assignColumns(bomItem& item, const partNumberEntry* entry) const;
    int writeReportFile(const std::string& path, const std::string& bytes) const;

    std::string netlistPath_;
    std::string componentPath_;
    std::string title_;
    std::string outputType_;
    std::vector<bomRawItem> raw_;
    std::vector<bomItem> items_;
    componentMap descriptions_;
    std::vector<bomColumn> columns_;
};

} // namespace capture

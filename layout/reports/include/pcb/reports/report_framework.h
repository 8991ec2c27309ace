#pragma once
// The report framework: report definitions read from the program INI file (one section per
// report: KIND, DEFEXT, FIELD and ATTR lines), the shared line builder every writer uses (a
// line and a heading buffer, definition and fixed columns, alignment, cutting and wrapping,
// the star box banner), values in the report units, the index sort, the report switches and
// the Create Reports run. Every report file is written through the platform's atomic writer.

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pcb::reports {

enum class ReportKind : int {
    None = 0,
    PartList = 1,
    CompList = 2,
    InsertList = 3,
    Drill1List = 4,
    TestPointList = 5,
    AllViaList = 6,
    NetList = 7,
    Net2List = 8,
    Net3List = 9,
    ConnList = 10,
    RenameList = 11,
    UnusedPinList = 12,
    Statistics = 13,
    TwyRen = 14,
    TwyNet = 15,
    TwyPart = 16,
    TwyBack = 17,
    CompsTop = 18,
    CompsBot = 19,
    CompTTop = 20,
    CompTBot = 21,
    DrillLayers = 22,
    ThruList = 23,
    UnrouteList = 24,
    Padstack = 25,
    PickAndPlace = 26,
};

// The kind of a KIND value (compared upper-cased); None for an unknown value.
ReportKind reportKindOf(std::string_view value);

// One column of a report definition.
struct ReportColumn {
    int32_t attribute = 0; // 1 for an ATTR line
    int32_t code = 0;      // field code (the fixed column table's row)
    int32_t align = 0;     // 0 L, 1 R, 2 C, 3 LW, 4 RW, 5 CW
    int16_t width = 0;
    char pad = ' ';
    int16_t attrId = 0;
    std::string title;
};

inline constexpr int kMaxColumns = 30;
inline constexpr int kMinColumnWidth = 3;
inline constexpr int kMaxColumnWidth = 255;

// The report switches, kept until the program ends (all off at the start).
struct ReportSettings {
    bool viewReports = false;
    bool append = false;
    bool defaultNames = false;
    bool designFolder = false;
    std::string folder; // the report folder
};
ReportSettings& reportSettings();

// The clock of banners and dated fields; tests set a fixed one (empty: the system clock).
void setReportClock(std::function<std::time_t()> clock);
std::time_t reportNow();

// The design file the reports name in their banners and next to which the swap file goes;
// empty: BoardDb's LoadFilename.
void setReportDesignPath(std::string path);
std::string reportDesignPath();

// What a report run leaves for its caller: the files written and the warnings given.
struct ReportRunLog {
    std::vector<std::string> written;
    std::vector<std::string> failed; // report files that could not be opened or written
    std::vector<std::string> messages;
};
ReportRunLog& reportRunLog();

// The run: the run's state is set up and torn down around doOneReport.
class ReportRun {
public:
    ReportRun();
    ~ReportRun();
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;
};

// Runs one report definition (the INI section `section`, shown as `title`): 1 when its writer
// was called, 0 when the definition was refused or the Save As dialog cancelled.
int doOneReport(const std::string& section, const std::string& title);
// The result of the writer that the last doOneReport called (1 written, 0 not).
int lastReportWritten();

// The Create Reports command without its dialog: runs the chosen REPORTS entries (name, title)
// in order from the design file's folder. The number of reports whose writer ran.
int RptCreateReports(const std::vector<std::pair<std::string, std::string>>& chosen);

// The REPORTS section of the INI file: (name, title) in file order.
std::vector<std::pair<std::string, std::string>> reportsSection();
// Every key=value line of every section of that name in the program INI file, in file order
// (lines whose key starts with ';' skipped, values cut at their first ';'); at most 2001 lines.
std::vector<std::pair<std::string, std::string>> iniSectionLines(std::string_view section);

// ---- definition columns ----
const std::vector<ReportColumn>& reportColumns(); // slot 0 .. count
int reportColumnCount();
const std::string& currentReportTitle();
int RptHasField(int kind);
int16_t RptFieldLookup(const std::string& name, int kind, int32_t& code, int16_t& attrId);
int16_t RptColumnAdd(int32_t code, int16_t attrId);
int RptJustifyCode(std::string_view word);
// A definition's FIELD or ATTR line parsed with bounds: name, width, alignment word, the
// three-character pad group and the title (each at most 255 characters).
struct FieldLine {
    std::string name;
    int width = 0;
    std::string align;
    std::string group;
    std::string title;
};
FieldLine parseFieldLine(std::string_view value);
// Replaces the columns (tests and the writers' own callers).
void setReportColumns(std::vector<ReportColumn> columns);

// ---- line output ----
std::string RptFieldJustify(const ReportColumn& column, std::string text);
int RptHeaderFieldAdd(int column);
int RptLIneFieldAdd(int column, const std::string& text);
int RptFixedHeaderAdd(int row);
int RptFixedFieldAdd(int row, const std::string& text);
// As RptFixedFieldAdd, but a column that does not fit in the line is cut at the line's end
// rather than left out.
int RptFixedFieldAddToLine(int row, const std::string& text);
void RptLineReset();
void RptHeaderWrite();
void RptLineWrite();
void RptBanner(std::string_view title, std::string_view text);
void RptCommentBanner(std::string_view title, std::string_view text);
int reportLineWidth();
// The wrap setting of REPORTEDITOR (read once, then kept; reset for tests).
bool RptWrapDefault();
void resetRptWrapDefault();

// ---- values ----
// The report units (the design's display units, read per definition); tests may set them.
int reportUnits();
void setReportUnits(int units);
std::string RptCoordStr(int32_t value);
std::string RptCoordStrUnits(int32_t value, int units);
std::string RptLengthStr(double value);
std::string RptLengthStrUnits(double value, int units);
float RptMilsToUnits(int32_t mils, int units);
// Sorts entries 1..n of `index` (index[0] unused) with the framework's heap sort.
void RptSortIndex(std::vector<int32_t>& index, int n, const std::function<int(int32_t, int32_t)>& compare);

// ---- report files ----
// Opens the run's output file: the atomic writer's staging file of `path`; with `append` the
// old content is carried over first. 0 (with message `failText` formatted with the name and the
// reason) when the file cannot be written there.
int reportOpen(const std::string& path, bool append, int failMessage);
void reportPuts(std::string_view text);
// Commits the output file; 0 (with a message) when the new content did not replace the file.
int reportClose();

// A message of the reports: shown (outside batch runs) and kept in the run log.
void reportMessage(const std::string& text);
// The catalogue text of a report message: LAYOUT.CTL's, else the reports' own wording.
std::string reportText(int id);

// Text that a report's lines cannot carry: line breaks and other control characters become
// blanks, and so do the characters of `separators`; a warning names the field once per run.
std::string reportClean(std::string_view text, std::string_view separators, std::string_view what);

// Writers of the kinds, as doOneReport calls them: (file name, append switch) -> 1 / 0.
using ReportWriter = std::function<int(const std::string&, bool)>;

} // namespace pcb::reports

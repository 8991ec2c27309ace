/*
 * Keeps the printer choices (paper, orientation, margin, queue), works out how a drawing falls
 * onto sheets, and talks to the print system. The choices are read from and written to one section
 * of the settings file; the Printer Select dialog loads them when it opens and saves them on OK.
 * Page layout starts from forPages, which adds a margin for each side, and the scale and tile
 * functions then share the same printable area. An empty queue name means that no queue is used.
 */
#include "capture/app_options/printer_settings.h"

#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/dialogs/message_boxes.h"
#include "platform/process.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace capture {

namespace {

using K = controlKind;

constexpr const char* kSection = "PRINTER SETUP";
constexpr double kMaxMarginMm = 50.0;
constexpr const char* kBadMargin = "The margins must be between 0 and 50 mm.";

// A key that can't be read and a key with an empty value both come back as an empty string, so
// callers test only for that.
std::string readSetting(const char* key) {
    char value[1024] = "";
    if (!cfgRegistry::global().readKey(kSection, key, value, sizeof value, 1))
        return {};
    return value;
}

// Compares without regard to case. An unknown name gives the first entry, Letter, so the sheet
// size functions have a size to work with whatever the settings hold.
const paperSize& paperOf(const std::string& name) {
    for (const paperSize& p : paperSizes())
        if (strcasecmp(p.name, name.c_str()) == 0)
            return p;
    return paperSizes().front();
}

// One decimal is kept, so 12.34 becomes "12.3". The dialog's field and the saved value both go
// through here.
std::string marginText(double mm) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", mm);
    return buffer;
}

// The two startingGroup calls split the radio buttons into two independent pairs, printer and
// orientation. Labels that the code doesn't address have the id -1.
const dialogTemplate selectTemplate = [] {
    dialogTemplate t;
    t.name = "DLGPRSETUP";
    t.title = "Printer Select";
    t.width = 240;
    t.height = 150;
    using namespace prsel;
    t.controls = {
        templateControl(defaultPrinter, K::radio, "&Default Printer", 7, 7, 120, 10).startingGroup(),
        templateControl(defaultLabel, K::label, "(No Default Printer)", 20, 19, 200, 8),
        templateControl(specificPrinter, K::radio, "Specific &Printer", 7, 33, 120, 10),
        templateControl(queues, K::dropList, "", 20, 45, 200, 13),
        templateControl(-1, K::label, "Paper:", 7, 67, 40, 8),
        templateControl(paper, K::dropList, "", 60, 65, 100, 13),
        templateControl(portrait, K::radio, "P&ortrait", 60, 83, 50, 10).startingGroup(),
        templateControl(landscape, K::radio, "&Landscape", 120, 83, 60, 10),
        templateControl(-1, K::label, "Margins (mm):", 7, 101, 50, 8),
        templateControl(margin, K::edit, "", 60, 99, 40, 12),
        templateControl(dlgid::ok, K::defaultButton, "OK", 66, 128, 50, 14),
        templateControl(dlgid::cancel, K::button, "Cancel", 122, 128, 50, 14),
        templateControl(setup, K::button, "&Setup...", 178, 128, 50, 14),
    };
    return t;
}();

} // namespace

// Sizes are portrait, width before height. The order matters: the first entry is the fallback for
// unknown names, and the dialog uses the index in its list as the index here.
const std::vector<paperSize>& paperSizes() {
    static const std::vector<paperSize> sizes = {
        {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8}, {"A4", 210, 297},
        {"A3", 297, 420},         {"A2", 420, 594},        {"A1", 594, 841},          {"A0", 841, 1189},
    };
    return sizes;
}

double printSettings::sheetWidthMm() const {
    const paperSize& p = paperOf(paper);
    return landscape ? p.heightMm : p.widthMm;
}

double printSettings::sheetHeightMm() const {
    const paperSize& p = paperOf(paper);
    return landscape ? p.widthMm : p.heightMm;
}

// Each setting is checked by itself, so one bad value leaves the others in force.
printSettings printSettings::load() {
    printSettings s;
    // Takes the table's spelling, so a stored "a4" becomes "A4"; the dialog later looks for an
    // exact match to select the paper.
    if (const std::string p = readSetting("PAPER"); !p.empty())
        s.paper = paperOf(p).name;
    // Any other text, or none, means portrait.
    s.landscape = strcasecmp(readSetting("ORIENTATION").c_str(), "LANDSCAPE") == 0;
    if (const std::string m = readSetting("MARGIN"); !m.empty()) {
        char* end = nullptr;
        const double v = std::strtod(m.c_str(), &end);
        // A damaged value keeps the default margin.
        if (end != m.c_str() && std::isfinite(v) && v >= 0 && v <= kMaxMarginMm)
            s.marginMm = v;
    }
    s.queue = readSetting("QUEUE");
    return s;
}

// side is 0 left, 1 top, 2 right, 3 bottom and isn't checked. A negative entry stands for "not
// set" and falls back to the common margin; 0 is a real margin.
double printSettings::pageMarginMm(int side) const {
    const double m = pageMarginsMm[static_cast<size_t>(side)];
    return m >= 0 ? m : marginMm;
}

// Gives the margin in the page's own unit, not in mm. The whole text has to be a finite number of
// 0 or more: "0.75" is taken, while "0.75in" or an empty text gives the default of 0.5 for 'i' and
// 15 otherwise.
double pageSetupMargin(int side, char unit) {
    // The order has to match the side numbers used by pageMarginMm.
    const cfgstr* items[] = {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom};
    const char* text = items[side]->c_str();
    const char* end = text + std::strlen(text);
    double read = 0;
    if (const auto [ptr, ec] = std::from_chars(text, end, read);
        ec == std::errc() && ptr == end && read >= 0 && std::isfinite(read))
        return read;
    return unit == 'i' ? 0.5 : 15;
}

// Starts from the saved printer choices and fills in all four side margins in mm, so the common
// margin no longer counts for pages: 0.5 inch becomes 12.7 mm.
printSettings printSettings::forPages(char unit) {
    printSettings s = load();
    for (int side = 0; side < 4; ++side) {
        const double m = pageSetupMargin(side, unit);
        s.pageMarginsMm[static_cast<size_t>(side)] = unit == 'i' ? m * 25.4 : m;
    }
    return s;
}

bool printSettings::save() const {
    cfgRegistry& r = cfgRegistry::global();
    const std::string m = marginText(marginMm);
    const char* orientation = landscape ? "LANDSCAPE" : "PORTRAIT";
    // The sizes include the closing zero. In the lines below "&& ok" comes last, so each key is
    // still written after an earlier one failed, and the result is true only if all four were.
    bool ok = r.writeKey(kSection, "PAPER", paper.c_str(), paper.size() + 1, 1) != 0;
    ok = r.writeKey(kSection, "ORIENTATION", orientation, std::strlen(orientation) + 1, 1) != 0 && ok;
    ok = r.writeKey(kSection, "MARGIN", m.c_str(), m.size() + 1, 1) != 0 && ok;
    ok = r.writeKey(kSection, "QUEUE", queue.c_str(), queue.size() + 1, 1) != 0 && ok;
    return ok;
}

namespace {

// The printable part of the sheet in hundredths of an inch on paper.
std::pair<double, double> printable(const printSettings& s) {
    // At least 1 mm is left when the margins eat up the sheet, so the scale and tile sums stay
    // positive. Portrait Letter with 12.7 mm margins leaves 190.5 by 254 mm, or about 750 by 1000
    // hundredths of an inch.
    const double w = std::max(s.sheetWidthMm() - s.pageMarginMm(0) - s.pageMarginMm(2), 1.0);
    const double h = std::max(s.sheetHeightMm() - s.pageMarginMm(1) - s.pageMarginMm(3), 1.0);
    return {w / 0.254, h / 0.254};
}

} // namespace

// Gives the largest whole percentage at which the area fits one sheet. On 750 by 1000, an area of
// 1100 by 1000 gives min(0.68, 1), so 68. It rounds down because rounding up could spill onto a
// second sheet. An area without width or height counts as 1 unit; at the lower limit of 10 a huge
// drawing may still need several sheets.
int fitPercent(const zbox& area, const printSettings& settings) {
    const auto [pw, ph] = printable(settings);
    const double w = std::max<double>(std::abs(area.x2 - area.x1), 1);
    const double h = std::max<double>(std::abs(area.y2 - area.y1), 1);
    const int percent = static_cast<int>(std::floor(std::min(pw / w, ph / h) * 100.0));
    return std::clamp(percent, 10, 400);
}

// Cuts the area into sheets, row by row from y1 and from x1 within a row. At 68 % a 750 by 1000
// sheet holds 1102 by 1470 units, so an area 2000 wide and 1000 high gives two tiles, the second
// cut off at the area's edge. An area without width or height still gives a tile.
std::vector<zbox> printTiles(const zbox& given, const printSettings& settings, int percent) {
    zbox area = given;
    area.normalize();
    percent = std::clamp(percent, 10, 400);
    const auto [pw, ph] = printable(settings);
    // What one sheet holds, in drawing units (1/100 inch at 100 %).
    const int32_t tileW = std::max<int32_t>(static_cast<int32_t>(std::floor(pw * 100.0 / percent)), 1);
    // A tile of at least 1 unit keeps the loops below moving forward.
    const int32_t tileH = std::max<int32_t>(static_cast<int32_t>(std::floor(ph * 100.0 / percent)), 1);
    std::vector<zbox> tiles;
    // The positions are 64-bit so that adding a tile size near the end of the 32-bit range can't
    // overflow.
    for (int64_t y = area.y1; y < area.y2 || (tiles.empty() && y == area.y1); y += tileH) {
        for (int64_t x = area.x1; x < area.x2 || x == area.x1; x += tileW) {
            zbox t;
            t.x1 = static_cast<int32_t>(x);
            t.y1 = static_cast<int32_t>(y);
            t.x2 = static_cast<int32_t>(std::min<int64_t>(x + tileW, area.x2));
            t.y2 = static_cast<int32_t>(std::min<int64_t>(y + tileH, area.y2));
            tiles.push_back(t);
            if (area.x2 <= area.x1)
                break;
        }
        if (area.y2 <= area.y1)
            break;
    }
    return tiles;
}

std::vector<std::string> printQueues() {
    // The queue names are read from a private file the listing wrote; the fixed script gets the
    // file's name as an argument. A machine without a print system lists none.
    std::vector<std::string> out;
    // mkstemp replaces the X's in place, so this has to be a writable array.
    char path[] = "/tmp/tsn-queuesXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return out;
    close(fd);
    // After the script, "lpstat" fills $0 and the path becomes $1. Exit code 3 marks a machine
    // without lpstat.
    const platform::ProcessResult listed =
        platform::runProcess({"sh", "-c", "command -v lpstat >/dev/null || exit 3; lpstat -e > \"$1\" 2>/dev/null",
                              "lpstat", path});
    if (listed.started && listed.exitCode == 0)
        if (FILE* f = std::fopen(path, "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f)) {
                std::string name = line;
                while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' '))
                    name.pop_back();
                if (!name.empty())
                    out.push_back(name);
            }
            std::fclose(f);
        }
    std::remove(path);
    return out;
}

// Returns an empty string on success, otherwise the message to show. The "--" ends the options, so
// a file name that starts with a dash is still taken as a file.
std::string sendToPrintQueue(const std::string& queue, const std::string& file) {
    const platform::ProcessResult r = platform::runProcess({"lp", "-d", queue, "--", file});
    if (!r.started)
        return "The print system could not be started: " + r.error;
    if (r.exitCode != 0)
        return "The print queue \"" + queue + "\" did not take the print.";
    return {};
}

// ---- Printer Select ----

mgrPrinterSelect::mgrPrinterSelect(std::vector<std::string> queues) : queues_(std::move(queues)) {}

const dialogTemplate& mgrPrinterSelect::getTemplate() const {
    return selectTemplate;
}

int mgrPrinterSelect::onInitDialog() {
    using namespace prsel;
    settings = printSettings::load();
    setItemText(defaultLabel, "PDF file");
    for (const std::string& q : queues_)
        listAdd(queues, q);
    // A saved queue that is no longer listed, or none, leaves the default printer checked. The
    // first queue is still selected in the list then, which is why OK looks at the radio button as
    // well as the list.
    const auto chosen = std::find(queues_.begin(), queues_.end(), settings.queue);
    const bool specific = chosen != queues_.end();
    listSelect(queues, specific ? static_cast<int>(chosen - queues_.begin()) : (queues_.empty() ? -1 : 0));
    checkButton(specific ? specificPrinter : defaultPrinter, 1);
    enableItem(specificPrinter, !queues_.empty());
    enableItem(queues, !queues_.empty());
    for (const paperSize& p : paperSizes())
        listAdd(paper, p.name);
    for (size_t i = 0; i < paperSizes().size(); ++i)
        if (settings.paper == paperSizes()[i].name)
            listSelect(paper, static_cast<int>(i));
    checkButton(settings.landscape ? landscape : portrait, 1);
    setItemText(margin, marginText(settings.marginMm));
    enableItem(setup, false);
    return 0;
}

// Touching the queue list implies the specific printer, so the radio buttons are moved to match.
int mgrPrinterSelect::onCommand(int id, int code) {
    using namespace prsel;
    if (id == queues) {
        untouched_ = false;
        checkButton(defaultPrinter, 0);
        checkButton(specificPrinter, 1);
        return 1;
    }
    if (id == defaultPrinter || id == specificPrinter) {
        untouched_ = false;
        return 1;
    }
    return dialog::onCommand(id, code);
}

// Checks the margin first and returns 0 after the warning, with neither the settings nor the file
// changed. 0 and 50 are both allowed.
int mgrPrinterSelect::onButton(int id) {
    using namespace prsel;
    if (id != dlgid::ok)
        return 1;
    const std::string m = getItemText(margin);
    char* end = nullptr;
    const double v = std::strtod(m.c_str(), &end);
    if (end == m.c_str() || !std::isfinite(v) || v < 0 || v > kMaxMarginMm) {
        showWarning(kBadMargin);
        return 0;
    }
    // Starting from a copy keeps the fields this dialog doesn't show, such as the side margins.
    printSettings chosen = settings;
    chosen.marginMm = v;
    const int p = listSelection(paper);
    if (p >= 0 && p < static_cast<int>(paperSizes().size()))
        chosen.paper = paperSizes()[static_cast<size_t>(p)].name;
    chosen.landscape = isButtonChecked(landscape) != 0;
    const int q = listSelection(queues);
    const bool specific = isButtonChecked(specificPrinter) && q >= 0 && q < static_cast<int>(queues_.size());
    chosen.queue = specific ? queues_[static_cast<size_t>(q)] : std::string();
    // A failed save only warns: the choice still goes into settings and holds for this run.
    if (!chosen.save())
        showWarning("The printer set-up could not be written to the settings file.");
    settings = chosen;
    return 1;
}

} // namespace capture

#pragma once
// Printer set-up and printer selection. The printer of this system is the PDF printer: a print
// is written as a PDF file and, when the user chose one of the system's print queues, handed to
// that queue (`lp`, started with an argument vector). The set-up chosen here (paper, orientation,
// margins, queue) is kept in the settings ("PRINTER SETUP") and reaches every print; a print at a
// percentage larger than one sheet holds is spread across several sheets.
//
// "Printer Select" (`mgrPrinterSelect`): the default printer (PDF) or a specific print queue,
// with the paper, orientation and margins.

#include "capture/dialogs/dialog.h"
#include "graphics/geometry.h"

#include <array>
#include <iosfwd>
#include <functional>
#include <string>
#include <vector>

namespace capture {

struct paperSize {
    const char* name;
    double widthMm, heightMm; // portrait
};
const std::vector<paperSize>& paperSizes();

struct printSettings {
    std::string paper = "Letter";
    bool landscape = false;
    double marginMm = 10.0;
    // The margins of a print of schematic pages, left, top, right and bottom: Page Setup's
    // (`forPages`); a negative one is marginMm.
    std::array<double, 4> pageMarginsMm{-1, -1, -1, -1};
    // The print queue; empty: the PDF file alone.
    std::string queue;

    double pageMarginMm(int side) const;

    // The sheet as it lies in the printer (orientation applied), in millimetres.
    double sheetWidthMm() const;
    double sheetHeightMm() const;

    static printSettings load();
    // The set-up a print of schematic pages takes: the saved one (paper, orientation, queue)
    // with Page Setup's four margins for a page of the unit ('i' inches, else millimetres).
    static printSettings forPages(char unit);
    // False when a key could not be written.
    bool save() const;
};

// Page Setup's margin of a side (0 left, 1 top, 2 right, 3 bottom) in the page's unit (inches
// for 'i', else millimetres): the item "prtmargleft", "prtmargtop", "prtmargright" or
// "prtmargbottom"; an empty, unreadable or negative one is 0.5 inch or 15 mm.
double pageSetupMargin(int side, char unit);

// The sheets that print a drawing area (hundredths of an inch) at `percent` of its size: each
// a part of the area no larger than the sheet's printable part holds, row by row from the top
// left; together they cover the area once. At least one sheet.
std::vector<zbox> printTiles(const zbox& area, const printSettings& settings, int percent);
// The percentage at which the area just fits one sheet (10 to 400).
int fitPercent(const zbox& area, const printSettings& settings);

// The system's print queues ("lpstat -e"); none when the machine has no print system.
std::vector<std::string> printQueues();
// Hands a written file to a queue; the message of a failure, empty on success.
std::string sendToPrintQueue(const std::string& queue, const std::string& file);

// Prints a text (a report, a log) on the chosen set-up: "documentName" titles the PDF written to
// `pdf`, which then goes to the chosen queue. Each page starts two lines down with the header
// (when given), the text `left` characters in; a line longer than a printed line continues on
// the next, four characters further in; `right` characters stay free at the right. 1 when
// printed, 0 when the print failed (`error` says why). Nothing goes through a file but the PDF.
int printText(const std::string& text, const char* header, const std::string& documentName, int left, int right,
              const printSettings& settings, const std::string& pdf, std::string* error = nullptr);
int printText(std::istream& in, const char* header, const std::string& documentName, int left, int right,
              const printSettings& settings, const std::string& pdf, std::string* error = nullptr);

namespace prsel {
inline constexpr int setup = 501, defaultLabel = 601, defaultPrinter = 101, specificPrinter = 102, queues = 801,
                     paper = 901, portrait = 902, landscape = 903, margin = 904;
} // namespace prsel

class mgrPrinterSelect : public dlgMgr {
public:
    // `queues`: the print queues offered (the machine's, or a test's).
    explicit mgrPrinterSelect(std::vector<std::string> queues);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // After OK: the chosen set-up (a queue named when a specific printer was chosen), saved.
    printSettings settings;

private:
    std::vector<std::string> queues_;
    bool untouched_ = true;
};

} // namespace capture

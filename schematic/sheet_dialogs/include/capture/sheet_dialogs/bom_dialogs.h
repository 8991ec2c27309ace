#pragma once
// The Bill of Materials Report dialog (the lines of identical parts of the design, from a
// bill-of-materials netlist written for the report) and its set-up dialog (the columns, the
// component description file and the output form, kept in the configuration).

#include "capture/dialogs/dialog.h"

#include <functional>
#include <memory>
#include <string>

namespace capture {

class bomReport;
class schematic;

namespace bomid {
inline constexpr int print = 1343, saveAs = 1344, setup = 1345, grid = 1350;
inline constexpr int format = 1356, descriptionFile = 1357, text = 1358, database = 1359;
} // namespace bomid

// "Warning:  the schematic has not been packaged.  Continue?"
inline constexpr int kNotPackagedQuestion = 23945;
// "The bill of materials could not be printed: " and why.
inline constexpr int kBomPrintFailed = 23946;
// The title of the Save As chooser of the report.
inline constexpr const char* kBomSaveAsTitle = "Bill Of Materials:  Save As";

// Setup Bill of Materials Report: stores BOMATTRS, COMPDESCFILE and BOMOUTPUTTYPE at OK and
// has the report (when one is given) take them up at once.
class CSetupBOMReportDlg : public dialog {
public:
    explicit CSetupBOMReportDlg(bomReport* report = nullptr) : report_(report) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    bomReport* report_;
};

class CBOMReportDlg : public dialog {
public:
    explicit CBOMReportDlg(schematic* design);
    ~CBOMReportDlg() override;
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    // Writes the bill-of-materials netlist and fills the rows from it.
    void fillGrid();
    // One row per line: item number, count, part number, properties, designators (tab-separated).
    static std::string rowText(int item, size_t count, const std::string& partNumber,
                               const std::string& properties, const std::string& references);
    // Save As: the file chosen (empty: cancelled).
    std::function<std::string()> chooseFile;
    // Print: the PDF file the print is written to (empty: cancelled). Without it Print is off.
    std::function<std::string()> choosePrintFile;
    // Told after each netlist run, whatever it answered, so that what it found (ERC findings,
    // parts without a footprint) is shown where the designer reads the design's messages.
    std::function<void()> netlistWritten;
    // Prints the report in the form the set-up names (text or database lines) on the printer
    // set-up to the PDF file, then hands it to the chosen print queue: 0, or 1 after a message.
    int print(const std::string& pdf);
    bomReport* report() const { return report_.get(); }
    // The bill-of-materials netlist written for the report.
    std::string netlistPath() const;

private:
    schematic* design_;
    std::unique_ptr<bomReport> report_;
};

} // namespace capture

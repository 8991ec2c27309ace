/*
 * Builds a bill of materials from a netlist and shows it as a list that can be set up, printed or
 * saved. fillGrid has the design write a temporary netlist, loads that file into report_ and turns
 * each report item into one tab-separated row. The set-up dialog stores its fields in the
 * configuration and updates the report it was given, after which fillGrid runs again. Print and
 * Save As work from report_, not from the rows, so they do nothing until a report exists.
 */
#include "capture/sheet_dialogs/bom_dialogs.h"

#include "capture/app_options/printer_settings.h"
#include "capture/bom/bom_report.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/schematic.h"
#include "capture/shell/tool_table.h"
#include "capture/string_table.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <strings.h>

namespace capture {

namespace {

const resString bomStrings[] = {
    {kNotPackagedQuestion, "Warning:  the schematic has not been packaged.  Continue?"},
    {kBomPrintFailed, "The bill of materials could not be printed: "},
};

// The static makes the registration happen once, however often a report dialog is constructed.
void registerBomStrings() {
    static const bool done = (addResStrings(bomStrings), true);
    (void)done;
}

const dialogTemplate setupTemplate{
    "515",
    "Setup Bill of Materials Report",
    337,
    114,
    {{1352, controlKind::groupLabel, "Bill of Materials", 7, 4, 150, 10},
     {1353, controlKind::separator, "", 7, 15, 323, 1},
     {0, controlKind::label, "Format:", 14, 24, 100, 10},
     {bomid::format, controlKind::edit, "", 120, 22, 210, 12},
     {0, controlKind::label, "Component Description File:", 14, 40, 100, 10},
     {bomid::descriptionFile, controlKind::edit, "", 120, 38, 210, 12},
     {1354, controlKind::groupLabel, "Print Output Format", 7, 58, 150, 10},
     {1355, controlKind::separator, "", 7, 69, 323, 1},
     templateControl(bomid::text, controlKind::radio, "Text", 14, 76, 60, 10).startingGroup(),
     {bomid::database, controlKind::radio, "Database", 80, 76, 60, 10},
     {dlgid::ok, controlKind::defaultButton, "OK", 224, 94, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 280, 94, 50, 14}}};

const dialogTemplate reportTemplate{
    "514",
    "Bill of Materials Report",
    400,
    220,
    // The headings stand over the list's tab stops (7 + 0, 30, 60, 130, 290).
    {{0, controlKind::label, "Item", 7, 5, 28, 10},
     {0, controlKind::label, "Count", 37, 5, 28, 10},
     {0, controlKind::label, "Mfa ID", 67, 5, 68, 10},
     {0, controlKind::label, "Properties", 137, 5, 158, 10},
     {0, controlKind::label, "RefDes", 297, 5, 96, 10},
     templateControl(bomid::grid, controlKind::listBox, "", 7, 16, 386, 176).withTabStops({30, 60, 130, 290}),
     {bomid::print, controlKind::button, "Print", 7, 199, 50, 14},
     {bomid::setup, controlKind::button, "Setup...", 63, 199, 50, 14},
     {bomid::saveAs, controlKind::button, "Save As...", 119, 199, 50, 14},
     {dlgid::cancel, controlKind::button, "Close", 343, 199, 50, 14}}};

// Joins the parts with a comma and a blank and skips empty ones, so "R1", "" and "R2" give "R1,
// R2" without a doubled comma.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += ", ";
        out += p;
    }
    return out;
}

} // namespace

// ---- set-up ----------------------------------------------------------------------------------

const dialogTemplate& CSetupBOMReportDlg::getTemplate() const { return setupTemplate; }

int CSetupBOMReportDlg::onInitDialog() {
    setItemText(bomid::format, cfg::BOMATTRS.c_str());
    setItemText(bomid::descriptionFile, cfg::COMPDESCFILE.c_str());
    // The comparison ignores case, and a stored value other than DATABASE checks Text, so one of
    // the two buttons is checked in either case.
    const bool database = strcasecmp(cfg::BOMOUTPUTTYPE.c_str(), "DATABASE") == 0;
    checkButton(bomid::database, database);
    checkButton(bomid::text, !database);
    return 0;
}

// Stores the fields on OK alone; other buttons leave the configuration as it was.
int CSetupBOMReportDlg::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    cfg::BOMATTRS.set(getItemText(bomid::format).c_str());
    cfg::COMPDESCFILE.set(getItemText(bomid::descriptionFile).c_str());
    cfg::BOMOUTPUTTYPE.set(isButtonChecked(bomid::database) ? "DATABASE" : "TEXT");
    // The configuration is written first because the report takes its settings from there. The
    // pointer is null when the report dialog has not built a report yet, and matching is repeated
    // just when items are loaded.
    if (report_) {
        (void)report_->readSettings(bomSettings::fromConfig());
        if (!report_->items().empty())
            (void)report_->matchItems();
    }
    return 1;
}

// ---- the report ------------------------------------------------------------------------------

CBOMReportDlg::CBOMReportDlg(schematic* design) : design_(design) { registerBomStrings(); }

CBOMReportDlg::~CBOMReportDlg() = default;

const dialogTemplate& CBOMReportDlg::getTemplate() const { return reportTemplate; }

// Four tabs separate the five columns and correspond to the list's four tab stops. An empty part
// number still keeps its tab: item 1 with count 2 gives "1", "2", an empty field, then the
// properties and references.
std::string CBOMReportDlg::rowText(int item, size_t count, const std::string& partNumber,
                                   const std::string& properties, const std::string& references) {
    return std::to_string(item) + "\t" + std::to_string(count) + "\t" + partNumber + "\t" + properties + "\t" +
           references;
}

// The path of the design's .tmp companion file in native form. It is empty without a design or a
// companion name, which fillGrid takes as nothing to list.
std::string CBOMReportDlg::netlistPath() const {
    if (!design_)
        return {};
    const std::string stored = design_->companionFileName(".tmp");
    return stored.empty() ? stored : platform::toNativePath(stored).string();
}

int CBOMReportDlg::onInitDialog() {
    if (design_ && !design_->isPackaged()) {
        platform::MessageBoxRequest box;
        box.text = resText(kNotPackagedQuestion);
        box.caption = "Brevane";
        box.buttons = platform::MbButtons::YesNo;
        box.icon = platform::MbIcon::Warning;
        box.batchAnswer = platform::MbResult::Yes;
        // An answer other than Yes ends the dialog as cancelled before fillGrid runs, so no
        // netlist is written.
        if (platform::messageBox(box) != platform::MbResult::Yes) {
            result = dlgid::cancel;
            endDialog();
            return 0;
        }
    }
    // Print needs the callback that supplies the output file; without one the button is disabled.
    enableItem(bomid::print, static_cast<bool>(choosePrintFile));
    fillGrid();
    return 0;
}

// Rewrites the netlist, reloads the report and refills the list. The list is cleared first, so
// each early return leaves it empty and not showing old rows.
void CBOMReportDlg::fillGrid() {
    listReset(bomid::grid);
    if (!design_ || netlistPath().empty())
        return;
    toolDescArray* table = toolTable();
    const translatorDef* known = table ? table->find("WENDARO") : nullptr;
    // Works on a copy of the table's entry, so that setting kind and ext below does not alter the
    // shared tool table. Without a table or an entry, a definition is made from the name alone.
    translatorDef def = known ? translatorDef(*known) : translatorDef("WENDARO");
    def.kind = 4;
    // Must agree with the suffix in netlistPath, as that is the file loaded below.
    def.ext = ".tmp";
    const int written = design_->writeNetlistUnrecorded(def);
    // The callback runs whatever the write returned, because the result is tested after it.
    if (netlistWritten)
        netlistWritten();
    // Results 0 and 2453 both go on to load the file; other results end here with an empty list.
    if (written != 0 && written != 2453)
        return;
    // The report is made once and kept for later refills. Changed settings reach it through the
    // set-up dialog, or through fromConfig here if it did not exist then.
    if (!report_)
        report_ = std::make_unique<bomReport>(bomSettings::fromConfig());
    // The report's title is the schematic's path as this system writes paths.
    const std::string stored = design_->companionFileName(".sch");
    const std::string title = stored.empty() ? stored : platform::toNativePath(stored).string();
    // A load error is shown but does not stop the method; whatever items the report holds are
    // still listed.
    if (const int loaded = report_->load(netlistPath(), title))
        errorReporter::showError(loaded);
    int number = 0;
    for (const bomItem& line : report_->items()) {
        std::vector<std::string> properties;
        for (const bomAttr& a : line.columns) {
            const std::string* header = report_->columnHeader(a.name);
            // Header and value are joined with nothing between them, so a header must bring its
            // own separator: "Value: " and "10k" give "Value: 10k". Without a header the
            // property's name stands in.
            properties.push_back((header ? *header : a.name) + a.value);
        }
        listAdd(bomid::grid, rowText(++number, line.count(), line.mfgId(), joined(properties),
                                     joined(line.references)));
    }
}

int CBOMReportDlg::onCommand(int id, int code) {
    switch (id) {
    case bomid::setup: {
        CSetupBOMReportDlg setup(report_.get());
        // After OK the netlist is written and loaded again, so the rows reflect the design as well
        // as the new settings.
        if (setup.run() == dlgid::ok)
            fillGrid();
        return 1;
    }
    case bomid::print:
        if (report_ && choosePrintFile) {
            const std::string pdf = choosePrintFile();
            // An empty path means that no file was chosen, and nothing is printed.
            if (!pdf.empty())
                (void)print(pdf);
        }
        return 1;
    case bomid::saveAs:
        if (report_ && chooseFile) {
            const std::string path = chooseFile();
            if (!path.empty())
                (void)report_->saveAs(path);
        }
        return 1;
    default:
        return dialog::onCommand(id, code);
    }
}

// Returns 0 when printed and 1 without a report or on failure.
int CBOMReportDlg::print(const std::string& pdf) {
    if (!report_)
        return 1;
    std::string why;
    // "Bill of Materials Report" heads every printed page and names the document.
    const std::string heading = resText(bomcode::printTitle);
    const int printed =
        printText(report_->savedText(), heading.c_str(), heading, 4, 4, printSettings::load(), pdf, &why);
    // printText signals success with 1, the opposite of this method's own result. On failure the
    // text it left in why completes the message.
    if (printed == 1)
        return 0;
    platform::MessageBoxRequest box;
    box.text = resText(kBomPrintFailed) + why;
    box.caption = "Bill of Materials Report";
    box.icon = platform::MbIcon::Error;
    platform::messageBox(box);
    return 1;
}

} // namespace capture

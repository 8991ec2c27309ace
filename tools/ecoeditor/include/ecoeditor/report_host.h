#pragma once
// The accept/discard report dialog, behind an interface the job calls: without a user (batch
// runs, no display, tests) the headless host answers as a batch run would; a window host
// (tools/ecoeditor/wx) shows the report and lets the user accept or discard the ECO.

#include <cstdint>
#include <string>
#include <vector>

namespace ecoeditor {

// The texts of the report dialog and of its About box.
inline constexpr const char* ReportDialogCaption = "EcoEditor";
inline constexpr const char* ReportAcceptText = "Accept this ECO";
inline constexpr const char* ReportDiscardText = "Discard this ECO";
inline constexpr const char* ReportAboutCommandText = "&About EcoEditor...";
inline constexpr const char* AboutCaption = "About EcoEditor";
inline constexpr const char* AboutText = "EcoEditor Version 1.0";
// A report line longer than this is cut (the rest of the line is dropped).
inline constexpr size_t ReportDialogLineMax = 1023;

// The lines the dialog lists: "This report was written to file '<path>'", then each line of the
// report without its line end. A report that cannot be read lists only the first line.
std::vector<std::string> reportDialogLines(const std::string& reportPath);

class EcoReportHost {
public:
    virtual ~EcoReportHost() = default;
    // Shows the report modally; true when the user accepted the ECO. With `errors` only
    // discarding is offered (the answer is then false).
    virtual bool showReport(const std::string& reportPath, bool errors) = 0;
};

// No user to ask: an ECO without errors is accepted, as in a batch run.
class HeadlessReportHost final : public EcoReportHost {
public:
    bool showReport(const std::string&, bool errors) override { return !errors; }
};

// The host the job asks (not owned; null restores the headless host).
void setEcoReportHost(EcoReportHost* host);
EcoReportHost& ecoReportHost();

// Runs the report dialog through the current host; 1 when the user accepted.
int32_t EcoShowReport(const std::string& reportPath, bool errors);

} // namespace ecoeditor

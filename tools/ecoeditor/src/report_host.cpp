// The report dialog's host and the lines it lists.
#include "ecoeditor/report_host.h"

#include <fstream>

namespace ecoeditor {
namespace {

// Not owned: the host must outlive its installation, and null brings back the headless one.
EcoReportHost* installedReportHost = nullptr;

} // namespace

std::vector<std::string> reportDialogLines(const std::string& reportPath) {
    // This line comes first even when the report cannot be opened, so the list is never empty.
    std::vector<std::string> lines{"This report was written to file '" + reportPath + "'"};
    std::ifstream in(reportPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > ReportDialogLineMax)
            line.resize(ReportDialogLineMax);
        lines.push_back(std::move(line));
    }
    return lines;
}

void setEcoReportHost(EcoReportHost* host) {
    installedReportHost = host;
}

EcoReportHost& ecoReportHost() {
    static HeadlessReportHost headless;
    return installedReportHost ? *installedReportHost : headless;
}

int32_t EcoShowReport(const std::string& reportPath, bool errors) {
    // The host is asked first, so the report is shown with errors too, but then the result is 0
    // whatever it answers.
    return ecoReportHost().showReport(reportPath, errors) && !errors ? 1 : 0;
}

} // namespace ecoeditor

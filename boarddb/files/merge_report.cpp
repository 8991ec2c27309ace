#include "files/merge_report.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"
#include "platform/atomic_file.h"
#include "platform/process.h"

#include <cstdlib>
#include <optional>

namespace boarddb::files {
namespace {

constexpr char kMergeReportFile[] = "merge.txt";

std::optional<std::string>& reportText() {
    static std::optional<std::string> text;
    return text;
}

// A run with the batch switch, or without a display, shows no editor.
bool mayShowReport() {
    const bool batch = Flags && Flags['b' - 'a'] != 0;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return !batch && display;
}

} // namespace

void MergeReport::open(const std::string& firstLine) {
    reportText() = std::string();
    line(firstLine);
}

void MergeReport::line(const std::string& text) {
    if (reportText())
        *reportText() += text + "\n";
    LogStrStr("Merge file: ", text.c_str());
}

bool MergeReport::close(const std::string& lastLine) {
    line(lastLine);
    const std::string text = reportText().value_or(std::string());
    reportText().reset();
    if (!platform::writeFileAtomically(kMergeReportFile, text)) {
        LogStrStr("Error writing to file:", kMergeReportFile);
        return false;
    }
    if (mayShowReport())
        platform::openWithDefaultProgram(kMergeReportFile);
    return true;
}

} // namespace boarddb::files

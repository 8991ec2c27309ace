#include "files/merge_report.h"

#include "boarddb/args.h"
#include "boarddb/errors.h"
#include "frame/work_folder.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/process.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace boarddb::files {
namespace {

constexpr char kMergeReportFile[] = "merge.txt";

std::optional<std::string>& reportText() {
    static std::optional<std::string> text;
    return text;
}

std::filesystem::path& reportFile() {
    static std::filesystem::path file;
    return file;
}

// A run with the batch switch, or without a display, shows no editor.
bool mayShowReport() {
    const bool batch = Flags && Flags['b' - 'a'] != 0;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    return !batch && display;
}

} // namespace

void MergeReport::open(const std::string& firstLine, const std::string& board) {
    reportText() = std::string();
    reportFile() = platform::toNativePath(board).parent_path() / kMergeReportFile;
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
    std::string file = reportFile().string();
    if (!platform::writeFileAtomically(file, text)) {
        // A board merged in from a folder the user may not write (a shipped template or
        // technology file): the report goes to the work folder, beside layout.log.
        LogStrStr("Error writing to file:", file.c_str());
        file = workFile(kMergeReportFile).string();
        if (!platform::writeFileAtomically(file, text)) {
            LogStrStr("Error writing to file:", file.c_str());
            return false;
        }
    }
    if (mayShowReport())
        platform::openWithDefaultProgram(file);
    return true;
}

} // namespace boarddb::files

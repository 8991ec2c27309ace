// pcb_reports [--out FOLDER] [--time SECONDS] [--swap] BOARD.qel [REPORT ...]: loads a board and
// writes its reports with their default file names into FOLDER (default: the board's folder):
// the REPORTS of the program INI file, or the ones named. With --swap the back-annotation swap
// file is written beside the board too, which clears the board's swap records and saves it.
// The rename list keeps the rename records (its question is answered No), so that the swap
// file written after it still carries them. Prints each file written; the messages of the run
// go to standard error. Exits 1 when a report file (or the swap file) could not be written or the
// folder could not be made, 2 on a wrong command line.
#include "pcb/host.h"
#include "pcb/reports/report_framework.h"
#include "pcb/reports/report_writers.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/lang.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string out, board;
    bool swap = false;
    std::vector<std::string> names;
    long long time = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--time" && i + 1 < argc)
            time = std::atoll(argv[++i]);
        else if (a == "--swap")
            swap = true;
        else if (board.empty())
            board = a;
        else
            names.push_back(a);
    }
    if (board.empty()) {
        std::fprintf(stderr, "usage: pcb_reports [--out FOLDER] [--time SECONDS] [--swap] BOARD.qel [REPORT ...]\n");
        return 2;
    }
    const fs::path path = fs::absolute(board);
    SetWorkFolder(path.parent_path().c_str());
    ParseArgs("");
    pcb::headlessHost().answer = 0;
    LangInit("LAYOUT.CTL");
    if (DllInit(DbInterfaceVersion, nullptr, nullptr, nullptr, "pcb_reports") != 1 ||
        DbLoad(path.c_str(), DbLoadDesign) != 1) {
        std::fprintf(stderr, "pcb_reports: cannot load %s\n", board.c_str());
        return 1;
    }
    using namespace pcb::reports;
    setReportDesignPath(path.string());
    if (time >= 0)
        setReportClock([time] { return std::time_t(time); });
    ReportSettings& settings = reportSettings();
    settings.defaultNames = true;
    if (!out.empty()) {
        std::error_code error;
        fs::create_directories(out, error);
        if (error || !fs::is_directory(out)) {
            std::fprintf(stderr, "pcb_reports: cannot make the folder %s: %s\n", out.c_str(),
                         error ? error.message().c_str() : "a file of that name is in the way");
            return 1;
        }
    }
    settings.folder = out.empty() ? path.parent_path().string() : fs::absolute(out).string();
    std::vector<std::pair<std::string, std::string>> chosen;
    for (const auto& entry : reportsSection())
        if (names.empty() || std::find(names.begin(), names.end(), entry.first) != names.end())
            chosen.push_back(entry);
    RptCreateReports(chosen);
    const bool swapped = !swap || RptBackAnnotate();
    for (const std::string& f : reportRunLog().written)
        std::printf("written: %s\n", f.c_str());
    for (const std::string& f : reportRunLog().failed)
        std::fprintf(stderr, "pcb_reports: not written: %s\n", f.c_str());
    return reportRunLog().failed.empty() && swapped ? 0 : 1;
}

// Generates boards of 1 000 to 8 000 components (the generator of the engine's tests) and times,
// per size, writing each report of the shipped definitions (REPORTS of NimbPCB.ini) with its
// default file name into a scratch folder, and all of them together. Each report's growth from
// the smallest size to four times it is printed last (a report that passes over every
// component once per net shows it here).
#include "board_generator.h"

#include "pcb/program_ini.h"
#include "pcb/reports/report_framework.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / "reports_bench";
    if (!pcbgen::startBoardDb(work, "reports bench"))
        return 1;
    using namespace pcb::reports;
    reportSettings().defaultNames = true;
    reportSettings().folder = (work / "out").string();
    fs::create_directories(work / "out");
    std::map<std::string, std::map<long, double>> times; // report, size: ms
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 43});
        DbRec h;
        DbGet(&h);
        h.displayUnit = 1;
        DbPut(&h);
        const std::string design = (work / "bench.qel").string();
        DbSave(design.c_str(), DbSaveDesign);
        setReportDesignPath(design);
        tsn::bench::Stopwatch all;
        for (const auto& report : reportsSection()) {
            tsn::bench::Stopwatch one;
            RptCreateReports({report});
            times[report.first][size] = one.seconds() * 1000;
            tsn::bench::report("report " + report.first, size, "time", times[report.first][size], "ms");
        }
        tsn::bench::report("all reports", size, "time", all.seconds(), "s");
        tsn::bench::report("all reports", size, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    for (const auto& [name, bySize] : times) {
        const long first = bySize.begin()->first;
        const auto four = bySize.find(first * 4);
        if (four != bySize.end() && bySize.begin()->second > 0)
            tsn::bench::report("report " + name, four->first, "growth over a quarter the size",
                               four->second / bySize.begin()->second, "x");
    }
    fs::remove_all(work);
    return 0;
}

// Generates boards of 1 000 to 8 000 components (the generator of the layout engine's tests:
// shared footprints, half the connections routed with vias, a ground net across the whole board,
// a ground plane, obstacles and texts) and times the batch rule check two ways:
// - as a user runs it: pcb_drc_run on the saved board, one fresh process per run (open, the
//   batch check with its default options, save), its CPU time, the least of three runs;
// - in this process, step by step: the spacing check command, the command of the enabled
//   checks, and the engine's check sweep (the spacing check of every connection, component,
//   obstacle and text, then every enabled check, over one quad tree), with the options of
//   pcb_drc_run and with every check (switch u), each the least of three runs.
// Times are CPU time (user and system), which a shared machine disturbs less than the clock.
// The markers the run made are printed too.
#include "board_generator.h"

#include "pcb/drc/checks.h"
#include "pcb/drc/drc_driver.h"
#include "pcb/drc/drc_report.h"
#include "pcb/engine_host.h"
#include "pcb/preferences.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/error_markers.h"
#include "tsn_bench/bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// The CPU time (user and system) of one run of pcb_drc_run on a fresh copy of the board; a
// negative figure when it failed.
double toolSeconds(const fs::path& board, const fs::path& copy) {
    fs::copy_file(board, copy, fs::copy_options::overwrite_existing);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        execl(PCB_DRC_RUN, PCB_DRC_RUN, copy.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The CPU time this process has used so far.
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class CpuStopwatch {
public:
    double seconds() const { return cpuSeconds() - start_; }

private:
    double start_ = cpuSeconds();
};

void reportMarkers(long size) {
    DbRec h;
    DbGet(&h);
    tsn::bench::report("batch check", size, "markers", h.errorCount, "markers");
    std::map<int, int> byType;
    for (int32_t id = 1; id <= h.errorCount; ++id) {
        uint8_t m[boarddb::ErrorRec::size];
        DbErrorGet(id, m);
        ++byType[boarddb::getField(m, boarddb::ErrorRec::errorType)];
    }
    for (const auto& [type, count] : byType)
        tsn::bench::report("markers of type " + std::to_string(type), size, "count", count, "markers");
}

} // namespace

int main(int argc, char** argv) {
    const fs::path work = fs::temp_directory_path() / "drc_bench";
    if (!pcbgen::startBoardDb(work, "drc bench"))
        return 1;
    pcb::DrcServices services;
    pcb::EngineHost host(&services);
    double firstTool = 0, firstSweep = 0;
    for (long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000})) {
        pcbgen::newGeneratedBoard({.components = int32_t(size), .seed = 41});
        DbRec h;
        DbGet(&h);
        tsn::bench::report("drc board", size, "connections", h.connCount, "records");
        const fs::path board = work / ("drc_" + std::to_string(size) + ".qel");
        if (DbSave(board.c_str(), DbSaveDesign) != 1) {
            std::fprintf(stderr, "drc bench: cannot save %s\n", board.c_str());
            return 1;
        }
        double tool = -1;
        for (int run = 0; run < 3; ++run) {
            const double t = toolSeconds(board, work / "drc_run.qel");
            if (t < 0) {
                std::fprintf(stderr, "drc bench: pcb_drc_run failed on %s\n", board.c_str());
                return 1;
            }
            tool = tool < 0 ? t : std::min(tool, t);
        }
        tsn::bench::report("pcb_drc_run (open, check, save)", size, "CPU time", tool * 1000, "ms");

        // In this process: the two commands, then the sweep, first with pcb_drc_run's options;
        // each the least of three runs (a run clears the markers of the one before).
        auto least = [](auto run) {
            double best = -1;
            for (int k = 0; k < 3; ++k) {
                CpuStopwatch watch;
                run();
                const double t = watch.seconds();
                best = best < 0 ? t : std::min(best, t);
            }
            return best;
        };
        Flags['u' - 'a'] = 0;
        pcb::drcState().options = 0x26E;
        const double spacingSeconds = least([] { pcb::DrcCheckSpacingAll(); });
        const double passesSeconds = least([] { pcb::DrcRunChecks(); });
        pcb::preferences().DRC_RULES = 0x26E;
        const double sweepSeconds = least([&] { services.startCheckSweep(0); });
        reportMarkers(size);
        Flags['u' - 'a'] = 1;
        pcb::preferences().DRC_RULES = 0x2FE; // every check (silkscreen with switch u)
        const double everySeconds = least([&] { services.startCheckSweep(0); });
        tsn::bench::report("DrcCheckSpacingAll", size, "CPU time", spacingSeconds * 1000, "ms");
        tsn::bench::report("DrcRunChecks (0x26E)", size, "CPU time", passesSeconds * 1000, "ms");
        tsn::bench::report("check sweep (0x26E)", size, "CPU time", sweepSeconds * 1000, "ms");
        tsn::bench::report("check sweep (0x2FE, u)", size, "CPU time", everySeconds * 1000, "ms");
        if (firstTool == 0) {
            firstTool = tool;
            firstSweep = sweepSeconds;
        } else {
            tsn::bench::report("pcb_drc_run", size, "time / first size", tool / firstTool, "x");
            tsn::bench::report("check sweep (0x26E)", size, "time / first size", sweepSeconds / firstSweep,
                               "x");
        }
        tsn::bench::report("drc bench", size, "peak memory", tsn::bench::peakMemoryMiB(), "MiB");
        DeleteActiveDatabase();
    }
    return 0;
}

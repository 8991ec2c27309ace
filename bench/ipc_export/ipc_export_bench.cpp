// Exports generated boards of 1 000 to 8 000 components (the generator of the engine's tests) to
// IPC-2581, plain and zipped, each size in a fresh process, and prints the CPU time, the size of
// the file, the peak memory of the process once the board was built (the board's own) and after
// the export, and the difference: what the export itself holds at most.
#include "board_generator.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_bench/bench_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One size in this process: the board, then the export in the container asked for.
int exportOne(const std::filesystem::path& work, int32_t size, bool zip) {
    if (!pcbgen::startBoardDb(work, "IPC-2581 export bench"))
        return 1;
    pcbgen::newGeneratedBoard({.components = size, .seed = 41});
    const double board = tsn::bench::peakMemoryMiB();
    const std::string what = zip ? "IPC-2581 export (zip)" : "IPC-2581 export";
    const std::filesystem::path out = work / ("board" + std::to_string(size) + (zip ? "z" : "") + ".xml");
    pcb::Ipc2581ExportOptions options;
    options.zip = zip;
    const double start = cpuSeconds();
    const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(out.string(), options);
    tsn::bench::report(what, size, "cpu", (cpuSeconds() - start) * 1000, "ms");
    std::error_code ec;
    const std::filesystem::path written =
        zip ? std::filesystem::path(pcb::Ipc2581ContainerPath(out.string())) : out;
    tsn::bench::report(what, size, "file", double(std::filesystem::file_size(written, ec)) / 1048576, "MiB");
    const double peak = tsn::bench::peakMemoryMiB();
    tsn::bench::report(what, size, "board peak", board, "MiB");
    tsn::bench::report(what, size, "export peak", peak, "MiB");
    tsn::bench::report(what, size, "export above board", peak - board, "MiB");
    if (!r.ok)
        std::printf("  (the export reported failure: %s)\n",
                    r.messages.empty() ? "" : r.messages.front().c_str());
    std::fflush(stdout);
    return r.ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // TSN_BENCH_KEEP names a folder that keeps the files written (to compare two builds' output).
    const char* keep = std::getenv("TSN_BENCH_KEEP");
    const std::filesystem::path work =
        keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path() / "ipc_export_bench";
    int failures = 0;
    for (const long size : tsn::bench::sizesFromArguments(argc, argv, {1000, 4000, 8000}))
        for (const bool zip : {false, true}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0)
                _exit(exportOne(work, int32_t(size), zip));
            int status = 0;
            waitpid(child, &status, 0);
            failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    if (!keep)
        std::filesystem::remove_all(work);
    return failures == 0 ? 0 : 1;
}

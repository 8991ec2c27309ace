// Exports generated boards of 1 000 to 8 000 components (the generator of the engine's tests)
// to IPC-2581 and prints the time, the size of the file and the process's peak memory.
#include "board_generator.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "ipc_export_bench";
    if (!pcbgen::startBoardDb(work, "IPC-2581 export bench"))
        return 1;
    for (int a = 1; a < argc; ++a) {
        const int32_t size = int32_t(std::strtol(argv[a], nullptr, 10));
        pcbgen::newGeneratedBoard({.components = size, .seed = 41});
        const std::filesystem::path out = work / ("board" + std::to_string(size) + ".xml");
        pcb::Ipc2581ExportOptions plain;
        plain.zip = false;
        tsn::bench::Stopwatch run;
        const pcb::Ipc2581ExportResult r = pcb::ExportIpc2581ToFile(out.string(), plain);
        tsn::bench::report("IPC-2581 export", size, "time", run.seconds() * 1000, "ms");
        std::error_code ec;
        tsn::bench::report("IPC-2581 export", size, "file", double(std::filesystem::file_size(out, ec)) / 1048576, "MiB");
        tsn::bench::report("IPC-2581 export", size, "peak", tsn::bench::peakMemoryMiB(), "MiB");
        if (!r.ok)
            std::printf("  (the export reported failure: %s)\n", r.messages.empty() ? "" : r.messages.front().c_str());
        DeleteActiveDatabase();
    }
    std::filesystem::remove_all(work);
    return 0;
}

// Writes the writer tests' full board (four copper layers, stackup, every standard primitive,
// user primitives, a font, padstacks and a route) with 1 000 to 1 000 000 layer features (half on
// each outer layer) and prints the time of the export and the peak memory per size.

#include "ipc2581/export_api.h"
#include "test_board.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace API = IPC2581ExportAPI;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ipc2581_writer_bench.xml";
    for (int i = 1; i < argc; ++i) {
        const long features = std::strtol(argv[i], nullptr, 10);
        ipc2581_test::TestBoard board({.featureCount = static_cast<int>(features / 2), .fullBoard = true});
        API::CExportManager* writer = API::CExportManager::CreateInstance(&board, nullptr);
        if (!writer)
            return 1;
        tsn::bench::Stopwatch clock;
        const bool written = writer->StartExport(file.string(), "board", API::CExportManager::FORMAT_REVISION_A,
                                                 board.contentInfo(), nullptr);
        const double seconds = clock.seconds();
        API::CExportManager::DeleteInstance(writer);
        if (!written) {
            std::fprintf(stderr, "export of %ld features failed\n", features);
            return 1;
        }
        const auto bytes = std::filesystem::file_size(file);
        tsn::bench::report("ipc2581 export", features, "time", seconds * 1000, "ms");
        tsn::bench::report("ipc2581 export", features, "file", static_cast<double>(bytes) / (1024 * 1024), "MiB");
        tsn::bench::report("ipc2581 export", features, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    std::filesystem::remove(file);
    return 0;
}

// Writes the writer tests' board with 10 000 to 1 000 000 features (about 1 to 100 MB) and reads
// it back through the reader, printing the time of the import and the peak memory per size:
// the reader streams, so its memory must not grow with the file.

#include "ipc2581/export_api.h"
#include "ipc2581/import_api.h"
#include "test_board.h"
#include "tsn_bench/bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace IAPI = IPC2581ImportAPI;

// Takes the header sections and the content; the board part is skipped by this version.
class CountingClient : public IAPI::IIPC2581DataFlow {
public:
    virtual ~CountingClient() = default;
    // Each of the six section getters returns null, so this client gives the reader no object to
    // deliver section data to and stores nothing from the file itself.
    IAPI::IContentDataFlow* GetContentDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::ILogisticDataFlow* GetLogisticDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::IHistoryRecordDataFlow* GetHistoryRecordDataFlow(IAPI::CDataFlowManager*) override {
        return nullptr;
    }
    IAPI::IBOMDataFlow* GetBOMDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::ICADDataFlow* GetCADDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    IAPI::IAvlDataFlow* GetAvlDataFlow(IAPI::CDataFlowManager*) override { return nullptr; }
    bool BeginImport(IAPI::CDataFlowManager*, int) override { return true; }
    // Returns false and leaves the string untouched: the client has no password to offer.
    bool GetPassword(IAPI::CDataFlowManager*, std::string*) override { return false; }
    void EndImport(IAPI::CDataFlowManager*) override { ended = true; }
    // Starts false and is set only by EndImport, so main can tell an import that reached its end.
    // A new client is made for each size, so the flag never carries over.
    bool ended = false;
};

} // namespace

// Sizes come only from the arguments, with no default list: without any, nothing is measured and
// the result is 0.
int main(int argc, char** argv) {
    namespace API = IPC2581ExportAPI;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "ipc2581_reader_bench.xml";
    for (int i = 1; i < argc; ++i) {
        const long features = std::strtol(argv[i], nullptr, 10);
        // The board is asked for half the argument, rounded down: 10000 gives a featureCount of
        // 5000, and so does 10001. The reports still print the argument.
        ipc2581_test::TestBoard board({.featureCount = static_cast<int>(features / 2)});
        API::CExportManager* writer = API::CExportManager::CreateInstance(&board, nullptr);
        if (!writer)
            return 1;
        const bool written = writer->StartExport(
            file.string(), "board", API::CExportManager::FORMAT_REVISION_A, board.contentInfo(), nullptr);
        // The writer is released before its result is tested, so the failure return does not leak
        // it; the reader below is handled the same way.
        API::CExportManager::DeleteInstance(writer);
        if (!written)
            return 1;
        CountingClient client;
        IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&client, nullptr, nullptr);
        if (!reader)
            return 1;
        // Started after the export and the creation of the reader, so the time covers StartImport
        // alone.
        tsn::bench::Stopwatch clock;
        const bool read = reader->StartImport(file.string(), IAPI::ImportMode::Import, nullptr);
        const double seconds = clock.seconds();
        IAPI::CImportManager::DeleteInstance(reader);
        // Both signs are required: StartImport must return true and EndImport must have been
        // called on the client.
        if (!read || !client.ended) {
            std::fprintf(stderr, "import of %ld features failed\n", features);
            return 1;
        }
        const auto bytes = std::filesystem::file_size(file);
        tsn::bench::report("ipc2581 import", features, "file", static_cast<double>(bytes) / (1024 * 1024),
                           "MiB");
        tsn::bench::report("ipc2581 import", features, "time", seconds * 1000, "ms");
        tsn::bench::report("ipc2581 import", features, "peak", tsn::bench::peakMemoryMiB(), "MiB");
    }
    // One path serves all sizes, so a single removal after the loop is enough. If no size was run
    // and no file exists, remove just returns false.
    std::filesystem::remove(file);
    return 0;
}

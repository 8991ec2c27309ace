#pragma once
// Runs one export of a test board and keeps what came out: the file, the answer, the exception
// that left StartExport, and the handler's reports.

#include "ipc2581/export_api.h"
#include "recording_handler.h"
#include "test_board.h"
#include "tsn_test/support.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ipc2581_test {

struct ExportResult {
    bool answer = false;
    std::string thrownCategory; // category of the library exception that left StartExport
    std::string thrownText;
    std::optional<std::string> file; // the file at the path, when there is one
};

// Exports `board` to `path` with a fresh writer.
ExportResult exportBoard(TestBoard& board, RecordingHandler& handler, const std::filesystem::path& path,
                         const S::ContentInfo& info,
                         API::CExportManager::IPC2581FileFormat format = API::CExportManager::FORMAT_REVISION_A);
// The same with a writer made by the caller (for several exports on one object).
ExportResult exportWith(API::CExportManager& writer, const std::filesystem::path& path, const S::ContentInfo& info,
                        API::CExportManager::IPC2581FileFormat format = API::CExportManager::FORMAT_REVISION_A);

// Dates change from run to run: every xs:dateTime becomes DATE.
std::string withoutDates(std::string text);
// The schema the tests check our files against.
std::filesystem::path schemaPath();
// xmllint's verdict on a file: "" when it is valid (or well-formed, without a schema).
std::string lintErrors(const std::filesystem::path& file, bool withSchema);

} // namespace ipc2581_test

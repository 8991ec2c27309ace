#pragma once
// Runs one import with a fresh reader and keeps the answer, the exception that left
// StartImport and the handler's reports.

#include "recording_flow.h"
#include "recording_handler.h"

#include "ipc2581/error_handling.h"

#include <filesystem>
#include <string>

namespace ipc2581_import_test {

using ipc2581_test::RecordingHandler;

struct ImportResult {
    bool answer = false;
    bool threw = false;
    std::string thrownCategory;
    std::string thrownText;
    int importCount = 0;
};

inline ImportResult importFile(RecordingFlow& flow, RecordingHandler* handler,
                               const std::filesystem::path& file,
                               IAPI::ImportMode mode = IAPI::ImportMode::Import,
                               IAPI::IIPC2581Input* input = nullptr,
                               IAPI::IProgressIndicator* progress = nullptr) {
    ImportResult result;
    IAPI::CImportManager* reader = IAPI::CImportManager::CreateInstance(&flow, progress, handler);
    if (!reader)
        return result;
    flow.reader = reader;
    try {
        result.answer = reader->StartImport(file.string(), mode, input);
    } catch (const IPC2581ErrorHandling::CIPC2581Exception& e) {
        result.threw = true;
        result.thrownCategory = e.GetErrorName();
        result.thrownText = e.GetDescription();
    }
    result.importCount = dynamic_cast<IAPI::CDataFlowManager*>(reader)->GetImportCount();
    flow.reader = nullptr;
    IAPI::CImportManager::DeleteInstance(reader);
    return result;
}

// The descriptions of the reports in a category.
inline std::vector<std::string> reportsIn(const RecordingHandler& handler, const std::string& category) {
    std::vector<std::string> texts;
    for (const auto& r : handler.reports)
        if (r.category == category)
            texts.push_back(r.description);
    return texts;
}

} // namespace ipc2581_import_test

#include "tsn_test/support.h"

namespace ipc2581_import_test {

// Imports a document given as text (written to a temporary file first).
inline ImportResult importText(RecordingFlow& flow, RecordingHandler* handler, const std::string& text,
                               IAPI::ImportMode mode = IAPI::ImportMode::Import) {
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "doc.xml", text);
    return importFile(flow, handler, dir / "doc.xml", mode);
}

// A document of the given top-level elements.
inline std::string document(const std::string& body, const std::string& revision = "A") {
    return "<?xml version=\"1.0\"?>\n<IPC-2581 xmlns=\"http://webstds.ipc.org/2581\" revision=\"" + revision +
           "\">" + body + "</IPC-2581>";
}

} // namespace ipc2581_import_test

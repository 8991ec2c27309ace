/*
 * Runs one export and turns whatever happens into plain data: the returned answer, the category
 * and text of a library exception, and the content found at the path. exportBoard puts the
 * creation and deletion of a writer around exportWith, which a test can also call repeatedly on a
 * writer of its own. The remaining functions make the file checkable, by blanking its time stamps
 * and by asking xmllint for a verdict.
 */
#include "export_run.h"

#include "ipc2581/error_handling.h"

#include <cctype>

namespace ipc2581_test {

ExportResult exportWith(API::CExportManager& writer, const std::filesystem::path& path, const S::ContentInfo& info,
                        API::CExportManager::IPC2581FileFormat format) {
    ExportResult result;
    // Only the library's own exception is turned into a result; anything else passes on to the
    // test, skipping DeleteInstance in exportBoard.
    try {
        result.answer = writer.StartExport(path.string(), "board", format, info, nullptr);
    } catch (const IPC2581ErrorHandling::CIPC2581Exception& e) {
        result.thrownCategory = e.GetErrorName();
        result.thrownText = e.GetDescription();
    }
    // Read after an exception too, so a file left behind at the path shows up in the result.
    result.file = tsn::test::tryReadFile(path);
    return result;
}

ExportResult exportBoard(TestBoard& board, RecordingHandler& handler, const std::filesystem::path& path,
                         const S::ContentInfo& info, API::CExportManager::IPC2581FileFormat format) {
    API::CExportManager* writer = API::CExportManager::CreateInstance(&board, &handler);
    if (!writer)
        return {};
    ExportResult result = exportWith(*writer, path, info, format);
    API::CExportManager::DeleteInstance(writer);
    return result;
}

std::string withoutDates(std::string text) {
    // yyyy-mm-ddThh:mm:ss+hh:mm: 'd' stands for a digit, 's' for the offset's sign.
    static constexpr std::string_view pattern = "dddd-dd-ddTdd:dd:ddsdd:dd";
    const auto matchesAt = [&](std::size_t at) {
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            const char c = text[at + i];
            const bool ok = pattern[i] == 'd'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                            : pattern[i] == 's' ? c == '+' || c == '-'
                                                : c == pattern[i];
            if (!ok)
                return false;
        }
        return true;
    };
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // The length test must come first, because matchesAt indexes the text without a bound of
        // its own. 2011-03-04T00:00:00+01:00 is replaced whole; a stamp ending in Z is copied as
        // it is.
        if (at + pattern.size() <= text.size() && matchesAt(at)) {
            out += "DATE";
            at += pattern.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::filesystem::path schemaPath() { return IPC2581_SCHEMA; }

std::string lintErrors(const std::filesystem::path& file, bool withSchema) {
    std::vector<std::string> argv = {"xmllint", "--noout"};
    if (withSchema) {
        argv.push_back("--schema");
        argv.push_back(schemaPath().string());
    }
    argv.push_back(file.string());
    tsn::test::ToolResult lint = tsn::test::runTool(argv);
    // An empty string means success, so a failure that printed nothing needs a text of its own.
    return lint.exitCode == 0 ? std::string() : lint.output.empty() ? "xmllint failed" : lint.output;
}

} // namespace ipc2581_test

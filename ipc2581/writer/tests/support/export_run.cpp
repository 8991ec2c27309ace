#include "export_run.h"

#include "ipc2581/error_handling.h"

#include <regex>

namespace ipc2581_test {

ExportResult exportWith(API::CExportManager& writer, const std::filesystem::path& path, const S::ContentInfo& info,
                        API::CExportManager::IPC2581FileFormat format) {
    ExportResult result;
    try {
        result.answer = writer.StartExport(path.string(), "board", format, info, nullptr);
    } catch (const IPC2581ErrorHandling::CIPC2581Exception& e) {
        result.thrownCategory = e.GetErrorName();
        result.thrownText = e.GetDescription();
    }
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
    static const std::regex dateTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
    return std::regex_replace(text, dateTime, "DATE");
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
    return lint.exitCode == 0 ? std::string() : lint.output.empty() ? "xmllint failed" : lint.output;
}

} // namespace ipc2581_test

// The two export entry points and the document command. One run builds the root data flow,
// reads the design into it, lets the writer pull the document, and reports what was collected.
#include "data_flows.h"

#include "pcb/host.h"
#include "pcb/ipc_export/ipc_export.h"

#include <filesystem>

namespace pcb {

using namespace IPC2581ExportClient;
using ipcexport::CIPC2581DBExporter;

namespace {

// The file sink of a file export: the target is replaced only when the run reported no error;
// otherwise the old file stays as it was.
class GuardedFileOutput : public IPC2581ExportAPI::IIPC2581Output {
public:
    // Only a reference is kept, so the handler must outlive this object; ExportIpc2581ToFile
    // declares it first for that reason.
    explicit GuardedFileOutput(const CIPC2581ExportErrorHandler& handler) : handler_(handler) {}
    ~GuardedFileOutput() = default;
    bool Open(const std::string& path, bool binary) override { return file_.Open(path, binary); }
    std::string GetFileName() override { return file_.GetFileName(); }
    bool IsOpen() override { return file_.IsOpen(); }
    void Close() override {
        // The choice between keeping and discarding is made at this moment, so an error has to
        // reach the handler before Close to protect the old file.
        if (handler_.WorstSeverity() >= IErrorHandler::Error)
            file_.Discard();
        else
            file_.Close();
    }
    bool Write(const char* data, std::size_t length) override { return file_.Write(data, length); }
    void Flush() override { file_.Flush(); }
    int64_t Seek(int64_t offset, int origin) override { return file_.Seek(offset, origin); }
    int64_t Tell() override { return file_.Tell(); }
    // Tells whether the file really took its place, which the absence of reported errors alone
    // does not show.
    bool Committed() const { return file_.Committed(); }

private:
    const CIPC2581ExportErrorHandler& handler_;
    IPC2581ExportModule::CIPC2581OutputFile file_;
};

// One run into `output` (the file sink or the memory output).
Ipc2581ExportResult runExport(const std::string& path, IPC2581ExportAPI::IIPC2581Output& output,
                              CIPC2581ExportProgressIndicator* progress, const Ipc2581ExportOptions& options,
                              CIPC2581ExportErrorHandler& handler) {
    Ipc2581ExportResult result;
    IPC2581ExportAPI::CExportManager* writer = nullptr;
    // The exporter is created outside the try block because the writer is given a bare pointer to
    // it. It must live until the writer is deleted at the end.
    auto root = std::make_unique<CIPC2581DBExporter>(progress, options);
    try {
        // The sub-exporters are created before the writer, which pulls the document through the
        // root.
        root->CreateSubExporters();
        writer = IPC2581ExportAPI::CExportManager::CreateInstance(root.get(), &handler);
        IPC2581Structures::ContentInfo info;
        std::string designName;
        if (!writer) {
            handler.HandleError("IPC2581 export", IErrorHandler::Critical, "Exporter creating failed");
        } else if (!root->FillContentInfo(info, designName, &handler)) {
            handler.HandleError("Exporter initialization", IErrorHandler::Critical,
                                "Exporter initialization is failed");
        } else if (!writer->StartExport(path, designName, IPC2581ExportAPI::CExportManager::FORMAT_REVISION_A,
                                        info, &output)) {
            handler.HandleError("IPC2581 export", IErrorHandler::Critical, "Exporter is failed");
        } else {
            // A finished StartExport is not enough: errors reported along the way also make the
            // run fail.
            result.ok = handler.WorstSeverity() < IErrorHandler::Error;
        }
    } catch (const IPC2581ErrorHandling::CIPC2581InterruptException&) {
        // Exceptions end here as critical messages, so the closing and deleting below run on every
        // one of these paths and the file sink sees the failure when it closes.
        handler.HandleError("IPC2581 export", IErrorHandler::Critical, "The export was interrupted");
    } catch (const IPC2581ErrorHandling::CIPC2581Exception& e) {
        handler.HandleError(e.GetErrorName(), IErrorHandler::Critical, e.GetDescription());
    } catch (const std::exception& e) {
        handler.HandleError("IPC2581 export", IErrorHandler::Critical, e.what());
    }
    // The output may still be open after a failure or an exception. Closing it must follow the
    // handlers above, since the file sink decides by the severity they recorded.
    if (output.IsOpen())
        output.Close();
    IPC2581ExportAPI::CExportManager::DeleteInstance(writer);
    // The messages are copied on success as well, so warnings reach the caller and the message
    // box.
    result.messages = handler.Lines();
    return result;
}

// Shows what the run collected: an error box when it failed, else the warnings, if any.
void showResult(const Ipc2581ExportResult& r) {
    std::string text;
    for (const std::string& line : r.messages)
        text += line + "\n";
    // A successful run without messages shows no box. An empty writtenPath marks an export to
    // memory, which has no file to name.
    if (!r.ok)
        host().messageBox(BoxKind::Error, "The IPC-2581 export failed; no file was written.\n" + text,
                          "Export to IPC-2581");
    else if (!text.empty())
        host().messageBox(BoxKind::Information,
                          (r.writtenPath.empty() ? std::string("The IPC-2581 export finished.\n")
                                                 : "The IPC-2581 file " + r.writtenPath + " was written.\n") +
                              text,
                          "Export to IPC-2581");
}

} // namespace

Ipc2581ExportResult ExportIpc2581ToFile(const std::string& path, const Ipc2581ExportOptions& options) {
    const std::string target = options.zip ? Ipc2581ContainerPath(path) : path;
    std::error_code ec;
    // The question is asked only when the container's path differs from the one the caller passed,
    // as that name was derived here. With the error code overload a failed check does not throw;
    // it counts as not existing.
    if (target != path && std::filesystem::exists(target, ec)) {
        const int answer = host().messageBox(
            BoxKind::YesNo, target + " already exists.\nDo you want to replace it?", "Export to IPC-2581");
        // Every answer but 1 cancels. Nothing has been opened yet, and the result goes back
        // without a message box.
        if (answer != 1) {
            Ipc2581ExportResult r;
            r.messages.push_back("The export was cancelled: " + target + " was kept.");
            return r;
        }
    }
    CIPC2581ExportErrorHandler handler(path);
    GuardedFileOutput output(handler);
    Ipc2581ExportResult r = runExport(path, output, nullptr, options, handler);
    // A run without errors still fails if the file could not be put in place.
    r.ok = r.ok && output.Committed();
    // The path must be set before showResult, which names it in its text.
    if (r.ok)
        r.writtenPath = target;
    showResult(r);
    return r;
}

Ipc2581ExportResult ExportIpc2581ToMemory(CIPC2581OutputMemory& output,
                                          CIPC2581ExportProgressIndicator* progress,
                                          const Ipc2581ExportOptions& options) {
    // There is no real file here, so a fixed name stands in for the path in both the handler and
    // the run.
    CIPC2581ExportErrorHandler handler("NimbDesign.xml");
    Ipc2581ExportResult r = runExport("NimbDesign.xml", output, progress, options, handler);
    // A failed run may have written part of the document; resetting keeps the caller from taking
    // it for a whole one.
    if (!r.ok)
        output.Reset();
    showResult(r);
    return r;
}

} // namespace pcb

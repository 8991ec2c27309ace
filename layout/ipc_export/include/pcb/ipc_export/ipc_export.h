#pragma once
// The IPC-2581 export of the active BoardDb design through IpcExchange: the two entry points
// (to a file, to memory), the error handler that collects the library's reports, the progress
// sink and the paged memory output the ordering wizard uploads from.

#include "ipc2581/error_handling.h"
#include "ipc2581/output.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace IPC2581ExportClient {

using IPC2581ErrorHandling::IErrorHandler;

// Collects each report of a run as one line ("category:\tdescription", critical ones prefixed
// "Critical Error! ") with the number of times it came.
class CIPC2581ExportErrorHandler : public IErrorHandler {
public:
    explicit CIPC2581ExportErrorHandler(std::string outputPath) : outputPath_(std::move(outputPath)) {}
    ~CIPC2581ExportErrorHandler() override { CollectedMessages.clear(); }

    bool TranslateRuntimeErrors() override { return true; }
    bool BreakOnError() override { return false; }
    bool BreakOnSuspect() override { return false; }
    bool RegisterCategory(const std::string&, const std::string&) override { return true; }
    void HandleError(const std::string& categoryName, ErrorSeverityType severity,
                     const std::string& description) override;

    // The worst severity reported (0 when nothing was), and the lines in the order they came.
    int WorstSeverity() const { return worst_; }
    const std::vector<std::string>& Lines() const { return order_; }
    const std::string& OutputPath() const { return outputPath_; }

    std::map<std::string, int> CollectedMessages;

private:
    std::string outputPath_;
    std::vector<std::string> order_;
    int worst_ = 0;
};

class CIPC2581ExportProgressIndicator {
public:
    virtual ~CIPC2581ExportProgressIndicator() = default;
    virtual void SetRange(int low, int high) {
        low_ = low;
        high_ = high;
    }
    virtual int GetPosition() { return position_; }
    virtual int SetPosition(int position);
    virtual int Step(int delta);
    virtual void SetStageText(const std::string&) {}

    int Low() const { return low_; }
    int High() const { return high_; }
    int Percentage() const { return percentage_; }

private:
    int Percent() const;
    int low_ = 0, high_ = 1, position_ = 0, percentage_ = 0;
};

class CIPC2581OutputMemoryError : public IPC2581ErrorHandling::CIPC2581Exception {
public:
    explicit CIPC2581OutputMemoryError(const std::string& description) : CIPC2581Exception(description) {}
    std::string GetErrorName() const override { return "Export to memory errors"; }
    IErrorHandler::ErrorSeverityType GetErrorSeverityType() const override { return IErrorHandler::Critical; }
};

// An output stream kept in fixed 64 KiB pages that never move once written.
class CIPC2581OutputMemory : public IPC2581ExportAPI::IIPC2581Output {
public:
    static constexpr int kPageSize = 65536;

    CIPC2581OutputMemory() = default;
    ~CIPC2581OutputMemory() { Reset(); }
    CIPC2581OutputMemory(const CIPC2581OutputMemory&) = delete;
    CIPC2581OutputMemory& operator=(const CIPC2581OutputMemory&) = delete;

    bool Open(const std::string& path, bool binary) override;
    std::string GetFileName() override;
    bool IsOpen() override { return state_ == 2; }
    void Close() override { state_ = 1; }
    bool Write(const char* data, std::size_t length) override;
    void Flush() override {}
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Tell() override;

    void Reset();
    int64_t GetSize() const;
    int GetPageCount() const;
    // Page i's bytes: a full page for every page but the last, the last page's fill for it.
    const char* Page(int i) const { return pages_.at(size_t(i)).get(); }
    int PageFill(int i) const { return i + 1 == int(pages_.size()) ? lastFill_ : kPageSize; }
    // Every byte of a closed stream, in order.
    std::string Bytes() const;

private:
    void AddPage();

    int state_ = 0; // 0 not opened, 2 open for writing, 1 closed
    std::vector<std::unique_ptr<char[]>> pages_;
    int lastFill_ = 0;
    int page_ = -1, offset_ = 0;
    std::string name_;
};

} // namespace IPC2581ExportClient

namespace pcb {

struct Ipc2581ExportOptions {
    bool zip = true;      // the file goes into a zip container (".zip", entry ".xml")
    std::string password; // not empty: the container is enciphered with it
};

// The result of one run: whether it succeeded, and what the library and the client reported.
struct Ipc2581ExportResult {
    bool ok = false;
    std::string writtenPath; // the file written (the container's name when zipped)
    std::vector<std::string> messages;
};

// Writes the active design to `path` (its container path when zipped). A name whose container
// would replace another existing file asks the host first. Failures and problems are shown
// through the host; the old file stays when the run failed.
Ipc2581ExportResult ExportIpc2581ToFile(const std::string& path, const Ipc2581ExportOptions& options = {});
// Writes the active design into `output` (reset on failure); progress goes to `progress`.
Ipc2581ExportResult ExportIpc2581ToMemory(IPC2581ExportClient::CIPC2581OutputMemory& output,
                                          IPC2581ExportClient::CIPC2581ExportProgressIndicator* progress,
                                          const Ipc2581ExportOptions& options = {});

// The film (report record, from 1) that chooses what the export writes on each layer of the
// active design, by layer id (0 for none, and at index 0): the films go to the layers in layer
// order, the drill layer taking none. A layer without a film, or whose film has no entries,
// shows its own objects.
std::vector<int32_t> Ipc2581LayerFilms();

// The path the writer produces for `path`: the extension after the last "." of the file name
// replaced by ".zip" (or ".zip" appended).
std::string Ipc2581ContainerPath(const std::string& path);

// Names the schema restricts to letters, digits, "_" and "-" (starting with a letter) are
// written through this mapping: a name that fits and does not start with "Q_" is kept; any
// other becomes "Q_" followed by its bytes, letters, digits and "-" kept and every other byte
// as "_" and two upper-case hex digits ("r0.06" -> "Q_r0_2E06", "1" -> "Q_1").
std::string Ipc2581SchemaName(const std::string& name);

} // namespace pcb

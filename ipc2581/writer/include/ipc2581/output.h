#pragma once
// The byte sink of an export: the client's own, or the default file sink.

#include "ipc2581/export_macro.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace IPC2581ExportAPI {

class IPCEXCHANGE_API IIPC2581Output {
public:
    IIPC2581Output() = default;
    IIPC2581Output(const IIPC2581Output&) = default;
    IIPC2581Output& operator=(const IIPC2581Output&) = default;

    virtual bool Open(const std::string& path, bool binary) = 0;
    // The file-name part of the path last opened.
    virtual std::string GetFileName() = 0;
    virtual bool IsOpen() = 0;
    virtual void Close() = 0;
    // true when every byte was taken.
    virtual bool Write(const char* data, std::size_t length) = 0;
    virtual void Flush() = 0;
    // origin 0 begin, 1 current, 2 end; returns the position before the move.
    virtual int64_t Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;

protected:
    // The library never deletes a client's sink.
    virtual ~IIPC2581Output() = default;
};

} // namespace IPC2581ExportAPI

namespace platform {
class AtomicFileWriter;
}

namespace IPC2581ExportModule {

// The default sink: a file replaced only when the export completes. The bytes go to a staging
// file beside the target; Close commits it over the target when every write succeeded, and
// Discard (or a write failure) leaves the old file as it was.
class IPCEXCHANGE_API CIPC2581OutputFile : public IPC2581ExportAPI::IIPC2581Output {
public:
    CIPC2581OutputFile();
    ~CIPC2581OutputFile() override;
    CIPC2581OutputFile(const CIPC2581OutputFile&) = delete;
    CIPC2581OutputFile& operator=(const CIPC2581OutputFile&) = delete;

    bool Open(const std::string& path, bool binary) override;
    std::string GetFileName() override;
    bool IsOpen() override;
    void Close() override;
    bool Write(const char* data, std::size_t length) override;
    void Flush() override;
    // The staging file is written in order: Seek reports the position and moves only to it.
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Tell() override;

    // Closes without replacing the target.
    void Discard();
    // Whether the last Close replaced the target, and why not when it did not.
    bool Committed() const { return committed_; }
    const std::string& Error() const { return error_; }

private:
    std::unique_ptr<platform::AtomicFileWriter> file_;
    std::string path_;
    int64_t position_ = 0;
    bool committed_ = false;
    std::string error_;
};

// The file-name part of a stored path: after the last backslash, else after the last slash.
IPCEXCHANGE_API std::string FileNameOfPath(const std::string& path);

} // namespace IPC2581ExportModule

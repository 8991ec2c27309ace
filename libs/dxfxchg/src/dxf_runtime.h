#pragma once
// The support layer of the DXF exchange: the message log, the run status, the unwinding of a
// run on a fatal error, files created for output, private temporary files, and chunk lists of
// small records that move to a spill file when memory runs short.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dxfxchg {

// Values of the run status.
enum RunStatus : int16_t {
    StatusNone = 0,
    StatusWarning = 4, // a warning, or the run was interrupted
    StatusFile = 13,
    StatusFatal = 16,
};

// Thrown by a fatal error during a run and caught where the run began. Buffers and files taken
// during the run are released by their owners' destructors on the way.
struct DxfUnwind {
    int16_t status = StatusFatal;
};

struct RuntimeState {
    std::string log;
    std::string programName;
    int16_t status = StatusNone;
    bool inRun = false;
    bool cancelRequested = false;
    bool overwriteAllowed = false;
    // Asked before an existing output file is replaced: 1 yes, 2 yes to all, else no.
    std::function<int(const std::string& path)> overwriteCallback;
    // Where reports point while the reader works: the file and its line.
    std::string currentFile;
    int64_t currentLine = 0;
};
RuntimeState& runtime();

// The log.
int LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
int LogMessageV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the error and ends the run with status 16.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Ends the run with the status; unwinds during a run when the status is not 0 or cancel was
// requested, and returns otherwise.
void EndRun(int16_t status);
// Polled by long loops: an interrupt ends the run with status 4.
void CheckCancel();

// Runs `work` as one translation: banner, interrupt handler, the unwind point, temporary files
// removed at the end. 1 when it completed, 0 when it failed.
int RunProtected(const std::function<void()>& work);

// A private temporary file (mkstemp in the temporary folder, mode 0600), deleted when released
// or at the end of the run that made it.
class TempFile {
public:
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
    // A report ends the run when the file cannot be made; tryOpen answers none instead.
    static std::unique_ptr<TempFile> open(const char* stem);
    static std::unique_ptr<TempFile> tryOpen(const char* stem, int* error = nullptr);
    std::FILE* file() const { return file_; }
    const std::string& path() const { return path_; }

private:
    TempFile() = default;
    std::FILE* file_ = nullptr;
    std::string path_;
};
// How many temporary files exist now (tests check that runs leave none).
int TempFilesOpen();

// Output files through the atomic writer: the target is replaced only when the whole content
// was written and Commit succeeded. Creation asks the overwrite callback for an existing file.
class OutputFile {
public:
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // None after a report outside a run; inside a run a failure unwinds.
    static std::unique_ptr<OutputFile> Create(const std::string& path);
    void Write(std::string_view text);
    void Commit();
    const std::string& path() const { return path_; }

private:
    OutputFile() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

// Chunk lists: records of 30 payload bytes in chunks of 16384 bytes, kept in memory or, past
// the memory budget, in a private spill file.
inline constexpr int32_t ChunkSize = 16384;
inline constexpr int32_t ChunkHeadSize = 26;
inline constexpr int32_t ChunkRecordSize = 38;
inline constexpr int32_t ChunkPayloadSize = 30;
inline constexpr int32_t RecordsPerChunk = (ChunkSize - ChunkHeadSize) / ChunkRecordSize;

class ChunkList {
public:
    explicit ChunkList(std::string name);
    ~ChunkList();
    ChunkList(const ChunkList&) = delete;
    ChunkList& operator=(const ChunkList&) = delete;
    uint8_t* Append();
    uint8_t* First();
    uint8_t* Next();
    void Clear();
    int64_t count() const { return count_; }
    int32_t spillChunks() const { return spillChunks_; }
    const std::string& name() const { return name_; }
    // How many chunks all lists of the process may keep in memory; the rest spill (tests lower
    // it to show the spill file).
    static int64_t& memoryBudget();

private:
    struct Chunk {
        std::unique_ptr<uint8_t[]> memory; // none for a spilled chunk
        int64_t offset = -1;               // in the spill file
    };
    uint8_t* chunkData(size_t index);
    void startChunk();
    void writeBack();

    std::string name_;
    std::vector<Chunk> chunks_;
    int64_t count_ = 0;
    std::unique_ptr<TempFile> spill_;
    int32_t spillChunks_ = 0;
    std::unique_ptr<uint8_t[]> overflow_;
    size_t overflowIndex_ = SIZE_MAX;
    bool overflowChanged_ = false;
    size_t cursorChunk_ = 0;
    int32_t cursorPos_ = 0;
};

// The text of the system error, ending with a line feed.
std::string SystemErrorText(int error);

} // namespace dxfxchg

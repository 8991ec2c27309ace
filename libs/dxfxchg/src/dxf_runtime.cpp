/*
 * Holds the state of a translation run and the resources it uses. RunProtected starts the run and
 * catches the DxfUnwind that EndRun throws, so a failure below it logs its text, sets the status
 * and leaves by exception. Outside a run EndRun returns, which is why some callers still have a
 * return after it. An interrupt only sets a flag, which CheckCancel or EndRun picks up. ChunkList
 * keeps fixed-size records in memory up to a budget shared by all lists, and beyond it in a
 * temporary file, through one buffer per list.
 */
#include "dxf_runtime.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace dxfxchg {
namespace {

// The signal handler does nothing but store to this flag, since logging or throwing is not allowed
// there. The readers use exchange, so one interrupt is picked up once.
std::atomic<bool> g_interrupted{false};
struct sigaction g_previousSigint;
// Guards g_previousSigint: it holds a real action only while this is true, and a second install
// would overwrite it with our own handler.
bool g_sigintInstalled = false;
int g_tempFiles = 0;

void onSigint(int) {
    g_interrupted.store(true);
}

void installSigint() {
    if (g_sigintInstalled)
        return;
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    g_sigintInstalled = sigaction(SIGINT, &action, &g_previousSigint) == 0;
}

// May be called repeatedly: EndRun does it before it throws, and RunProtected again on its way
// out.
void restoreSigint() {
    if (g_sigintInstalled) {
        sigaction(SIGINT, &g_previousSigint, nullptr);
        g_sigintInstalled = false;
    }
}

void errorPrefix() {
    const RuntimeState& s = runtime();
    if (s.programName.empty())
        LogMessage("\nERROR, ");
    else
        LogMessage("\nERROR (%s), ", s.programName.c_str());
}

// Where the reader stood when a report came: the DXF file and its line.
void logLocation() {
    const RuntimeState& s = runtime();
    if (s.currentLine > 0)
        LogMessage("File: %s, line %lld\n", s.currentFile.c_str(), static_cast<long long>(s.currentLine));
}

} // namespace

// One state for the whole process, built on first use.
RuntimeState& runtime() {
    static RuntimeState state;
    return state;
}

int LogMessageV(const char* format, va_list args) {
    // The buffer grows in steps of 1024 bytes.
    if (const std::optional<int> n = platform::appendFormattedV(runtime().log, 1024, format, args))
        return *n;
    platform::MessageBoxRequest box;
    box.caption = "Message Buffer Failure";
    box.text = "Failure to extend the message buffer.\nSome error messages were lost.\n";
    platform::messageBox(box);
    // Inside a run this throws, so the 0 below is returned only outside one.
    EndRun(StatusFatal);
    return 0;
}

int LogMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = LogMessageV(format, args);
    va_end(args);
    return n;
}

void LogWarning(const char* format, ...) {
    RuntimeState& s = runtime();
    if (s.programName.empty())
        LogMessage("\nWARNING, ");
    else
        LogMessage("\nWARNING (%s), ", s.programName.c_str());
    va_list args;
    va_start(args, format);
    LogMessageV(format, args);
    va_end(args);
    // The status is only ever raised here, so a warning does not hide a worse result. This relies
    // on the order of the status values.
    if (s.status < StatusWarning)
        s.status = StatusWarning;
}

void FatalError(const char* format, ...) {
    errorPrefix();
    va_list args;
    va_start(args, format);
    LogMessageV(format, args);
    va_end(args);
    logLocation();
    // Inside a run the exception leaves from here. The location is logged before it, as nothing
    // after this line runs then.
    EndRun(StatusFatal);
    throw DxfUnwind{StatusFatal}; // outside a run the caller sees the failure as an exception too
}

void EndRun(int16_t status) {
    RuntimeState& s = runtime();
    // Status 0 leaves an earlier status in place.
    if (status != 0)
        s.status = status;
    if (g_interrupted.exchange(false))
        s.cancelRequested = true;
    // The old SIGINT action must be back before the throw, so it is restored whichever way the
    // function ends.
    restoreSigint();
    // With status 0 and no cancel request this returns normally, even inside a run.
    if (s.inRun && (status != 0 || s.cancelRequested))
        throw DxfUnwind{s.status};
}

// Long work has to call this regularly, as an interrupt has no other effect until then; ChunkList
// does so in Append, First and Next.
void CheckCancel() {
    if (g_interrupted.exchange(false))
        runtime().cancelRequested = true;
    if (runtime().cancelRequested) {
        LogMessage("\nTranslation interrupted\n");
        EndRun(StatusWarning);
    }
}

// Returns 1 when work came to its end, even with warnings, and 0 when it was cut short; the status
// tells the two kinds of success apart.
int RunProtected(const std::function<void()>& work) {
    RuntimeState& s = runtime();
    s.status = StatusNone;
    s.currentLine = 0;
    installSigint();
    s.inRun = true;
    int result = 1;
    try {
        work();
    } catch (const DxfUnwind& u) {
        // An unwind that carries 0, as a cancel seen by EndRun(0) can, still counts as a failure
        // and becomes StatusFatal.
        s.status = u.status ? u.status : int16_t(StatusFatal);
        result = 0;
    } catch (const std::bad_alloc&) {
        // Cleared before logging: if the log cannot grow either, EndRun must not throw out of this
        // handler.
        s.inRun = false;
        errorPrefix();
        LogMessage("Out of memory\n");
        s.status = StatusFatal;
        result = 0;
    }
    s.inRun = false;
    s.currentLine = 0;
    restoreSigint();
    return result;
}

std::string SystemErrorText(int error) {
    return std::string(std::strerror(error)) + "\n";
}

// Temporary files.

TempFile::~TempFile() {
    // Closing comes before the unlink, and either may have nothing to do when tryOpen failed
    // halfway.
    if (file_)
        std::fclose(file_);
    if (!path_.empty())
        ::unlink(path_.c_str());
    --g_tempFiles;
}

std::unique_ptr<TempFile> TempFile::tryOpen(const char* stem, int* error) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        dir = "/tmp";
    std::string templ = (dir / (std::string(stem) + ".XXXXXX")).string();
    // mkstemp creates the file and writes the name it chose into templ, so the path is copied only
    // afterwards.
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    std::unique_ptr<TempFile> t(new TempFile());
    // Counted as soon as the object exists, because the destructor counts down on the failure path
    // below too.
    ++g_tempFiles;
    t->path_ = templ;
    t->file_ = ::fdopen(fd, "w+b");
    if (!t->file_) {
        // errno is saved before close can change it. The descriptor needs its own close, as the
        // destructor knows only file_; the destructor then unlinks the file.
        if (error)
            *error = errno;
        ::close(fd);
        return nullptr;
    }
    return t;
}

std::unique_ptr<TempFile> TempFile::open(const char* stem) {
    int error = 0;
    std::unique_ptr<TempFile> t = tryOpen(stem, &error);
    if (!t) {
        LogMessage("ERROR allocating temp file\n%s", SystemErrorText(error).c_str());
        FatalError("unable to open a temporary file\n");
    }
    return t;
}

int TempFilesOpen() {
    return g_tempFiles;
}

// Output files.

struct OutputFile::Impl {
    platform::AtomicFileWriter writer;
    explicit Impl(const std::string& p) : writer(p) {}
};

OutputFile::~OutputFile() = default;

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path) {
    RuntimeState& s = runtime();
    std::error_code ec;
    // The callback answers 1 for this file and 2 for this and all later ones; any other answer, or
    // no callback at all, ends the run with the existing file left alone.
    if (!s.overwriteAllowed && std::filesystem::exists(path, ec)) {
        const int answer = s.overwriteCallback ? s.overwriteCallback(path) : 0;
        if (answer == 2)
            s.overwriteAllowed = true;
        else if (answer != 1) {
            errorPrefix();
            LogMessage("User abort on filename conflict\n");
            EndRun(StatusFatal);
            return nullptr;
        }
    }
    std::unique_ptr<OutputFile> f(new OutputFile());
    f->path_ = path;
    f->impl_ = std::make_unique<Impl>(path);
    if (!f->impl_->writer.ok()) {
        errorPrefix();
        LogMessage("Unable to open '%s'\n%s\n", path.c_str(), f->impl_->writer.error().c_str());
        EndRun(StatusFile);
        return nullptr;
    }
    return f;
}

// A failed write ends the run with StatusFile; outside a run the call returns and only the status
// and the log show it.
void OutputFile::Write(std::string_view text) {
    if (!impl_->writer.write(text)) {
        errorPrefix();
        LogMessage("Unable to write '%s'\n%s\n", path_.c_str(), impl_->writer.error().c_str());
        EndRun(StatusFile);
    }
}

void OutputFile::Commit() {
    if (!impl_->writer.commit()) {
        errorPrefix();
        LogMessage("Unable to write '%s'\n%s\n", path_.c_str(), impl_->writer.error().c_str());
        EndRun(StatusFile);
    }
}

// Chunk lists. A chunk is its 26-byte head (number, fill position, last record, the next
// chunk's descriptor, its own descriptor, flags) and records of 38 bytes: number, length and
// a 30-byte payload.

namespace {

// Least significant byte first on any machine, with no need for alignment: 300 is stored as 44, 1,
// 0, 0. Records need that, as their 38 bytes do not keep fields on multiples of 4.
void putI32(uint8_t* p, int32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(uint32_t(v) >> (8 * i));
}
int32_t getI32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return int32_t(v);
}

// Counts the chunks of all lists together. Whatever frees a chunk's memory must count it down, or
// later lists spill too early.
int64_t g_chunksInMemory = 0;

} // namespace

// Returned by reference so that a caller can change it. A new value affects only chunks started
// afterwards.
int64_t& ChunkList::memoryBudget() {
    static int64_t budget = 16384; // 256 MB of chunks
    return budget;
}

ChunkList::ChunkList(std::string name) : name_(std::move(name)) {
    CheckCancel();
    if (name_.size() > 31)
        name_.resize(31);
    // A list has at least one chunk from the start; Append relies on that when it takes
    // chunks_.size() - 1.
    startChunk();
}

ChunkList::~ChunkList() {
    for (const Chunk& c : chunks_)
        if (c.memory)
            --g_chunksInMemory;
}

// Must run before overflow_ is given to another chunk, or the records in it are lost. Without a
// spilled chunk in the buffer, or without changes, it does nothing.
void ChunkList::writeBack() {
    if (overflowIndex_ == SIZE_MAX || !overflowChanged_)
        return;
    const Chunk& c = chunks_[overflowIndex_];
    std::FILE* f = spill_->file();
    if (std::fseek(f, long(c.offset), SEEK_SET) != 0) {
        // Saved first, since the logging calls may change errno.
        const int error = errno;
        errorPrefix();
        LogMessage("Error seeking in binary file\nFile: %s\n%s", spill_->path().c_str(), SystemErrorText(error).c_str());
        EndRun(StatusFile);
    }
    if (std::fwrite(overflow_.get(), 1, ChunkSize, f) != size_t(ChunkSize)) {
        errorPrefix();
        LogMessage("Error writing binary file\nFile: %s\n%sNot all data was written to binary file\nFile: %s\n",
                   spill_->path().c_str(), SystemErrorText(errno).c_str(), spill_->path().c_str());
        EndRun(StatusFile);
    }
    overflowChanged_ = false;
}

void ChunkList::startChunk() {
    Chunk c;
    const int32_t number = int32_t(chunks_.size()) + 1;
    if (g_chunksInMemory < memoryBudget()) {
        // The nothrow form turns a failed allocation into a spilled chunk instead of an exception.
        c.memory.reset(new (std::nothrow) uint8_t[ChunkSize]());
        if (c.memory)
            ++g_chunksInMemory;
    }
    uint8_t* data = nullptr;
    if (c.memory) {
        data = c.memory.get();
    } else {
        if (!spill_) {
            int error = 0;
            spill_ = TempFile::tryOpen("dxfspill", &error);
            if (!spill_) {
                LogMessage("ERROR allocating temp file\n%s\n", SystemErrorText(error).c_str());
                FatalError("unable to create temporary spill file");
            }
            overflow_.reset(new uint8_t[ChunkSize]);
        }
        // Saves the chunk that was in the buffer before the memset below wipes it.
        writeBack();
        c.offset = int64_t(spillChunks_) * ChunkSize;
        ++spillChunks_;
        // The index the new chunk will have after push_back. Until then writeBack must not run, as
        // it would look the chunk up in chunks_.
        overflowIndex_ = chunks_.size();
        std::memset(overflow_.get(), 0, ChunkSize);
        data = overflow_.get();
    }
    putI32(data, number);
    putI32(data + 4, ChunkHeadSize);
    chunks_.push_back(std::move(c));
    if (!chunks_.back().memory) {
        // Written out at once, so the file already has the chunk's full length when chunkData
        // reads it back.
        overflowChanged_ = true;
        writeBack();
    }
}

// For a spilled chunk the result points into the shared buffer and holds only until another
// spilled chunk is loaded or started. The same goes for the payload pointers that Append, First
// and Next return.
uint8_t* ChunkList::chunkData(size_t index) {
    Chunk& c = chunks_[index];
    if (c.memory)
        return c.memory.get();
    if (overflowIndex_ != index) {
        writeBack();
        std::FILE* f = spill_->file();
        // The fseek is needed even where the position already fits: C requires one between writing
        // and reading the same stream.
        if (std::fseek(f, long(c.offset), SEEK_SET) != 0 ||
            std::fread(overflow_.get(), 1, ChunkSize, f) != size_t(ChunkSize)) {
            errorPrefix();
            LogMessage("Error reading binary file\nFile: %s\nPremature end of file reading binary file\n",
                       spill_->path().c_str());
            EndRun(StatusFile);
        }
        overflowIndex_ = index;
        overflowChanged_ = false;
    }
    return overflow_.get();
}

uint8_t* ChunkList::Append() {
    CheckCancel();
    uint8_t* data = chunkData(chunks_.size() - 1);
    if (getI32(data + 4) + ChunkRecordSize > ChunkSize) {
        startChunk();
        data = chunkData(chunks_.size() - 1);
    }
    // Set after startChunk, which clears it, and before the caller fills in the payload; the
    // finished record is written when the buffer is next needed.
    if (!chunks_.back().memory)
        overflowChanged_ = true;
    const int32_t pos = getI32(data + 4);
    uint8_t* rec = data + pos;
    // Records are numbered from 0 and chunks from 1. In a fresh chunk the first record starts at
    // 26 with its payload at 34, and the fill position moves to 64.
    putI32(rec, int32_t(count_));
    putI32(rec + 4, ChunkRecordSize);
    std::memset(rec + 8, 0, ChunkPayloadSize);
    putI32(data + 4, pos + ChunkRecordSize);
    putI32(data + 8, int32_t(count_));
    ++count_;
    return rec + 8;
}

uint8_t* ChunkList::First() {
    CheckCancel();
    if (count_ == 0)
        return nullptr;
    // Sets both halves of the cursor, so a walk begins here and goes on with Next. On an empty
    // list the cursor stays where it was.
    cursorChunk_ = 0;
    cursorPos_ = ChunkHeadSize;
    return chunkData(0) + cursorPos_ + 8;
}

uint8_t* ChunkList::Next() {
    CheckCancel();
    if (cursorChunk_ >= chunks_.size())
        return nullptr;
    uint8_t* data = chunkData(cursorChunk_);
    // Steps by the length stored in the record itself. Reaching the fill position means the walk
    // moves on to the next chunk; past the last one, further calls keep returning null.
    cursorPos_ += getI32(data + cursorPos_ + 4);
    if (cursorPos_ >= getI32(data + 4)) {
        if (++cursorChunk_ >= chunks_.size())
            return nullptr;
        cursorPos_ = ChunkHeadSize;
        data = chunkData(cursorChunk_);
        if (cursorPos_ >= getI32(data + 4))
            return nullptr;
    }
    return data + cursorPos_ + 8;
}

void ChunkList::Clear() {
    for (const Chunk& c : chunks_)
        if (c.memory)
            --g_chunksInMemory;
    chunks_.clear();
    // Closes and deletes the spill file. The offsets and the buffer index must be reset with it,
    // or writeBack would use a file that is gone.
    spill_.reset();
    spillChunks_ = 0;
    overflowIndex_ = SIZE_MAX;
    overflowChanged_ = false;
    count_ = 0;
    startChunk();
}

} // namespace dxfxchg

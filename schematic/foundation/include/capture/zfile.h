#pragma once
// The one file abstraction of the schematic program: a buffered stream with string-table error
// codes, a process-wide cache that keeps at most five handles open (an evicted object is
// reopened at its offset on its next use), a sharing rule for several objects on one path,
// and a safe save: opening a file with a truncating mode ("w", or setMode/truncate) writes a
// staging file beside it (new files included), and the staging file is renamed over the
// target only when the object is closed, detached or destroyed without a write error, so an
// interrupted save leaves the old file (or no file) under the real name.

#include "capture/zpath.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {
class StagingFile;
}

namespace capture {

class zfileCache;

// The line buffer of the file readers, in bytes, and the longest line they take whole: getLine
// reads the line feed after a line of that many characters and drops it. Writers refuse longer
// lines, so that every line written reads back whole.
constexpr int kFileLineBuffer = 1024;
constexpr size_t kLongestFileLine = kFileLineBuffer - 1;

// The state of a file object; the numbers are those getState() answers.
enum class zfileState : int {
    open = 0,     // the stream is open
    closed = 1,   // no stream; reopened at the saved offset on the next use
    failed = 2,   // opening or reopening failed
    detached = 3, // let go of the file for good
};

// How a file object holds its path; the numbers are those getShareKind() answers.
enum class zfileShare : int {
    sole = 0,       // the only holder
    openFailed = 1, // the constructor could not open the file
    shared = 2,     // other objects hold the same path; this one may only read
};

class zfile {
public:
    // Opens the file. The error slot receives 0, or 821 when the path is not valid for its
    // volume; an open failure shows only as getState() == 2.
    zfile(const zpath& path, const char* mode, int* error = nullptr);
    zfile(const std::string& path, const char* mode, int* error = nullptr);
    ~zfile();
    zfile(const zfile&) = delete;
    zfile& operator=(const zfile&) = delete;

    int seek(int64_t offset, int origin);
    int tell(int64_t* offset);
    int read(void* buffer, size_t itemSize, size_t itemCount, size_t* readCount);
    int write(const void* data, size_t itemSize, size_t itemCount);
    int vprintf(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Reads one line into the buffer (see the .cpp for the rules); null at the end of the file
    // with error 0, null with 809 or 802 on failure. A line longer than the buffer is cut to
    // the buffer and the rest of it is skipped, never handed out as a line of its own; the cut
    // is counted (linesCut) and its start kept (lastCutLine), so that a reader can refuse what
    // it would otherwise take cut.
    char* getLine(char* buffer, int size, int* error = nullptr, int raw = 0);
    uint64_t linesCut() const { return linesCut_; }
    const std::string& lastCutLine() const { return lastCutLine_; }
    int getChar();
    int close();
    int flush();
    int truncate();
    int setMode(const char* newMode);
    int detach();
    int copyFrom(zfile* source, int64_t count);
    int backupTo(const zpath& folder);
    int backupTo(const std::string& folder);
    uint32_t checksumFrom(int64_t start);
    // Throws the staged content of a safe save away (the target stays as it was).
    void discardChanges();

    int getState() const { return static_cast<int>(state_); }
    const zpath& getPath() const { return path_; }
    // The full path text.
    const char* pathText() const { return path_.fullPathText(); }
    std::string fileNameExt() const { return path_.fileNameExt(); }
    std::string getMode() const { return mode_; }
    int samePath(const zpath& other) const;
    int samePath(const std::string& other) const;
    int getShareKind() const { return static_cast<int>(shareKind_); }

private:
    friend class zfileCache;
    friend bool recoverFailedObject(zfile* f, zfileCache* cache);
    void construct(const char* mode, int* error);
    FILE* openStream(const char* useMode, bool truncating);
    bool hasStaging() const { return staging_ != nullptr; }
    int commitStaging();
    void reportLostCommit(const char* when);
    void dropStaging();
    bool writable() const;
    bool closeKeepingOffset();
    bool ready();
    bool readable() const;

    zpath path_;
    char mode_[4] = {0, 0, 0, 0};
    FILE* fp_ = nullptr;
    zfileState state_ = zfileState::closed;
    zfileShare shareKind_ = zfileShare::sole;
    int64_t savedOffset_ = 0;
    std::unique_ptr<platform::StagingFile> staging_; // the staging file of a safe save, if any
    std::string commitError_;                        // why the last commit failed
    bool writeFailed_ = false;
    bool ownsEmptyFile_ = false; // this object created or emptied the file
    uint64_t linesCut_ = 0;      // lines getLine cut to its buffer
    std::string lastCutLine_;    // the part of the last one it kept
};

// The checksum of zfile::checksumFrom over a run of bytes: start from 0xFFFFFFFF, or from the
// value of the bytes before, and feed the bytes in order.
uint32_t checksumBytes(const void* data, size_t size, uint32_t running = 0xFFFFFFFFu);

// The base name and extension of a path text ("\a\b.sch" gives "b.sch").
std::string fileNameOf(const std::string& pathText);

} // namespace capture

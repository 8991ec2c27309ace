#pragma once
// The open waveform data file a client hands to the library. The library only reads and seeks
// it; opening and closing are the client's.

#include "wavestore/export.h"

#include <cstdint>
#include <string>

namespace wavestore {

class WAVESTORE_API BigFile {
public:
    BigFile() = default;
    ~BigFile(); // closes the file when it is open
    BigFile(const BigFile&) = delete;
    BigFile& operator=(const BigFile&) = delete;

    // Opens the file for reading; false when it cannot be.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ != -1; }
    int descriptor() const { return fd_; }

    // Reads `count` items of `size` bytes one by one: the number of whole items read (it stops
    // at the first short or failed read); -1 for a closed file, a null buffer or a negative
    // size or count; 0 when size or count is 0.
    std::int64_t read(void* buffer, std::int64_t size, std::int64_t count);
    // origin 0 from the start, 1 from the current position, 2 from the end.
    bool seek(std::int64_t offset, int origin);
    // The file's size in bytes; -1 when it is closed or unknown.
    std::int64_t size() const;

private:
    int fd_ = -1;
};

} // namespace wavestore

/*
 * Reads a file through a POSIX descriptor, with 64-bit offsets and sizes in its interface. The
 * object owns the descriptor: open closes an earlier one first, and the destructor closes the
 * last; -1 marks the closed state.
 */
#include "wavestore/big_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wavestore {

BigFile::~BigFile() {
    close();
}

bool BigFile::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd_ != -1;
}

void BigFile::close() {
    if (fd_ != -1)
        ::close(fd_);
    fd_ = -1;
}

// Returns the number of whole items read. With 20 bytes left and items of 8, the result is 2,
// though the last 4 bytes have also been consumed.
std::int64_t BigFile::read(void* buffer, std::int64_t size, std::int64_t count) {
    if (!isOpen() || !buffer || size < 0 || count < 0)
        return -1;
    if (size == 0 || count == 0)
        return 0;
    auto* at = static_cast<char*>(buffer);
    for (std::int64_t item = 0; item < count; ++item) {
        std::int64_t done = 0;
        while (done < size) {
            ssize_t n = ::read(fd_, at + done, static_cast<std::size_t>(size - done));
            // A signal interrupted the call before any byte arrived, so it is repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return item;
            done += n;
        }
        at += size;
    }
    return count;
}

bool BigFile::seek(std::int64_t offset, int origin) {
    if (!isOpen())
        return false;
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return ::lseek(fd_, static_cast<off_t>(offset), whence) != static_cast<off_t>(-1);
}

std::int64_t BigFile::size() const {
    struct stat info {};
    if (!isOpen() || ::fstat(fd_, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

} // namespace wavestore

#include "platform/atomic_file.h"

#include "platform/temp_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

struct FaultState {
    AtomicWriteStep step = AtomicWriteStep::None;
    int skip = 0;
    int fired = 0;
};
FaultState faultState;

// True when the seam makes this pass through `step` fail; errno is set as the real failure would.
bool injectedFault(AtomicWriteStep step) {
    if (faultState.step != step)
        return false;
    if (faultState.skip > 0) {
        --faultState.skip;
        return false;
    }
    ++faultState.fired;
    errno = step == AtomicWriteStep::Rename ? EROFS : ENOSPC;
    return true;
}

} // namespace

AtomicWriteFault::AtomicWriteFault(AtomicWriteStep step, int skip) { faultState = FaultState{step, skip, 0}; }
AtomicWriteFault::~AtomicWriteFault() { faultState = FaultState{}; }
int AtomicWriteFault::fired() const { return faultState.fired; }

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty())
        folder = ".";
    auto temp = injectedFault(AtomicWriteStep::Create)
                    ? std::nullopt
                    : createTempFile(folder, "." + target_.filename().string() + ".", ".tmp");
    if (!temp) {
        error_ = "cannot create a temporary file in " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    temp_ = temp->path;
    fd_ = temp->release();
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

bool AtomicFileWriter::write(std::string_view bytes) {
    if (!ok())
        return false;
    while (!bytes.empty()) {
        ssize_t n = injectedFault(AtomicWriteStep::Write) ? -1 : ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = "cannot write " + temp_.string() + ": " + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok())
        return false;
    struct stat old {};
    mode_t mode = 0666 & ~[] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    if (::stat(target_.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    if (::fchmod(fd_, mode) != 0 || injectedFault(AtomicWriteStep::Flush) || ::fsync(fd_) != 0) {
        error_ = "cannot flush " + temp_.string() + ": " + std::strerror(errno);
        return false;
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = "cannot close " + temp_.string() + ": " + std::strerror(errno);
        return false;
    }
    if (injectedFault(AtomicWriteStep::Rename) || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = "cannot replace " + target_.string() + ": " + std::strerror(errno);
        return false;
    }
    committed_ = true;
    return true;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error) {
    AtomicFileWriter writer(target);
    bool done = writer.write(bytes) && writer.commit();
    if (!done && error)
        *error = writer.error();
    return done;
}

} // namespace platform

/*
 * Releases the lock for the lifetime of a scope object, then locks path_ again.
 */
#include "capture/shell/file_lock.h"

#include <utility>

namespace capture {

fileUnlockScope::fileUnlockScope(fileLock& lock, std::string path) : lock_(lock), path_(std::move(path)) {
    lock_.release();
}

fileUnlockScope::~fileUnlockScope() {
    lock_.lock(path_, false);
}

} // namespace capture

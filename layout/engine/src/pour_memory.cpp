#include "pcb/pour_memory.h"

#include <algorithm>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pcb {

namespace {

constexpr size_t kFirstChunk = size_t(64) << 10;
constexpr size_t kHugePage = size_t(2) << 20;

} // namespace

void* PourLargeAlloc(size_t bytes) {
    if (bytes < kHugePage)
        return std::aligned_alloc(64, std::max<size_t>(64, (bytes + 63) & ~size_t(63)));
    const size_t size = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, size);
#ifdef MADV_HUGEPAGE
    if (p)
        madvise(p, size, MADV_HUGEPAGE);
#endif
    return p;
}

void* PourArena::take(size_t bytes) {
    bytes = (bytes + 63) & ~size_t(63);
    if (bytes > left_) {
        const size_t size = lastChunk_ == 0 ? kFirstChunk : std::min(lastChunk_ * 2, kHugePage);
        void* chunk = PourLargeAlloc(size);
        if (!chunk)
            throw std::bad_alloc();
        chunks_.emplace_back(chunk);
        next_ = static_cast<char*>(chunk);
        left_ = size;
        lastChunk_ = size;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

void PourArena::clear() {
    chunks_.clear();
    next_ = nullptr;
    left_ = lastChunk_ = 0;
}

} // namespace pcb

#include "pcb/pour_memory.h"

#include <algorithm>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace pcb {

namespace {

constexpr size_t kFirstChunk = size_t(64) << 10;
constexpr size_t kHugePage = size_t(2) << 20;
// From a quarter of a huge page up a request takes whole huge pages: one fault instead of 128
// or more is worth the room left over.
constexpr size_t kHugeFrom = kHugePage / 4;

} // namespace

namespace {

size_t hugeSize(size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

// Huge pieces are mapped apart from the heap, so that the allocator's own thresholds for the
// rest of the program stay as they were.
void* PourLargeAlloc(size_t bytes) {
    if (bytes < kHugeFrom)
        return std::aligned_alloc(64, std::max<size_t>(64, (bytes + 63) & ~size_t(63)));
    const size_t size = hugeSize(bytes);
#ifdef __linux__
    // Map a huge page more than asked and give back the parts before and after the aligned run.
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + size + kHugePage - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, size, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // The piece is filled from its start (arena chunks, lists sized to what they hold), so it is
    // made present in one call rather than a fault a page: where the kernel has no huge page to
    // give, a large fill's faults were the share of its time that grew with the board. A kernel
    // without the call leaves it to the faults.
    madvise(p, size, MADV_POPULATE_WRITE);
#endif
    return p;
#else
    return std::aligned_alloc(kHugePage, size);
#endif
}

void PourLargeFree(void* p, size_t bytes) {
    if (!p)
        return;
#ifdef __linux__
    if (bytes >= kHugeFrom) {
        munmap(p, hugeSize(bytes));
        return;
    }
#endif
    (void)bytes;
    std::free(p);
}

void* PourArena::take(size_t bytes) {
    bytes = (bytes + 63) & ~size_t(63);
    if (bytes > left_) {
        // A chunk that would take huge pages takes a whole one.
        size_t size = lastChunk_ == 0 ? kFirstChunk : lastChunk_ * 2;
        if (size >= kHugeFrom)
            size = kHugePage;
        if (size < bytes) // a piece larger than a chunk gets a chunk of its own size
            size = bytes < kHugeFrom ? bytes : hugeSize(bytes);
        void* chunk = PourLargeAlloc(size);
        if (!chunk)
            throw std::bad_alloc();
        chunks_.push_back({chunk, size});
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
    for (const auto& [p, size] : chunks_)
        PourLargeFree(p, size);
    chunks_.clear();
    next_ = nullptr;
    left_ = lastChunk_ = 0;
}

} // namespace pcb

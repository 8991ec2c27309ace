#pragma once
// Memory for the copper pour's large working sets. A fill of a large board touches tens of
// megabytes of fresh memory, and a fault for every 4 KiB page of it costs more than the fill's
// own work there; memory taken in 2 MiB pieces aligned to them is offered to the kernel for
// huge pages (advice only: without them it serves as it is).

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace pcb {

// At least `bytes`, aligned to 64 bytes; a request of 512 KiB or more is rounded up to whole
// 2 MiB pieces and offered for huge pages. Null when memory ran out.
void* PourLargeAlloc(size_t bytes);
// Frees what PourLargeAlloc gave for the same `bytes`.
void PourLargeFree(void* p, size_t bytes);

// Records carved one after another from chunks that double from 64 KiB, and are 2 MiB from
// where they would take huge pages (so that a small fill stays small). Pieces are never given back one by one; clear() frees all.
class PourArena {
public:
    PourArena() = default;
    PourArena(const PourArena&) = delete;
    PourArena& operator=(const PourArena&) = delete;
    PourArena(PourArena&& o) noexcept { *this = std::move(o); }
    PourArena& operator=(PourArena&& o) noexcept {
        if (this != &o) {
            clear();
            chunks_ = std::move(o.chunks_);
            next_ = o.next_, left_ = o.left_, lastChunk_ = o.lastChunk_;
            o.chunks_.clear();
            o.next_ = nullptr, o.left_ = o.lastChunk_ = 0;
        }
        return *this;
    }
    ~PourArena() { clear(); }
    void* take(size_t bytes); // aligned to 64 bytes; bytes at most 2 MiB
    void clear();

private:
    std::vector<std::pair<void*, size_t>> chunks_; // what PourLargeAlloc gave, and for how many bytes
    char* next_ = nullptr;
    size_t left_ = 0, lastChunk_ = 0;
};

// An allocator for the large lists of a fill (all its edges, its neighbour grid): PourLargeAlloc.
template <class T>
struct PourLargeAllocator {
    using value_type = T;
    PourLargeAllocator() = default;
    template <class U>
    PourLargeAllocator(const PourLargeAllocator<U>&) {}
    T* allocate(size_t n) {
        if (void* p = PourLargeAlloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t n) { PourLargeFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PourLargeAllocator<U>&) const {
        return true;
    }
};

template <class T>
using PourLargeVector = std::vector<T, PourLargeAllocator<T>>;

} // namespace pcb

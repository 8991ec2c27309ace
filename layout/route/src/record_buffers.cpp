// The recycled storage of the record scratch buffers, kept per thread and per size.
#include "pcb/route/record_buffers.h"

#include <memory>
#include <vector>

namespace pcb::record_buffers {

namespace {

constexpr size_t kSparesKept = 64; // of each size

struct Spares {
    size_t size = 0;
    std::vector<std::unique_ptr<uint8_t[]>> list;
};

// Buffers of static duration can outlive the thread's spares at exit: they then free their
// storage themselves.
thread_local bool t_sparesGone = false;

struct ThreadSpares {
    std::vector<Spares> bySize;
    ~ThreadSpares() { t_sparesGone = true; }
};

Spares* sparesOf(size_t size) {
    if (t_sparesGone)
        return nullptr;
    thread_local ThreadSpares spares;
    for (Spares& s : spares.bySize)
        if (s.size == size)
            return &s;
    try {
        spares.bySize.push_back(Spares{size, {}});
    } catch (...) {
        return nullptr;
    }
    return &spares.bySize.back();
}

} // namespace

uint8_t* take(size_t size) {
    Spares* spares = sparesOf(size);
    if (!spares || spares->list.empty())
        return new uint8_t[size](); // zeroed once, so no byte of it comes from the heap
    uint8_t* bytes = spares->list.back().release();
    spares->list.pop_back();
    return bytes;
}

void release(uint8_t* bytes, size_t size) {
    Spares* spares = sparesOf(size);
    if (!spares || spares->list.size() >= kSparesKept) {
        delete[] bytes;
        return;
    }
    try {
        spares->list.emplace_back(bytes);
    } catch (...) {
        delete[] bytes;
    }
}

} // namespace pcb::record_buffers

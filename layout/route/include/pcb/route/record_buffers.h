#pragma once
// Scratch buffers for board records. The router and its clean-up passes make tens of thousands
// of them a pass, so their storage is recycled within the thread instead of being allocated and
// zero-filled each time: a buffer is zero when first made and then holds what its last user
// left there. Readers fill a buffer before they read it, and a connection's bytes past its corner
// count are never read.

#include <cstddef>
#include <cstdint>

namespace pcb {

namespace record_buffers {
uint8_t* take(size_t size);
void release(uint8_t* bytes, size_t size);
} // namespace record_buffers

template <size_t Size>
class RecycledBuffer {
public:
    RecycledBuffer() : bytes_(record_buffers::take(Size)) {}
    RecycledBuffer(const RecycledBuffer& other) : RecycledBuffer() { copyFrom(other); }
    RecycledBuffer& operator=(const RecycledBuffer& other) {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    ~RecycledBuffer() { record_buffers::release(bytes_, Size); }

    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    static constexpr size_t size() { return Size; }

private:
    void copyFrom(const RecycledBuffer& other) {
        for (size_t i = 0; i < Size; ++i)
            bytes_[i] = other.bytes_[i];
    }
    uint8_t* bytes_;
};

} // namespace pcb

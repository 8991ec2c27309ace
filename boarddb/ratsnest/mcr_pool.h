// The memory pools of the reconnect engine: zeroed pieces carved upward from blocks of
// 131,016 bytes, never freed singly, all blocks freed at the end of a job. Freed blocks are kept
// for the next job (up to a bound), so that the many small jobs of a whole-design reconnection
// do not ask the system for memory each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace boarddb::rats {

class McrPool {
public:
    static constexpr size_t kBlockBytes = 131016;
    static constexpr size_t kUsableBytes = 131008;

    McrPool() = default;
    McrPool(const McrPool&) = delete;
    McrPool& operator=(const McrPool&) = delete;
    ~McrPool() { freeAll(); }

    // count * size zeroed bytes, 8-aligned; null when the request exceeds a block or a block
    // could not be had. A request that does not fit abandons the rest of the current block.
    void* alloc(size_t count, size_t size);
    void freeAll();

    // The blocks in the order they were taken and the bytes carved from each (full scans).
    size_t blockCount() const { return blocks_.size(); }
    uint8_t* blockData(size_t i) const { return blocks_[i].data; }
    size_t blockUsed(size_t i) const { return blocks_[i].used; }

private:
    struct Block {
        uint8_t* data;
        size_t used;
    };
    std::vector<Block> blocks_;
};

// Fault seam for tests: when positive, the block allocation that brings the count down to 0
// fails (and every later one until the seam is reset to -1).
extern int32_t g_mcrPoolFailCountdown;

} // namespace boarddb::rats

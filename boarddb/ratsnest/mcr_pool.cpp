#include "mcr_pool.h"

#include <cstring>
#include <new>

namespace boarddb::rats {

int32_t g_mcrPoolFailCountdown = -1;

namespace {

// Blocks freed by finished jobs, kept for the next ones. The list is never destroyed, so a
// job's pools that are destroyed at exit after it still have somewhere to put their blocks.
constexpr size_t kSpareBlockLimit = 512;
std::vector<uint8_t*>& spareBlocks() {
    static auto* spare = new std::vector<uint8_t*>;
    return *spare;
}

uint8_t* takeBlock() {
    if (g_mcrPoolFailCountdown >= 0) {
        if (g_mcrPoolFailCountdown == 0)
            return nullptr;
        --g_mcrPoolFailCountdown;
    }
    auto& spare = spareBlocks();
    if (!spare.empty()) {
        uint8_t* b = spare.back();
        spare.pop_back();
        return b;
    }
    return new (std::nothrow) uint8_t[McrPool::kBlockBytes];
}

void giveBlock(uint8_t* b) {
    auto& spare = spareBlocks();
    if (spare.size() < kSpareBlockLimit)
        spare.push_back(b);
    else
        delete[] b;
}

} // namespace

void* McrPool::alloc(size_t count, size_t size) {
    const size_t want = (count * size + 7) & ~size_t(7);
    if (size != 0 && count > kUsableBytes / size)
        return nullptr;
    if (want > kUsableBytes || want == 0)
        return nullptr;
    if (blocks_.empty() || kUsableBytes - blocks_.back().used < want) {
        uint8_t* b = takeBlock();
        if (!b)
            return nullptr;
        blocks_.push_back(Block{b, 0});
    }
    Block& cur = blocks_.back();
    uint8_t* p = cur.data + cur.used;
    cur.used += want;
    std::memset(p, 0, want);
    return p;
}

void McrPool::freeAll() {
    for (Block& b : blocks_)
        giveBlock(b.data);
    blocks_.clear();
}

} // namespace boarddb::rats

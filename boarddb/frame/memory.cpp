// Scratch record buffers, the scratch text ring and system memory blocks.
#include "boarddb/memory.h"

#include "boarddb/errors.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// A movable block: the handle points at this descriptor, whose data may move on resize.
struct MovableBlock {
    void* data;
    size_t size;
};

void* unionBuffers[UnionBufferMax];
int32_t unionCreated = 0;
int32_t unionTop = 0;

// The text ring lives for the whole process, so a returned text never dangles; it is only
// overwritten by the fifth later request.
char textRing[MemStrCount][MemStrSize];
int32_t textNext = 0;

} // namespace

void* MemAllocUnion(void) {
    if (unionTop < 0 || unionTop > unionCreated)
        ComErrInt(37380, unionTop);
    if (unionTop == unionCreated) {
        if (unionCreated == UnionBufferMax)
            ComErrInt(37381, unionTop);
        void* buffer = std::calloc(1, UnionBufferSize);
        if (!buffer)
            ComErrRam(37383);
        unionBuffers[unionCreated++] = buffer;
    }
    return unionBuffers[unionTop++];
}

void MemFreeUnion(void* buffer) {
    if (unionTop <= 0 || unionBuffers[unionTop - 1] != buffer)
        ComErrInt(37386, unionTop);
    --unionTop;
}

void* MemAllocConn(void) {
    return MemAllocUnion();
}
void MemFreeConn(void* buffer) {
    MemFreeUnion(buffer);
}

int32_t MemExpectIdle(int32_t code) {
    if (unionTop != 0 && DebugEnabled)
        ComErrInt(code, unionTop);
    return unionTop;
}

char* MemStr(void) {
    textNext = (textNext + 1) % MemStrCount;
    char* text = textRing[textNext];
    text[0] = '\0';
    return text;
}

void* MemAllocPtr(int32_t bytes) {
    return std::calloc(1, static_cast<size_t>(bytes > 0 ? bytes : 1));
}

void* MemReAllocPtr(void* address, int32_t bytes) {
    // The old size is not kept by the system, so growth is zero-filled through a fresh block
    // the size of which malloc_usable_size tells.
    const size_t oldSize = address ? malloc_usable_size(address) : 0;
    const size_t newSize = static_cast<size_t>(bytes > 0 ? bytes : 1);
    void* fresh = std::realloc(address, newSize);
    if (fresh && newSize > oldSize)
        std::memset(static_cast<char*>(fresh) + oldSize, 0, newSize - oldSize);
    return fresh;
}

void MemFreePtr(void* address) {
    std::free(address);
}

MemHandle MemAlloc(int32_t bytes) {
    const size_t size = static_cast<size_t>(bytes > 0 ? bytes : 1);
    void* data = std::calloc(1, size);
    if (!data)
        return nullptr;
    return new MovableBlock{data, size};
}

MemHandle MemRealloc(MemHandle handle, int32_t bytes) {
    auto* block = static_cast<MovableBlock*>(handle);
    const size_t size = static_cast<size_t>(bytes > 0 ? bytes : 1);
    void* data = std::realloc(block->data, size);
    if (!data)
        return nullptr;
    if (size > block->size)
        std::memset(static_cast<char*>(data) + block->size, 0, size - block->size);
    block->data = data;
    block->size = size;
    return block;
}

void MemFree(MemHandle handle) {
    auto* block = static_cast<MovableBlock*>(handle);
    if (!block)
        return;
    std::free(block->data);
    delete block;
}

void* MemLock(MemHandle handle) {
    return handle ? static_cast<MovableBlock*>(handle)->data : nullptr;
}
void* MemWire(MemHandle handle) {
    return MemLock(handle);
}
void MemUnlock(MemHandle) {}
void MemUnwire(MemHandle) {}

int64_t MemGetPhysical(void) {
    const int64_t bytes = static_cast<int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    if (DebugMode)
        OutFormat("ComMemGetPhysical: %ldK memory installed", static_cast<long>(bytes / 1000));
    return bytes;
}

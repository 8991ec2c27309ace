// Paged heaps: fixed pages handed to numbered heaps, slices taken sequentially, a freeable
// layer of blocks with 20-byte headers on top.
#include "boarddb/heap.h"

#include "boarddb/errors.h"
#include "frame/byte_io.h"
#include "frame/frame_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t kPageFree = 0;
constexpr uint8_t kPageNotObtained = 254;
constexpr uint32_t kActiveCheck = 0x12345678;
constexpr uint32_t kFreeCheck = 0x11223344;
constexpr int32_t kMaxFreeable = HeapPageSize - HeapBlockHeader;

// Block header: check word, own location, payload size, previous and next block of its list.
// Locations are 32-bit references (page + 1) << 17 | offset, 0 for none, so that the header
// keeps its 20 bytes with 64-bit addresses.
enum HeaderField { kCheck = 0, kSelf = 4, kSize = 8, kPrev = 12, kNext = 16 };

struct Heap {
    int32_t owner = 0;
    uint8_t* position = nullptr;
    int32_t left = 0;
    uint32_t activeHead = 0;
    int32_t activeCount = 0;
    int32_t lastSize = 0;
    uint32_t freeHead = 0; // largest first
    int32_t freeCount = 0;
    int32_t largest = 0;
    int32_t activeBytes = 0;
    int32_t freeBytes = 0;
};

bool initialised = false;
int32_t pageCount = 0;
uint8_t pageOwner[HeapMaxPages];
uint8_t* pageMemory[HeapMaxPages];
Heap heaps[HeapCount + 1];
std::vector<void*> systemBlocks; // slices of heap 1

// The address of a block reference; references handed to this are never 0.
uint8_t* at(uint32_t ref) {
    return pageMemory[(ref >> 17) - 1] + (ref & 0x1FFFF);
}

uint32_t refOf(const uint8_t* address) {
    for (int32_t p = 0; p < pageCount; ++p)
        if (address >= pageMemory[p] && address < pageMemory[p] + HeapPageSize)
            return (static_cast<uint32_t>(p + 1) << 17) | static_cast<uint32_t>(address - pageMemory[p]);
    return 0;
}

uint32_t field(uint32_t ref, HeaderField f) {
    return boarddb::getU32(at(ref) + f);
}
void setField(uint32_t ref, HeaderField f, uint32_t v) {
    boarddb::putU32(at(ref) + f, v);
}

void unlink(uint32_t& head, uint32_t ref) {
    const uint32_t prev = field(ref, kPrev), next = field(ref, kNext);
    if (prev)
        setField(prev, kNext, next);
    else
        head = next;
    if (next)
        setField(next, kPrev, prev);
}

void insertFree(Heap& h, uint8_t heapNumber, uint32_t ref, int32_t size) {
    setField(ref, kCheck, kFreeCheck + heapNumber);
    setField(ref, kSize, static_cast<uint32_t>(size));
    uint32_t prev = 0, cur = h.freeHead;
    while (cur && static_cast<int32_t>(field(cur, kSize)) > size) {
        prev = cur;
        cur = field(cur, kNext);
    }
    setField(ref, kPrev, prev);
    setField(ref, kNext, cur);
    if (prev)
        setField(prev, kNext, ref);
    else
        h.freeHead = ref;
    if (cur)
        setField(cur, kPrev, ref);
    ++h.freeCount;
    h.freeBytes += size + HeapBlockHeader;
    h.largest = static_cast<int32_t>(field(h.freeHead, kSize));
}

void takeFirstFree(Heap& h) {
    const uint32_t ref = h.freeHead;
    const int32_t size = static_cast<int32_t>(field(ref, kSize));
    unlink(h.freeHead, ref);
    --h.freeCount;
    h.freeBytes -= size + HeapBlockHeader;
    h.largest = h.freeHead ? static_cast<int32_t>(field(h.freeHead, kSize)) : 0;
    h.position = at(ref);
    h.left = size + HeapBlockHeader;
}

void appendActive(Heap& h, uint32_t ref) {
    setField(ref, kPrev, 0);
    setField(ref, kNext, h.activeHead);
    if (h.activeHead)
        setField(h.activeHead, kPrev, ref);
    h.activeHead = ref;
    ++h.activeCount;
    h.lastSize = static_cast<int32_t>(field(ref, kSize));
    h.activeBytes += h.lastSize + HeapBlockHeader;
}

void removeActive(Heap& h, uint32_t ref) {
    unlink(h.activeHead, ref);
    --h.activeCount;
    h.activeBytes -= static_cast<int32_t>(field(ref, kSize)) + HeapBlockHeader;
}

// A page for heap `heapNumber`: a free one first, else a newly obtained one. Null when the
// process holds all its pages.
uint8_t* takePage(uint8_t heapNumber) {
    for (int32_t p = 0; p < pageCount; ++p)
        if (pageOwner[p] == kPageFree) {
            pageOwner[p] = heapNumber;
            return pageMemory[p];
        }
    if (pageCount >= HeapMaxPages)
        return nullptr;
    auto* memory = static_cast<uint8_t*>(std::calloc(1, HeapPageSize));
    if (!memory)
        ComErrInt(37406, pageCount);
    pageMemory[pageCount] = memory;
    pageOwner[pageCount] = heapNumber;
    ++pageCount;
    return memory;
}

void checkHeapNumber(uint8_t heap, int32_t code) {
    if (heap == 0 || heap > HeapCount)
        ComErrInt(code, heap);
}

int32_t pagesOf(uint8_t heap) {
    int32_t n = 0;
    for (int32_t p = 0; p < pageCount; ++p)
        n += pageOwner[p] == heap ? 1 : 0;
    return n;
}

} // namespace

namespace boarddb {

void heapShutdown() {
    langClose();
    for (int32_t p = 0; p < pageCount; ++p) {
        std::free(pageMemory[p]);
        pageMemory[p] = nullptr;
    }
    for (void* block : systemBlocks)
        std::free(block);
    systemBlocks.clear();
    pageCount = 0;
    initialised = false;
}

} // namespace boarddb

int32_t HeapInit(void) {
    if (initialised)
        ComErrVoid(37401);
    for (int32_t p = 0; p < HeapMaxPages; ++p) {
        pageOwner[p] = kPageNotObtained;
        pageMemory[p] = nullptr;
    }
    pageCount = 0;
    for (Heap& h : heaps)
        h = Heap{};
    initialised = true;
    const struct {
        uint8_t heap;
        int32_t owner;
    } fixed[] = {{1, 37480}, {2, 37481},  {4, 37482},  {6, 37484},
                 {9, 37486}, {10, 37487}, {11, 37488}, {13, 37490}};
    for (const auto& f : fixed)
        heaps[f.heap].owner = f.owner;
    if (DebugMode)
        OutStr("HeapInit: completed");
    return 1;
}

uint8_t HeapAssignAny(int32_t owner) {
    if (!initialised)
        HeapInit();
    for (int heap = HeapCount; heap >= 1; --heap)
        if (heaps[heap].owner == 0) {
            heaps[heap] = Heap{};
            heaps[heap].owner = owner;
            return static_cast<uint8_t>(heap);
        }
    if (DebugEnabled)
        HeapReport();
    ComErrInt(owner, 2);
}

uint8_t HeapAssign(int32_t owner) {
    if (!initialised && HeapInit() != 1)
        ComErrInt(owner, 999);
    for (int heap = 1; heap <= HeapCount; ++heap)
        if (heaps[heap].owner == owner)
            ComErrInt(owner, 1);
    return HeapAssignAny(owner);
}

void HeapRelease(uint8_t heap) {
    if (!initialised)
        ComErrInt(37418, heap);
    checkHeapNumber(heap, 37425);
    for (int32_t p = 0; p < pageCount; ++p)
        if (pageOwner[p] == heap)
            pageOwner[p] = kPageFree;
    const int32_t owner = heaps[heap].owner;
    heaps[heap] = Heap{};
    heaps[heap].owner = owner;
}

void HeapDeassign(uint8_t heap) {
    if (!initialised)
        ComErrInt(37413, heap);
    checkHeapNumber(heap, 37463);
    if (heaps[heap].owner == 0)
        ComErrInt(37464, heap);
    HeapRelease(heap);
    heaps[heap].owner = 0;
}

void* HeapSlice(int32_t length, uint8_t heap, int32_t owner) {
    if (length <= 0 || length > HeapPageSize)
        ComErrLong(37430, length);
    checkHeapNumber(heap, 37426);
    if (!initialised)
        HeapInit();
    if (heap == HeapSystem) {
        void* block = std::calloc(1, static_cast<size_t>(length));
        if (!block) {
            if (owner)
                ComErrRam(owner);
            return nullptr;
        }
        systemBlocks.push_back(block);
        return block;
    }
    Heap& h = heaps[heap];
    const int32_t len = (length + 7) & ~7;
    if (h.left < len) {
        if (h.left > 36)
            insertFree(h, heap, refOf(h.position), h.left - HeapBlockHeader);
        h.left = 0;
        if (h.freeCount > 0 && h.largest >= len - HeapBlockHeader) {
            takeFirstFree(h);
        } else {
            uint8_t* page = takePage(heap);
            if (!page) {
                if (owner)
                    ComErrRam(owner);
                return nullptr;
            }
            h.position = page;
            h.left = HeapPageSize;
        }
    }
    uint8_t* slice = h.position;
    h.position += len;
    h.left -= len;
    std::memset(slice, 0, static_cast<size_t>(len));
    return slice;
}

void* TolbrandHeapAlloc(int32_t length, uint8_t heap, int32_t owner) {
    if (length <= 0 || length > kMaxFreeable)
        ComErrLong(37470, length);
    // Freeable blocks live in pages; heap 1 has none.
    if (heap == HeapSystem)
        ComErrInt(37426, heap);
    auto* block = static_cast<uint8_t*>(HeapSlice(length + HeapBlockHeader, heap, 0));
    if (!block) {
        if (owner)
            ComErrRam(owner);
        return nullptr;
    }
    const uint32_t ref = refOf(block);
    setField(ref, kCheck, kActiveCheck + heap);
    setField(ref, kSelf, ref);
    setField(ref, kSize, static_cast<uint32_t>(length));
    appendActive(heaps[heap], ref);
    return block + HeapBlockHeader;
}

namespace {
// The heap that owns a block in use, from its check word; fatal `code` when it names none.
uint8_t heapOfBlock(const void* memory, int32_t code) {
    const uint8_t* header = static_cast<const uint8_t*>(memory) - HeapBlockHeader;
    const uint32_t check = boarddb::getU32(header + kCheck);
    const uint32_t heap = check - kActiveCheck;
    if (heap < 2 || heap > HeapCount)
        ComErrLong(code, static_cast<int32_t>(check));
    return static_cast<uint8_t>(heap);
}
} // namespace

void TolbrandHeapFree(void* memory) {
    const uint8_t heap = heapOfBlock(memory, 37475);
    const uint32_t ref = boarddb::getU32(static_cast<uint8_t*>(memory) - HeapBlockHeader + kSelf);
    Heap& h = heaps[heap];
    removeActive(h, ref);
    insertFree(h, heap, ref, static_cast<int32_t>(field(ref, kSize)));
}

void* HeapRealloc(void* memory, int32_t length, uint8_t heap, int32_t owner) {
    if (length <= 0 || length > kMaxFreeable)
        ComErrLong(37471, length);
    const uint8_t* header = static_cast<const uint8_t*>(memory) - HeapBlockHeader;
    if (boarddb::getU32(header + kCheck) != kActiveCheck + heap)
        ComErrInt(37451, heap);
    const int32_t oldSize = static_cast<int32_t>(boarddb::getU32(header + kSize));
    void* fresh = TolbrandHeapAlloc(length, heap, owner);
    if (!fresh)
        return nullptr;
    std::memcpy(fresh, memory, static_cast<size_t>(std::min(oldSize, length)));
    TolbrandHeapFree(memory);
    return fresh;
}

void TolbrandHeapValidate(void) {}

int32_t HeapUsed(void) {
    if (!initialised)
        return 0;
    int32_t owned = 0;
    for (int32_t p = 0; p < pageCount; ++p)
        owned += (pageOwner[p] != kPageFree && pageOwner[p] != kPageNotObtained) ? 1 : 0;
    return owned * HeapPageSize;
}

int64_t HeapAvail(void) {
    int64_t freePages = 0;
    for (int32_t p = 0; p < pageCount; ++p)
        freePages += pageOwner[p] == kPageFree ? 1 : 0;
    int64_t avail = freePages * HeapPageSize;
    avail += static_cast<int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    struct sysinfo info {};
    if (sysinfo(&info) == 0)
        avail += static_cast<int64_t>(info.freeswap) * info.mem_unit;
    return avail;
}

void HeapReport(void) {
    char line[256];
    LogStr("Heap Report");
    if (!initialised) {
        LogStr("Heap not in use");
        return;
    }
    std::snprintf(line, sizeof line, "Total of %ld bytes used", static_cast<long>(HeapUsed()));
    LogStr(line);
    int32_t counted = 0;
    for (int heap = 1; heap <= HeapCount; ++heap) {
        const int32_t pages = pagesOf(static_cast<uint8_t>(heap));
        if (pages == 0)
            continue;
        counted += pages;
        const Heap& h = heaps[heap];
        std::snprintf(line, sizeof line, "Heap %2d: pages=%d, owner=%07ld", heap, pages,
                      static_cast<long>(h.owner));
        LogStr(line);
        if (h.activeCount) {
            std::snprintf(line, sizeof line, "\t%ldK active (in %d chunks)",
                          static_cast<long>(h.activeBytes / 1024), h.activeCount);
            LogStr(line);
        }
        if (h.freeCount) {
            std::snprintf(line, sizeof line, "\t%ldK free (%dK in largest of %d chunks)",
                          static_cast<long>(h.freeBytes / 1024), h.largest / 1024, h.freeCount);
            LogStr(line);
        }
        const int64_t sliced = static_cast<int64_t>(pages) * HeapPageSize - h.activeBytes - h.freeBytes;
        std::snprintf(line, sizeof line, "\t%ldK sliced", static_cast<long>(sliced / 1024));
        LogStr(line);
    }
    const int32_t freePages = pagesOf(kPageFree);
    if (freePages) {
        std::snprintf(line, sizeof line, "Free pages %d (%ldK)", freePages,
                      static_cast<long>(static_cast<int64_t>(freePages) * HeapPageSize / 1024));
        LogStr(line);
    }
    counted += freePages;
    std::snprintf(line, sizeof line, "Total of %d pages allocated (%ldK)", pageCount,
                  static_cast<long>(static_cast<int64_t>(pageCount) * HeapPageSize / 1024));
    LogStr(line);
    if (counted != pageCount)
        ComErrInt(37483, counted);
    LogStr("End of Heap Report");
}

// The message catalogue reader.
#include "boarddb/lang.h"

#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/memory.h"
#include "frame/byte_io.h"
#include "frame/catalogue_format.h"
#include "frame/frame_internal.h"
#include "frame/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace cat = boarddb::catalogue;

namespace {

// Null while no catalogue is loaded. LangInit sets this handle and the directory together;
// LangTest uses the directory to choose a block, reads it through the handle and decodes the text,
// and the other lookups build on LangTest.
std::FILE* catalogueFile = nullptr;
// Entry i describes block i + 1, because block 0 of the file holds the header and this directory.
std::vector<uint16_t> directory; // highest message number per data block
uint8_t block[cat::kBlockSize];
// Tells which block `block` holds, or -1 for none, so that successive lookups in one block read
// the file once.
int32_t blockNumber = -1;

constexpr int kCacheSlots = 10;
constexpr int kCacheText = 20;
// Holds a text cut to 20 characters; the number -1 marks a slot not yet filled.
struct CacheSlot {
    int32_t number = -1;
    char text[kCacheText + 1] = {};
};
CacheSlot cache[kCacheSlots];
int cacheNext = 0;

// Succeeds only if the block starts with the signature. `out` is overwritten even on failure, so
// the caller must then forget what it held.
bool readBlock(int32_t number, uint8_t* out) {
    if (std::fseek(catalogueFile, static_cast<long>(number) * cat::kBlockSize, SEEK_SET) != 0)
        return false;
    // The last block may be short; what is missing reads as zeros.
    std::memset(out, 0, cat::kBlockSize);
    return std::fread(out, 1, cat::kBlockSize, catalogueFile) >= 4 && boarddb::getU16(out) == cat::kSignature;
}

// Prints the number as unsigned 16-bit, the form used for the lookup: -5 appears as 65531.
void undefinedText(int32_t number, char* buffer, size_t size) {
    std::snprintf(buffer, size, "Msg #%u (undefined)", static_cast<unsigned>(static_cast<uint16_t>(number)));
}

} // namespace

namespace boarddb {

// The block and the cached texts belong to the closed file, so they are dropped with it; otherwise
// a new catalogue could answer with old texts.
void langClose() {
    if (catalogueFile)
        std::fclose(catalogueFile);
    catalogueFile = nullptr;
    directory.clear();
    blockNumber = -1;
    for (CacheSlot& slot : cache)
        slot = CacheSlot{};
}

std::string langFormatText(int32_t number, ...) {
    // Copied into a string because LangStr returns a scratch text that later requests overwrite.
    // For an unknown number the format is the "undefined" text, which has no conversions, so the
    // arguments go unused.
    const std::string format = LangStr(number);
    char buffer[1024];
    va_list args;
    va_start(args, number);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The catalogue's texts are checked against the argument types of every message (see
    // messages.h), so the text is a trusted format here.
    std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    return buffer;
}

} // namespace boarddb

// The new file is checked in full before the old one is closed, so a failed call leaves the
// previous catalogue in use.
int32_t LangInit(const char* name) {
    char path[FilePathMax + 2];
    if (!SwFindFile(name, path))
        return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return 0;
    uint8_t head[cat::kBlockSize] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    const size_t headSize = cat::kDirectoryAt;
    const uint16_t count = got >= headSize ? boarddb::getU16(head + cat::kCountAt) : 0;
    // A damaged catalogue is refused like a missing one: the texts are not worth the process.
    if (got < headSize || boarddb::getU16(head + cat::kSignatureAt) != cat::kSignature || count < 1 ||
        count > cat::kMaxBlocks || got < headSize + size_t(cat::kDirectoryEntrySize) * count) {
        std::fclose(f);
        return 0;
    }
    boarddb::langClose();
    // From here the stream belongs to the module and langClose closes it.
    catalogueFile = f;
    for (uint16_t i = 0; i < count; ++i)
        directory.push_back(boarddb::getU16(head + cat::kDirectoryAt + cat::kDirectoryEntrySize * i));
    if (DebugMode)
        OutFormat("LangInit: lang catalogueFile=%s", path);
    return 1;
}

// Looks a message up without a substitute text: on 0 the buffer is empty. `maximum` excludes the
// terminator, so the buffer needs maximum + 1 bytes.
int32_t LangTest(int32_t number, int32_t maximum, char* buffer) {
    buffer[0] = '\0';
    // A negative maximum leaves room for the terminator only.
    maximum = std::max(maximum, 0);
    if (!catalogueFile)
        return 0;
    // Message numbers are unsigned 16-bit: a number above 32767 may come as a negative int16.
    const auto key = static_cast<uint16_t>(number);
    // Takes the first block whose highest number reaches the key, which relies on ascending
    // directory entries. With highest numbers 100 and 250, message 180 gives index 1 and so block
    // 2.
    size_t index = 0;
    while (index < directory.size() && directory[index] < key)
        ++index;
    if (index == directory.size())
        return 0;
    const int32_t wanted = static_cast<int32_t>(index) + 1;
    if (wanted != blockNumber) {
        if (!readBlock(wanted, block)) {
            // The failed read has already overwritten `block`, so keeping the old number would
            // make a later lookup trust wrong contents.
            blockNumber = -1;
            return 0;
        }
        blockNumber = wanted;
    }
    const uint16_t count = boarddb::getU16(block + cat::kCountAt);
    // The second condition stops at the last entry that fits in the block, however large the
    // stored count is.
    for (uint16_t i = 0; i < count && cat::kEntriesAt + (i + 1) * cat::kEntrySize <= cat::kBlockSize; ++i) {
        const uint8_t* entry = block + cat::kEntriesAt + i * cat::kEntrySize;
        if (boarddb::getU16(entry + cat::kEntryNumberAt) != key)
            continue;
        const uint16_t offset = boarddb::getU16(entry + cat::kEntryOffsetAt);
        uint16_t length = boarddb::getU16(entry + cat::kEntryLengthAt);
        if (offset >= cat::kBlockSize)
            return 0;
        // Cut to the caller's room and to the end of the block, so neither the copy nor the read
        // runs over.
        length = static_cast<uint16_t>(std::min<int32_t>({length, maximum, cat::kBlockSize - offset}));
        for (uint16_t j = 0; j < length; ++j)
            buffer[j] = static_cast<char>(cat::scramble(block[offset + j], j));
        buffer[length] = '\0';
        return 1;
    }
    return 0;
}

int32_t LangLoad(int32_t number, int32_t maximum, char* buffer) {
    if (LangTest(number, maximum, buffer))
        return 1;
    // A message the catalogue lacks shows its number instead of ending the process.
    undefinedText(number, buffer, static_cast<size_t>(std::max(maximum, 0)) + 1);
    return 0;
}

// The result lies in the scratch ring of MemStr and must be copied if it is to outlast later
// requests.
const char* LangStr(int32_t number) {
    char* text = MemStr();
    if (!LangTest(number, 255, text)) {
        if (!DebugEnabled)
            OutFormat("LangStr: id=%u", static_cast<unsigned>(static_cast<uint16_t>(number)));
        undefinedText(number, text, MemStrSize);
    }
    return text;
}

// Keeps short texts ready without a block lookup. A returned pointer stays the caller's text only
// until its slot is reused, after ten further misses at the latest, or langClose clears it.
const char* LangCache(int32_t number) {
    for (const CacheSlot& slot : cache)
        if (slot.number == number)
            return slot.text;
    // Slots are replaced in turn, regardless of how recently they were used.
    cacheNext = (cacheNext + 1) % kCacheSlots;
    CacheSlot& slot = cache[cacheNext];
    slot.number = number;
    // A missing message is cached too, as its substitute cut to 20 characters: "Msg #21082
    // (undefine".
    LangLoad(number, kCacheText, slot.text);
    return slot.text;
}

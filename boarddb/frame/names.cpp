// The name table of a database: short names and small numbers packed into the id, longer
// names stored once in hashed pages of the database's heap.
#include "boarddb/names.h"
#include "frame/text_chars.h"

#include "boarddb/errors.h"
#include "boarddb/heap.h"
#include "boarddb/memory.h"
#include "frame/db_block.h"
#include "frame/frame_internal.h"
#include "frame/record_modules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr int kHashBuckets = 203;
constexpr int kBucketSlots = 500;
constexpr int kLastBucket = 254; // bucket + 1 must fit in bits 16..23 of an id
constexpr int kPageBytes = 8000;
constexpr size_t kNameMax = 255;
constexpr NameId kNumberBase = 30001;

// A bucket's page holds up to kPageBytes of names (and a last zero); its memory starts small and
// is enlarged as names arrive, the names keeping their offsets (and so their ids).
constexpr int kFirstPageBytes = 256;

struct Bucket {
    char* page;
    int16_t freeBytes;
    int16_t nextOffset;
    int16_t nextBucket;
    int16_t capacity; // bytes of memory behind page
};

// Every name of the pages by a hash of its text: a lookup compares one or two names instead of
// walking its bucket's pages, which hold more names the larger the design.
class NameIndex {
public:
    template <class TextOf> NameId find(std::string_view s, uint32_t hash, TextOf textOf) const {
        if (entries_.empty())
            return 0;
        for (size_t i = hash & mask(); entries_[i] != 0; i = (i + 1) & mask())
            if (uint32_t(entries_[i] >> 32) == hash && textOf(NameId(entries_[i])) == s)
                return NameId(entries_[i]);
        return 0;
    }
    void add(uint32_t hash, NameId id) {
        if ((used_ + 1) * 2 > entries_.size())
            grow();
        place(entries_, hash, id);
        ++used_;
    }

private:
    size_t mask() const { return entries_.size() - 1; }
    static void place(std::vector<uint64_t>& to, uint32_t hash, NameId id) {
        size_t i = hash & (to.size() - 1);
        while (to[i] != 0)
            i = (i + 1) & (to.size() - 1);
        to[i] = uint64_t(hash) << 32 | id;
    }
    void grow() {
        std::vector<uint64_t> bigger(std::max<size_t>(1024, entries_.size() * 2), 0);
        for (const uint64_t e : entries_)
            if (e != 0)
                place(bigger, uint32_t(e >> 32), NameId(e));
        entries_ = std::move(bigger);
    }
    std::vector<uint64_t> entries_; // hash << 32 | id; 0 for a free entry (no page name has id 0)
    size_t used_ = 0;
};

uint32_t textHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (const char c : s)
        h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

struct NameTable {
    int16_t highest; // -1 while no table exists
    Bucket** buckets;
    NameIndex* index; // made with the table, gone when the database forgets its tables
};

void initTable(boarddb::DbBlock& db);
void closeTable(boarddb::DbBlock& db);

const int slot = boarddb::registerRecordModule({"names", 0, initTable, closeTable});

NameTable& table(int32_t noDbCode) {
    boarddb::DbBlock& db = boarddb::requireActiveDb(noDbCode);
    auto* t = boarddb::moduleState<NameTable>(db, slot);
    if (!t) {
        t = static_cast<NameTable*>(HeapSlice(sizeof(NameTable), db.heap, 5221022));
        t->highest = -1;
        t->index = nullptr;
        db.moduleState[slot] = t;
    }
    return *t;
}

void initTable(boarddb::DbBlock& db) {
    if (auto* t = boarddb::moduleState<NameTable>(db, slot)) {
        t->highest = -1;
        t->buckets = nullptr;
        delete t->index;
        t->index = nullptr;
    }
}

void closeTable(boarddb::DbBlock& db) {
    initTable(db);
}

// The id of a name that needs no table: empty, a small number or up to four packed characters.
bool encodeDirect(std::string_view s, NameId& id) {
    const size_t n = s.size();
    if (n == 0) {
        id = 0;
        return true;
    }
    // "0", or up to six digits without a leading zero that make at most 30000.
    if (n <= 6 && boarddb::isAsciiDigit(s[0])) {
        if (s[0] == '0') {
            if (n == 1) {
                id = kNumberBase;
                return true;
            }
        } else {
            uint32_t value = 0;
            size_t i = 0;
            for (; i < n && boarddb::isAsciiDigit(s[i]); ++i)
                value = value * 10 + uint32_t(s[i] - '0');
            if (i == n && value <= 30000) {
                id = kNumberBase + static_cast<NameId>(value);
                return true;
            }
        }
    }
    if (s.size() <= 4) {
        id = 0;
        for (size_t i = 0; i < s.size(); ++i)
            id |= static_cast<NameId>(static_cast<uint8_t>(s[i])) << (24 - 8 * i);
        return true;
    }
    return false;
}

int hashOf(std::string_view s) {
    uint32_t h = 0;
    for (char c : s)
        h = (h * 256u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)))) %
            kHashBuckets;
    return static_cast<int>(h);
}

char* newPage(int bytes) {
    boarddb::DbBlock& db = *boarddb::activeDb();
    return static_cast<char*>(HeapSlice(bytes, db.heap, 5221012));
}

// Room in the bucket's page for `end` bytes; what the page held moves along.
void reserve(Bucket& b, int end) {
    if (end <= b.capacity)
        return;
    const int bytes = std::min(kPageBytes + 1, std::max({end, 2 * int(b.capacity), kFirstPageBytes}));
    char* page = newPage(bytes);
    if (b.page)
        std::memcpy(page, b.page, size_t(b.nextOffset));
    b.page = page;
    b.capacity = static_cast<int16_t>(bytes);
}

void createTable(NameTable& t) {
    boarddb::DbBlock& db = boarddb::requireActiveDb(5221309);
    t.buckets = static_cast<Bucket**>(HeapSlice(kBucketSlots * sizeof(Bucket*), db.heap, 5221022));
    for (int i = 0; i < kBucketSlots; ++i) {
        auto* b = static_cast<Bucket*>(HeapSlice(sizeof(Bucket), db.heap, 5221028));
        *b = Bucket{nullptr, kPageBytes, 0, -1, 0};
        t.buckets[i] = b;
    }
    t.highest = kHashBuckets - 1;
    delete t.index;
    t.index = new NameIndex();
}

// The text of a name in the pages.
std::string_view pageText(const NameTable& t, NameId id) {
    return t.buckets[(id >> 16) - 1]->page + (id & 0xFFFF);
}

// The name of text `s` whose textHash is `hash`, or 0. (The bucket's hashOf needs no check: a
// remainder of kHashBuckets always names a bucket.)
NameId findInTable(const NameTable& t, std::string_view s, uint32_t hash) {
    if (t.highest < 0)
        return 0;
    return t.index->find(s, hash, [&](NameId id) { return pageText(t, id); });
}

void countUp(char* s, size_t lastDigit, size_t limit) {
    long i = static_cast<long>(lastDigit);
    while (i >= 0 && s[i] == '9')
        s[i--] = '0';
    if (i >= 0 && boarddb::isAsciiDigit(s[i])) {
        ++s[i];
        return;
    }
    size_t length = std::strlen(s);
    if (length >= limit)
        s[--length] = '\0';
    std::memmove(s + i + 2, s + i + 1, length - static_cast<size_t>(i + 1) + 1);
    s[i + 1] = '1';
}

} // namespace

NameId NameFind(const char* text) {
    const NameTable& t = table(5221304);
    NameId id;
    if (encodeDirect(text, id))
        return id;
    return findInTable(t, text, textHash(text));
}

namespace {

// NameCreate's work. (It stays in this file's scope: within namespace boarddb, kNameMax would be
// the frame's longest database name rather than the longest name text.)
NameId createStoredName(std::string_view s) {
    NameTable& t = table(5221303);
    if (t.highest < 0)
        createTable(t);
    NameId id;
    if (encodeDirect(s, id))
        return id;
    const uint32_t indexHash = textHash(s);
    if ((id = findInTable(t, s, indexHash)) != 0)
        return id;
    const int hash = hashOf(s);
    int bucket = hash;
    while (t.buckets[bucket]->nextBucket >= 0)
        bucket = t.buckets[bucket]->nextBucket;
    if (s.size() > kNameMax)
        ComErrInt(5221045, static_cast<int32_t>(s.size()));
    const int need = static_cast<int>(s.size()) + 1;
    Bucket* b = t.buckets[bucket];
    b->freeBytes = static_cast<int16_t>(b->freeBytes - need);
    if (b->freeBytes < 0) {
        if (t.highest + 1 > kLastBucket)
            ComErrRam(5221010);
        const int fresh = ++t.highest;
        b->nextBucket = static_cast<int16_t>(fresh);
        b = t.buckets[fresh];
        *b = Bucket{nullptr, static_cast<int16_t>(kPageBytes - need), 0, -1, 0};
        bucket = fresh;
    }
    reserve(*b, b->nextOffset + need + 1);
    std::memcpy(b->page + b->nextOffset, s.data(), s.size());
    b->page[b->nextOffset + s.size()] = '\0';
    id = static_cast<NameId>((bucket + 1) * 65536 + b->nextOffset);
    b->nextOffset = static_cast<int16_t>(b->nextOffset + need);
    t.index->add(indexHash, id);
    return id;
}

} // namespace

NameId NameCreate(const char* text) {
    return createStoredName(text);
}

NameId boarddb::createName(std::string_view text) {
    return createStoredName(text);
}

char* NameLoad(NameId id, int32_t limit, char* buffer) {
    const NameTable& t = table(5221305);
    char text[kNameMax + 1] = {};
    if (id == 0) {
        // empty
    } else if (id >> 24) {
        for (int i = 0; i < 4; ++i) {
            const char c = static_cast<char>(id >> (24 - 8 * i));
            if (!c)
                break;
            text[i] = c;
        }
    } else {
        const int bucket = static_cast<int>(id >> 16) - 1;
        const int offset = static_cast<int>(id & 0xFFFF);
        if (bucket < 0 || bucket > t.highest || offset > kPageBytes) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(id) - static_cast<int>(kNumberBase));
        } else if (const char* page = t.buckets[bucket]->page; page && offset < t.buckets[bucket]->capacity) {
            const size_t length = strnlen(page + offset, size_t(t.buckets[bucket]->capacity - offset));
            if (length > kNameMax)
                ComErrInt(5221054, static_cast<int32_t>(length));
            std::memcpy(text, page + offset, length);
        }
    }
    if (limit < static_cast<int32_t>(kNameMax) && limit >= 0)
        text[limit] = '\0';
    std::strcpy(buffer, text);
    return buffer;
}

const char* NameStr(NameId id) {
    table(5221308);
    return NameLoad(id, static_cast<int32_t>(kNameMax), MemStr());
}

namespace {

// The limit of a name to be advanced, or nothing when the name was longer and has been cut to it.
// A caller's buffer may be larger than a name can be: the name still grows no further than the
// table keeps, so a loop that advances a name until it is free ends on a name that can be stored.
std::optional<size_t> advanceLimit(char* text, int32_t limit) {
    limit = std::min(limit, static_cast<int32_t>(kNameMax));
    const size_t n = static_cast<size_t>(limit < 0 ? 0 : limit);
    if (std::strlen(text) > n) {
        text[n] = '\0';
        return std::nullopt;
    }
    return n;
}

// Appends a character, dropping the last one first when the name already holds `limit`. With
// a limit of 0 there is no room for a character.
void appendWithin(char* text, size_t limit, char c) {
    if (limit == 0)
        return;
    size_t length = std::strlen(text);
    if (length >= limit && length > 0)
        text[--length] = '\0';
    text[length] = c;
    text[length + 1] = '\0';
}

} // namespace

void NameIncr(char* text, int32_t limit) {
    table(5221306);
    const auto n = advanceLimit(text, limit);
    if (!n)
        return;
    for (size_t i = std::strlen(text); i-- > 0;)
        if (boarddb::isAsciiDigit(text[i])) {
            countUp(text, i, *n);
            return;
        }
    appendWithin(text, *n, '2');
}

void NamePinIncr(char* text, int32_t limit) {
    table(5221307);
    const auto n = advanceLimit(text, limit);
    if (!n)
        return;
    const size_t length = std::strlen(text);
    if (length == 0) {
        // An empty pin name starts the count.
        if (*n > 0)
            std::strcpy(text, "1");
        return;
    }
    char& last = text[length - 1];
    if (boarddb::isAsciiDigit(last)) {
        countUp(text, length - 1, *n);
        return;
    }
    if (last != 'Z') {
        ++last;
        return;
    }
    last = 'A';
    appendWithin(text, *n, 'A');
}

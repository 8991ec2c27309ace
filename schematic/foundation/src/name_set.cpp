/*
 * Keeps a set of names that ignores ASCII case, using a bitmap to avoid most searches. checkUnique
 * hashes a name to one bit: a clear bit means the name was not added through it, and a set bit
 * leads to a scan of the stored strings. The strings lie packed in a chain of chunks that are
 * freed with the set.
 */
#include "capture/name_set.h"

#include <cstring>
#include <strings.h>

namespace capture {

nameSet::nameSet(uint32_t poolBytes, uint32_t bits_)
    : bitCount(bits_), byteCount((bits_ + 7) / 8), bits(new uint8_t[byteCount ? byteCount : 1]()) {
    uint32_t made = 0;
    while (made < poolBytes) {
        // A large pool is split into chunks: 150000 bytes become 64000, 64000 and 22000.
        uint32_t size = poolBytes - made > 64000 ? 64000 : poolBytes - made;
        newChunk(size);
        made += size;
    }
    currentChunk = firstChunk;
}

nameSet::~nameSet() {
    for (namePoolChunk* c = firstChunk; c;) {
        namePoolChunk* next = c->next;
        delete[] c->data;
        delete c;
        c = next;
    }
    delete[] bits;
}

namePoolChunk* nameSet::newChunk(uint32_t size) {
    auto* c = new namePoolChunk;
    c->data = new char[size];
    c->size = size;
    c->free = size;
    if (lastChunk)
        lastChunk->next = c;
    else
        firstChunk = c;
    lastChunk = c;
    return c;
}

uint32_t nameSet::hash(const char* name, uint32_t modulus) {
    uint32_t h = 0;
    uint32_t s = 0;
    for (size_t i = std::strlen(name); i-- > 0;) {
        uint32_t c = static_cast<unsigned char>(name[i]);
        // Folding to upper case must match the strcasecmp in containsExact; otherwise two
        // spellings of one name could land on different bits and both count as new.
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        h ^= c << s;
        s += 8;
        if (s > 24)
            s = (s + 1) & 7;
    }
    uint32_t lo = h & 0xFFFF;
    uint32_t hi = h >> 16;
    uint32_t v = ((lo * 0x6DA7u) >> 16) + lo * 0x9D47u - hi * 0x62B89259u;
    return modulus ? v % modulus : v;
}

int nameSet::testAndSetBit(const char* name) {
    uint32_t b = hash(name, bitCount);
    // Bit 13, for example, is bit 5 of byte 1, mask 0x20.
    uint8_t mask = static_cast<uint8_t>(1u << (b & 7));
    int was = (bits[b >> 3] & mask) ? 1 : 0;
    bits[b >> 3] |= mask;
    return was;
}

int nameSet::containsExact(const char* name) const {
    size_t len = std::strlen(name);
    for (const namePoolChunk* c = firstChunk; c; c = c->next) {
        const char* p = c->data;
        const char* end = c->data + (c->size - c->free);
        while (p < end) {
            size_t l = std::strlen(p);
            if (l == len && strcasecmp(p, name) == 0)
                return 1;
            p += l + 1;
        }
    }
    return 0;
}

char* nameSet::storeString(const char* name) {
    uint32_t need = static_cast<uint32_t>(std::strlen(name)) + 1;
    namePoolChunk* c = currentChunk;
    // Passes over chunks that are too full; if none fits, a new one is made, larger than 1024
    // bytes when the name needs it. Chunks do not move, so the returned pointer holds until the
    // set is destroyed.
    while (c && c->free < need)
        c = c->next;
    if (!c) {
        c = newChunk(need > 1024 ? need : 1024);
        currentChunk = c;
    }
    char* at = c->data + (c->size - c->free);
    std::memcpy(at, name, need);
    c->free -= need;
    return at;
}

// Returns 1 for a new name and 0 for a known one. Without add, neither the bitmap nor the pool
// changes.
int nameSet::checkUnique(const char* name, int add) {
    if (!add) {
        uint32_t b = hash(name, bitCount);
        if (!(bits[b >> 3] & (1u << (b & 7))))
            return 1;
        return containsExact(name) ? 0 : 1;
    }
    if (!testAndSetBit(name)) {
        storeString(name);
        return 1;
    }
    if (containsExact(name))
        return 0;
    storeString(name);
    // Counts new names whose bit another name had already set.
    ++collisions;
    return 1;
}

} // namespace capture

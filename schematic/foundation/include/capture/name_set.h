#pragma once
// A set of names for uniqueness checks: a bit table addressed by a case-blind hash answers
// most questions at once; only a set bit makes it search the pool of name copies.

#include <cstdint>

namespace capture {

struct namePoolChunk {
    namePoolChunk* next = nullptr;
    char* data = nullptr;
    uint32_t free = 0;
    uint32_t size = 0;
};

class nameSet {
public:
    nameSet(uint32_t poolBytes = 1024, uint32_t bitCount = 16384);
    ~nameSet();
    nameSet(const nameSet&) = delete;
    nameSet& operator=(const nameSet&) = delete;

    uint32_t collisions = 0;
    uint32_t bitCount = 0;
    uint32_t byteCount = 0;
    uint8_t* bits = nullptr;
    namePoolChunk* firstChunk = nullptr;
    namePoolChunk* currentChunk = nullptr;
    namePoolChunk* lastChunk = nullptr;

    static uint32_t hash(const char* name, uint32_t modulus);
    int testAndSetBit(const char* name);
    int containsExact(const char* name) const;
    char* storeString(const char* name);
    int checkUnique(const char* name, int add);

private:
    namePoolChunk* newChunk(uint32_t size);
};

} // namespace capture

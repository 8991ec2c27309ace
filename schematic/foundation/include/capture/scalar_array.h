#pragma once
// An indexable array of 8-byte slots that is reallocated on every change of length, and the
// two string arrays built on it. A slot holds two 32-bit halves, or a pointer in `ptr`
// (pointers are 8 bytes here, so a pointer fills the slot).

#include <cstdint>

namespace capture {

union scalarSlot {
    struct {
        uint32_t low;
        uint32_t high;
    } halves;
    void* ptr;
    int64_t wide;
};

class scalarArray {
public:
    explicit scalarArray(int n = 0);
    scalarArray(const scalarArray&) = delete;
    scalarArray& operator=(const scalarArray&) = delete;
    virtual ~scalarArray();

    scalarSlot* slots = nullptr;
    int32_t count = 0;

    // Out-of-range indexes answer null and change nothing.
    scalarSlot* at(int i);
    const scalarSlot* at(int i) const;
    scalarSlot* first();
    void append(uint32_t low, uint32_t high);
    void appendPtr(void* p);
    // An index at or beyond count appends.
    void insertAt(int i, uint32_t low, uint32_t high);
    void insertPtrAt(int i, void* p);
    void removeAt(int i);
    // Frees every slot's pointer (as char arrays), then the storage.
    void deleteElements();
    void copyElements(const scalarArray& other);

    void* ptrAt(int i) const;

protected:
    void resize(int n, int gapAt);
};

// Owns its strings (strDup copies); owners call deleteElements before destruction.
class stringArray : public scalarArray {
public:
    explicit stringArray(int n = 0) : scalarArray(n) {}
    stringArray(const stringArray& other);
    ~stringArray() override = default;
    const char* str(int i) const { return static_cast<const char*>(ptrAt(i)); }
    void appendCopy(const char* text);
};

// Points at strings it does not own.
class constStringArray : public scalarArray {
public:
    explicit constStringArray(int n = 0) : scalarArray(n) {}
    constStringArray(const constStringArray& other);
    ~constStringArray() override = default;
    const char* str(int i) const { return static_cast<const char*>(ptrAt(i)); }
};

} // namespace capture

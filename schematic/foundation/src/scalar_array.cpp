#include "capture/scalar_array.h"

#include "capture/text_buffers.h"

#include <cstring>

namespace capture {

scalarArray::scalarArray(int n) {
    if (n > 0) {
        slots = new scalarSlot[static_cast<size_t>(n)]();
        count = n;
    }
}

scalarArray::~scalarArray() {
    delete[] slots;
    slots = nullptr;
    count = 0;
}

scalarSlot* scalarArray::at(int i) {
    return (i >= 0 && i < count) ? &slots[i] : nullptr;
}
const scalarSlot* scalarArray::at(int i) const {
    return (i >= 0 && i < count) ? &slots[i] : nullptr;
}
scalarSlot* scalarArray::first() {
    return at(0);
}

// Reallocates to n slots; with a gap index the old slots move up by one from there (insert),
// with a negative gap -(i+1) slot i is dropped (remove).
void scalarArray::resize(int n, int gapAt) {
    scalarSlot* fresh = n > 0 ? new scalarSlot[static_cast<size_t>(n)]() : nullptr;
    int out = 0;
    for (int in = 0; in < count; ++in) {
        if (gapAt >= 0 && in == gapAt)
            ++out;
        if (gapAt < 0 && in == -gapAt - 1)
            continue;
        if (out < n)
            fresh[out++] = slots[in];
    }
    delete[] slots;
    slots = fresh;
    count = n;
}

void scalarArray::append(uint32_t low, uint32_t high) {
    insertAt(count, low, high);
}

void scalarArray::appendPtr(void* p) {
    insertPtrAt(count, p);
}

void scalarArray::insertAt(int i, uint32_t low, uint32_t high) {
    if (i < 0)
        i = 0;
    if (i > count)
        i = count;
    resize(count + 1, i);
    slots[i].wide = 0;
    slots[i].halves.low = low;
    slots[i].halves.high = high;
}

void scalarArray::insertPtrAt(int i, void* p) {
    if (i < 0)
        i = 0;
    if (i > count)
        i = count;
    resize(count + 1, i);
    slots[i].ptr = p;
}

void scalarArray::removeAt(int i) {
    if (i < 0 || i >= count)
        return;
    resize(count - 1, -i - 1);
}

void scalarArray::deleteElements() {
    for (int i = 0; i < count; ++i)
        delete[] static_cast<char*>(slots[i].ptr);
    delete[] slots;
    slots = nullptr;
    count = 0;
}

void scalarArray::copyElements(const scalarArray& other) {
    for (int i = 0; i < other.count && i < count; ++i)
        slots[i] = other.slots[i];
}

void* scalarArray::ptrAt(int i) const {
    const scalarSlot* s = at(i);
    return s ? s->ptr : nullptr;
}

stringArray::stringArray(const stringArray& other) : scalarArray(other.count) {
    for (int i = 0; i < count; ++i)
        slots[i].ptr = strDup(other.str(i));
}

void stringArray::appendCopy(const char* text) {
    appendPtr(strDup(text));
}

constStringArray::constStringArray(const constStringArray& other) : scalarArray(other.count) {
    copyElements(other);
}

} // namespace capture

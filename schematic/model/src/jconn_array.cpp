/*
 * Two owning arrays over an untyped pointer array: one holds pin and member entries, the other
 * pairs of optional names. The base stores bare pointers, so the casts, the deletes and the deep
 * copy happen here.
 */
#include "capture/jconn_array.h"

namespace capture {

jconnArray::~jconnArray() {
    for (int i = 0; i < count; ++i)
        delete static_cast<jconnEntry*>(ptrAt(i));
    count = 0;
}

void jconnArray::appendEntry(int32_t pin, int32_t member) {
    appendPtr(new jconnEntry{pin, member});
}

const jconnEntry* jconnArray::entry(int i) const {
    return static_cast<const jconnEntry*>(ptrAt(i));
}

jconnEntry* jconnArray::entryAt(int i) {
    return static_cast<jconnEntry*>(ptrAt(i));
}

// Cuts from the end or pads with {pin, -1}; entries that remain are not altered. Going from 1 to 3
// with pin 7 adds {7, -1} twice. n must not be negative.
void jconnArray::resizeEntries(int n, int32_t pin) {
    while (count > n) {
        // Freed before removeAt, which drops the slot holding the only pointer to it.
        delete static_cast<jconnEntry*>(ptrAt(count - 1));
        removeAt(count - 1);
    }
    while (count < n)
        appendEntry(pin, -1);
}

int32_t jconnArray::firstPin() const {
    const jconnEntry* e = entry(0);
    return e ? e->pin : -1;
}

std::unique_ptr<jconnArray> jconnArray::copy() const {
    auto out = std::make_unique<jconnArray>();
    for (int i = 0; i < count; ++i) {
        const jconnEntry* e = entry(i);
        // A null slot is copied as null, so later entries keep their index.
        out->appendPtr(e ? new jconnEntry(*e) : nullptr);
    }
    return out;
}

bool jconnArray::sameEntries(const jconnArray& other) const {
    if (count != other.count)
        return false;
    for (int i = 0; i < count; ++i) {
        const jconnEntry* a = entry(i);
        const jconnEntry* b = other.entry(i);
        if ((a == nullptr) != (b == nullptr) || (a && !(*a == *b)))
            return false;
    }
    return true;
}

jconnrArray::~jconnrArray() {
    for (int i = 0; i < count; ++i)
        delete static_cast<jconnNames*>(ptrAt(i));
    count = 0;
}

void jconnrArray::appendNames(const char* first, const char* second) {
    auto* pair = new jconnNames;
    // The flags tell a name that is absent from one that is present but empty.
    if (first) {
        pair->first = first;
        pair->hasFirst = true;
    }
    if (second) {
        pair->second = second;
        pair->hasSecond = true;
    }
    appendPtr(pair);
}

const jconnNames* jconnrArray::names(int i) const {
    return static_cast<const jconnNames*>(ptrAt(i));
}

jconnNames* jconnrArray::namesAt(int i) {
    return static_cast<jconnNames*>(ptrAt(i));
}

} // namespace capture

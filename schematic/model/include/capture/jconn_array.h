#pragma once
// The connection entries of one side of a junction: for each joined signal, the pin index in the
// side's symbol (-1 for a wire or bus side, 0 for a port) and the member index within the side's
// bus name (-1 for a single signal). Entry k of one side is joined to entry k of the other.
//
// Between reading a page and connecting it, a side holds the names it was written with instead:
// a `jconnrArray` of name pairs (the pin or item name, the member name).

#include "capture/scalar_array.h"

#include <cstdint>
#include <memory>
#include <string>

namespace capture {

struct jconnEntry {
    int32_t pin = -1;
    int32_t member = -1;
    bool operator==(const jconnEntry& other) const = default;
};

// Each slot points at an entry record of its own; the array frees them with itself.
class jconnArray : public scalarArray {
public:
    jconnArray() = default;
    ~jconnArray() override;

    void appendEntry(int32_t pin, int32_t member);
    // Null beyond the last entry, or for a slot without a record.
    const jconnEntry* entry(int i) const;
    jconnEntry* entryAt(int i);
    int entryCount() const { return count; }
    // Cuts the array to n entries (freeing the records cut off) or appends {pin, -1} up to n.
    void resizeEntries(int n, int32_t pin);
    // The pin of the first entry, -1 when there is none.
    int32_t firstPin() const;
    // A copy of every record (a slot without a record stays without one).
    std::unique_ptr<jconnArray> copy() const;
    // Equal length and equal {pin, member} entries.
    bool sameEntries(const jconnArray& other) const;
};

// One name pair as read from a junction's continuation lines; either name may be absent.
struct jconnNames {
    std::string first;
    std::string second;
    bool hasFirst = false;
    bool hasSecond = false;
};

class jconnrArray : public scalarArray {
public:
    jconnrArray() = default;
    ~jconnrArray() override;

    // Null names are absent.
    void appendNames(const char* first, const char* second);
    const jconnNames* names(int i) const;
    jconnNames* namesAt(int i);
    int entryCount() const { return count; }
};

} // namespace capture

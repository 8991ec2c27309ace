#pragma once
// The connection entries of one side of a junction: for each joined signal, the pin index in the
// side's symbol (-1 for a wire or bus side, 0 for a port) and the member index within the side's
// bus name (-1 for a single signal). Entry k of one side is joined to entry k of the other.

#include "capture/scalar_array.h"

#include <cstdint>

namespace capture {

struct jconnEntry {
    int32_t pin = -1;
    int32_t member = -1;
};

// Each slot points at an entry record of its own; the array frees them with itself.
class jconnArray : public scalarArray {
public:
    jconnArray() = default;
    ~jconnArray() override;

    void appendEntry(int32_t pin, int32_t member);
    // Null beyond the last entry, or for a slot without a record.
    const jconnEntry* entry(int i) const;
    int entryCount() const { return count; }
};

} // namespace capture

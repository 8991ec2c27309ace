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

} // namespace capture

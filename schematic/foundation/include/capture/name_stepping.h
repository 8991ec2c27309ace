#pragma once
// Stepping reference designators, net names and labels up and down, and their natural order.
// The steppers work in place in a buffer of `size` bytes and answer 0, or 1 with the name
// unchanged when it cannot be stepped or would not fit.

#include <cstddef>

namespace capture {

int incrementName(char* name, size_t size);
int decrementName(char* name, size_t size);
int incrementLabel(char* name, size_t size);
int decrementLabel(char* name, size_t size);
// Digit runs compare as numbers; "$" sorts after every letter; case is ignored.
int naturalCompare(const char* a, const char* b);

} // namespace capture

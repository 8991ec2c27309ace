#pragma once
// Numbers read from the front of a preset's text the way the C library's atoi and atof read
// them, but always with the C locale and without undefined results on overflow.

#include <cstdint>
#include <string>

namespace nimbconfig {

// Leading blanks, an optional sign and decimal digits; 0 when there are none. Values beyond
// the 32-bit range saturate, as the 32-bit library's atoi did.
int32_t leadingInt32(const std::string& text);

// The longest leading C-locale floating-point number; 0 when there is none ("0,35" reads 0).
double leadingDouble(const std::string& text);

} // namespace nimbconfig

#pragma once
// The table of colour names that the colour controls resolve.

#include <cstdint>

namespace capture {

class namedColors {
public:
    static const namedColors& instance();
    // The colour as 0x00BBGGRR, or -1 when the name (exact, upper case) is not in the table.
    int32_t lookup(const char* name) const;

private:
    namedColors() = default;
};

constexpr int32_t rgbValue(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

} // namespace capture

#include "capture/dialogs/font_sizes.h"

#include <cstdio>

namespace capture {

std::string inchesText(int32_t height) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.2f", height * 0.01);
    return buf;
}

std::string millimetresText(int32_t height) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.3f", height * 0.254);
    return buf;
}

} // namespace capture

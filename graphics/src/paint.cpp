/*
 * Reads three whole numbers from the front of a text. What follows the third is not looked at, and
 * a failure can leave the earlier ones already stored in out.
 */
#include "graphics/paint.h"

#include <platform/text.h>

#include <charconv>

namespace capture {

bool scanIntTriple(std::string_view text, char separator, int32_t out[3]) {
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (separator == ' ') {
                while (at < text.size() && platform::isBlank(text[at]))
                    ++at;
            } else {
                if (at >= text.size() || text[at] != separator)
                    return false;
                ++at;
            }
        }
        while (at < text.size() && platform::isBlank(text[at]))
            ++at;
        size_t start = at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        const size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at == digits)
            return false;
        // from_chars takes a minus sign but no plus, so a plus is stepped over.
        if (text[start] == '+')
            ++start;
        // Stays 0 when the digits overflow 64 bits, as from_chars then leaves it alone.
        int64_t v = 0;
        std::from_chars(text.data() + start, text.data() + at, v);
        out[i] = static_cast<int32_t>(v & 0xffffffff);
    }
    return true;
}

} // namespace capture

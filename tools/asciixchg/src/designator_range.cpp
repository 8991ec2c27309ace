/*
 * Splits a bracketed designator such as "R[3-1]" into its prefix and ordered bounds, here "R", 1
 * and 3, and leaves the expansion to the caller.
 */
#include "designator_range.h"

#include <algorithm>
#include <charconv>

namespace asciixchg {

std::optional<DesignatorRange> splitDesignatorRange(std::string_view designator) {
    const size_t open = designator.find('[');
    // Without a "[" the search starts at npos and finds nothing, so a plain designator returns at
    // the next test.
    const size_t close = designator.find(']', open);
    if (close == std::string_view::npos)
        return std::nullopt;
    DesignatorRange range;
    range.prefix = std::string(designator.substr(0, open));
    const std::string_view inside = designator.substr(open + 1, close - open - 1);
    const size_t separator = inside.find_first_of("-:,");
    const std::string_view first = inside.substr(0, separator);
    // A single number serves as both bounds: "U[5]" gives 5 to 5.
    const std::string_view second =
        separator == std::string_view::npos ? first : inside.substr(separator + 1);
    const auto readBound = [](std::string_view text, int32_t& bound) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        // Reading stops at the first non-digit, so the blank in "1 -3" does no harm.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bound);
        return ec == std::errc() && bound >= 0 && bound <= INT16_MAX && end != text.data();
    };
    int32_t a = 0;
    int32_t b = 0;
    if (!readBound(first, a) || !readBound(second, b))
        return std::nullopt;
    range.low = std::min(a, b);
    range.high = std::max(a, b);
    range.trailing = close + 1 < designator.size();
    return range;
}

} // namespace asciixchg

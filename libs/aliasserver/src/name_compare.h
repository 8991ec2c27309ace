#pragma once
// Names in alias files compare without regard to ASCII letter case, and the tables are ordered
// by that comparison (lower-cased bytes), so "_" sorts after the letters.

#include <string_view>

namespace aliasserver {

bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

} // namespace aliasserver

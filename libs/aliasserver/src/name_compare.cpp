/*
 * Equality, prefix test and table order rest on one platform comparison, so two names that test
 * equal also share one place in a table.
 */
#include "name_compare.h"

#include "platform/text.h"

namespace aliasserver {

bool equalsNoCase(std::string_view a, std::string_view b) {
    return platform::compareNoCase(a, b) == 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return platform::compareNoCase(a, b) < 0;
}

} // namespace aliasserver

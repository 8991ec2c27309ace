#include "pcb/dialog_items.h"

#include "pcb/messages.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pcb {

namespace {

constexpr size_t kTextLimit = 254;

} // namespace

int DlgGetIntInRange(int& result, int minimum, int maximum, int control, SettingsPage& page) {
    const std::string text = page.text[control].substr(0, kTextLimit);
    if (text.empty())
        return 1;
    const size_t first = text[0] == '-' && text.size() > 1 ? 1 : 0;
    bool digits = true;
    for (size_t i = first; i < text.size(); ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(text[i]));
    // A number too long for an int is outside every range rather than a wrapped value.
    errno = 0;
    const long long value = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    const bool fits = digits && errno == 0 && value >= INT_MIN && value <= INT_MAX;
    if (minimum == maximum) {
        if (fits)
            result = int(value);
        return 1;
    }
    if (fits && value >= minimum && value <= maximum) {
        result = int(value);
        return 1;
    }
    UMessageInfo("Value must be between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".");
    page.focus = control;
    return 0;
}

} // namespace pcb

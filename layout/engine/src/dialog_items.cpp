/*
 * Reads whole numbers from the text fields of a settings page, separating empty, accepted and
 * refused input, and answers a refusal with a message and the focus on the field.
 */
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

IntField readIntField(const std::string& whole, int minimum, int maximum, int& value) {
    const std::string text = whole.substr(0, kTextLimit);
    if (text.empty())
        return IntField::Empty;
    // A lone minus sign is not skipped, so it fails the digit test, while "-5" is tested from its
    // second character.
    const size_t first = text[0] == '-' && text.size() > 1 ? 1 : 0;
    bool digits = true;
    for (size_t i = first; i < text.size(); ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(text[i]));
    // A number too long for an int is outside every range rather than a wrapped value.
    errno = 0;
    const long long n = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    const bool fits = digits && errno == 0 && n >= INT_MIN && n <= INT_MAX;
    // Equal limits mean no range is checked; text that is no number then counts as empty.
    if (minimum == maximum) {
        if (!fits)
            return IntField::Empty;
        value = int(n);
        return IntField::Taken;
    }
    if (!fits || n < minimum || n > maximum)
        return IntField::Refused;
    value = int(n);
    return IntField::Taken;
}

std::string intRangeMessage(int minimum, int maximum) {
    return "Value must be between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".";
}

int DlgGetIntInRange(int& result, int minimum, int maximum, int control, SettingsPage& page) {
    // An empty field passes too and leaves the result unchanged.
    if (readIntField(page.text[control], minimum, maximum, result) != IntField::Refused)
        return 1;
    UMessageInfo(intRangeMessage(minimum, maximum));
    page.focus = control;
    return 0;
}

} // namespace pcb

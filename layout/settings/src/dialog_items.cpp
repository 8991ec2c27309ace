/*
 * Helpers that read and write dialog controls by id, convert typed text and report input the
 * caller should refuse. The readers go through DlgGetItemText, so a missing control reads as empty
 * text and long text is cut to one common limit. Most results are 1 for success and 0 for failure.
 */
#include "pcb/settings/dialog_items.h"

#include "pcb/messages.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace pcb::settings {

namespace {

constexpr size_t kTextLimit = 254;

std::string lowerCase(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::string DlgGetItemText(int id, const dialogs::ControlStore& dialog) {
    return dialog.has(id) ? dialog.text(id).substr(0, kTextLimit) : std::string();
}

std::string DlgGetTextUpper(int id, const dialogs::ControlStore& dialog) {
    std::string text = DlgGetItemText(id, dialog);
    // Only a to z are changed, whatever the locale; other bytes pass through as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// Returns 1 when the caller may go on, which does not mean that result was written: empty text
// leaves it untouched. Equal bounds switch the range check off, and text that is no int is then
// accepted silently, again without writing result. With bounds 1 and 10, "12" shows the message
// and returns 0.
int DlgGetIntInRange(int& result, int minimum, int maximum, int id, const dialogs::ControlStore& dialog) {
    const std::string text = DlgGetItemText(id, dialog);
    if (text.empty())
        return 1;
    // A minus sign counts only with something after it, so a lone "-" fails the digit test below.
    size_t first = text[0] == '-' && text.size() > 1 ? 1 : 0;
    bool digits = true;
    for (size_t i = first; i < text.size(); ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(text[i]));
    // A number too long for an int is out of every range rather than a wrapped value.
    errno = 0;
    const long long value = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    // Both tests are needed: errno catches what overflows long long, while the int limits catch a
    // value such as 99999999999.
    const bool fits = digits && errno == 0 && value >= INT_MIN && value <= INT_MAX;
    if (fits && (minimum == maximum || (value >= minimum && value <= maximum))) {
        result = int(value);
        return 1;
    }
    if (minimum == maximum && !fits)
        return 1;
    UMessageInfo("Value must be between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".");
    return 0;
}

int DlgSetItemText(int id, dialogs::ControlStore& dialog, const std::string& text) {
    if (!dialog.has(id))
        return 0;
    dialog.setText(id, text);
    return 1;
}

int DlgGetCheck(const dialogs::ControlStore& dialog, int id) {
    return dialog.has(id) && dialog.checked(id) ? 1 : 0;
}

void DlgSetCheck(dialogs::ControlStore& dialog, int id, int state) {
    dialog.check(id, state != 0);
}

// Matching ignores case and returns 1 on every path, so the result does not tell whether an item
// was found. Whole names are tried over the entire list before prefixes, so "top" selects "Top"
// even when "Top Mask" stands earlier. Without a match, setText shows the text but leaves the old
// selection index.
int DlgComboSelectString(int id, dialogs::ControlStore& dialog, const std::string& text, bool setText) {
    dialogs::DialogControl& c = dialog[id];
    const std::string wanted = lowerCase(text);
    for (size_t i = 0; i < c.items.size(); ++i)
        if (lowerCase(c.items[i]) == wanted) {
            c.selected = int(i);
            c.text = c.items[i];
            return 1;
        }
    if (text == "-") {
        c.text = "-";
        return 1;
    }
    for (size_t i = 0; i < c.items.size(); ++i)
        if (!wanted.empty() && lowerCase(c.items[i]).rfind(wanted, 0) == 0) {
            c.selected = int(i);
            c.text = c.items[i];
            return 1;
        }
    if (setText)
        c.text = text;
    return 1;
}

int AskOverwriteFile(const std::string& path) {
    return UAskOkCancel("Do you wish to overwrite the file " + path + " ?") ? 1 : 0;
}

} // namespace pcb::settings

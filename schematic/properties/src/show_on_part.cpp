/*
 * Translates between the stored display style of an attribute and the numeric ids of a panel's
 * choices. fillPanelFrom reads the style into panel_; the choose, set and type methods go the
 * other way, each naming one field of propertyChange and passing its new value to panelChange.
 * Orientation and justification are stored as letters, and a letter string is matched to its table
 * of entries by position, so the two must keep the same order. fontScaleGuard_ is shared by the
 * fill and typeFontScale, which does nothing while it is false.
 */
#include "capture/properties/show_on_part.h"

#include "capture/attribute.h"

#include <algorithm>
#include <cctype>

namespace capture {

const std::vector<panelEntry>& showEntries() {
    static const std::vector<panelEntry> e = {
        {showmode::value, "Value"},
        {showmode::name, "Name"},
        {showmode::nameAndValue, "Name and Value"},
        {showmode::nameAndValueIfDefined, "Name and Value (if defined)"},
        {showmode::none, "None"}};
    return e;
}
const std::vector<panelEntry>& orientationEntries() {
    static const std::vector<panelEntry> e = {
        {391, "Horizontal"}, {392, "Vertical"}, {393, "Down"}, {394, "Upside down"}};
    return e;
}
const std::vector<panelEntry>& hJustEntries() {
    static const std::vector<panelEntry> e = {{395, "Left"}, {396, "Center"}, {397, "Right"}};
    return e;
}
const std::vector<panelEntry>& vJustEntries() {
    static const std::vector<panelEntry> e = {{398, "Top"}, {399, "Normal"}, {421, "Bottom"}};
    return e;
}

namespace {

// Reads as many letters as there are entries, so the string must not be shorter than the table.
// 'r' stands at index 2 of "lcr" and gives 397; a letter not found gives -1.
int entryOfLetter(char letter, const char* letters, const std::vector<panelEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (letters[i] == letter)
            return entries[i].id;
    return -1;
}
constexpr const char* orientationLetters = "hvdu";
constexpr const char* hJustLetters = "lcr";
// The ids are no unbroken run (398, 399, 421), so 'b' reaches 421 by its place in the string and
// not by arithmetic.
constexpr const char* vJustLetters = "tnb";

// The way back: 392 stands at index 1 of its table and gives 'v'. An id outside the table gives
// the caller's fallback.
char letterOfEntry(int id, const char* letters, const std::vector<panelEntry>& entries, char fallback) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return letters[i];
    return fallback;
}

} // namespace

void showOnPartLogic::fillPanelFrom(const attribute* a) {
    // Starting from a fresh panel drops what the previous attribute left. With a null attribute
    // the flags keep the panel's own defaults and the style is the one set just below.
    panel_ = showOnPartPanel{};
    panel_.filled = true;
    int showMode = showmode::none, type = 13, fontScale = 100;
    char vJust = 'n', hJust = 'c', orientation = 'h';
    if (a) {
        showMode = showModeOf(*a);
        type = currentTypeOf(*a);
        int32_t size = 100;
        a->getStyle(nullptr, nullptr, &orientation, &hJust, &vJust, &size);
        fontScale = size;
        panel_.changeable = (a->flags & afEditable) != 0;
        panel_.keepOrientation = (a->flags & afTurnsWithOwner) != 0;
    }
    fontScaleGuard_ = false;
    panel_.fontScale = std::to_string(fontScale);
    fontScaleGuard_ = true;
    panel_.showMode = showMode;
    panel_.hJust = entryOfLetter(hJust, hJustLetters, hJustEntries());
    panel_.vJust = entryOfLetter(vJust, vJustLetters, vJustEntries());
    panel_.orientation = entryOfLetter(orientation, orientationLetters, orientationEntries());
    panel_.types = typeChoices(type);
    // A layer missing from the choices becomes -1, so the panel never names a type its list lacks.
    panel_.type = std::any_of(panel_.types.begin(), panel_.types.end(),
                              [&](const layerChoice& c) { return c.layer == type; })
                      ? type
                      : -1;
}

void showOnPartLogic::chooseShowMode(int id) {
    if (id < 0)
        return;
    panelChange(&propertyChange::showMode, id);
}
void showOnPartLogic::chooseOrientation(int id) {
    panelChange(&propertyChange::orientation,
                letterOfEntry(id, orientationLetters, orientationEntries(), 'd'));
}
void showOnPartLogic::chooseType(int layer) {
    panelChange(&propertyChange::type, layer);
}
void showOnPartLogic::chooseHJust(int id) {
    panelChange(&propertyChange::hJust, letterOfEntry(id, hJustLetters, hJustEntries(), 'l'));
}
void showOnPartLogic::chooseVJust(int id) {
    panelChange(&propertyChange::vJust, letterOfEntry(id, vJustLetters, vJustEntries(), 'n'));
}
void showOnPartLogic::setChangeable(bool on) {
    panelChange(&propertyChange::changeable, on ? 1 : 0);
}
void showOnPartLogic::setKeepOrientation(bool on) {
    panelChange(&propertyChange::keepOrientation, on ? 1 : 0);
}

void showOnPartLogic::typeFontScale(const std::string& text) {
    if (!fontScaleGuard_)
        return;
    fontScaleGuard_ = false;
    const auto blank = [](unsigned char ch) { return std::isspace(ch) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    // For text of blanks only, first is the end and last the beginning, so the test below yields
    // an empty string instead of a reversed range.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    const std::string trimmed = first < last ? std::string(first, last) : std::string();
    // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi cannot overflow.
    // A sign is no digit, so "-3" stops here, while "0" passes and is stopped by the test for a
    // positive scale.
    const bool digits =
        !trimmed.empty() && trimmed.size() <= 9 &&
        std::all_of(trimmed.begin(), trimmed.end(), [](unsigned char ch) { return std::isdigit(ch); });
    if (digits) {
        const int scale = std::stoi(trimmed);
        if (scale > 0)
            panelChange(&propertyChange::fontScale, scale);
    }
    fontScaleGuard_ = true;
}

} // namespace capture

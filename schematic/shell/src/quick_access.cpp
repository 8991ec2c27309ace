/*
 * Turns the Quick Access bar into comma-separated command ids and back, and fills its customising
 * sheet from the ribbon's tables. Groups, defaults and labels all come from there. Ids read back
 * are checked against the same tables, so a command removed from them drops out of a stored bar
 * too.
 */
#include "capture/shell/quick_access.h"

#include <algorithm>
#include <charconv>

namespace capture {

namespace {

std::vector<platform::CommandGroup> sheetGroups() {
    std::vector<platform::CommandGroup> groups;
    for (const commandGroup& g : customiseGroups())
        groups.push_back({g.title, g.ids});
    return groups;
}

} // namespace

quickAccessSheet::quickAccessSheet(std::vector<int> current)
    : QuickAccessList(sheetGroups(), quickAccessDefaults(), std::move(current), maxQuickAccess) {}

std::string quickAccessSheet::label(int id) {
    const std::string text = ribbonTextOf(id);
    return text.empty() ? "Command " + std::to_string(id) : text;
}

std::string quickAccessText(const std::vector<int>& bar) {
    std::string out;
    for (const int id : bar)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// Malformed text gives nullopt, while empty text gives an empty bar. Unknown ids, repeats and
// those past maxQuickAccess are dropped without failing: with 5 and 7 known and room for both,
// "5,7,5" gives 5, 7.
std::optional<std::vector<int>> quickAccessFromText(const std::string& text) {
    const std::vector<int> known = ribbonCommandIds(true);
    std::vector<int> bar;
    if (text.empty())
        return bar;
    // Every field between the commas is a number; an empty one (",," or a comma at an end) is not.
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        int id = 0;
        const auto [last, error] = std::from_chars(text.data() + at, text.data() + end, id);
        // Comparing last with the field's end refuses "12a", where from_chars stops after 12; a
        // number too big for int sets error.
        if (at == end || error != std::errc() || last != text.data() + end)
            return std::nullopt;
        if (std::find(known.begin(), known.end(), id) != known.end() &&
            std::find(bar.begin(), bar.end(), id) == bar.end() && bar.size() < maxQuickAccess)
            bar.push_back(id);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return bar;
}

} // namespace capture

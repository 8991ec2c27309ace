#pragma once
// The quick-access bar's customise sheet ("Options") over the ribbon's data: the groups
// "Popular Commands", "Commands not in the Ribbon" and "All Commands", Open, Save and Undo as the
// defaults, at most 32 commands (the rules are the platform's `QuickAccessList`). The bar is kept
// between starts as a line of command numbers.

#include "capture/shell/ribbon.h"

#include "platform/quick_access_list.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

// The most commands the bar holds.
inline constexpr size_t maxQuickAccess = 32;

class quickAccessSheet : public platform::QuickAccessList {
public:
    explicit quickAccessSheet(std::vector<int> current);
    // How the lists and the bar's tips name a command.
    static std::string label(int id);
};

// The bar as the settings keep it: "4098,57603,57643" (an empty line for an empty bar).
std::string quickAccessText(const std::vector<int>& bar);
// The bar a kept line gives: commands the ribbon does not reach and repeats are passed over,
// at most `maxQuickAccess` kept; nothing when the line does not read as a list of numbers.
std::optional<std::vector<int>> quickAccessFromText(const std::string& text);

} // namespace capture

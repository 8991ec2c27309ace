#pragma once
// The quick-access bar's customise sheet ("Options") as logic: the commands of a chosen group
// ("Popular Commands", "Commands not in the Ribbon", "All Commands") on one side, the bar's
// commands on the other, with Add, Remove, Move Up, Move Down and Reset. The sheet keeps the
// lists; OK hands the new bar to the frame, Cancel leaves the bar as it was. The bar is kept
// between starts as a line of command numbers.

#include "capture/shell/ribbon.h"

#include <optional>
#include <string>
#include <vector>

namespace capture {

// The most commands the bar holds.
inline constexpr size_t maxQuickAccess = 32;

class quickAccessSheet {
public:
    explicit quickAccessSheet(std::vector<int> current);
    const std::vector<commandGroup>& groups() const { return groups_; }
    int group() const { return group_; }
    void chooseGroup(int index);
    // The commands the chosen group offers, in its order.
    const std::vector<int>& offered() const { return groups_[size_t(group_)].ids; }
    const std::vector<int>& bar() const { return bar_; }
    // Adds an offered command at the end (false when it is on the bar already or the bar is full).
    bool add(int id);
    bool remove(int position);
    bool moveUp(int position);
    bool moveDown(int position);
    // The bar's default commands again.
    void reset();
    // How the lists and the bar's tips name a command.
    static std::string label(int id);

private:
    std::vector<commandGroup> groups_;
    int group_ = 0;
    std::vector<int> bar_;
};

// The bar as the settings keep it: "4098,57603,57643" (an empty line for an empty bar).
std::string quickAccessText(const std::vector<int>& bar);
// The bar a kept line gives: commands the ribbon does not reach and repeats are passed over,
// at most `maxQuickAccess` kept; nothing when the line does not read as a list of numbers.
std::optional<std::vector<int>> quickAccessFromText(const std::string& text);

} // namespace capture

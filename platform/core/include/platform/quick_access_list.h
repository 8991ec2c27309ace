#pragma once
// The rules of a ribbon's quick-access customise sheet, for both programs: the commands of a
// chosen group on one side, the bar's commands on the other, with Add, Remove, Move Up, Move
// Down and Reset. The list keeps both; the program hands the bar to its ribbon on OK.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct CommandGroup {
    std::string title;
    std::vector<int> ids;
};

class QuickAccessList {
public:
    // `groups` holds at least one group; the bar holds at most `most` commands.
    QuickAccessList(std::vector<CommandGroup> groups, std::vector<int> defaults, std::vector<int> current,
                    size_t most);
    const std::vector<CommandGroup>& groups() const { return groups_; }
    int group() const { return group_; }
    // A group that does not exist leaves the choice as it was.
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

private:
    std::vector<CommandGroup> groups_;
    std::vector<int> defaults_;
    std::vector<int> bar_;
    size_t most_ = 0;
    int group_ = 0;
};

} // namespace platform

#pragma once
// The ribbon's customise dialog ("Options"): the commands of a chosen group ("Popular Commands",
// "Commands not in the Ribbon", "All Commands") on the left, the quick-access bar's commands on
// the right, Add, Remove, Move Up, Move Down and Reset between them. The editor keeps the lists;
// OK hands the new bar to the ribbon, Cancel leaves it as it was.

#include "pcb/shell/ribbon.h"

#include <string>
#include <vector>

namespace pcb {

class QuickAccessEditor {
public:
    explicit QuickAccessEditor(std::vector<int> current);
    const std::vector<CommandGroup>& groups() const { return groups_; }
    int group() const { return group_; }
    void chooseGroup(int index);
    // The commands the chosen group offers, in its order.
    const std::vector<int>& offered() const { return groups_[size_t(group_)].ids; }
    const std::vector<int>& bar() const { return bar_; }
    // Adds an offered command (false when it is on the bar already or the bar is full).
    bool add(int id);
    bool remove(int position);
    bool moveUp(int position);
    bool moveDown(int position);
    void reset();
    // How the lists name a command: its label text, else the frame's text of it.
    static std::string label(int id);

private:
    std::vector<CommandGroup> groups_;
    int group_ = 0;
    std::vector<int> bar_;
};

} // namespace pcb

#pragma once
// The ribbon's customise dialog ("Options"): the commands of a chosen group ("Popular Commands",
// "Commands not in the Ribbon", "All Commands") on the left, the quick-access bar's commands on
// the right, Add, Remove, Move Up, Move Down and Reset between them (the rules are the
// platform's `QuickAccessList`). OK hands the new bar to the ribbon, Cancel leaves it as it was.

#include "pcb/shell/ribbon.h"

#include "platform/quick_access_list.h"

#include <string>
#include <vector>

namespace pcb {

class QuickAccessEditor : public platform::QuickAccessList {
public:
    explicit QuickAccessEditor(std::vector<int> current);
    // How the lists name a command: its label text, else the frame's text of it.
    static std::string label(int id);
};

} // namespace pcb

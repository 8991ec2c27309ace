#include "pcb/shell/quick_access_editor.h"

#include "pcb/shell/frame_commands.h"
#include "pcb/shell/frame_settings.h"

#include <algorithm>

namespace pcb {

QuickAccessEditor::QuickAccessEditor(std::vector<int> current)
    : groups_(customiseGroups()), bar_(std::move(current)) {}

void QuickAccessEditor::chooseGroup(int index) {
    if (index >= 0 && size_t(index) < groups_.size())
        group_ = index;
}

bool QuickAccessEditor::add(int id) {
    const auto& ids = offered();
    if (std::find(ids.begin(), ids.end(), id) == ids.end() ||
        std::find(bar_.begin(), bar_.end(), id) != bar_.end() || bar_.size() >= MaxQuickAccess)
        return false;
    bar_.push_back(id);
    return true;
}

bool QuickAccessEditor::remove(int position) {
    if (position < 0 || size_t(position) >= bar_.size())
        return false;
    bar_.erase(bar_.begin() + position);
    return true;
}

bool QuickAccessEditor::moveUp(int position) {
    if (position <= 0 || size_t(position) >= bar_.size())
        return false;
    std::swap(bar_[size_t(position)], bar_[size_t(position - 1)]);
    return true;
}

bool QuickAccessEditor::moveDown(int position) {
    if (position < 0 || size_t(position) + 1 >= bar_.size())
        return false;
    std::swap(bar_[size_t(position)], bar_[size_t(position + 1)]);
    return true;
}

void QuickAccessEditor::reset() {
    bar_ = quickAccessDefaults();
}

std::string QuickAccessEditor::label(int id) {
    for (const RibbonCategory& c : ribbonCategories()) {
        for (const RibbonElement& e : c.hidden)
            if (e.id == id)
                return splitLabel(e.label).text;
        for (const RibbonPanel& p : c.panels)
            for (const RibbonElement& e : p.elements)
                if (e.id == id)
                    return splitLabel(e.label).text;
    }
    switch (id) {
    case 57601:
        return "Open";
    case 57603:
        return "Save";
    case 57643:
        return "Undo";
    case 57670:
        return "Help";
    default:
        break;
    }
    const std::string text = frameCommandText(id);
    return text.empty() ? "Command " + std::to_string(id) : text;
}

} // namespace pcb

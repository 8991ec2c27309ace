/*
 * Supplies the quick access editor with the ribbon's command groups, its default commands and a
 * label for each command id, and leaves the list handling to its base class.
 */
#include "pcb/shell/quick_access_editor.h"

#include "pcb/commands.h"
#include "pcb/shell/frame_commands.h"
#include "pcb/shell/frame_settings.h"

namespace pcb {

namespace {

// Copies title and ids of each group into the platform's own group type, which is a different type
// of the same name.
std::vector<platform::CommandGroup> editorGroups() {
    std::vector<platform::CommandGroup> groups;
    for (const CommandGroup& g : customiseGroups())
        groups.push_back({g.title, g.ids});
    return groups;
}

} // namespace

QuickAccessEditor::QuickAccessEditor(std::vector<int> current)
    : QuickAccessList(editorGroups(), quickAccessDefaults(), std::move(current), MaxQuickAccess) {}

// The ribbon is searched first, and the first match in category order wins; entries inside
// drop-down menus are not searched. The last resort is a text such as "Command 123", so the result
// is never blank for want of a caption.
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
    case ui::Open:
        return "Open";
    case ui::Save:
        return "Save";
    case ui::Undo:
        return "Undo";
    case ui::Help:
        return "Help";
    default:
        break;
    }
    const std::string text = frameCommandText(id);
    return text.empty() ? "Command " + std::to_string(id) : text;
}

} // namespace pcb

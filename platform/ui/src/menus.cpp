/*
 * Turns a tree of menu entries into a wxMenu, calling itself for submenus; the caller receives the
 * menu and owns it until it is attached.
 */
#include "platform/ui/menus.h"

#include "platform/ui/command_ids.h"

#include <wx/menu.h>

namespace platform::ui {

wxMenu* buildMenu(const std::vector<MenuEntry>& entries) {
    auto* menu = new wxMenu;
    for (const MenuEntry& e : entries) {
        // Children are tested first, so an entry with a submenu ignores its command, check and
        // enabled fields.
        if (!e.submenu.empty()) {
            menu->AppendSubMenu(buildMenu(e.submenu), wxString::FromUTF8(e.text));
        } else if (e.command == 0 && e.text.empty()) {
            menu->AppendSeparator();
        } else {
            wxMenuItem* item = e.checkable
                                   ? menu->AppendCheckItem(toolkitId(e.command), wxString::FromUTF8(e.text))
                                   : menu->Append(toolkitId(e.command), wxString::FromUTF8(e.text));
            if (e.checkable)
                item->Check(e.checked);
            item->Enable(e.enabled);
        }
    }
    return menu;
}

} // namespace platform::ui

// The part editor's context menu: the entries the selection chooses, shown as a popup over the
// drawing window, each enabled by its command's rule.
#include "capture/part_editor/sym_context_menu.h"
#include "capture/part_editor/wx/sym_frame.h"

#include "capture/wx_draw_window.h"

#include <wx/menu.h>

namespace capture {

namespace {

void appendEntries(wxMenu& menu, const std::vector<symMenuEntry>& entries, const symEditor& editor) {
    for (const symMenuEntry& e : entries) {
        if (!e.items.empty()) {
            auto* sub = new wxMenu;
            appendEntries(*sub, e.items, editor);
            menu.AppendSubMenu(sub, wxString::FromUTF8(e.text));
            continue;
        }
        wxMenuItem* item = menu.Append(toolkitIdOf(e.command), wxString::FromUTF8(e.text));
        item->Enable(editor.enabled(e.command));
    }
}

} // namespace

void CSymFrame::showContextMenu(const wxPoint& at) {
    const std::vector<symMenuEntry> entries = symContextMenu(editor_->state.selection.contextMenuId());
    if (entries.empty())
        return;
    wxMenu menu;
    appendEntries(menu, entries, *editor_);
    const int chosen = canvas_->GetPopupMenuSelectionFromUser(menu, at);
    if (const int command = chosen > 0 ? commandOfToolkitId(chosen) : 0)
        runCommand(command);
}

} // namespace capture

/*
 * Connects the library and footprint lists, the edit field and two toolbars to one
 * `CLibManagerBar`. Selections and commands go to the bar, which calls `changed` when its state is
 * different, and `fromLogic` then refills the controls. During that refill `syncing_` makes the
 * handlers ignore events, so that filling a list is not taken for a choice by the user.
 */
#include "pcb/panes/wx/lib_manager_bar_window.h"

#include "platform/ini_file.h"
#include "platform/ui/dialog_toolbar.h"

#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pcb::panes::wxui {

namespace lb = libbar;
namespace pui = platform::ui;

namespace {

// Builds the buttons in the order given, using the command's tip for both texts.
std::vector<pui::ToolButton> buttons(std::initializer_list<int> commands) {
    std::vector<pui::ToolButton> out;
    for (const int c : commands) {
        const LibBarCommandText t = libManagerCommandText(c);
        out.push_back({c, t.tip, t.tip, {}});
    }
    return out;
}

} // namespace

LibManagerBarWindow::LibManagerBarWindow(wxWindow* parent, CMainFrame& frame, fp::LibraryPane& pane,
                                         fp::LibraryPaneHost& host)
    : wxPanel(parent, wxID_ANY), bar_(frame, pane, host) {
    // Both toolbars get copies of these two functions, which reach the bar through `this`.
    const auto update = [this](int command) -> std::optional<pui::ButtonState> {
        const CommandState s = bar_.commandState(command);
        return pui::ButtonState{s.enabled, s.checked};
    };
    const auto run = [this](int command) { bar_.runCommand(command); };
    librariesLabel_ = new wxStaticText(this, wxID_ANY, "Libraries");
    libraryToolbar_ = new pui::DialogToolBar(this, lb::LibraryToolbar,
                                             buttons({lb::NewLibrary, lb::AddLibrary, lb::RemoveLibrary}), update, run);
    libraries_ = new wxListBox(this, lb::LibraryList, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_EXTENDED | wxLB_NEEDED_SB);
    footprintsLabel_ = new wxStaticText(this, wxID_ANY, "Footprints");
    footprintToolbar_ = new pui::DialogToolBar(
        this, lb::FootprintToolbar,
        buttons({lb::NewFootprint, lb::SaveFootprint, lb::SaveFootprintAs, lb::DeleteFootprint, lb::FindFootprint}),
        update, run);
    // The combo: an edit field over its always-open list.
    edit_ = new wxTextCtrl(this, idFootprintEdit, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    footprints_ = new wxListBox(this, lb::FootprintCombo, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    const wxFont caption = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    libraries_->SetFont(caption);
    footprints_->SetFont(caption);

    libraries_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        wxArrayInt chosen;
        // The list allows several lines, so the whole selection is passed on each time, not just
        // the line that changed.
        libraries_->GetSelections(chosen);
        bar_.listSelectionChanged(std::vector<int>(chosen.begin(), chosen.end()));
    });
    footprints_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        if (!syncing_)
            bar_.comboSelectionChanged(e.GetSelection());
    });
    // Typing picks the first footprint that starts with the text; Enter opens it.
    edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        const std::string typed = edit_->GetValue().utf8_string();
        const std::vector<std::string> names = bar_.footprints();
        // An empty text matches nothing. With "R0805" and "SO8" listed, typing "so" selects index
        // 1, as case is ignored. Selecting from code sends no list event, so the bar hears nothing
        // until Enter; without a match the list keeps its selection.
        for (size_t i = 0; i < names.size() && !typed.empty(); ++i)
            if (names[i].size() >= typed.size() && platform::equalsNoCase(names[i].substr(0, typed.size()), typed)) {
                footprints_->SetSelection(int(i));
                footprints_->EnsureVisible(int(i));
                return;
            }
    });
    edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        if (const int item = footprints_->GetSelection(); item != wxNOT_FOUND)
            bar_.comboSelectionChanged(item);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        adjustLayout();
        e.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // The frame is drawn on this panel around the list: a list at (4, 20) of 100 by 50 gets a
        // rectangle at (3, 19) of 102 by 52. The transparent brush leaves the inside alone.
        wxPaintDC dc(this);
        // A one-pixel frame in the shadow colour around the library list.
        const wxRect r = libraries_->GetRect().Inflate(1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(r);
    });
    // Set after all controls exist, because `fromLogic` uses them.
    bar_.changed = [this] { fromLogic(); };
    fromLogic();
}

LibManagerBarWindow::~LibManagerBarWindow() {
    // The function captures this window, so the bar must not call it while the window is being
    // torn down.
    bar_.changed = nullptr;
}

void LibManagerBarWindow::adjustLayout() {
    const wxSize size = GetClientSize();
    const LibBarLayout l = libManagerLayout(size.x, size.y, libraryToolbar_->fixedHeight());
    const auto place = [](wxWindow* w, const LibBarLayout::Box& b) { w->SetSize(b.x, b.y, b.width, b.height); };
    place(librariesLabel_, l.librariesLabel);
    libraryToolbar_->placeAt(l.libraryToolbar.x, l.libraryToolbar.y, l.libraryToolbar.width);
    place(libraries_, l.libraryList);
    place(footprintsLabel_, l.footprintsLabel);
    footprintToolbar_->placeAt(l.footprintToolbar.x, l.footprintToolbar.y, l.footprintToolbar.width);
    // Splits the combo's box between the field and the list: with a height of 100 and a field of
    // 24, the list gets 76. With a height of 10 the field takes all 10 and the list gets 0, never
    // a negative size.
    const int editHeight = std::min(l.combo.height, edit_->GetBestSize().y);
    place(edit_, {l.combo.x, l.combo.y, l.combo.width, editHeight});
    place(footprints_, {l.combo.x, l.combo.y + editHeight, l.combo.width, std::max(0, l.combo.height - editHeight)});
    // The frame around the library list is painted by the panel, so the old one must be cleared
    // after a move.
    Refresh();
}

int LibManagerBarWindow::neededHeight() const {
    // Only the top of the combo is needed, so a height of 0 is passed. If the combo starts at 150,
    // a field of 24 and a character height of 16 give 150 + 24 + 64 + 8 = 246.
    const LibBarLayout l = libManagerLayout(200, 0, libraryToolbar_->fixedHeight());
    return l.combo.y + edit_->GetBestSize().y + 4 * footprints_->GetCharHeight() + 8;
}

void LibManagerBarWindow::fromLogic() {
    syncing_ = true;
    const std::vector<std::string> libs = bar_.libraries();
    libraries_->Clear();
    for (const std::string& l : libs)
        libraries_->Append(wxString::FromUTF8(l));
    // Indices outside the list just read are skipped.
    for (const int i : bar_.selectedLibraries())
        if (i >= 0 && size_t(i) < libs.size())
            libraries_->SetSelection(i);
    // Restores the scroll position, which clearing the list has lost.
    if (bar_.topLibrary() >= 0 && size_t(bar_.topLibrary()) < libs.size())
        libraries_->SetFirstItem(bar_.topLibrary());
    footprints_->Clear();
    for (const std::string& f : bar_.footprints())
        footprints_->Append(wxString::FromUTF8(f));
    const int chosen = bar_.selectedFootprint();
    if (chosen >= 0 && size_t(chosen) < bar_.footprints().size()) {
        footprints_->SetSelection(chosen);
        // `ChangeValue` sends no text event, unlike `SetValue`, so this does not start the search
        // for a typed name.
        edit_->ChangeValue(wxString::FromUTF8(bar_.footprints()[size_t(chosen)]));
    } else {
        edit_->ChangeValue("");
    }
    syncing_ = false;
}

} // namespace pcb::panes::wxui

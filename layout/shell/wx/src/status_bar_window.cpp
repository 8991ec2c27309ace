#include "pcb/shell/wx/status_bar_window.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"

#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace pcb::wxui {

StatusBarWindow::StatusBarWindow(wxWindow* parent, PcbStatusBar& model)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP), model_(model) {
    SetFieldsCount(1);
    build();
    model_.setHost(this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        fitRow();
        e.Skip();
    });
}

StatusBarWindow::~StatusBarWindow() {
    model_.setHost(nullptr);
    delete row_;
}

wxWindow* StatusBarWindow::widgetOf(int id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

namespace {

// The least width of a text element: its text, and never less than its place in an empty bar.
int textMinWidth(const StatusElement& e) {
    return e.id == statusid::Message ? 0 : e.id == statusid::ActiveCommand ? 160 : 90;
}

// What the bar gives up when it is too narrow for all its elements or its message: first the
// routing modes (they are on the ribbon as well), the grid, the units and the error count, then
// the "Active Layer:" caption (built as a unit of its own, id 0); the
// System Settings button and the DRC box only when the message is cut short and the bar is still
// too narrow (the route tools' hint names the DRC box). The active command, the messages, the
// pointer and the active layer always show.
bool givenUpWhenNarrow(int id) {
    return id == statusid::DrcMode || id == statusid::RoutingMode || id == statusid::RouteCorners ||
           id == statusid::Grid || id == statusid::SystemSettings || id == statusid::Units ||
           id == statusid::ErrorCount;
}

bool givenUpLast(int id) {
    return id == statusid::SystemSettings || id == statusid::DrcMode;
}

} // namespace

bool StatusBarWindow::giveUpUntilFits(int width, bool last) {
    // The optional units from the right; then the System Settings button before the DRC box.
    std::vector<size_t> order;
    for (size_t k = 0; k < narrowUnits_.size(); ++k) {
        const size_t i = last ? k : narrowUnits_.size() - 1 - k;
        if (givenUpLast(narrowIds_[i]) == last)
            order.push_back(i);
    }
    for (size_t k = 0; k < order.size() && row_->CalcMin().x > width; ++k)
        for (wxWindow* w : narrowUnits_[order[k]])
            row_->Show(w, false);
    return row_->CalcMin().x <= width;
}

void StatusBarWindow::fitRow() {
    if (!row_)
        return;
    const wxSize size = GetClientSize();
    for (const auto& unit : narrowUnits_)
        for (wxWindow* w : unit)
            row_->Show(w, true);
    // The message shows whole where giving up the optional units makes room for it. Else it
    // keeps that room and is cut short; the DRC box and the System Settings button go only when
    // the bar is too narrow for them even then.
    wxWindow* message = widgetOf(statusid::Message);
    if (message)
        message->SetMinSize(wxSize(message->GetTextExtent(message->GetLabel()).x + 6, -1));
    if (!giveUpUntilFits(size.x, false)) {
        if (message)
            message->SetMinSize(wxSize(0, -1));
        giveUpUntilFits(size.x, true);
    }
    row_->SetDimension(0, 0, size.x, size.y);
}

void StatusBarWindow::build() {
    row_ = new wxBoxSizer(wxHORIZONTAL);
    std::vector<wxWindow*> pending; // separators and captions before the next element
    for (const StatusElement& e : model_.elements()) {
        wxWindow* w = nullptr;
        switch (e.kind) {
        case StatusKind::Separator:
            w = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(1, 16), wxLI_VERTICAL);
            row_->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
            pending = {w};
            continue;
        case StatusKind::Pane:
        case StatusKind::Label: {
            auto* text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(e.text), wxDefaultPosition,
                                          wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
            if (e.largerFont) {
                wxFont f = text->GetFont();
                f.SetPointSize(f.GetPointSize() + 2);
                text->SetFont(f);
            }
            text->SetMinSize(e.id != 0 ? wxSize(textMinWidth(e), -1) : text->GetBestSize());
            w = text;
            // The message takes the room the others leave, which keeps the extended elements at
            // the right end.
            row_->Add(w, e.id == statusid::Message ? 1 : 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
            break;
        }
        case StatusKind::Combo: {
            auto* combo = new wxComboBox(this, platform::ui::toolkitId(e.id), {}, wxDefaultPosition,
                                         wxSize(-1, -1), 0, nullptr, wxCB_READONLY);
            const int id = e.id;
            combo->Bind(wxEVT_COMBOBOX, [this, id, combo](wxCommandEvent&) {
                const StatusElement* el = model_.find(id);
                const int n = combo->GetSelection();
                if (el && onChoice && n >= 0 && size_t(n) < el->items.size())
                    onChoice(id, el->items[size_t(n)].data);
            });
            combo->Bind(wxEVT_COMBOBOX_DROPDOWN,
                        [this, id](wxCommandEvent&) { model_.setDroppedDown(id, true); });
            combo->Bind(wxEVT_COMBOBOX_CLOSEUP,
                        [this, id](wxCommandEvent&) { model_.setDroppedDown(id, false); });
            w = combo;
            row_->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
            break;
        }
        case StatusKind::Button: {
            auto* button = new wxBitmapButton(this, platform::ui::toolkitId(e.id),
                                              platform::ui::commandBitmap(e.id, "System Settings", 16));
            button->SetToolTip("System Settings");
            const int id = e.id;
            button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
                if (onCommand)
                    onCommand(id);
            });
            w = button;
            row_->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
            break;
        }
        }
        if (e.id == 0) {
            pending.push_back(w);
        } else {
            widgets_[e.id] = w;
            // The active layer's caption goes before a message is cut: the box names the layer.
            if (e.id == statusid::ActiveLayer && pending.size() > 1) {
                narrowUnits_.push_back({pending.back()});
                narrowIds_.push_back(0);
            }
            pending.push_back(w);
            if (givenUpWhenNarrow(e.id)) {
                narrowUnits_.push_back(pending);
                narrowIds_.push_back(e.id);
            }
            pending.clear();
        }
        show(e, w);
    }
}

void StatusBarWindow::show(const StatusElement& e, wxWindow* w) {
    if (!w)
        return;
    if (auto* text = dynamic_cast<wxStaticText*>(w)) {
        text->SetForegroundColour(e.red ? wxColour(255, 0, 0) : GetForegroundColour());
        text->SetLabel(wxString::FromUTF8(e.text));
        text->SetToolTip(wxString::FromUTF8(e.text));
        // The element grows with its text (the pointer's coordinates are never cut short).
        if (e.id != 0 && e.id != statusid::Message)
            text->SetMinSize(
                wxSize(std::max(textMinWidth(e), text->GetTextExtent(text->GetLabel()).x + 6), -1));
    } else if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
        wxArrayString texts;
        for (const StatusItem& i : e.items)
            texts.Add(wxString::FromUTF8(i.text));
        if (combo->GetStrings() != texts) {
            combo->Set(texts);
            combo->InvalidateBestSize();
            combo->SetMinSize(combo->GetBestSize());
        }
        if (combo->GetSelection() != e.selection)
            combo->SetSelection(e.selection);
    }
    w->Refresh();
}

void StatusBarWindow::elementChanged(const StatusElement& element, bool relayout) {
    show(element, widgetOf(element.id));
    if (relayout)
        fitRow();
}

} // namespace pcb::wxui

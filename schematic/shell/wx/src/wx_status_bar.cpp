#include "capture/shell/wx_status_bar.h"

#include <wx/button.h>

#include <algorithm>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace capture {

namespace {

// The buttons' faces by picture number of the bar's strip.
const char* buttonFace(int image) {
    switch (image) {
    case 0:
        return "Grid...";
    case 1:
        return "-";
    case 2:
        return "+";
    case 3:
        return "[ ]";
    case 4:
        return "<";
    case 5:
        return ">";
    case 6:
        return "#";
    default:
        return "?";
    }
}

} // namespace

wxSchedStatusBar::wxSchedStatusBar(wxWindow* parent, statusBarFrame* frame)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP), model_(frame) {
    SetFieldsCount(1);
    model_.setHost(this);
    model_.createElements();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layoutWidgets();
        e.Skip();
    });
}

wxSchedStatusBar::~wxSchedStatusBar() {
    model_.setHost(nullptr);
    delete row_;
}

wxWindow* wxSchedStatusBar::widgetOf(int id) const {
    auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void wxSchedStatusBar::command(int id) {
    if (handler_)
        handler_(id);
}

void wxSchedStatusBar::built() {
    delete row_;
    row_ = new wxBoxSizer(wxHORIZONTAL);
    groupWidgets_.assign(model_.groups().size(), {});
    bool right = false, stretched = false;
    for (const statusGroup& g : model_.groups()) {
        std::vector<wxWindow*>& ofGroup = groupWidgets_[size_t(&g - model_.groups().data())];
        if (g.extended && !right) {
            if (!stretched)
                row_->AddStretchSpacer(1);
            right = true;
        }
        for (const statusElement& e : g.elements) {
            wxWindow* w = nullptr;
            const wxString text = wxString::FromUTF8(e.text);
            switch (e.kind) {
            case statusKind::pane:
            case statusKind::label: {
                // The active command takes the room the fields on the right leave it, a text too
                // long for it ended with an ellipsis, so that it never pushes them over each other.
                const bool fills = e.kind == statusKind::label;
                auto* t = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                           fills ? wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE : 0);
                if (e.highlight) {
                    t->SetForegroundColour(*wxRED);
                    wxFont f = GetFont();
                    f.SetPointSize(f.GetPointSize() + 2);
                    t->SetFont(f);
                }
                if (!e.isStatic)
                    t->Bind(wxEVT_LEFT_UP, [this, id = e.id](wxMouseEvent&) { command(id); });
                w = t;
                break;
            }
            case statusKind::combo: {
                auto* c = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                         nullptr, wxCB_READONLY);
                for (const statusEntry& entry : e.entries)
                    c->Append(wxString::FromUTF8(entry.text));
                // At least as wide as its longest entry needs, so that the choice shown is read
                // whole.
                c->SetMinSize(wxSize(std::max(e.width > 0 ? e.width : 100, c->GetBestSize().x), -1));
                c->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, id = e.id](wxCommandEvent&) { model_.listDropped(id, true); });
                c->Bind(wxEVT_COMBOBOX_CLOSEUP, [this, id = e.id](wxCommandEvent&) { model_.listDropped(id, false); });
                c->Bind(wxEVT_COMBOBOX, [this, id = e.id, c](wxCommandEvent&) {
                    model_.entryChosen(id, c->GetSelection());
                    command(id);
                });
                w = c;
                break;
            }
            case statusKind::button: {
                auto* b = new wxButton(this, wxID_ANY, buttonFace(e.image), wxDefaultPosition, wxDefaultSize,
                                       wxBU_EXACTFIT);
                b->Bind(wxEVT_BUTTON, [this, id = e.id](wxCommandEvent&) { command(id); });
                w = b;
                break;
            }
            case statusKind::slider: {
                auto* s = new wxSlider(this, wxID_ANY, e.position, e.rangeMin, e.rangeMax, wxDefaultPosition,
                                       wxSize(e.width, -1));
                s->Bind(wxEVT_SLIDER, [this, s](wxCommandEvent&) { model_.sliderMoved(s->GetValue()); });
                w = s;
                break;
            }
            case statusKind::separator:
                w = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(2, 16), wxLI_VERTICAL);
                break;
            }
            if (e.kind == statusKind::label) {
                // Room for the start of a prompt before the groups on the right give way.
                w->SetMinSize(wxSize(GetCharWidth() * 20, w->GetBestSize().y));
                row_->Add(w, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 1);
                stretched = true;
            } else {
                row_->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, e.kind == statusKind::separator ? 3 : 1);
            }
            if (e.id != 0)
                widgets_[e.id] = w;
            if (&e == &model_.groups()[1].elements[0])
                coordinates_ = w;
            ofGroup.push_back(w);
        }
    }
    // The read-outs that change as the pointer moves or the view zooms keep the width of their
    // longest text, so that the groups shown do not come and go with them.
    if (coordinates_)
        coordinates_->SetMinSize(coordinates_->GetTextExtent("X: 0000.000  Y: 0000.000"));
    if (wxWindow* zoom = widgetOf(statusid::zoomPane))
        zoom->SetMinSize(zoom->GetTextExtent("1000%"));
    // The bar is as high as its tallest widget (the lists), fixed from the start so that the
    // frame's layout does not change once windows are shown.
    SetMinHeight(std::max(row_->CalcMin().y + 2, 24));
    layoutWidgets();
}

void wxSchedStatusBar::layoutWidgets() {
    if (!row_)
        return;
    // A bar too narrow for every group leaves groups out, each with its separator, so that the
    // ones shown keep their whole width and none is drawn over another: first the wire modes,
    // then the sheets, the grid, the coordinates and the zoom.
    std::vector<bool> shown(groupWidgets_.size(), true);
    static const size_t leftOut[] = {7, 3, 5, 1, 9};
    const auto apply = [&] {
        for (size_t g = 0; g < groupWidgets_.size(); ++g)
            for (wxWindow* w : groupWidgets_[g])
                if (w->IsShown() != shown[g])
                    w->Show(shown[g]);
    };
    const auto separatorOf = [&](size_t g) {
        const auto& groups = model_.groups();
        const auto isSeparator = [&](size_t i) {
            return i < groups.size() && groups[i].elements.size() == 1 &&
                   groups[i].elements[0].kind == statusKind::separator;
        };
        return g > 0 && isSeparator(g - 1) ? g - 1 : isSeparator(g + 1) ? g + 1 : groups.size();
    };
    apply();
    const int width = GetClientSize().x;
    for (const size_t g : leftOut) {
        if (row_->CalcMin().x <= width || g >= shown.size())
            break;
        shown[g] = false;
        if (const size_t s = separatorOf(g); s < shown.size())
            shown[s] = false;
        apply();
    }
    row_->SetDimension(wxPoint(0, 0), GetClientSize());
}

void wxSchedStatusBar::elementChanged(const statusElement& e, bool relayout) {
    wxWindow* w = &e == model_.coordinatesElement() ? coordinates_ : widgetOf(e.id);
    if (!w)
        return;
    if (auto* t = dynamic_cast<wxStaticText*>(w)) {
        t->SetLabel(wxString::FromUTF8(e.text));
    } else if (auto* c = dynamic_cast<wxComboBox*>(w)) {
        // The list is filled again whenever one of its texts differs: another design's pages
        // may be as many as this one's.
        bool same = c->GetCount() == e.entries.size();
        for (size_t i = 0; same && i < e.entries.size(); ++i)
            same = c->GetString(unsigned(i)).utf8_string() == e.entries[i].text;
        if (!same) {
            c->Clear();
            for (const statusEntry& entry : e.entries)
                c->Append(wxString::FromUTF8(entry.text));
        }
        c->SetSelection(e.selection);
    } else if (auto* s = dynamic_cast<wxSlider*>(w)) {
        s->SetValue(e.position);
    }
    if (relayout) {
        row_->Layout();
        layoutWidgets();
        Refresh();
    }
    w->Refresh();
}

} // namespace capture

#include "platform/ui/backstage.h"

#include "platform/ui/ribbon.h"

#include <wx/button.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace platform::ui {

namespace {

const wxColour ColumnBlue(0, 0, 192);

wxButton* columnButton(wxWindow* parent, const std::string& label) {
    auto* button = new wxButton(parent, wxID_ANY, wxString::FromUTF8(label), wxDefaultPosition,
                                wxSize(170, 34), wxBORDER_NONE | wxBU_LEFT);
    button->SetBackgroundColour(ColumnBlue);
    button->SetForegroundColour(*wxWHITE);
    return button;
}

} // namespace

BackstageView::BackstageView(wxWindow* parent, const std::vector<BackstageEntrySpec>& entries)
    : wxPanel(parent, wxID_ANY) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxPanel(this, wxID_ANY);
    column->SetBackgroundColour(ColumnBlue);
    auto* list = new wxBoxSizer(wxVERTICAL);
    wxButton* back = columnButton(column, "\u25C0");
    back->SetToolTip("Back to the design (Esc)");
    back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (onClose)
            onClose();
    });
    back_ = back;
    list->Add(back, 0, wxEXPAND | wxBOTTOM, 8);
    book_ = new wxSimplebook(this, wxID_ANY);
    for (const BackstageEntrySpec& entry : entries) {
        wxButton* button = columnButton(column, entry.label);
        if (entry.command) {
            button->SetBitmap(commandBitmap(entry.command, entry.label, 16));
            button->Bind(wxEVT_BUTTON, [this, command = entry.command](wxCommandEvent&) {
                if (onClose)
                    onClose();
                if (onCommand)
                    onCommand(command);
            });
        } else {
            button->Bind(wxEVT_BUTTON, [this, page = entry.page](wxCommandEvent&) { showPage(page); });
        }
        list->Add(button, 0, wxEXPAND | wxTOP, 2);
        buttons_.push_back(button);
    }
    column->SetSizer(list);
    row->Add(column, 0, wxEXPAND);
    row->Add(book_, 1, wxEXPAND | wxALL, 16);
    SetSizer(row);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && onClose)
            onClose();
        else
            event.Skip();
    });
}

wxWindow* BackstageView::pageParent() const {
    return book_;
}

void BackstageView::addPage(wxWindow* page) {
    book_->AddPage(page, wxEmptyString);
}

void BackstageView::showPage(int page) {
    if (page < 0 || size_t(page) >= book_->GetPageCount())
        return;
    if (book_->GetSelection() != page)
        book_->ChangeSelection(size_t(page));
    if (onPageShown)
        onPageShown(page);
}

int BackstageView::shownPage() const {
    return book_->GetSelection();
}

wxWindow* BackstageView::entryButton(size_t index) const {
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

wxWindow* backstageTitle(wxWindow* parent, const std::string& text) {
    auto* title = new wxStaticText(parent, wxID_ANY, wxString::FromUTF8(text));
    wxFont font = title->GetFont();
    font.SetPointSize(font.GetPointSize() + 6);
    title->SetFont(font);
    return title;
}

} // namespace platform::ui

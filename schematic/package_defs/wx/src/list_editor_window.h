#pragma once
// The shape the small list dialogs share: a field above a list, buttons in a row below. A
// dialog adds its own buttons and copies its logic to the list and the field.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace capture::wxui {

inline wxString listText(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

inline std::string fieldOf(const wxTextCtrl* field) {
    return std::string(field->GetValue().utf8_str());
}

// A list with a field and Add, Change, Delete, OK, Cancel: both class dialogs have this shape.
class listEditorWindow : public wxDialog {
public:
    listEditorWindow(wxWindow* parent, const char* title, const char* fieldLabel)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(600, 400)) {
        sizer_ = new wxBoxSizer(wxVERTICAL);
        sizer_->Add(new wxStaticText(this, 601, fieldLabel), 0, wxLEFT | wxTOP, 6);
        field_ = new wxTextCtrl(this, 301);
        sizer_->Add(field_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        list_ = new wxListBox(this, 401);
        sizer_->Add(list_, 1, wxEXPAND | wxALL, 6);
        buttons_ = new wxBoxSizer(wxHORIZONTAL);
        sizer_->Add(buttons_, 0, wxALL, 6);
        SetSizer(sizer_);
    }

protected:
    // The logic behind the buttons: Add 501, Change 502, Delete 503, OK and Cancel; any other
    // button goes to other(). Each click copies the fields in first and shows the logic after.
    virtual void toLogic() = 0;
    virtual void add() = 0;
    virtual void change() = 0;
    virtual void remove() = 0;
    virtual bool ok() { return true; }
    virtual void other(int id) { (void)id; }
    virtual void show() = 0;
    void bindButtons() {
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            toLogic();
            switch (e.GetId()) {
            case 501: add(); break;
            case 502: change(); break;
            case 503: remove(); break;
            case wxID_OK:
                if (ok()) {
                    EndModal(wxID_OK);
                    return;
                }
                break;
            case wxID_CANCEL: EndModal(wxID_CANCEL); return;
            default: other(e.GetId()); break;
            }
            show();
        });
    }
    void fillList(const std::vector<std::string>& rows, int selected) {
        list_->Clear();
        for (const std::string& r : rows)
            list_->Append(listText(r));
        if (selected >= 0 && selected < static_cast<int>(rows.size()))
            list_->SetSelection(selected);
    }
    void addButton(int id, const char* label) { buttons_->Add(new wxButton(this, id, label), 0, wxRIGHT, 4); }
    void addButtons(std::initializer_list<std::pair<int, const char*>> buttons) {
        for (const auto& [id, label] : buttons)
            addButton(id, label);
    }
    wxBoxSizer* sizer_ = nullptr;
    wxBoxSizer* buttons_ = nullptr;
    wxTextCtrl* field_ = nullptr;
    wxListBox* list_ = nullptr;
};

} // namespace capture::wxui

#include "capture/package_defs/wx/pkg_classes_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace capture::wxui {

namespace {

wxString classText(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

std::string fieldOf(const wxTextCtrl* field) {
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
    void fillList(const std::vector<std::string>& rows, int selected) {
        list_->Clear();
        for (const std::string& r : rows)
            list_->Append(classText(r));
        if (selected >= 0 && selected < static_cast<int>(rows.size()))
            list_->SetSelection(selected);
    }
    void addButton(int id, const char* label) { buttons_->Add(new wxButton(this, id, label), 0, wxRIGHT, 4); }
    wxBoxSizer* sizer_ = nullptr;
    wxBoxSizer* buttons_ = nullptr;
    wxTextCtrl* field_ = nullptr;
    wxListBox* list_ = nullptr;
};

class classesWindow : public listEditorWindow {
public:
    classesWindow(wxWindow* parent, mgrPackClasses& logic)
        : listEditorWindow(parent, "Configure Package Classes", "Package Class"), logic_(logic) {
        for (auto [id, label] : std::initializer_list<std::pair<int, const char*>>{
                 {501, "&Add"}, {502, "C&hange"}, {503, "&Delete"}, {wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}})
            addButton(id, label);
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.select(list_->GetSelection());
            show();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            logic_.field = fieldOf(field_);
            switch (e.GetId()) {
            case 501: logic_.add(); break;
            case 502: logic_.change(); break;
            case 503: logic_.remove(); break;
            case wxID_OK: EndModal(wxID_OK); return;
            case wxID_CANCEL: EndModal(wxID_CANCEL); return;
            default: break;
            }
            show();
        });
        show();
    }

private:
    void show() {
        std::vector<std::string> rows = logic_.names;
        rows.emplace_back();
        fillList(rows, logic_.current);
        field_->ChangeValue(classText(logic_.field));
        FindWindow(502)->Enable(logic_.rowButtonsEnabled);
        FindWindow(503)->Enable(logic_.rowButtonsEnabled);
    }
    mgrPackClasses& logic_;
};

class typesWindow : public listEditorWindow {
public:
    typesWindow(wxWindow* parent, mgrPackageClasses& logic)
        : listEditorWindow(parent, "Configure Package Types", "Package Types:"), logic_(logic) {
        classes_ = new wxChoice(this, 402);
        sizer_->Insert(0, new wxStaticText(this, wxID_ANY, "Class:"), 0, wxLEFT | wxTOP, 6);
        sizer_->Insert(1, classes_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        for (auto [id, label] : std::initializer_list<std::pair<int, const char*>>{{504, "&Edit Classes"},
                                                                                   {501, "&Add"},
                                                                                   {502, "C&hange"},
                                                                                   {503, "&Delete"},
                                                                                   {wxID_OK, "OK"},
                                                                                   {wxID_CANCEL, "Cancel"}})
            addButton(id, label);
        classes_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            logic_.selectClass(classes_->GetSelection());
            show();
        });
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.selectType(list_->GetSelection());
            show();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            logic_.field = fieldOf(field_);
            switch (e.GetId()) {
            case 501: logic_.add(); break;
            case 502: logic_.change(); break;
            case 503: logic_.remove(); break;
            case 504:
                logic_.editClasses([this](mgrPackClasses& c) {
                    classesWindow w(this, c);
                    return w.ShowModal() == wxID_OK;
                });
                break;
            case wxID_OK:
                if (logic_.ok())
                    EndModal(wxID_OK);
                else
                    show();
                return;
            case wxID_CANCEL: EndModal(wxID_CANCEL); return;
            default: break;
            }
            show();
        });
        show();
    }

private:
    void show() {
        classes_->Clear();
        for (const packageClassEntry* c : logic_.classes)
            classes_->Append(classText(c->name));
        if (logic_.currentClass < static_cast<int>(logic_.classes.size()))
            classes_->SetSelection(logic_.currentClass);
        fillList(logic_.typeRows(), logic_.currentType);
        field_->ChangeValue(classText(logic_.field));
        for (int id : {402, 401, 301, 501, 502, 503, static_cast<int>(wxID_OK)})
            FindWindow(id)->Enable(logic_.enabled);
    }
    mgrPackageClasses& logic_;
    wxChoice* classes_ = nullptr;
};

} // namespace

bool runPackageClassesWindow(wxWindow* parent, mgrPackageClasses& logic,
                             const std::function<void(wxWindow&)>& whileShown) {
    typesWindow window(parent, logic);
    if (whileShown)
        window.CallAfter([&window, &whileShown] { whileShown(window); });
    return window.ShowModal() == wxID_OK;
}

} // namespace capture::wxui

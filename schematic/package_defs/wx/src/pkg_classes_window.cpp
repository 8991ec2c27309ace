/*
 * Shows two nested modal list editors: one for the package types of a chosen class, and, opened
 * from it, one for the classes themselves. Both derive from listEditorWindow, whose button handler
 * copies the edit field to the logic, calls the matching override and then calls show(). The
 * windows keep no data of their own: show() rebuilds the controls from the logic each time, so a
 * change that does not reach the logic is gone at the next redraw.
 */
#include "capture/package_defs/wx/pkg_classes_window.h"

#include "list_editor_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace capture::wxui {

namespace {

class classesWindow : public listEditorWindow {
public:
    classesWindow(wxWindow* parent, mgrPackClasses& logic)
        : listEditorWindow(parent, "Configure Package Classes", "Package Class"), logic_(logic) {
        addButtons({{501, "&Add"}, {502, "C&hange"}, {503, "&Delete"}, {wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}});
        // A row click passes on only the row's index. toLogic() is not run here, so show()
        // replaces whatever was typed with the field text the logic then holds.
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.select(list_->GetSelection());
            show();
        });
        // The buttons must exist by now, since show() looks up 502 and 503 by id and uses the
        // result without a null check.
        bindButtons();
        show();
    }

private:
    void toLogic() override { logic_.field = fieldOf(field_); }
    void add() override { logic_.add(); }
    void change() override { logic_.change(); }
    void remove() override { logic_.remove(); }
    void show() override {
        std::vector<std::string> rows = logic_.names;
        // One blank row follows the names. With two names the list has rows 0 to 2, and a current
        // of 2 selects the blank one.
        rows.emplace_back();
        fillList(rows, logic_.current);
        field_->ChangeValue(listText(logic_.field));
        FindWindow(502)->Enable(logic_.rowButtonsEnabled);
        FindWindow(503)->Enable(logic_.rowButtonsEnabled);
    }
    mgrPackClasses& logic_;
};

// Adds a class choice above the shared field and list. The choice goes in at sizer positions 0 and
// 1, ahead of what the base constructor has already placed.
class typesWindow : public listEditorWindow {
public:
    typesWindow(wxWindow* parent, mgrPackageClasses& logic)
        : listEditorWindow(parent, "Configure Package Types", "Package Types:"), logic_(logic) {
        classes_ = new wxChoice(this, 402);
        sizer_->Insert(0, new wxStaticText(this, wxID_ANY, "Class:"), 0, wxLEFT | wxTOP, 6);
        sizer_->Insert(1, classes_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        addButtons({{504, "&Edit Classes"}, {501, "&Add"}, {502, "C&hange"}, {503, "&Delete"}, {wxID_OK, "OK"},
                    {wxID_CANCEL, "Cancel"}});
        classes_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            logic_.selectClass(classes_->GetSelection());
            show();
        });
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.selectType(list_->GetSelection());
            show();
        });
        bindButtons();
        show();
    }

private:
    void toLogic() override { logic_.field = fieldOf(field_); }
    void add() override { logic_.add(); }
    void change() override { logic_.change(); }
    void remove() override { logic_.remove(); }
    bool ok() override { return logic_.ok(); }
    void other(int id) override {
        // The class editor opens on the object editClasses() passes in, with this window as its
        // parent, and its OK or Cancel goes back as true or false.
        if (id == 504)
            logic_.editClasses([this](mgrPackClasses& c) {
                classesWindow w(this, c);
                return w.ShowModal() == wxID_OK;
            });
    }
    void show() override {
        classes_->Clear();
        for (const packageClassEntry* c : logic_.classes)
            classes_->Append(listText(c->name));
        if (logic_.currentClass < static_cast<int>(logic_.classes.size()))
            classes_->SetSelection(logic_.currentClass);
        fillList(logic_.typeRows(), logic_.currentType);
        field_->ChangeValue(listText(logic_.field));
        // Edit Classes (504) and Cancel are left out, so they stay usable while the logic has the
        // rest disabled.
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
    // The call is queued before ShowModal() and runs once the modal loop handles events. Capturing
    // by reference works because ShowModal() returns only after the dialog has ended.
    if (whileShown)
        window.CallAfter([&window, &whileShown] { whileShown(window); });
    return window.ShowModal() == wxID_OK;
}

} // namespace capture::wxui

// The small dialogs of the stackup editor as windows, and the host that shows every window.
#include "stackup/wx/stackup_windows.h"

#include "../stackup_wx_host.h"
#include "controls/wx/control_windows.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace stackup::wxui {
namespace {

// The dialog logic keeps its texts as UTF-8 std::string, so whatever is read from a control goes
// through here and whatever is shown goes through text() below. Skipping either one would make
// non-ASCII names depend on the current locale.
std::string utf8(const wxString& s) {
    return std::string(s.utf8_str());
}

wxString text(const std::string& s) {
    return wxString::FromUTF8(s);
}

// A caption and a number field with its spin on one row.
controls::wxui::FloatEditWindow* numberRow(wxDialog* d, wxSizer* column, const char* caption, int id,
                                           int spinId, controls::CFloatEdit& field,
                                           controls::CFloatSpin* spin, wxWindow** captionOut = nullptr) {
    // The label has a fixed width of 190, so the fields of successive rows line up in one column.
    // Every window made here is a child of the dialog and is destroyed with it; the returned
    // pointer is therefore borrowed and serves only to adjust the field, as for Enable or
    // onChange.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(d, wxID_ANY, caption, wxDefaultPosition, wxSize(190, -1));
    auto* edit = new controls::wxui::FloatEditWindow(d, id, field, wxSize(130, -1));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(edit);
    // A null spin gives a row with the field alone, and spinId is then ignored. The spin is also
    // given the edit window it belongs to.
    if (spin)
        row->Add(new controls::wxui::FloatSpinWindow(d, spinId, *spin, edit));
    column->Add(row, 0, wxALL, 4);
    if (captionOut)
        *captionOut = label;
    return edit;
}

// Only OK gets a handler. Cancel is left to wxDialog, which ends the modal loop with wxID_CANCEL,
// so onOk does not run and nothing is copied back from the controls.
void okCancel(wxDialog* d, wxSizer* column, const std::function<bool()>& onOk) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(d, wxID_OK, "&OK");
    row->Add(ok, 0, wxRIGHT, 8);
    row->Add(new wxButton(d, wxID_CANCEL, "&Cancel"));
    column->Add(row, 0, wxALIGN_RIGHT | wxALL, 6);
    // The event is not skipped, so the default OK handling of wxDialog does not run and cannot
    // close the window by itself. When onOk returns false the dialog stays open with the user's
    // entries. The callback is captured by value because it has to outlive this call.
    ok->Bind(wxEVT_BUTTON, [d, onOk](wxCommandEvent&) {
        if (onOk())
            d->EndModal(wxID_OK);
    });
}

// Builds its rows once from what the logic reports at construction, so the logic must be
// initialized first and must outlive the window, which keeps a reference to it. Name, material and
// film type are copied back only on OK; the number fields are handed to their windows by reference
// instead.
class PropSetupWindow : public wxDialog {
public:
    explicit PropSetupWindow(wxWindow* parent, CPropSetup& logic)
        : wxDialog(parent, 6071, "Properties"), logic_(logic) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
        nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:", wxDefaultPosition, wxSize(190, -1)), 0,
                     wxALIGN_CENTER_VERTICAL);
        name_ = new wxTextCtrl(this, 6042, text(logic.name), wxDefaultPosition, wxSize(160, -1));
        name_->Enable(logic.nameEnabled());
        nameRow->Add(name_);
        column->Add(nameRow, 0, wxALL, 4);
        // One choice control serves both kinds of layer: this flag picks the list that fills it
        // and the member that supplies its selection. The OK handler asks the logic again, so the
        // answer must not change while the dialog is open, or the material would be stored in the
        // other member.
        const bool dielectric = logic.showsDielectricMaterial();
        material_ = new wxChoice(this, dielectric ? 6053 : 6071);
        for (const std::string& m : dielectric ? logic.dielectricMaterials : logic.copperMaterials)
            material_->Append(text(m));
        material_->SetStringSelection(text(dielectric ? logic.dielectricMaterial : logic.copperMaterial));
        column->Add(material_, 0, wxEXPAND | wxALL, 4);
        numberRow(this, column, "Thickness:", 6044, 1046, logic.thicknessField, &logic.thicknessSpin);
        // The caption is fetched as well, so that label and field are greyed together when the
        // conductivity cannot be edited.
        wxWindow* caption = nullptr;
        numberRow(this, column, "Electrical Conductivity:", 6045, 1043, logic.conductivityField,
                  &logic.conductivitySpin, &caption)
            ->Enable(logic.conductivityEnabled());
        caption->Enable(logic.conductivityEnabled());
        if (logic.showsPullback())
            numberRow(this, column, "Pullback:", 6047, 1045, logic.pullbackField, &logic.pullbackSpin);
        if (logic.showsDielectricConstant())
            numberRow(this, column, "Dielectric Constant:", 6046, 1044, logic.constantField,
                      &logic.constantSpin);
        if (logic.showsFilmType()) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(this, 6040, "Film Type:", wxDefaultPosition, wxSize(190, -1)), 0,
                     wxALIGN_CENTER_VERTICAL);
            // The order of the two entries defines filmTypeIndex: 0 is Positive and 1 is Negative.
            // Reordering them would change the meaning of the stored index.
            film_ = new wxChoice(this, 6051);
            film_->Append("Positive");
            film_->Append("Negative");
            film_->SetSelection(logic.filmTypeIndex);
            row->Add(film_);
            column->Add(row, 0, wxALL, 4);
        }
        okCancel(this, column, [this] {
            // The control values have to reach the logic before OnOK, which judges the logic's own
            // members and not the controls.
            logic_.name = utf8(name_->GetValue());
            (logic_.showsDielectricMaterial() ? logic_.dielectricMaterial : logic_.copperMaterial) =
                utf8(material_->GetStringSelection());
            // The choice exists only if the film type row was built; otherwise filmTypeIndex keeps
            // its value.
            if (film_)
                logic_.filmTypeIndex = film_->GetSelection();
            const bool ok = logic_.OnOK();
            // A refused OK keeps the dialog open and puts the focus on the name.
            if (!ok)
                name_->SetFocus();
            return ok;
        });
        SetSizerAndFit(column);
    }

private:
    // Owned by the caller of the dialog; the handlers write through it while the window is shown.
    CPropSetup& logic_;
    wxTextCtrl* name_ = nullptr;
    wxChoice* material_ = nullptr;
    wxChoice* film_ = nullptr;
};

// Shows one of two layouts, chosen by maskFlag: a material choice with a dielectric constant, or a
// check box with a pad size row. Exactly one of material_ and check_ is set, and the OK handler
// relies on that to know which layout it has.
class SolderPopWindow : public wxDialog {
public:
    SolderPopWindow(wxWindow* parent, SolderPop& logic)
        : wxDialog(parent, 6082, "Properties"), logic_(logic) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        if (logic.maskFlag) {
            column->Add(new wxStaticText(this, 6066, "Material"), 0, wxLEFT | wxTOP, 4);
            material_ = new wxChoice(this, 6015);
            for (const std::string& m : logic.materials)
                material_->Append(text(m));
            material_->SetStringSelection(text(logic.material));
            column->Add(material_, 0, wxEXPAND | wxALL, 4);
            numberRow(this, column, "Dielectric Constant", 6069, 0, logic.dielectricField, nullptr);
        } else {
            check_ = new wxCheckBox(this, 6072, "Change solder paste pad size");
            check_->SetValue(logic.changePadSize != 0);
            column->Add(check_, 0, wxALL, 4);
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(this, 1003, "Pad size ="), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            row->Add(new wxStaticText(this, 1002, text(logic.sideCaption())), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            row->Add(new controls::wxui::FloatEditWindow(this, 6073, logic.oversizeField, wxSize(90, -1)));
            row->Add(new wxStaticText(this, 1001, text(logic.unitText)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                     4);
            column->Add(row, 0, wxALL, 4);
            // Each click goes straight to the logic, which then decides whether the pad size row
            // is usable. That is why the OK handler has nothing to copy for the check box.
            check_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
                logic_.OnChangePadSize(check_->GetValue());
                showEnabled();
            });
            showEnabled();
        }
        okCancel(this, column, [this] {
            if (material_)
                logic_.material = utf8(material_->GetStringSelection());
            return logic_.OnOK();
        });
        SetSizerAndFit(column);
    }

private:
    // Enables or greys the three texts and the field of the pad size row together. It looks them
    // up by id and uses the result unchecked, so it may be called only in the pad size layout and
    // after all four controls exist.
    void showEnabled() {
        for (int id : {1001, 1002, 1003, 6073})
            FindWindow(id)->Enable(logic_.oversizeEnabled());
    }
    SolderPop& logic_;
    wxChoice* material_ = nullptr;
    wxCheckBox* check_ = nullptr;
};

// Keeps no pointer to its logic: both rows and the OK handler refer to the caller's object
// directly, so that object must live until the modal loop has ended.
class FoilPropWindow : public wxDialog {
public:
    FoilPropWindow(wxWindow* parent, CFoilProp& logic) : wxDialog(parent, 6102, "Plating Properties") {
        auto* column = new wxBoxSizer(wxVERTICAL);
        numberRow(this, column, "Plating Thickness:", 6097, 1042, logic.thicknessField, &logic.thicknessSpin);
        numberRow(this, column, "Plating Weight:", 6098, 1043, logic.weightField, &logic.weightSpin);
        okCancel(this, column, [&logic] { return logic.OnOK(); });
        SetSizerAndFit(column);
    }
};

class AdvOptionWindow : public wxDialog {
public:
    AdvOptionWindow(wxWindow* parent, CAdvOption& logic)
        : wxDialog(parent, 6086, "Advanced Options"), logic_(logic) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        // The change handler is attached to the edit window that numberRow returns. The logic
        // recomputes first and showLogic then displays the result; in the other order the old
        // values would stay on screen.
        numberRow(this, column, "Desired Board Thickness:", 6079, 1041, logic.desiredField,
                  &logic.desiredSpin)
            ->onChange = [this] {
            logic_.OnDesiredChange();
            showLogic();
        };
        numberRow(this, column, "\u00B1", 6090, 1042, logic.toleranceField, &logic.toleranceSpin);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(
            new wxStaticText(this, wxID_ANY, "Current Board Thickness:", wxDefaultPosition, wxSize(190, -1)));
        current_ = new wxStaticText(this, 6080, "");
        row->Add(current_);
        column->Add(row, 0, wxALL, 4);
        numberRow(this, column, "Desired Impedance:", 6081, 1043, logic.impedanceField, &logic.impedanceSpin);
        adjust_ = new wxButton(this, 6078, "Adjust Dielectric for Desired Board Thickness");
        adjust_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            logic_.OnAdjust();
            showLogic();
        });
        column->Add(adjust_, 0, wxALL, 4);
        okCancel(this, column, [this] { return logic_.OnOK(); });
        SetSizerAndFit(column);
        // Comes last because showLogic uses both current_ and adjust_, which are null until their
        // controls have been created above.
        showLogic();
    }

private:
    // Copies the computed state to the screen: the current thickness, its red or black colour, and
    // whether the adjust button can be pressed. It has to follow every call that may change these
    // in the logic.
    void showLogic() {
        current_->SetLabel(text(logic_.currentField.field().text));
        current_->SetForegroundColour(logic_.currentShownRed() ? *wxRED : *wxBLACK);
        adjust_->Enable(logic_.adjustEnabled());
    }
    CAdvOption& logic_;
    wxStaticText* current_ = nullptr;
    wxButton* adjust_ = nullptr;
};

class DeletionMessageWindow : public wxDialog {
public:
    explicit DeletionMessageWindow(wxWindow* parent) : wxDialog(parent, 10600, CStkCompDltMsg::caption) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, 1006, CStkCompDltMsg::text(), wxDefaultPosition, wxSize(420, -1)),
                    0, wxALL, 10);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& [id, label] :
             {std::pair{wxID_YES, "&Yes"}, {wxID_NO, "&No"}, {wxID_CANCEL, "&Cancel"}}) {
            auto* b = new wxButton(this, id, label);
            row->Add(b, 0, wxRIGHT, 6);
            // Each button ends the loop with its own id, which runDeletionMessage turns into an
            // answer. wxDialog does not close on Yes or No by itself. The id is captured by an
            // initializer because a structured binding cannot be captured directly in C++17.
            b->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); });
        }
        column->Add(row, 0, wxALIGN_RIGHT | wxALL, 6);
        SetSizerAndFit(column);
    }
};

} // namespace

int WxStackupHost::showModal(wxDialog& dialog) {
    // ShowModal blocks, so the callback is queued beforehand and runs from the modal loop, when
    // the dialog is already up. The reference stays valid because the callers keep the dialog on
    // their stack until ShowModal returns.
    if (whileShown)
        dialog.CallAfter([this, &dialog] { whileShown(dialog); });
    return dialog.ShowModal();
}

bool WxStackupHost::runEditor(CLayerStackEditor& editor) {
    // The logic is initialized before the window is built, since the window is constructed from
    // the logic. The other run methods with an OnInitDialog call keep the same order.
    editor.OnInitDialog();
    StackupEditorWindow window(parent_, editor);
    // While the editor is shown, this pointer makes it the parent of the property dialogs and the
    // target of redraw. It is cleared before the local window is destroyed, so it never dangles
    // after a normal return.
    editor_ = &window;
    window.SetSize(window.GetMinSize());
    const int answer = showModal(window);
    editor_ = nullptr;
    // Success needs both the OK result and a true ended() value; an empty ended() counts as not
    // accepted.
    return answer == wxID_OK && editor.ended().value_or(false);
}

bool WxStackupHost::runProperties(CPropSetup& dialog) {
    dialog.OnInitDialog();
    PropSetupWindow window(editor_ ? static_cast<wxWindow*>(editor_) : parent_, dialog);
    return showModal(window) == wxID_OK;
}

bool WxStackupHost::runSolderProperties(SolderPop& dialog) {
    dialog.OnInitDialog();
    SolderPopWindow window(editor_ ? static_cast<wxWindow*>(editor_) : parent_, dialog);
    return showModal(window) == wxID_OK;
}

bool WxStackupHost::runPlating(CFoilProp& dialog) {
    dialog.OnInitDialog();
    FoilPropWindow window(editor_ ? static_cast<wxWindow*>(editor_) : parent_, dialog);
    return showModal(window) == wxID_OK;
}

bool WxStackupHost::runAdvanced(CAdvOption& dialog) {
    dialog.OnInitDialog();
    AdvOptionWindow window(editor_ ? static_cast<wxWindow*>(editor_) : parent_, dialog);
    return showModal(window) == wxID_OK;
}

DeletionAnswer WxStackupHost::runDeletionMessage(CStkCompDltMsg& dialog) {
    DeletionMessageWindow window(parent_);
    // Only No is reported to the logic through OnNo. Cancel, and closing the window, which
    // wxWidgets treats as Cancel, end in the default branch.
    switch (showModal(window)) {
    case wxID_YES:
        return DeletionAnswer::Yes;
    case wxID_NO:
        dialog.OnNo();
        return DeletionAnswer::No;
    default:
        return DeletionAnswer::Cancel;
    }
}

std::string WxStackupHost::chooseSaveFile(const std::string&, const std::string&) {
    wxFileDialog chooser(editor_ ? static_cast<wxWindow*>(editor_) : parent_, "Save As", "", "",
                         "Layout Technology Files (*.tch)|*.tch|Layout Template Files (*.tpl)|*.tpl",
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Cancelling yields an empty string, so callers must take an empty path as no file chosen. The
    // chooser itself asks before an existing file is accepted.
    return chooser.ShowModal() == wxID_OK ? utf8(chooser.GetPath()) : std::string();
}

void WxStackupHost::redraw() {
    // Does nothing when no editor is open. Refresh only marks the view for painting, so several
    // calls in a row are cheap.
    if (editor_ && editor_->view())
        editor_->view()->Refresh();
}

// The help library of the product is not part of this system: no help is shown.
void WxStackupHost::showHelp(int) {}

void UseStackupWindowsWhenAvailable() {
    // Static because setStackupHost receives its address, which has to stay valid after this
    // function returns.
    static WxStackupHost host;
    static bool installed = false;
    // May be called repeatedly. Without a wx application or a display nothing is installed and the
    // flag stays false, so a later call tries again; after a success further calls do nothing.
    if (!installed && wxTheApp && platform::ui::displayAvailable()) {
        setStackupHost(&host);
        installed = true;
    }
}

} // namespace stackup::wxui

namespace stackup {

void UseStackupWindowsWhenAvailable() {
    wxui::UseStackupWindowsWhenAvailable();
}

} // namespace stackup

/*
 * Draws the legacy package dialog and its nested gate type, pin swap and package type dialogs,
 * while the logic objects passed in by reference hold the data. A window copies what was typed or
 * chosen into its logic object, calls the method for the pressed button, and refills its controls
 * from the object. LegacyPackageWindow::press drives the main dialog: it builds a nested logic
 * object, runs a window on it and applies the outcome only after OK. The caller reads the result
 * field once ShowModal returns, because the modal code alone cannot tell OK from Edit AKO.
 */
#include "capture/package_defs/wx/pkg_legacy_window.h"

#include "capture/package_class_settings.h"
#include "capture/part_dialogs/pin_dialogs.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"

#include "list_editor_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace capture::wxui {

namespace {

// Logic strings are UTF-8. FromUTF8 gives an empty string for bytes that are not valid UTF-8, and
// c_str() ends the text at an embedded null.
wxString uiText(const std::string& text) {
    return wxString::FromUTF8(text.c_str());
}

// Rebuilds the whole list, which also drops its selection, so a caller that needs the chosen rows
// must read them first.
void fillBox(wxListBox* box, const std::vector<std::string>& rows) {
    box->Clear();
    for (const std::string& r : rows)
        box->Append(uiText(r));
}

void fillChoice(wxChoice* choice, const std::vector<std::string>& rows, int selected) {
    choice->Clear();
    for (const std::string& r : rows)
        choice->Append(uiText(r));
    // An index outside the rows leaves the choice without a selection: with 3 rows, 0 to 2 are
    // selected, while -1 and 3 show a blank. The size is cast to int so that -1 is not compared as
    // a huge unsigned number.
    if (selected >= 0 && selected < static_cast<int>(rows.size()))
        choice->SetSelection(selected);
}

// Edit Gate Types as a window: the rows, the name and gate list fields and the buttons.
class GateTypesWindow : public listEditorWindow {
public:
    GateTypesWindow(wxWindow* parent, mgrGType& logic)
        : listEditorWindow(parent, "Edit Gate Types", "Gate &Type:"), logic_(logic) {
        // The label goes in at 2 and the field at 3, which keeps the label directly above its
        // field. Both indices rely on the base constructor having put at least two items into
        // sizer_.
        sizer_->Insert(2, new wxStaticText(this, wxID_ANY, "= &Gates:"), 0, wxLEFT | wxTOP, 6);
        gates_ = new wxTextCtrl(this, 302);
        sizer_->Insert(3, gates_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        addButtons({{501, "&Add"}, {502, "C&hange"}, {503, "&Delete"}, {wxID_OK, "&OK"}, {wxID_CANCEL, "Cancel"}});
        // A click on a row does not pass through toLogic(), so show() replaces typed text with
        // whatever the logic fields hold after select().
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.select(list_->GetSelection());
            show();
        });
        bindButtons();
        // The first show() has to wait until gates_ and button 503 exist, since it uses both
        // without a null test. A call from the base constructor would not reach this override.
        show();
    }

private:
    // The logic's add() and change() take no arguments, so typed text has to be stored in these
    // fields before they run.
    void toLogic() override {
        logic_.nameField = fieldOf(field_);
        logic_.gatesField = fieldOf(gates_);
    }
    void add() override { logic_.add(); }
    void change() override { logic_.change(); }
    void remove() override { logic_.remove(); }
    bool ok() override { return logic_.ok(); }
    // ChangeValue is used rather than SetValue because it sends no text event, so a refresh does
    // not look like typing.
    void show() override {
        fillList(logic_.listRows(), logic_.current);
        field_->ChangeValue(listText(logic_.nameField));
        gates_->ChangeValue(listText(logic_.gatesField));
        FindWindow(503)->Enable(logic_.deleteEnabled());
    }
    mgrGType& logic_;
    wxTextCtrl* gates_ = nullptr;
};

// Pin Swaps as a window: the free pins (several may be chosen) and the groups.
class PinSwapWindow : public wxDialog {
public:
    PinSwapWindow(wxWindow* parent, mgrPinSwap& logic)
        : wxDialog(parent, wxID_ANY, "Pin Swaps", wxDefaultPosition, wxSize(420, 360)), logic_(logic) {
        auto* s = new wxBoxSizer(wxVERTICAL);
        // The package and gates text is composed once here; show() does not refresh it.
        s->Add(new wxStaticText(this, 601, uiText("Package: " + logic.packageText + "    Gates: " + logic.gatesText)),
               0, wxALL, 6);
        auto* lists = new wxBoxSizer(wxHORIZONTAL);
        pins_ = new wxListBox(this, 401, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_EXTENDED);
        groups_ = new wxListBox(this, 402);
        lists->Add(pins_, 1, wxEXPAND | wxRIGHT, 6);
        lists->Add(groups_, 1, wxEXPAND);
        s->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        for (auto [id, label] : std::initializer_list<std::pair<int, const char*>>{
                 {501, "&Assign"}, {502, "&Clear"}, {wxID_OK, "OK"}, {wxID_CANCEL, "Cancel"}})
            buttons->Add(new wxButton(this, id, label), 0, wxRIGHT, 4);
        s->Add(buttons, 0, wxALL, 6);
        SetSizer(s);
        // One handler on the dialog receives the events of its buttons, which travel up from child
        // to parent. It does not skip them, so the default closing of wxDialog does not run and
        // logic_.ok() can keep the window open.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
            wxArrayInt chosen;
            pins_->GetSelections(chosen);
            // The chosen rows are stored before the switch because assign() takes no arguments and
            // show() clears the highlight. Choosing the first and third pins gives {0, 2}; with
            // nothing chosen the set is empty.
            logic_.selected = std::set<int>(chosen.begin(), chosen.end());
            switch (e.GetId()) {
            case 501: logic_.assign(); break;
            case 502: logic_.clear(); break;
            case wxID_OK:
                // A refused OK returns without show(), so the pins stay highlighted for another
                // try.
                if (logic_.ok())
                    EndModal(wxID_OK);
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
        fillBox(pins_, logic_.pins);
        fillBox(groups_, logic_.groups);
        FindWindow(502)->Enable(logic_.clearEnabled);
    }
    mgrPinSwap& logic_;
    wxListBox* pins_ = nullptr;
    wxListBox* groups_ = nullptr;
};

// Edit Package Types as a window: the configured types, the field, the rows.
class PackageTypesWindow : public listEditorWindow {
public:
    PackageTypesWindow(wxWindow* parent, mgrPack1& logic)
        : listEditorWindow(parent, "Edit Package Types", "Packages Type(s) per Pin Assigment:"), logic_(logic) {
        configured_ = new wxChoice(this, 402);
        for (const std::string& c : logic.configured)
            configured_->Append(listText(c));
        // Inserting at 0 and then 1 places the label and the choice, in that order, above
        // everything the base constructor added.
        sizer_->Insert(0, new wxStaticText(this, wxID_ANY, "Configured Package Types:"), 0, wxLEFT | wxTOP, 6);
        sizer_->Insert(1, configured_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        addButtons({{501, "&Add"}, {502, "&Change"}, {503, "&Delete"}, {wxID_OK, "&OK"}, {wxID_CANCEL, "Cancel"}});
        // Picking a configured type only fills the text field; the logic object is not touched
        // until toLogic() copies the field.
        configured_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { field_->ChangeValue(configured_->GetStringSelection()); });
        list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
            logic_.select(list_->GetSelection());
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
    void show() override {
        fillList(logic_.listRows(), logic_.current);
        field_->ChangeValue(listText(logic_.field));
        // A current index equal to the row count means that no existing row is selected, so there
        // is nothing to change or delete. With 3 rows, index 2 enables both buttons and index 3
        // disables them; an empty list with index 0 disables them too.
        const bool existing = logic_.current < static_cast<int>(logic_.rows.size());
        FindWindow(502)->Enable(existing);
        FindWindow(503)->Enable(existing);
    }
    mgrPack1& logic_;
    wxChoice* configured_ = nullptr;
};

} // namespace

// Returns a reference so that a caller can assign a function answering in place of the AKO prompt.
// The static is shared by all windows and keeps its value until reassigned; while it is empty the
// prompt is shown.
std::function<std::optional<std::string>(const std::string&)>& LegacyPackageWindow::akoOverride() {
    static std::function<std::optional<std::string>(const std::string&)> answer;
    return answer;
}

// The function set here takes the place of the gate types window: it edits the logic object it is
// given and returns true for OK, false for Cancel.
std::function<bool(mgrGType&)>& LegacyPackageWindow::gateTypesOverride() {
    static std::function<bool(mgrGType&)> run;
    return run;
}

// The function set here supplies the output path in place of the file dialog; an empty string
// means that nothing is printed.
std::function<std::string()>& LegacyPackageWindow::printFileOverride() {
    static std::function<std::string()> ask;
    return ask;
}

LegacyPackageWindow::LegacyPackageWindow(wxWindow* parent, mgrPkg& logic)
    : wxDialog(parent, wxID_ANY, uiText(logic.title.empty() ? "Package Definition" : logic.title), wxDefaultPosition,
               wxSize(640, 520), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(logic) {
    // Edit Package Types offers the package types of the package class configuration.
    packageClassSettings classes;
    classes.load();
    for (const auto& [type, className] : classes.types)
        configuredTypes.push_back(type);
    auto* s = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    auto label = [&](const char* text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
    label("Pac&kage Name:");
    name_ = new wxTextCtrl(this, 301, "", wxDefaultPosition, wxSize(200, -1), logic.viewOnly ? wxTE_READONLY : 0);
    grid->Add(name_);
    label("AKO:");
    ako_ = new wxStaticText(this, 601, "");
    grid->Add(ako_);
    label("# of Gates:");
    gates_ = new wxStaticText(this, 602, "");
    grid->Add(gates_);
    label("# of Gate Types:");
    types_ = new wxStaticText(this, 603, "");
    grid->Add(types_);
    label("Packa&ge Types:");
    packageTypes_ = new wxChoice(this, 401, wxDefaultPosition, wxSize(200, -1));
    grid->Add(packageTypes_);
    label("&Gate Type:");
    gateTypes_ = new wxChoice(this, 402, wxDefaultPosition, wxSize(200, -1));
    grid->Add(gateTypes_);
    label("Gates:");
    gateNames_ = new wxStaticText(this, 604, "");
    grid->Add(gateNames_);
    s->Add(grid, 0, wxALL, 8);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    rows_ = new wxListBox(this, 403);
    shared_ = new wxListBox(this, 404);
    swaps_ = new wxListBox(this, 405);
    for (auto [box, text] : std::initializer_list<std::pair<wxListBox*, const char*>>{
             {rows_, "Pins:"}, {shared_, "Shared Pins:"}, {swaps_, "Pin Swaps:"}}) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, text));
        column->Add(box, 1, wxEXPAND);
        lists->Add(column, 1, wxEXPAND | wxRIGHT, 6);
    }
    s->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxGridSizer(5, 4, 4);
    // The mode is read once, when the buttons are created. A read-only dialog gets only Close and
    // Print, and Close carries wxID_OK, so it still runs through logic_.ok().
    const bool edit = !logic.viewOnly;
    buttons->Add(new wxButton(this, wxID_OK, edit ? "OK" : "Close"));
    if (edit) {
        for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{
                 {wxID_CANCEL, "Cancel"}, {501, "&Change AKO"}, {502, "Edit Package &Types"},
                 {503, "Edit &Gate Types"}, {504, "Edit &Pins"}, {505, "Edit &Shared Pins"},
                 {506, "Edit Pin S&waps"}, {508, "Edit &AKO"}, {509, "Create &Instance"}})
            buttons->Add(new wxButton(this, id, text));
    }
    buttons->Add(new wxButton(this, 507, "P&rint"));
    s->Add(buttons, 0, wxALL, 8);
    // Never smaller than its rows of buttons need: a grid squeezed below its columns' width
    // draws its buttons over each other.
    SetSizer(s);
    // The sizer's minimum covers the client area only, so the frame's share is added. If the
    // contents need 600 x 500 and the frame takes 16 x 39, needed is 616 x 539, and the initial
    // 640 x 520 grows to 640 x 539. This is measured before fromLogic() can hide buttons, so room
    // for them is included.
    const wxSize needed = s->GetMinSize() + (GetSize() - GetClientSize());
    SetMinSize(needed);
    SetSize(wxSize(std::max(GetSize().x, needed.x), std::max(GetSize().y, needed.y)));
    packageTypes_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // While fromLogic() refills the choices, syncing_ is true, so a choice event raised by the
        // refill cannot call back into the logic or start a second refresh.
        if (!syncing_) {
            logic_.selectPackageType(packageTypes_->GetSelection());
            fromLogic();
        }
    });
    gateTypes_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        if (!syncing_) {
            logic_.selectGateType(gateTypes_->GetSelection());
            fromLogic();
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { press(e.GetId()); });
    // A double click on the pins, shared pins or swaps edits them as their button does; never in
    // the read-only dialog nor on a derived package (the buttons are hidden there).
    for (auto [box, button] : std::initializer_list<std::pair<wxListBox*, int>>{{rows_, 504}, {shared_, 505}, {swaps_, 506}})
        box->Bind(wxEVT_LISTBOX_DCLICK, [this, button = button](wxCommandEvent&) {
            // Tested at each double click rather than when binding, because editButtonsShown is
            // logic state that may differ after a refresh.
            if (!logic_.viewOnly && logic_.editButtonsShown)
                press(button);
        });
    fromLogic();
}

// Edits the passed object in place and returns true only when it was accepted; press() then
// applies it.
bool LegacyPackageWindow::runGateTypes(mgrGType& dialog) {
    if (gateTypesOverride())
        return gateTypesOverride()(dialog);
    GateTypesWindow window(this, dialog);
    return window.ShowModal() == wxID_OK;
}

// Runs one button's command. Cases that break end in fromLogic(), so the controls show the new
// state; the closing cases return instead, and so does a refused OK, which leaves the controls as
// they are.
void LegacyPackageWindow::press(int id) {
    // The typed name is saved before any command runs. Otherwise commands would work with the old
    // name, and fromLogic() would write that old name over the user's text.
    logic_.nameField = std::string(name_->GetValue().utf8_str());
    switch (id) {
    case wxID_OK:
    case 508: {
        // OK and Edit AKO share the same checks and both close with wxID_OK; result records which
        // of them it was. For stayOpen nothing is recorded and the dialog remains.
        const int answer = logic_.ok(id == wxID_OK ? mgrPkg::okResult : mgrPkg::editAkoResult);
        if (answer != mgrPkg::stayOpen) {
            result = answer;
            EndModal(wxID_OK);
        }
        return;
    }
    case wxID_CANCEL:
        result = mgrPkg::cancelResult;
        EndModal(wxID_CANCEL);
        return;
    case 501:
        // The callback returns nullopt when the prompt is cancelled, which keeps that apart from
        // an empty text confirmed with OK.
        logic_.changeAko([this](const std::string& current) -> std::optional<std::string> {
            if (akoOverride())
                return akoOverride()(current);
            wxTextEntryDialog ask(this, "AKO:", "Change AKO", uiText(current));
            ask.SetMaxLength(80);
            if (ask.ShowModal() != wxID_OK)
                return std::nullopt;
            return std::string(ask.GetValue().utf8_str());
        });
        break;
    case 503: {
        mgrGType dialog = logic_.gateTypesDialog();
        // The flag is set only while the nested window runs and is cleared before the outcome is
        // applied. The two cases below keep the same order.
        logic_.nested = true;
        const bool ok = runGateTypes(dialog);
        logic_.nested = false;
        if (ok)
            logic_.applyGateTypes(dialog);
        break;
    }
    case 506: {
        // The logic object is declared before the window that refers to it, so it also outlives
        // that window. applyPinSwaps() is not given the object, unlike the apply calls for gate
        // types and package types.
        mgrPinSwap dialog = logic_.pinSwapDialog();
        logic_.nested = true;
        PinSwapWindow window(this, dialog);
        const bool ok = window.ShowModal() == wxID_OK;
        logic_.nested = false;
        if (ok)
            logic_.applyPinSwaps();
        break;
    }
    case 502: {
        // The types offered were loaded once by the constructor, so each opening of this dialog
        // offers the same list.
        mgrPack1 dialog = logic_.packageTypesDialog(configuredTypes);
        logic_.nested = true;
        PackageTypesWindow window(this, dialog);
        const bool ok = window.ShowModal() == wxID_OK;
        logic_.nested = false;
        if (ok)
            logic_.applyPackageTypes(dialog);
        break;
    }
    case 504:
    case 505: {
        // Pin Assignments of the selected package type: one gate type's, or the shared pins.
        pkgdef& definition = logic_.definition();
        const auto& types = definition.pinOutTypes();
        const auto& gateTypes = definition.gateTypes();
        // With no valid package type there are no pin assignments to open. The negative test comes
        // first because the cast would turn -1 into a very large index; with 2 types only 0 and 1
        // pass.
        if (logic_.currentType < 0 || static_cast<size_t>(logic_.currentType) >= types.size())
            break;
        pinOutType& type = *types[static_cast<size_t>(logic_.currentType)];
        logic_.nested = true;
        // Stays 0 when Edit Pins is pressed without a valid gate type, so nothing is opened or
        // applied. Shared pins need no gate type.
        int changed = 0;
        if (id == 505)
            changed = editSharedPins(type, logic_.nameField, std::nullopt);
        else if (logic_.currentGateType >= 0 && static_cast<size_t>(logic_.currentGateType) < gateTypes.size())
            changed = editGateTypePins(type, *gateTypes[static_cast<size_t>(logic_.currentGateType)],
                                       static_cast<int>(gateTypes.size()), logic_.nameField, std::nullopt);
        logic_.nested = false;
        if (changed)
            logic_.applyPinAssignments();
        break;
    }
    case 509: logic_.createInstance(); break;
    case 507: {
        // The printer of this system writes a PDF file; the set-up may hand it to a queue.
        std::string file;
        if (printFileOverride()) {
            file = printFileOverride()();
        } else {
            // The name stored at the start of press() becomes the suggested file name, so "ABC"
            // offers "ABC.pdf".
            wxFileDialog ask(this, "Print to File", "", uiText(logic_.nameField) + ".pdf",
                             "PDF Files (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (ask.ShowModal() == wxID_OK)
                file = std::string(ask.GetPath().utf8_str());
        }
        // The path is empty after a cancelled file dialog, and printing is then skipped.
        if (!file.empty())
            logic_.print(file);
        break;
    }
    default: break;
    }
    fromLogic();
}

// Copies the logic state into the controls, never the other way. Names typed by the user survive
// only because press() saves them first.
void LegacyPackageWindow::fromLogic() {
    syncing_ = true;
    name_->ChangeValue(uiText(logic_.nameField));
    ako_->SetLabel(uiText(logic_.akoText));
    gates_->SetLabel(wxString::Format("%d", logic_.gateCount));
    types_->SetLabel(wxString::Format("%d", logic_.gateTypeCount));
    gateNames_->SetLabel(uiText(logic_.gateNames));
    fillChoice(packageTypes_, logic_.packageTypes, logic_.currentType);
    fillChoice(gateTypes_, logic_.gateTypes, logic_.currentGateType);
    fillBox(rows_, logic_.gateRows);
    fillBox(shared_, logic_.sharedRows);
    fillBox(swaps_, logic_.swapRows);
    // A read-only dialog was built without these buttons, so FindWindow can return null here.
    for (int id : {502, 503, 504, 505, 506})
        if (wxWindow* w = FindWindow(id))
            w->Show(logic_.editButtonsShown);
    for (int id : {508, 509})
        if (wxWindow* w = FindWindow(id))
            w->Show(logic_.akoButtonsShown);
    // New label texts and shown or hidden buttons change the space needed, so the sizers have to
    // run again.
    Layout();
    syncing_ = false;
}

// Blocks until the dialog closes and returns its result. whileShown is queued with CallAfter and
// so runs from the event loop that ShowModal starts; capturing by reference works because both
// objects outlive that loop.
int runLegacyPackageWindow(wxWindow* parent, mgrPkg& logic, const std::function<void(LegacyPackageWindow&)>& whileShown) {
    LegacyPackageWindow window(parent, logic);
    if (whileShown)
        window.CallAfter([&window, &whileShown] { whileShown(window); });
    window.ShowModal();
    return window.result;
}

} // namespace capture::wxui

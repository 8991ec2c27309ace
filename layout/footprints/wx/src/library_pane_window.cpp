/*
 * Puts wxWidgets windows in front of the footprint library logic: a pane with a library and a
 * footprint list, and the modal dialogs which that logic asks for through its host. Clicks go down
 * into LibraryPane, which reaches back through WxLibraryPaneHost for a file, an answer or a
 * dialog; LibraryPaneWindow::fromLogic then rebuilds the widgets from the pane's state. The lists
 * hold only a copy of that state, so changes belong in the pane. FootprintEditor ties host, pane
 * and window together and must delete the window before the pane it refers to.
 */
#include "pcb/footprints/wx/library_pane_window.h"

#include "pcb/footprints/wx/footprint_browser_window.h"
#include "pcb/footprints/wx/footprint_search_window.h"
#include "pcb/footprints/wx/pad_array_wizard.h"

#include "library_chooser.h"

#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include <filesystem>

namespace pcb::fp::wxui {

namespace {

// The logic's strings are UTF-8; naming the encoding here keeps non-ASCII names independent of the
// current locale.
wxString wx(const std::string& s) {
    return wxString::FromUTF8(s);
}

std::string text(const wxString& s) {
    return std::string(s.utf8_str());
}

// The buttons belong to `d`, the returned sizer to the sizer it is added to. OK is the default
// button, so Enter triggers it.
wxBoxSizer* okCancel(wxDialog& d) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(&d, wxID_OK, "OK");
    ok->SetDefault();
    row->Add(ok, 0, wxALL, 4);
    row->Add(new wxButton(&d, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
    return row;
}

// "Create New Footprint".
class AddFootprintWindow : public wxDialog {
public:
    // Copies the logic's values into the widgets once; nothing flows back before onOk, so Cancel
    // leaves `logic` as it was. Both references must outlive the modal run.
    AddFootprintWindow(wxWindow* parent, AddFootprintDialog& logic, LibraryPaneHost& host)
        : wxDialog(parent, wxID_ANY, "Create New Footprint"), logic_(logic), host_(host) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Footprint name:"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
        name_ = new wxTextCtrl(this, idFootprintName, wx(logic.name), wxDefaultPosition, wxSize(260, -1));
        name_->SetMaxLength(255);
        top->Add(name_, 0, wxEXPAND | wxALL, 8);
        auto* units = new wxBoxSizer(wxHORIZONTAL);
        // wxRB_GROUP opens a group and the metric button, created next without the flag, joins it,
        // so choosing one clears the other.
        english_ =
            new wxRadioButton(this, idEnglish, "&English", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        metric_ = new wxRadioButton(this, idMetric, "&Metric");
        units->Add(english_, 0, wxRIGHT, 16);
        units->Add(metric_);
        top->Add(units, 0, wxLEFT | wxRIGHT, 8);
        wizard_ = new wxCheckBox(this, idRunWizard, "Run Footprint Wizard");
        top->Add(wizard_, 0, wxALL, 8);
        top->Add(okCancel(*this), 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(top);
        english_->SetValue(!logic.metric);
        metric_->SetValue(logic.metric);
        wizard_->SetValue(logic.runWizard);
        // Handled without Skip(), so the default handling of wxID_OK, which would close the dialog
        // at once, does not run and onOk decides.
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); }, wxID_OK);
    }

private:
    // Writes the widgets into the logic first, because accept() judges the logic's fields. A
    // refusal keeps the dialog open with the entries intact and the focus on the name.
    void onOk() {
        logic_.name = text(name_->GetValue());
        logic_.metric = metric_->GetValue();
        logic_.runWizard = wizard_->GetValue();
        if (!logic_.accept(host_)) {
            name_->SetFocus();
            return;
        }
        EndModal(wxID_OK);
    }
    AddFootprintDialog& logic_;
    LibraryPaneHost& host_;
    wxTextCtrl* name_;
    wxRadioButton *english_, *metric_;
    wxCheckBox* wizard_;
};

// "Save Footprint As...".
class SaveFootprintAsWindow : public wxDialog {
public:
    // The logic is updated while the dialog is still open, because both library buttons work on
    // it; Cancel does not roll those updates back.
    SaveFootprintAsWindow(wxWindow* parent, SaveFootprintAsDialog& logic)
        : wxDialog(parent, wxID_ANY, "Save Footprint As...", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          logic_(logic) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Footprint name:"), 0, wxLEFT | wxTOP | wxRIGHT, 8);
        name_ = new wxTextCtrl(this, idFootprintName, "", wxDefaultPosition, wxSize(420, -1));
        name_->SetMaxLength(255);
        top->Add(name_, 0, wxEXPAND | wxALL, 8);
        top->Add(new wxStaticText(this, wxID_ANY, "Library:"), 0, wxLEFT | wxRIGHT, 8);
        library_ = new wxComboBox(this, idLibraryCombo, "", wxDefaultPosition, wxSize(420, -1));
        top->Add(library_, 0, wxEXPAND | wxALL, 8);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, idBrowseLibrary, "&Browse..."), 0, wxALL, 4);
        buttons->Add(new wxButton(this, idCreateLibrary, "C&reate New Library..."), 0, wxALL, 4);
        top->Add(buttons, 0, wxLEFT, 4);
        top->Add(okCancel(*this), 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(top);
        fromLogic();
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); }, wxID_OK);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // Store the typed text before the logic acts: fromLogic rewrites both fields and
                // would otherwise discard an edit in progress.
                toLogic();
                logic_.browse();
                fromLogic();
            },
            idBrowseLibrary);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                toLogic();
                logic_.createNewLibrary();
                fromLogic();
            },
            idCreateLibrary);
    }

private:
    void toLogic() {
        logic_.name = text(name_->GetValue());
        logic_.library = text(library_->GetValue());
    }
    // ChangeValue, unlike SetValue, raises no text event, so refilling the fields does not look
    // like typing.
    void fromLogic() {
        name_->ChangeValue(wx(logic_.name));
        library_->Clear();
        for (const std::string& l : logic_.libraries)
            library_->Append(wx(l));
        // Set last, because Clear() on a combo box empties its text along with its items.
        library_->ChangeValue(wx(logic_.library));
    }
    void onOk() {
        toLogic();
        if (!logic_.accept()) {
            name_->SetFocus();
            return;
        }
        EndModal(wxID_OK);
    }
    SaveFootprintAsDialog& logic_;
    wxTextCtrl* name_;
    wxComboBox* library_;
};

// "Library Conversion Warning".
class ConvertLibraryWindow : public wxDialog {
public:
    ConvertLibraryWindow(wxWindow* parent, ConvertLibraryDialog& logic, LibraryPaneHost& host)
        : wxDialog(parent, wxID_ANY, "Library Conversion Warning"), logic_(logic), host_(host) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Attempting to save footprint into older version library."),
                 0, wxALL, 12);
        top->Add(new wxStaticText(this, wxID_ANY, wx(logic.oldPath)), 0, wxLEFT | wxRIGHT, 12);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxButton(this, idSaveConverted, "&Save modified library with new name..."), 0, wxALL, 4);
        row->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
        top->Add(row, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(top);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                // A false result keeps the warning open, so the user can try another name or
                // cancel.
                if (logic_.saveWithNewName(host_))
                    EndModal(wxID_OK);
            },
            idSaveConverted);
    }

private:
    ConvertLibraryDialog& logic_;
    LibraryPaneHost& host_;
};

} // namespace

// ---- the host ----

WxLibraryPaneHost::WxLibraryPaneHost(wxWindow* parent, std::function<void()> footprintShown)
    : parent_(parent), shown_(std::move(footprintShown)) {}

void WxLibraryPaneHost::info(const std::string& t) {
    platform::messageBox({t, "Layout", platform::MbButtons::Ok, platform::MbIcon::Information});
}

// Only an explicit Yes counts; every other result is read as no.
bool WxLibraryPaneHost::askYesNo(const std::string& t) {
    return platform::messageBox({t, "Layout", platform::MbButtons::YesNo, platform::MbIcon::Question}) ==
           platform::MbResult::Yes;
}

// CallAfter queues the script hook, so it runs from the modal event loop once ShowModal has
// started; a direct call would come before the dialog is up. The captured reference stays valid
// because the dialog lives on the caller's stack until ShowModal returns.
int WxLibraryPaneHost::showModal(wxDialog& dialog) {
    if (script.whileShown)
        dialog.CallAfter([&dialog, this] { script.whileShown(dialog); });
    return dialog.ShowModal();
}

std::vector<std::string> WxLibraryPaneHost::chooseLibraries(bool multiple) {
    // A script replaces the file dialog and yields at most one path, whatever `multiple` says. Its
    // empty path means cancelled and becomes an empty vector, not a vector with one blank entry.
    if (script.choose) {
        const std::string path = script.choose("Add Library", "*.llb");
        return path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path};
    }
    return chooseLibraryFiles(parent_, "Add Library", addLibraryFilter, multiple);
}

// The proposal is split so that the dialog opens in its folder with the file name filled in:
// "libs/new.llb" gives "libs" and "new.llb". An empty result means cancelled. A scripted answer is
// returned as it is, without the extension step below.
std::string WxLibraryPaneHost::chooseNewLibrary(const std::string& proposal) {
    if (script.choose)
        return script.choose("Create New Library", proposal);
    const std::filesystem::path p(proposal);
    wxFileDialog ask(parent_, "Create New Library", wx(p.parent_path().string()), wx(p.filename().string()),
                     "Library (*.llb)|*.llb", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (ask.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path chosen(text(ask.GetPath()));
    // A bare name gets the library extension, so "parts" becomes "parts.llb"; a name that already
    // has an extension keeps it.
    if (!chosen.has_extension())
        chosen.replace_extension(".llb");
    return chosen.string();
}

bool WxLibraryPaneHost::showAddFootprint(AddFootprintDialog& logic) {
    AddFootprintWindow dialog(parent_, logic, *this);
    return showModal(dialog) == wxID_OK;
}

bool WxLibraryPaneHost::showSaveFootprintAs(SaveFootprintAsDialog& logic) {
    SaveFootprintAsWindow dialog(parent_, logic);
    return showModal(dialog) == wxID_OK;
}

bool WxLibraryPaneHost::showConvertLibrary(ConvertLibraryDialog& logic) {
    ConvertLibraryWindow dialog(parent_, logic, *this);
    return showModal(dialog) == wxID_OK;
}

// This does not go through showModal, so the script hook is passed along directly. Only a result
// of 1 counts as found.
bool WxLibraryPaneHost::searchFootprint(std::string& footprint, std::string& library) {
    return SearchFootprint(parent_, footprint, library, script.whileShown) == 1;
}

// Returns 1 when the wizard was finished and 0 when it was cancelled.
int WxLibraryPaneHost::runPadArrayWizard(const std::string& footprint) {
    return RunPadArrayWizard(parent_, footprint, script.whileShown);
}

// The callback is optional, and calling an empty std::function would throw.
void WxLibraryPaneHost::footprintShown() {
    if (shown_)
        shown_();
}

// ---- the pane's window ----

LibraryPaneWindow::LibraryPaneWindow(wxWindow* parent, LibraryPane& pane)
    : wxPanel(parent, wxID_ANY), pane_(pane) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The wrap sizer breaks a row onto further lines when the pane is narrow. The buttons get no
    // handlers of their own: their clicks climb to the panel's single wxEVT_BUTTON binding, which
    // tells them apart by id.
    const auto buttonRow = [this, top](std::initializer_list<std::pair<int, const char*>> buttons) {
        auto* row = new wxWrapSizer(wxHORIZONTAL);
        for (const auto& [id, label] : buttons) {
            auto* b = new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            row->Add(b, 0, wxALL, 1);
        }
        top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    };
    top->Add(new wxStaticText(this, wxID_ANY, "Libraries"), 0, wxLEFT | wxTOP, 4);
    // Several libraries can be selected at once, while the footprint list below takes one. Their
    // sizer proportions, 1 and 2, give the footprints the larger share of a tall pane.
    libraries_ =
        new wxListBox(this, idPaneLibraries, wxDefaultPosition, wxSize(-1, 120), 0, nullptr, wxLB_EXTENDED);
    top->Add(libraries_, 1, wxEXPAND | wxALL, 2);
    buttonRow({{idPaneAdd, "Add..."},
               {idPaneRemove, "Remove"},
               {idPaneCreateLibrary, "Create New Library..."},
               {idPaneSearch, "Search..."}});
    top->Add(new wxStaticText(this, wxID_ANY, "Footprints"), 0, wxLEFT | wxTOP, 4);
    footprints_ =
        new wxListBox(this, idPaneFootprints, wxDefaultPosition, wxSize(-1, 160), 0, nullptr, wxLB_SINGLE);
    top->Add(footprints_, 2, wxEXPAND | wxALL, 2);
    buttonRow({{idPaneNew, "New..."},
               {idPaneWizard, "Wizard..."},
               {idPaneSave, "Save"},
               {idPaneSaveAs, "Save As..."},
               {idPaneRemoveFootprint, "Remove"},
               {idPaneUndo, "Undo"}});
    SetSizer(top);

    libraries_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (syncing_)
            return;
        // The event of an extended list describes one item, so the whole selection is read from
        // the list and sent as indices.
        wxArrayInt chosen;
        libraries_->GetSelections(chosen);
        pane_.selectLibraries(std::vector<int>(chosen.begin(), chosen.end()));
    });
    footprints_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        if (!syncing_)
            pane_.selectFootprint(e.GetSelection());
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onButton(e.GetId()); });
    // The pane can also change without a click in this window and reports it through this hook.
    // The lambda holds `this`, which is why the destructor clears it.
    pane_.changed = [this] { fromLogic(); };
    fromLogic();
}

LibraryPaneWindow::~LibraryPaneWindow() {
    // The pane can outlive this window, and a later change would then call into a destroyed
    // object.
    pane_.changed = nullptr;
}

void LibraryPaneWindow::onButton(int id) {
    switch (id) {
    case idPaneAdd:
        pane_.addLibraries();
        break;
    case idPaneRemove:
        pane_.removeLibraries();
        break;
    case idPaneCreateLibrary:
        pane_.createLibrary();
        break;
    case idPaneSearch:
        pane_.search();
        break;
    case idPaneNew:
        pane_.newFootprint();
        break;
    case idPaneWizard:
        pane_.runWizard();
        break;
    case idPaneSave:
        pane_.save();
        break;
    case idPaneSaveAs:
        pane_.saveAs();
        break;
    case idPaneRemoveFootprint:
        pane_.removeFootprint();
        break;
    case idPaneUndo:
        pane_.undo();
        break;
    default:
        // An unknown id has not touched the pane, so the refresh below is skipped.
        return;
    }
    // Refreshed whether or not the action changed something, so the lists and buttons agree with
    // the pane after a cancelled dialog too.
    fromLogic();
}

// Rebuilds both lists from nothing. A row's position doubles as the pane's index in
// selectLibraries and selectFootprint, so rows must stay in the order the pane returns them,
// neither sorted nor filtered here.
void LibraryPaneWindow::fromLogic() {
    // While set, the list handlers ignore selection events, so refilling cannot be mistaken for a
    // user's choice and sent back to the pane.
    syncing_ = true;
    const bool open = pane_.isOpen();
    libraries_->Clear();
    for (const std::string& n : pane_.libraryNames())
        libraries_->Append(wx(n));
    for (const int i : pane_.selectedLibraries())
        libraries_->SetSelection(i);
    footprints_->Clear();
    for (const std::string& n : pane_.footprintNames())
        footprints_->Append(wx(n));
    // A negative index means no footprint is selected. Otherwise the row is also scrolled into
    // view, since clearing the list lost its scroll position.
    if (pane_.selectedFootprint() >= 0) {
        footprints_->SetSelection(pane_.selectedFootprint());
        footprints_->SetFirstItem(pane_.selectedFootprint());
    }
    // The broad pass comes first and the finer rules narrow it; in the other order it would switch
    // Remove back on with nothing selected. A closed pane disables every child, and its session is
    // then not consulted.
    for (wxWindow* child : GetChildren())
        child->Enable(open);
    if (open) {
        FindWindow(idPaneRemove)->Enable(!pane_.selectedLibraries().empty());
        FindWindow(idPaneRemoveFootprint)->Enable(pane_.selectedFootprint() >= 0);
        FindWindow(idPaneUndo)->Enable(pane_.session().canUndo());
        const bool named = !pane_.session().currentFootprint().empty();
        FindWindow(idPaneSave)->Enable(named);
        FindWindow(idPaneSaveAs)->Enable(named);
    }
    syncing_ = false;
}

// ---- the editor in the frame ----

FootprintEditor::FootprintEditor(wxWindow* place, std::function<void()> footprintShown)
    : host_(place, std::move(footprintShown)), pane_(std::make_unique<LibraryPane>(host_)) {
    // The editing tools' "Select Footprint" over the active design.
    setFootprintSelector([this](std::string& preset, AcceptFootprint accept) {
        // The script hook is read when the selector runs, so one installed after construction
        // still takes effect.
        return SelectFootprint(host_.parent(), preset, std::move(accept), host_.script.whileShown);
    });
    // Without a place to dock, the pane and the selector still work, just with no window.
    if (!place)
        return;
    // The docking place's empty-frame label gives way to the pane.
    if (wxWindow* label = wxWindow::FindWindowByName("placeholder", place))
        label->Destroy();
    window_ = new LibraryPaneWindow(place, *pane_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(window_, 1, wxEXPAND);
    place->SetSizer(sizer);
    place->Layout();
    window_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child windows climb to this handler too, so the pointer is cleared
        // only for the pane window itself. Clearing it keeps the destructor from deleting a window
        // its parent has already destroyed.
        if (e.GetEventObject() == window_)
            window_ = nullptr;
        e.Skip();
    });
}

FootprintEditor::~FootprintEditor() {
    // The selector lambda holds `this`, so it must be withdrawn before the editor goes away.
    setFootprintSelector(nullptr);
    delete window_; // the window reads the pane: it goes first
}

// Acts on a change of state only: being told twice that a footprint is shown opens the pane once,
// and closing a closed pane does nothing.
void FootprintEditor::layoutShown(bool footprint) {
    if (footprint && !pane_->isOpen())
        pane_->open();
    else if (!footprint && pane_->isOpen())
        pane_->close();
}

} // namespace pcb::fp::wxui

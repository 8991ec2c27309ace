/*
 * Puts the import and export logic objects on screen as modal wxWidgets dialogs and gives that
 * logic a host for its questions. Each window holds a reference to its logic object, which has to
 * outlive it. A button press copies the controls into the logic, lets the logic act, and copies
 * the text fields back when the dialog stays open, so paths set by the logic become visible. The
 * logic decides whether OK or Cancel closes the window. The host remembers the window being shown,
 * so that message dialogs and file choosers opened during a run get it as their parent.
 */
#include "idf_dialogs_wx.h"

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/ui/file_chooser.h"

#include <algorithm>
#include <cstdlib>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace pcb::wxui {
namespace {

// A field's label: its own id in a range the dialogs' controls do not use.
int labelId(int fieldId) {
    // The label of field 19912 gets id 29912, which lets alignLabels find it again from the
    // field's id alone.
    return fieldId + 10000;
}

// Copies the bytes out of the temporary buffer that utf8_str returns, so the result stays valid
// after that buffer is gone.
std::string utf8(const wxString& s) {
    return std::string(s.utf8_str());
}

// Builds one row of label, text field and optional button, and appends it to the column. The
// dialog is the parent of the controls and destroys them, so the returned pointer is valid only as
// long as the dialog lives. A browseId of 0 means the row gets no Browse button.
wxTextCtrl* addField(wxDialog* d, wxSizer* column, int id, const char* label, int browseId) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(d, labelId(id), label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* text = new wxTextCtrl(d, id, "", wxDefaultPosition, wxSize(280, -1));
    // Proportion 1 gives the text field the spare width of the row, while the label and the button
    // keep their own size.
    row->Add(text, 1, wxEXPAND);
    if (browseId)
        row->Add(new wxButton(d, browseId, "Browse"), 0, wxLEFT, 6);
    column->Add(row, 0, wxEXPAND | wxALL, 4);
    return text;
}

// The field labels of a dialog share the width of the longest, so that no label is cut and the
// fields stand in one column.
void alignLabels(wxDialog* d, std::initializer_list<int> fieldIds) {
    // 170 is the least width, so short labels still line up; a longer label widens the column for
    // all of them.
    int width = 170;
    for (int id : fieldIds)
        if (wxWindow* label = d->FindWindow(labelId(id)))
            width = std::max(width, label->GetBestSize().x);
    // A second pass is needed because the common width is known only after every label has been
    // measured. It has to run before SetSizerAndFit, which computes the layout from these minimum
    // sizes.
    for (int id : fieldIds)
        if (wxWindow* label = d->FindWindow(labelId(id)))
            label->SetMinSize(wxSize(width, -1));
}

wxCheckBox* addCheck(wxDialog* d, wxSizer* column, int id, const char* label) {
    auto* box = new wxCheckBox(d, id, label);
    column->Add(box, 0, wxALL, 4);
    return box;
}

// The standard ids matter here: Enter triggers the default button, and wxWidgets turns Escape into
// a press of the wxID_CANCEL button, so both keys reach the same handler as the mouse.
void addButtons(wxDialog* d, wxSizer* column, const char* okText) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(d, wxID_OK, okText);
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 8);
    row->Add(new wxButton(d, wxID_CANCEL, "Cancel"));
    column->Add(row, 0, wxALIGN_RIGHT | wxALL, 6);
}

// The number of a number field, when it holds one from 0 to 1e9.
bool numberField(const wxTextCtrl* field, double& value) {
    // strtod reports through end where it stopped, so the text must outlive the call and is kept
    // in a local string.
    const std::string text = utf8(field->GetValue());
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // Text left after the number rejects the field: "62" passes, "62 mil" stops at the space and
    // fails. Empty text needs its own test, because strtod then leaves end on the terminator. The
    // range test is written negated so that NaN, for which both comparisons are false, is refused
    // too.
    if (text.empty() || !end || *end != '\0' || !(v >= 0 && v <= 1e9))
        return false;
    // Reached only for a valid number; on failure the caller's value keeps what it had.
    value = v;
    return true;
}

wxString fieldText(const std::string& text) {
    return wxString::FromUTF8(text);
}

} // namespace

// Creates the controls, lays them out, loads the logic's texts and only then binds the buttons.
// The numeric ids are how alignLabels and the tests find the controls.
IdfImportWindow::IdfImportWindow(wxWindow* parent, CIdfinDlg& logic)
    : wxDialog(parent, 19902, "IDF to QEL"), logic_(logic) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    idfFile_ = addField(this, column, 19912, "IDF File", IdfInBrowseBoard);
    libraryFile_ = addField(this, column, 19913, "IDF Library File", IdfInBrowseLibrary);
    technologyFile_ = addField(this, column, 19918, "Technology File", IdfInBrowseTechnology);
    center_ = addCheck(this, column, 19907, "Center placed parts");
    ignore_ = addCheck(this, column, 19908, "Ignore all parts");
    preserve_ = addCheck(this, column, 19909, "Preserve existing board outlines and voids");
    exclude_ = addCheck(this, column, 19910, "Exclude holes from import");
    overwrite_ = addCheck(this, column, 19911, "Overwrite existing files");
    // The hidden check box and the hidden output field below still exist as controls, because
    // toLogic reads both on every button press.
    overwrite_->Hide();
    outputFile_ = new wxTextCtrl(this, 19916, "");
    outputFile_->Hide();
    alignLabels(this, {19912, 19913, 19918});
    addButtons(this, column, "Import");
    SetSizerAndFit(column);
    fromLogic();
    // Bound without an id, so this one handler receives OK, Cancel and the three Browse buttons.
    // It does not call Skip, so wxDialog's own handling of OK and Cancel does not run and the
    // dialog ends only through EndModal here.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const int id = e.GetId();
        // The fields are stored before the button is looked at, so the logic works with what is
        // typed now, on Cancel as well.
        toLogic();
        if (id == wxID_OK) {
            // When OnOK returns false the dialog stays open, and its text fields are reloaded from
            // the logic.
            if (logic_.OnOK())
                EndModal(wxID_OK);
            else
                fromLogic();
        } else if (id == wxID_CANCEL) {
            if (logic_.OnCancel())
                EndModal(wxID_CANCEL);
        } else {
            // The button's id tells the logic which file is being browsed for; the reload then
            // shows the path it stored.
            logic_.OnBrowse(id);
            fromLogic();
        }
    });
}

void IdfImportWindow::toLogic() {
    logic_.idfFile = utf8(idfFile_->GetValue());
    logic_.libraryFile = utf8(libraryFile_->GetValue());
    logic_.technologyFile = utf8(technologyFile_->GetValue());
    logic_.outputFile = utf8(outputFile_->GetValue());
    logic_.centerParts = center_->GetValue();
    logic_.ignoreParts = ignore_->GetValue();
    logic_.preserveOutlines = preserve_->GetValue();
    logic_.excludeHoles = exclude_->GetValue();
    logic_.overwrite = overwrite_->GetValue();
}

// ChangeValue, unlike SetValue, sends no text event, so loading the fields does not look like
// typing. Only the text fields are loaded; the check boxes keep their state.
void IdfImportWindow::fromLogic() {
    idfFile_->ChangeValue(fieldText(logic_.idfFile));
    libraryFile_->ChangeValue(fieldText(logic_.libraryFile));
    technologyFile_->ChangeValue(fieldText(logic_.technologyFile));
    outputFile_->ChangeValue(fieldText(logic_.outputFile));
}

IdfExportWindow::IdfExportWindow(wxWindow* parent, CIdfoutDlg& logic)
    : wxDialog(parent, 19950, "Export IDF file..."), logic_(logic) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    boardFile_ = addField(this, column, 19964, "Output IDF Board File", IdfOutBrowseBoard);
    libraryFile_ = addField(this, column, 19967, "Output IDF Library File", IdfOutBrowseLibrary);
    overwrite_ = addCheck(this, column, 19962, "Overwrite existing files");
    carriageReturn_ = addCheck(this, column, 19953, "Add a carriage return to each record");
    omitMechanical_ = addCheck(this, column, 19954, "Omit Mechanical Components");
    omitDrills_ = addCheck(this, column, 19955, "Omit ThruHole Pad Drills");
    displayUnits_ = addCheck(this, column, 19958, "Use Display Units");
    libraryFootprints_ = addCheck(this, column, 19959, "Use Library Footprints");
    transliterate_ = addCheck(this, column, 19960, "Transliterate strings for Pro-E");
    noSilkscreen_ = addCheck(this, column, 19961, "Do not use SilkScreen for body outlines");
    // The two number fields pass 0 as the browse id and so have no button.
    thickness_ = addField(this, column, 19956, "Board Thickness", 0);
    height_ = addField(this, column, 19957, "Default Component Height", 0);
    inputFile_ = new wxTextCtrl(this, 19963, "");
    inputFile_->Hide();
    alignLabels(this, {19964, 19967, 19956, 19957});
    addButtons(this, column, "Export");
    SetSizerAndFit(column);
    fromLogic();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        const int id = e.GetId();
        // Cancel is handled before toLogic, so a number field with bad text cannot keep the user
        // from leaving the dialog.
        if (id == wxID_CANCEL) {
            if (logic_.OnCancel())
                EndModal(wxID_CANCEL);
            return;
        }
        // toLogic has already shown its message and moved the focus, so the handler just leaves
        // the dialog open. This applies to Browse as well as to OK.
        if (!toLogic())
            return;
        if (id == wxID_OK) {
            if (logic_.OnOK())
                EndModal(wxID_OK);
        } else {
            logic_.OnBrowse(id);
            fromLogic();
        }
    });
}

// Stores texts and check boxes first, then the numbers. When a number is refused, the values
// handled before it are already in the logic.
bool IdfExportWindow::toLogic() {
    logic_.boardFile = utf8(boardFile_->GetValue());
    logic_.libraryFile = utf8(libraryFile_->GetValue());
    logic_.inputFile = utf8(inputFile_->GetValue());
    logic_.overwrite = overwrite_->GetValue();
    logic_.carriageReturn = carriageReturn_->GetValue();
    logic_.omitMechanical = omitMechanical_->GetValue();
    logic_.omitPadDrills = omitDrills_->GetValue();
    logic_.displayUnits = displayUnits_->GetValue();
    logic_.libraryFootprints = libraryFootprints_->GetValue();
    logic_.transliterate = transliterate_->GetValue();
    logic_.noSilkscreen = noSilkscreen_->GetValue();
    // Each pair joins a field with the place its number goes. Thickness is checked first, so with
    // two bad fields the message and the focus concern thickness.
    for (auto [field, value] : {std::pair{thickness_, &logic_.boardThickness}, std::pair{height_, &logic_.defaultHeight}})
        if (!numberField(field, *value)) {
            platform::messageBox({"Enter a number between 0 and 1000000000.", "Layout to IDF", platform::MbButtons::Ok,
                                  platform::MbIcon::Warning});
            field->SetFocus();
            return false;
        }
    return true;
}

void IdfExportWindow::fromLogic() {
    boardFile_->ChangeValue(fieldText(logic_.boardFile));
    libraryFile_->ChangeValue(fieldText(logic_.libraryFile));
    inputFile_->ChangeValue(fieldText(logic_.inputFile));
    // FromCDouble writes the decimal point as "." whatever the user's locale is.
    thickness_->ChangeValue(wxString::FromCDouble(logic_.boardThickness));
    height_->ChangeValue(wxString::FromCDouble(logic_.defaultHeight));
}

// Blocks until the dialog ends and returns 1 for OK and 2 for everything else. The window is a
// local object, so the logic must not keep a pointer to it.
int WxIdfDialogHost::runModal(CIdfinDlg& dialog) {
    IdfImportWindow window(nullptr, dialog);
    current_ = &window;
    // ShowModal does not return while the dialog is open, so the callback is queued beforehand and
    // runs from the dialog's event loop.
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    const int answer = window.ShowModal();
    // Cleared before the window is destroyed, so later boxes do not get a dead parent.
    current_ = nullptr;
    return answer == wxID_OK ? 1 : 2;
}

int WxIdfDialogHost::runModal(CIdfoutDlg& dialog) {
    IdfExportWindow window(nullptr, dialog);
    current_ = &window;
    if (whileShown)
        window.CallAfter([this, &window] { whileShown(window); });
    const int answer = window.ShowModal();
    current_ = nullptr;
    return answer == wxID_OK ? 1 : 2;
}

// Through the program's message boxes, as every other box of the program shows.
void WxIdfDialogHost::messageBox(const std::string& text, const std::string& caption) {
    platform::messageBox({text, caption, platform::MbButtons::Ok, platform::MbIcon::Information});
}

// Returns 1 to overwrite this file, 2 to overwrite all, and 0 to keep it.
int WxIdfDialogHost::confirmOverwrite(const std::string& path) {
    wxMessageDialog ask(current_, fieldText(path + " exists. Overwrite it?"), "Overwrite", wxYES_NO | wxCANCEL);
    // The three standard buttons are relabelled, so the codes below read differently from their
    // names: wxID_NO is "Overwrite All", not a refusal. Keep is the cancel button, so dismissing
    // the box also keeps the file.
    ask.SetYesNoCancelLabels("Overwrite", "Overwrite All", "Keep");
    switch (ask.ShowModal()) {
    case wxID_YES:
        return 1;
    case wxID_NO:
        return 2;
    default:
        return 0;
    }
}

std::optional<std::string> WxIdfDialogHost::browse(const IdfBrowseRequest& request) {
    // A file the run writes is chosen in the save form: the open form of the toolkit takes only
    // files that exist, so a new board or library name could not be given. A wildcard initial
    // name ("*.emn") is the filter's business, not a name to propose.
    platform::ui::FileChoice choice;
    choice.save = !request.mustExist;
    choice.mustExist = request.mustExist;
    choice.title = request.title;
    choice.filter = request.filter;
    choice.defaultExtension = request.defaultExtension;
    // A plain name such as "board.emn" is proposed to the user; "*.emn" leaves the proposal empty.
    if (request.initialName.find_first_of("*?") == std::string::npos)
        choice.proposed = request.initialName;
    const std::string chosen = platform::ui::chooseFile(current_, choice);
    // An empty path stands for no choice and becomes nullopt, so callers need not test for an
    // empty string.
    if (chosen.empty())
        return std::nullopt;
    return chosen;
}

bool WxIdfDialogHost::showFile(const std::string& path) {
    return platform::openWithDefaultProgram(path);
}

// The caption is used only when the busy state begins and a dialog is open; the call that ends it
// ignores the text.
void WxIdfDialogHost::setBusy(bool busy, const std::string& caption) {
    if (busy) {
        wxBeginBusyCursor();
        if (current_)
            current_->SetTitle(fieldText(caption));
    } else if (wxIsBusy()) {
        wxEndBusyCursor();
    }
}

} // namespace pcb::wxui

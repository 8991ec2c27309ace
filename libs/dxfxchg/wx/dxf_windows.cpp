/*
 * Shows the exchange's questions as modal wxWidgets dialogs and carries the answers back to the
 * logic objects. A window fills its controls from the logic object when it is built, and its
 * default button copies them back through Apply before the dialog ends, so Cancel leaves the logic
 * object as it was. The logic's running flag is read at each click and holds back Browse and the
 * default button while it is set. The host builds each dialog on the stack for a single showing,
 * and UseWindowsWhenAvailable registers one static host once an application and a display exist.
 */
#include "dxf_windows.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace dxfxchg {
namespace {

// Dialog units of the window's font to pixels.
wxPoint at(wxWindow* w, int x, int y) {
    return w->ConvertDialogToPixels(wxPoint(x, y));
}
wxSize size(wxWindow* w, int cx, int cy) {
    return w->ConvertDialogToPixels(wxSize(cx, cy));
}

// Takes the text as UTF-8 and gives every field the same 216 by 12 dialog units. The parent window
// owns the control and deletes it, so the returned pointer is only for access.
wxTextCtrl* edit(wxWindow* w, int id, const std::string& text, int x, int y) {
    return new wxTextCtrl(w, id, wxString::FromUTF8(text), at(w, x, y), size(w, 216, 12));
}

// The logic keeps its switches as integers, and any nonzero value shows as a tick.
wxCheckBox* check(wxWindow* w, int id, const char* label, int value, int x, int y, int cx) {
    auto* box = new wxCheckBox(w, id, label, at(w, x, y), size(w, cx, 10));
    box->SetValue(value != 0);
    return box;
}

void label(wxWindow* w, const char* text, int x, int y, int cx) {
    new wxStaticText(w, wxID_ANY, text, at(w, x, y), size(w, cx, 10));
}

// A Browse button: a file dialog whose choice replaces the field's text.
void browse(wxWindow* w, int id, int x, int y, wxTextCtrl* field, const char* title, const char* filter, long style,
            const bool* running) {
    auto* b = new wxButton(w, id, "Browse", at(w, x, y), size(w, 50, 14));
    // The captures are copies, so the flag comes in as a pointer: the click then sees its present
    // value, not the one from when the dialog was built.
    b->Bind(wxEVT_BUTTON, [=](wxCommandEvent&) {
        if (*running)
            return;
        // The field's present text is offered as the file name, and cancelling leaves the field
        // alone.
        wxFileDialog files(w, title, wxEmptyString, field->GetValue(), filter, style);
        if (files.ShowModal() == wxID_OK)
            field->SetValue(files.GetPath());
    });
}

// The default button, which hands the fields over and closes (not while a run goes on), and Cancel.
void closingButtons(wxDialog* w, const char* okLabel, int y, const bool& running, std::function<void()> apply) {
    auto* ok = new wxButton(w, wxID_OK, okLabel, at(w, 173, y), size(w, 50, 14));
    ok->SetDefault();
    new wxButton(w, wxID_CANCEL, "Cancel", at(w, 232, y), size(w, 50, 14));
    // Bound on the dialog, this runs before wxDialog's own handling of wxID_OK. As the event is
    // not skipped, returning early keeps the dialog open.
    w->Bind(
        wxEVT_BUTTON,
        [w, &running, apply](wxCommandEvent&) {
            // The flag is held by reference, so the object that owns it must outlive the dialog.
            if (running)
                return;
            // The fields go over before the modal loop ends, so the caller finds them filled when
            // ShowModal returns.
            apply();
            w->EndModal(wxID_OK);
        },
        wxID_OK);
}

std::string text(wxTextCtrl* field) {
    return field->GetValue().ToStdString();
}

} // namespace

// Keeps a reference to the logic object, which must therefore outlive the window. The fixed
// control ids let a control be found with FindWindow.
DxfImportWindow::DxfImportWindow(wxWindow* parent, CdxfqelDialog& logic)
    : wxDialog(parent, 24545, "DXF  to  QEL", wxDefaultPosition, wxDefaultSize), logic_(logic) {
    // Sizes are dialog units. A Browse button ends at 232 + 50 = 282, which leaves the same margin
    // of 7 on the right as on the left.
    SetClientSize(size(this, 289, 161));
    label(this, "Input DXF File", 7, 10, 60);
    dxfField = edit(this, 24024, logic.dxfFile, 7, 20);
    label(this, "DXF Initialization File", 7, 41, 105);
    mappingField = edit(this, 24019, logic.mappingFile, 7, 51);
    label(this, "Technology File", 7, 72, 145);
    technologyField = edit(this, 24014, logic.technologyFile, 7, 82);
    // The button is 14 high and starts one unit above its field of 12, so the two are centred on
    // each other.
    browse(this, 24026, 232, 19, dxfField, "Input File", " DXF Files (*.dxf) | *.dxf", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
           &logic.running);
    browse(this, 24022, 232, 50, mappingField, "Input QELDXF.INI File", " QELDXF INI Files (qeldxf.ini) | qeldxf.ini",
           wxFD_OPEN | wxFD_FILE_MUST_EXIST, &logic.running);
    browse(this, 24028, 232, 81, technologyField, "Input Technology File",
           " Technology Files (*.tch) | *.tch| PCB Design (*.qel)|*.qel", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
           &logic.running);
    purgeBox = check(this, 24031, "Purge existing shapes and text from design before import", logic.purge, 7, 103, 275);
    preserveBox = check(this, 24066, "Preserve text height values set in DXF file", logic.preserveTextHeights, 7, 118, 275);
    closingButtons(this, "Import", 140, logic.running, [this] { Apply(); });
}

// Copies the values without checking them, and works without a modal loop as long as the controls
// exist.
void DxfImportWindow::Apply() {
    logic_.dxfFile = text(dxfField);
    logic_.mappingFile = text(mappingField);
    logic_.technologyFile = text(technologyField);
    // Ticks go back as exactly 1 or 0, so a flag that came in as 2 returns as 1.
    logic_.purge = purgeBox->GetValue() ? 1 : 0;
    logic_.preserveTextHeights = preserveBox->GetValue() ? 1 : 0;
}

DxfExportWindow::DxfExportWindow(wxWindow* parent, CqeldxfDialog& logic)
    : wxDialog(parent, 24546, "QEL  to  DXF", wxDefaultPosition, wxDefaultSize), logic_(logic) {
    SetClientSize(size(this, 289, 180));
    label(this, "Output DXF File", 7, 10, 60);
    outputField = edit(this, 24018, logic.outputFile, 7, 20);
    // Unlike the input files, the output need not exist yet, so the must-exist style is left out.
    browse(this, 24021, 232, 19, outputField, "Output File", " DXF Files (*.dxf) | *.dxf", wxFD_SAVE,
           &logic.running);
    overwriteBox = check(this, 24023, "Overwrite existing files", logic.overwrite, 7, 41, 275);
    hollowBox = check(this, 24060, "Hollow Pads", logic.hollowPads, 7, 56, 275);
    projectionBox = check(this, 24062, "Projection Plots", logic.projectionPlots, 7, 71, 275);
    // Indented by 11 units under Projection Plots and narrowed by as much, so its right edge stays
    // at 282. Its value is handed over whether or not that box is ticked.
    omitBox = check(this, 24065, "Omit cross-hairs from drill plots", logic.omitCrossHairs, 18, 84, 264);
    keepHeightsBox = check(this, 24066, "Do not adjust text heights", logic.keepTextHeights, 7, 99, 275);
    label(this, "DXF ini File", 7, 118, 105);
    mappingField = edit(this, 24019, logic.mappingFile, 7, 128);
    browse(this, 24022, 232, 127, mappingField, "Input QELDXF.INI File", " QELDXF INI Files (qeldxf.ini) | qeldxf.ini",
           wxFD_OPEN | wxFD_FILE_MUST_EXIST, &logic.running);
    closingButtons(this, "Export", 159, logic.running, [this] { Apply(); });
}

void DxfExportWindow::Apply() {
    logic_.outputFile = text(outputField);
    logic_.mappingFile = text(mappingField);
    logic_.overwrite = overwriteBox->GetValue() ? 1 : 0;
    logic_.hollowPads = hollowBox->GetValue() ? 1 : 0;
    logic_.projectionPlots = projectionBox->GetValue() ? 1 : 0;
    logic_.omitCrossHairs = omitBox->GetValue() ? 1 : 0;
    logic_.keepTextHeights = keepHeightsBox->GetValue() ? 1 : 0;
}

DxfOverwriteWindow::DxfOverwriteWindow(wxWindow* parent, const std::string& shownPath)
    : wxDialog(parent, 24542, "Permission to Overwrite", wxDefaultPosition, wxDefaultSize) {
    SetClientSize(size(this, 221, 92));
    // The prompt's text stays empty when it would not fit its 512 characters.
    char shown[512] = "";
    // The fixed words and line breaks take 40 characters. A path of 471 gives 511, which with the
    // terminator just fills the buffer; a longer one leaves the prompt blank.
    if (shownPath.size() + 40 < sizeof shown)
        std::snprintf(shown, sizeof shown, "File %s\n\nalready exists.\n\nOK to overwrite?", shownPath.c_str());
    message = new wxStaticText(this, 24001, wxString::FromUTF8(shown), at(this, 10, 5), size(this, 203, 50));
    auto* yes = new wxButton(this, wxID_YES, "Yes", at(this, 20, 65), size(this, 50, 14));
    yes->SetDefault();
    new wxButton(this, wxID_NO, "No", at(this, 90, 65), size(this, 50, 14));
    new wxButton(this, 24000, "Yes to All", at(this, 155, 65), size(this, 50, 14));
    // The dialog ends with the answer codes 1, 0 and 2, not with the button ids, and askOverwrite
    // relies on them.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(1); }, wxID_YES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); }, wxID_NO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(2); }, 24000);
    // Escape and the close box press No, so dismissing the prompt never grants permission.
    SetEscapeId(wxID_NO);
}

int WxDxfHost::askOverwrite(const std::string& shownPath) {
    DxfOverwriteWindow w(parent_, shownPath);
    const int answer = w.ShowModal();
    // Any result other than the two forms of yes counts as a refusal.
    return answer == 1 || answer == 2 ? answer : 0;
}

// Through the program's message boxes, as every other box of the program shows.
void WxDxfHost::messageBox(const std::string& message, const std::string& caption) {
    platform::messageBox({message, caption, platform::MbButtons::Ok, platform::MbIcon::Information});
}

// A log that cannot be opened still brings up the window, with no text in it.
void WxDxfHost::showLog(const std::string& path) {
    std::string log;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0)
            log.append(b, n);
        std::fclose(f);
    }
    wxDialog w(parent_, wxID_ANY, "QELDXF", wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Each byte becomes one character, so bytes that are not valid UTF-8 still show. The text
    // takes the spare height when the window is resized, while the button keeps its size.
    column->Add(new wxTextCtrl(&w, wxID_ANY, wxString::From8BitData(log.c_str()), wxDefaultPosition,
                               wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY),
                1, wxEXPAND | wxALL, 6);
    // The log is read and closed here (OK, Enter or Escape), with or without a window manager.
    auto* ok = new wxButton(&w, wxID_OK, "OK");
    ok->SetDefault();
    column->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    w.SetSizer(column);
    w.SetEscapeId(wxID_OK);
    ok->SetFocus();
    w.ShowModal();
}

// True means the default button was used and the dialog object holds the new values; after Cancel
// it is unchanged.
bool WxDxfHost::runDialog(CdxfqelDialog& dialog) {
    DxfImportWindow w(parent_, dialog);
    return w.ShowModal() == wxID_OK;
}

bool WxDxfHost::runDialog(CqeldxfDialog& dialog) {
    DxfExportWindow w(parent_, dialog);
    return w.ShowModal() == wxID_OK;
}

} // namespace dxfxchg

#include "dxf_wx_host.h"
#include "platform/ui/toolkit.h"

#include <wx/app.h>

namespace dxfxchg {

void UseWindowsWhenAvailable() {
    // Static, so the address handed over below stays valid after this function returns. It has no
    // parent window.
    static WxDxfHost host;
    static bool installed = false;
    // May be called repeatedly: until an application and a display are there it does nothing and
    // can be tried again, and after the installation it does nothing more.
    if (!installed && wxTheApp && platform::ui::displayAvailable()) {
        SetDxfDialogHost(&host);
        installed = true;
    }
}

} // namespace dxfxchg

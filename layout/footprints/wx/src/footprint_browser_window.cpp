/*
 * Shows the libraries, footprints and preview held by a `FootprintBrowser` and turns the user's
 * clicks into calls on it. Choosing libraries scans them and refills the footprint list; choosing
 * a footprint loads it into the preview database, from which its pads are copied for painting.
 * Adding, removing and searching change the browser's entries first and the lists afterwards. Rows
 * are used as indices into the browser's vectors, so a list has to be refilled when its vector
 * changes.
 */
#include "pcb/footprints/wx/footprint_browser_window.h"

#include "array_drawing.h"
#include "library_chooser.h"
#include "pcb/footprints/wx/footprint_search_window.h"

#include "boarddb/database.h"

#include "platform/ini_file.h"
#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace pcb::fp::wxui {
namespace {

// The questions and notices of the browser's logic as modal boxes. Any answer other than Yes
// counts as no.
struct BoxUi : LibraryUi {
    void info(const std::string& text) override {
        platform::messageBox({text, "Layout", platform::MbButtons::Ok, platform::MbIcon::Information});
    }
    bool askYesNo(const std::string& text) override {
        return platform::messageBox({text, "Layout", platform::MbButtons::YesNo,
                                     platform::MbIcon::Question}) == platform::MbResult::Yes;
    }
};

// Row i of `libraries_` is entries()[i], with row 0 the local one, and row i of `footprints_` is
// footprints()[i]. No separate mapping is kept.
class BrowserDialog : public wxDialog {
public:
    BrowserDialog(wxWindow* parent, std::string& preset, AcceptFootprint accept)
        : wxDialog(parent, wxID_ANY, "Select Footprint", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          preset_(preset), browser_(ui_, std::move(accept), preset) {
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        auto* libs = new wxStaticBoxSizer(wxHORIZONTAL, this, "Libraries");
        libraries_ = new wxListBox(this, idBrowserLibraries, wxDefaultPosition, wxSize(200, 140), 0, nullptr,
                                   wxLB_EXTENDED);
        libs->Add(libraries_, 1, wxEXPAND | wxALL, 2);
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        for (const auto& [id, text] :
             {std::pair{idBrowserAdd, "&Add..."}, std::pair{idBrowserSearch, "&Search..."},
              std::pair{idBrowserRemove, "&Remove"}})
            buttons->Add(new wxButton(this, id, text), 0, wxALL | wxEXPAND, 2);
        libs->Add(buttons, 0);
        left->Add(libs, 0, wxEXPAND | wxALL, 4);
        auto* fps = new wxStaticBoxSizer(wxVERTICAL, this, "Footprints");
        typed_ = new wxTextCtrl(this, wxID_ANY, "");
        fps->Add(typed_, 0, wxEXPAND | wxALL, 2);
        footprints_ = new wxListBox(this, idBrowserFootprints, wxDefaultPosition, wxSize(200, 180));
        fps->Add(footprints_, 1, wxEXPAND | wxALL, 2);
        left->Add(fps, 1, wxEXPAND | wxALL, 4);
        top->Add(left, 0, wxEXPAND);
        auto* right = new wxBoxSizer(wxVERTICAL);
        preview_ = new wxPanel(this, idBrowserPreview, wxDefaultPosition, wxSize(320, 320), wxBORDER_SUNKEN);
        // wxAutoBufferedPaintDC in paintPreview requires this style; it also stops the background
        // from being erased before each paint.
        preview_->SetBackgroundStyle(wxBG_STYLE_PAINT);
        right->Add(preview_, 1, wxEXPAND | wxALL, 4);
        right->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 4);
        top->Add(right, 1, wxEXPAND);
        SetSizerAndFit(top);
        CentreOnScreen();

        // Has to come before the two fills, which read the entries and footprints it prepares.
        browser_.init();
        fillLibraries();
        fillFootprints();
        // A current entry of 0 or more means a footprint is already chosen, so its name is
        // highlighted and its pads shown. Otherwise the local library's row is selected and the
        // preview stays without pads.
        if (browser_.current() >= 0) {
            libraries_->SetSelection(wxNOT_FOUND);
            selectName(browser_.chosenName());
            refreshPreview();
        } else {
            libraries_->SetSelection(0);
        }
        libraries_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { scanSelected(); });
        footprints_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { pickFootprint(); });
        typed_->Bind(wxEVT_TEXT,
                     [this](wxCommandEvent&) { selectName(std::string(typed_->GetValue().utf8_str())); });
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { addLibraries(); }, idBrowserAdd);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { removeLibraries(); }, idBrowserRemove);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { search(); }, idBrowserSearch);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { acceptChoice(); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
        preview_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paintPreview(); });
    }

private:
    // Row 0 gets a fixed name, the others their file name without folder and extension:
    // parts/smd.lib shows as "smd". Clearing also drops the selection, so callers that need one
    // must set it again.
    void fillLibraries() {
        libraries_->Clear();
        for (size_t i = 0; i < browser_.entries().size(); ++i)
            libraries_->Append(
                i == 0 ? wxString("Local")
                       : wxString::FromUTF8(std::filesystem::path(browser_.entries()[i]).stem().string()));
    }
    void fillFootprints() {
        footprints_->Clear();
        for (const FootprintEntry& e : browser_.footprints())
            footprints_->Append(wxString::FromUTF8(e.name));
    }
    std::vector<int> selectedLibraries() const {
        wxArrayInt chosen;
        libraries_->GetSelections(chosen);
        return std::vector<int>(chosen.begin(), chosen.end());
    }
    // The scan replaces the browser's footprints, so the list is rebuilt at once to keep its rows
    // in step.
    void scanSelected() {
        browser_.scan(selectedLibraries());
        fillFootprints();
    }
    // Selects the first footprint whose name begins with `name`, ignoring case: "so" finds "SOIC8"
    // if it is listed before "SOT23". An empty name or one without a match leaves the selection as
    // it is.
    void selectName(const std::string& name) {
        for (size_t i = 0; !name.empty() && i < browser_.footprints().size(); ++i) {
            const std::string& n = browser_.footprints()[i].name;
            if (n.size() >= name.size() && platform::equalsNoCase(n.substr(0, name.size()), name)) {
                footprints_->SetSelection(int(i));
                return;
            }
        }
    }
    void pickFootprint() {
        const int at = footprints_->GetSelection();
        if (at < 0 || size_t(at) >= browser_.footprints().size())
            return;
        // A copy, so the calls below do not depend on the browser's vector staying unchanged.
        const FootprintEntry e = browser_.footprints()[size_t(at)];
        // The list allows several selected rows and setting one adds to them, so the old ones are
        // cleared first. Selecting from code sends no list event, so scanSelected does not run and
        // the footprint list stays as it is.
        libraries_->SetSelection(wxNOT_FOUND);
        libraries_->SetSelection(e.library);
        libraries_->SetFirstItem(e.library);
        // Writes to the caller's string, so the picked name is kept there even if the dialog is
        // cancelled later.
        preset_ = e.name;
        if (browser_.preview(e.library, e.name))
            refreshPreview();
    }
    // Pads are read from the active database, so the preview database is made active for the read
    // and the former one put back before anything else runs. The result is kept in `pads_`, which
    // lets painting work without touching the databases. With no preview database the old pads are
    // painted again.
    void refreshPreview() {
        const uint8_t back = GetActiveDatabase();
        if (browser_.previewDatabase()) {
            SetActiveDatabase(browser_.previewDatabase());
            pads_ = footprintPads(1);
        }
        if (back)
            SetActiveDatabase(back);
        preview_->Refresh();
    }
    void paintPreview() {
        wxAutoBufferedPaintDC dc(preview_);
        // The footprint's pads with their names and holes, without the wizard's markers.
        PadArrayLiveState shown;
        // Starts from the default wizard state and turns on just the names and holes; the pads are
        // fitted to the panel's present size at each paint.
        shown.showPadNames = shown.showDrillHole = true;
        const wxRect area = preview_->GetClientRect();
        drawArrayPreview(dc, area, arrayPreview(shown, pads_, BaseUnits{}, area.width, area.height), PreviewColours{},
                         false);
    }
    void addLibraries() {
        const std::vector<std::string> chosen = chooseLibraryFiles(this);
        if (chosen.empty())
            return;
        if (browser_.addLibraries(chosen) > 0)
            fillLibraries();
    }
    void removeLibraries() {
        if (browser_.removeLibraries(selectedLibraries()))
            fillLibraries();
    }
    void search() {
        std::string footprint, library;
        if (!SearchFootprint(this, footprint, library))
            return;
        // 0 is the local library's row, so a result of 0 or less means that no library file was
        // bound, and the lists stay as they were.
        const int at = browser_.bindLibrary(library);
        if (at <= 0)
            return;
        // The binding may have added an entry, so the rows are rebuilt before `at` is selected.
        // The scan then covers that one library, and the found footprint is looked up among its
        // names.
        fillLibraries();
        libraries_->SetSelection(wxNOT_FOUND);
        libraries_->SetSelection(at);
        browser_.scan({at});
        fillFootprints();
        preset_ = footprint;
        selectName(footprint);
        if (browser_.preview(at, footprint))
            refreshPreview();
    }
    void acceptChoice() {
        // A refusal by the browser keeps the dialog open for another choice.
        if (browser_.ok())
            EndModal(wxID_OK);
    }

    // Declared before `browser_` because members are built in this order and the browser's
    // constructor is given `ui_`.
    BoxUi ui_;
    std::string& preset_;
    FootprintBrowser browser_;
    PadArrayLayout pads_;
    wxListBox *libraries_, *footprints_;
    wxTextCtrl* typed_;
    wxPanel* preview_;
};

} // namespace

int SelectFootprint(wxWindow* parent, std::string& preset, AcceptFootprint accept,
                    const std::function<void(wxDialog&)>& whileShown) {
    BrowserDialog dialog(parent, preset, std::move(accept));
    // Queued now and run by the modal loop that ShowModal starts. The references stay valid
    // because ShowModal does not return until the dialog ends.
    if (whileShown)
        dialog.CallAfter([&dialog, &whileShown] { whileShown(dialog); });
    return dialog.ShowModal() == wxID_OK ? 1 : 0;
}

} // namespace pcb::fp::wxui

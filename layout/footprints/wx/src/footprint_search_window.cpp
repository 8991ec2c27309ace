/*
 * Collects the search criteria from the controls, lets `FootprintSearch` check and run them, and
 * lists the libraries and footprints it returns. The search logic hands back an empty string for
 * success and otherwise a message, which is shown to the user. Each run starts by emptying the
 * lists and disabling "&Add", which is enabled again once a library with matches is selected.
 * Accepting copies the choice into two strings that the caller reads after the dialog has ended.
 */
#include "pcb/footprints/wx/footprint_search_window.h"

#include "pcb/footprints/footprint_search.h"

#include "library_chooser.h"

#include "platform/message_box.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>

namespace pcb::fp::wxui {
namespace {

void tell(const std::string& text) {
    platform::messageBox({text, "Layout", platform::MbButtons::Ok, platform::MbIcon::Information});
}

// Row i of `libraries_` stands for search_.results[i], and row i of `footprints_` for a match in
// the selected library, unless the list holds the placeholder row.
class SearchDialog : public wxDialog {
public:
    explicit SearchDialog(wxWindow* parent)
        : wxDialog(parent, wxID_ANY, "Search Footprint", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* by = new wxStaticBoxSizer(wxVERTICAL, this, "Search by");
        auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
        name_ = check(nameRow, idSearchName, "&Name");
        nameText_ = edit(nameRow, idSearchNameText, 200);
        by->Add(nameRow, 0, wxEXPAND | wxALL, 2);
        whole_ = new wxCheckBox(this, idSearchWhole, "Match &whole word only");
        by->Add(whole_, 0, wxALL, 2);
        auto* counts = new wxBoxSizer(wxHORIZONTAL);
        min_ = check(counts, idSearchMin, "&Min. pin count");
        minText_ = edit(counts, idSearchMinText, 60);
        max_ = check(counts, idSearchMax, "Ma&x. pin count");
        maxText_ = edit(counts, idSearchMaxText, 60);
        by->Add(counts, 0, wxALL, 2);
        top->Add(by, 0, wxEXPAND | wxALL, 6);

        auto* in = new wxStaticBoxSizer(wxVERTICAL, this, "Search in");
        configured_ = new wxCheckBox(this, idSearchConfigured, "Configure&d libraries");
        in->Add(configured_, 0, wxALL, 2);
        auto* otherRow = new wxBoxSizer(wxHORIZONTAL);
        others_ = check(otherRow, idSearchOthers, "&Other libraries");
        othersText_ =
            new wxTextCtrl(this, idSearchOthersText, "", wxDefaultPosition, wxSize(200, -1), wxTE_READONLY);
        otherRow->Add(othersText_, 1, wxALL, 2);
        browse_ = new wxButton(this, idSearchBrowse, "B&rowse");
        otherRow->Add(browse_, 0, wxALL, 2);
        in->Add(otherRow, 0, wxEXPAND);
        top->Add(in, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

        auto* run = new wxButton(this, idSearchRun, "&Search");
        // Makes Enter start a search rather than accept the result.
        run->SetDefault();
        top->Add(run, 0, wxALL | wxALIGN_RIGHT, 6);

        auto* results = new wxStaticBoxSizer(wxHORIZONTAL, this, "Search Results");
        libraries_ = list(results, idSearchLibraries, "Libraries");
        footprints_ = list(results, idSearchFootprints, "Footprints");
        top->Add(results, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        add_ = new wxButton(this, wxID_OK, "&Add");
        buttons->Add(add_, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Close"), 0, wxALL, 4);
        top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(top);

        configured_->SetValue(true);
        search_.configured = configuredLibraries();
        // Setting a checkbox from code sends no event, so the edits' first enabled state has to be
        // worked out here by hand.
        enableAll();
        add_->Enable(false);
        // Checkbox events travel up to the dialog, so one handler serves all the boxes.
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { enableAll(); });
        browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { chooseOthers(); });
        run->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runSearch(); });
        libraries_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { showMatches(); });
        // Bound to the button itself, so it runs before the dialog's standard handling of wxID_OK
        // and replaces it: "&Add" closes the dialog just when accept() ends it. "&Close" relies on
        // the standard handling of wxID_CANCEL.
        add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { accept(); });
        CentreOnScreen();
    }

    // Filled by accept(); an empty `library` tells SearchFootprint that nothing was chosen.
    std::string footprint, library;

private:
    wxCheckBox* check(wxSizer* row, int id, const wxString& text) {
        auto* c = new wxCheckBox(this, id, text);
        row->Add(c, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
        return c;
    }
    wxTextCtrl* edit(wxSizer* row, int id, int width) {
        auto* e = new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
        row->Add(e, 1, wxALL, 2);
        return e;
    }
    wxListBox* list(wxSizer* box, int id, const wxString& title) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, title), 0, wxALL, 2);
        auto* l = new wxListBox(this, id, wxDefaultPosition, wxSize(240, 160));
        column->Add(l, 1, wxEXPAND | wxALL, 2);
        box->Add(column, 1, wxEXPAND);
        return l;
    }
    // Ties each edit to its checkbox; whole-word matching follows the name box because it refines
    // the name search.
    void enableAll() {
        nameText_->Enable(name_->GetValue());
        whole_->Enable(name_->GetValue());
        minText_->Enable(min_->GetValue());
        maxText_->Enable(max_->GetValue());
        othersText_->Enable(others_->GetValue());
        browse_->Enable(others_->GetValue());
        // Fetches the configured libraries again while the list is still empty, so ticking a box
        // can pick up ones that were not there when the dialog opened.
        if (configured_->GetValue() && search_.configured.empty())
            search_.configured = configuredLibraries();
    }
    void chooseOthers() {
        const std::vector<std::string> chosen = chooseLibraryFiles(this);
        if (chosen.empty())
            return;
        // Set first so that chooseOthers works with the checkbox's present state and not that of
        // the last search.
        search_.useConfigured = configured_->GetValue();
        // A refusal leaves the edit's text as it was.
        if (const std::string refusal = search_.chooseOthers(chosen); !refusal.empty()) {
            tell(refusal);
            return;
        }
        wxString shown;
        // Shows the bare file names, each quoted and followed by a space, as in "a.lib" "b.lib";
        // the search uses the paths in search_.others, not this text.
        for (const std::string& p : search_.others)
            shown += "\"" + wxString::FromUTF8(std::filesystem::path(p).filename().string()) + "\" ";
        othersText_->SetValue(shown);
    }
    void runSearch() {
        // Emptied before the search, so a refused one leaves no old rows that no longer belong to
        // the results.
        libraries_->Clear();
        footprints_->Clear();
        add_->Enable(false);
        // The edits' texts go over even when their boxes are off; the by... flags say which of
        // them count. The pin counts stay text here, and what is wrong with them comes back in the
        // search's message.
        SearchCriteria& c = search_.criteria;
        c.byName = name_->GetValue();
        c.wholeWord = whole_->GetValue();
        c.name = std::string(nameText_->GetValue().utf8_str());
        c.byMin = min_->GetValue();
        c.min = std::string(minText_->GetValue().utf8_str());
        c.byMax = max_->GetValue();
        c.max = std::string(maxText_->GetValue().utf8_str());
        search_.useConfigured = configured_->GetValue();
        search_.useOthers = others_->GetValue();
        std::string message;
        {
            // The inner block ends the busy cursor before a message box can appear.
            wxBusyCursor wait;
            message = search_.search();
        }
        if (!message.empty()) {
            tell(message);
            focusOffending(message);
            return;
        }
        for (const LibraryMatches& l : search_.results)
            libraries_->Append(wxString::FromUTF8(l.path));
        // Selecting from code sends no event, so the matches of the first library are shown by a
        // direct call.
        libraries_->SetSelection(0);
        showMatches();
    }
    // The edit the refused value came from gets the focus back.
    void focusOffending(const std::string& message) {
        // Recognises the field by pieces of the message's wording, so these must change together
        // with the texts the search returns. "aximum pin" fits both "Maximum pin" and "maximum
        // pin". A message that fits none leaves the focus alone.
        const auto has = [&message](const char* part) { return message.find(part) != std::string::npos; };
        if (has("Enter Minimum") || has("min. pin"))
            minText_->SetFocus();
        else if (has("aximum pin") || has("max. pin"))
            maxText_->SetFocus();
        else if (has("Footprint name"))
            nameText_->SetFocus();
    }
    void showMatches() {
        footprints_->Clear();
        const int at = libraries_->GetSelection();
        // Covers no selected library, a row outside the results and a library without matches. The
        // row added here is a notice and not a footprint, so "&Add" is disabled along with it.
        if (at < 0 || size_t(at) >= search_.results.size() || search_.results[size_t(at)].matches.empty()) {
            footprints_->Append(" --- No Footprint found ---");
            footprints_->SetSelection(0);
            add_->Enable(false);
            return;
        }
        for (const FootprintMatch& m : search_.results[size_t(at)].matches)
            footprints_->Append(wxString::FromUTF8(m.name));
        footprints_->SetSelection(0);
        add_->Enable(true);
    }
    void accept() {
        const int at = libraries_->GetSelection();
        // Repeats the test from showMatches so that the placeholder row cannot be taken for a
        // match, whatever the button's state.
        if (at < 0 || size_t(at) >= search_.results.size() || search_.results[size_t(at)].matches.empty())
            return;
        const LibraryMatches& l = search_.results[size_t(at)];
        library = l.path;
        const int f = footprints_->GetSelection();
        // With no footprint selected the name is left empty and the library alone is handed back.
        footprint = f >= 0 && size_t(f) < l.matches.size() ? l.matches[size_t(f)].name : std::string();
        EndModal(wxID_OK);
    }

    // Owns the results that the rows refer to, so it has to last as long as the lists do.
    FootprintSearch search_;
    wxCheckBox *name_, *whole_, *min_, *max_, *configured_, *others_;
    wxTextCtrl *nameText_, *minText_, *maxText_, *othersText_;
    wxButton *browse_, *add_;
    wxListBox *libraries_, *footprints_;
};

} // namespace

int SearchFootprint(wxWindow* parent, std::string& footprint, std::string& library,
                    const std::function<void(wxDialog&)>& whileShown) {
    SearchDialog dialog(parent);
    // Queued now and run once ShowModal's event loop is working, when the dialog can be operated.
    if (whileShown)
        dialog.CallAfter([&dialog, &whileShown] { whileShown(dialog); });
    // The caller's strings are written only after this test, so closing without a choice leaves
    // them unchanged.
    if (dialog.ShowModal() != wxID_OK || dialog.library.empty())
        return 0;
    footprint = dialog.footprint;
    library = dialog.library;
    return 1;
}

} // namespace pcb::fp::wxui

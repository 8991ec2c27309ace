/*
 * Shows the message model's tabs as notebook pages, each holding a list of messages, below a
 * toolbar whose commands act on the model. A tool, Enter in the search box, a page change or a row
 * selection calls the model. Changes come back through the observer methods, which bring the
 * pages, rows and selection in line with it. Page and selection events that arrive while syncing_
 * is set are not passed on to the model. The constructor registers the pane as the model's
 * observer and the model as the shell's message pane; the destructor withdraws both, the second
 * only while it is still its own.
 */
#include "capture/shell/msg_view_pane.h"

#include "capture/shell/main_frame.h"

#include <wx/artprov.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace capture {

namespace {

struct paneTool {
    int id;
    const char* label;
    const char* tip;
};

const paneTool paneTools[] = {
    {shell::msgcmd::goBottom, "Bottom", "Jump to the last message"},
    {shell::msgcmd::goTop, "Top", "Jump to the first message"},
    {shell::msgcmd::deleteAll, "Delete All", "Erase all messages in the current message view"},
    {shell::msgcmd::saveToFile, "Save", "Save messages to file"},
    {shell::msgcmd::findObject, "Find Object", "Find the object referenced in this message"},
};

// The severity pictures: information, warning, error and fatal.
std::vector<wxIcon> severityIcons() {
    std::vector<wxIcon> icons;
    // The position in this list is the level number that fillList looks up, so the order matters
    // and there must be four entries. Levels 2 and 3 share the error picture.
    for (const char* art : {wxART_INFORMATION, wxART_WARNING, wxART_ERROR, wxART_ERROR})
        icons.push_back(wxArtProvider::GetIcon(art, wxART_MESSAGE_BOX, wxSize(16, 16)));
    return icons;
}

} // namespace

CMsgViewPane::CMsgViewPane(wxWindow* parent) : wxPanel(parent, wxID_ANY), icons_(severityIcons()) {
    toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS);
    // toolkitId turns a message command into the toolkit's id, and commandOf turns it back in the
    // handlers below. An id added to the table also needs a case in runCommand, or its button does
    // nothing.
    for (const paneTool& t : paneTools)
        toolbar_->AddTool(toolkitId(t.id), t.label, wxNullBitmap, t.tip);
    search_ = new wxTextCtrl(toolbar_, toolkitId(shell::msgcmd::searchBox), wxEmptyString, wxDefaultPosition,
                             wxSize(200, -1), wxTE_PROCESS_ENTER);
    search_->SetToolTip(
        "Enter the exact string and click Search Message to select messages containing the string.");
    toolbar_->AddControl(search_, "Search for:");
    toolbar_->AddTool(toolkitId(shell::msgcmd::find), "Find", wxNullBitmap,
                      "Find the string in the messages");
    // Realize comes after the last tool and control are added: the toolbar lays out what it holds
    // at this call.
    toolbar_->Realize();
    notebook_ = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_BOTTOM);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(toolbar_, 0, wxEXPAND);
    sizer->Add(notebook_, 1, wxEXPAND);
    SetSizer(sizer);

    toolbar_->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { runCommand(commandOf(e.GetId())); });
    search_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { runCommand(shell::msgcmd::find); });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int id = commandOf(e.GetId());
        // The test relies on goBottom being the lowest and goTop the highest of the pane's command
        // ids. The search box is excepted, so the model's answer never greys out the text field.
        // Other ids are skipped, so that handlers further up can deal with them.
        if (id >= shell::msgcmd::goBottom && id <= shell::msgcmd::goTop && id != shell::msgcmd::searchBox)
            e.Enable(model_.commandEnabled(id, search_->GetValue().utf8_string()));
        else
            e.Skip();
    });
    notebook_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CMsgViewPane::onPageChanged, this);
    // The observer methods write to notebook_, so the pane registers only once its widgets exist.
    model_.setObserver(this);
    shell::setMessagePane(&model_);
}

CMsgViewPane::~CMsgViewPane() {
    // Another frame's pane may have taken over since; one that is gone is never put back.
    if (shell::currentMessagePane() == &model_)
        shell::setMessagePane(nullptr);
    // The model is cut off before the children are destroyed, so it cannot call back into a pane
    // whose lists are going.
    model_.setObserver(nullptr);
    // The lists call back into this pane; they go while it is whole.
    DestroyChildren();
}

// Lists stand in tab order, so a tab number is also an index into lists_. A number out of range,
// -1 included, gives null; fillList and currentRowChanged test for that before they look the tab
// up in the model.
wxDataViewListCtrl* CMsgViewPane::listOf(int tab) {
    return tab >= 0 && tab < static_cast<int>(lists_.size()) ? lists_[static_cast<size_t>(tab)] : nullptr;
}

void CMsgViewPane::runCommand(int id) {
    switch (id) {
    case shell::msgcmd::goBottom:
        model_.goBottom();
        break;
    case shell::msgcmd::goTop:
        model_.goTop();
        break;
    case shell::msgcmd::deleteAll:
        model_.deleteAll();
        break;
    case shell::msgcmd::findObject:
        model_.findObject();
        break;
    case shell::msgcmd::find:
        // Enter in the search box arrives here without passing through the Find button, so a
        // disabled Find has to be refused here as well.
        if (model_.commandEnabled(id, search_->GetValue().utf8_string()))
            model_.find(search_->GetValue().utf8_string());
        break;
    case shell::msgcmd::saveToFile: {
        // Asked before the dialog opens, so that the user does not choose a name for a save that
        // cannot take place.
        if (!model_.commandEnabled(id))
            break;
        wxFileDialog chooser(this, "Save As", wxEmptyString, "*.err", "Journal files (*.err)|*.err",
                             wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (chooser.ShowModal() != wxID_OK)
            break;
        wxString path = chooser.GetPath();
        // The comparison ignores case: "run.ERR" stays as it is, while "run.txt" becomes
        // "run.txt.err".
        if (!path.Lower().EndsWith(".err"))
            path += ".err";
        std::string error;
        if (!model_.saveJournal(path.utf8_string(), &error))
            wxMessageBox(wxString::FromUTF8(error), "Messages", wxOK | wxICON_ERROR, this);
        break;
    }
    default:
        break;
    }
}

void CMsgViewPane::tabsChanged() {
    syncing_ = true;
    const auto& tabs = model_.tabs();
    // Rebuild the pages when their number changed; otherwise relabel them.
    if (tabs.size() != lists_.size()) {
        // The notebook owns its pages, so this destroys the lists too; lists_ is emptied in the
        // same step so that listOf cannot return one of them.
        notebook_->DeleteAllPages();
        lists_.clear();
        for (size_t i = 0; i < tabs.size(); ++i) {
            // The toolkit's own list view draws its header itself.
            auto* list = new wxDataViewListCtrl(notebook_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxDV_ROW_LINES | wxDV_MULTIPLE);
            list->AppendIconTextColumn("Severity", wxDATAVIEW_CELL_INERT, 64);
            list->AppendTextColumn("Level", wxDATAVIEW_CELL_INERT, 64);
            list->AppendTextColumn("Message", wxDATAVIEW_CELL_INERT, 256);
            list->AppendTextColumn("Additional Information", wxDATAVIEW_CELL_INERT, 256);
            // The toolkit's list needs its header, a row and a scroll bar, more than the size the
            // library reckons for it: given less, the notebook is squeezed and the toolkit warns
            // on every layout.
            const int row = list->GetCharHeight() + 8;
            // With a character height of 16 a row counts as 24 pixels, so the minimum height is 72
            // plus the scroll bar. A width of -1 sets no minimum for the width.
            list->SetMinSize(wxSize(-1, 3 * row + wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, list)));
            list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CMsgViewPane::onRowActivated, this);
            // The list has to be in lists_ before fillList runs, because fillList finds it there
            // by tab number.
            lists_.push_back(list);
            notebook_->AddPage(list, wxString::FromUTF8(tabs[i]->label), false);
            fillList(static_cast<int>(i));
        }
    } else {
        for (size_t i = 0; i < tabs.size(); ++i)
            notebook_->SetPageText(i, wxString::FromUTF8(tabs[i]->label));
    }
    // ChangeSelection, unlike SetSelection, sends no page-changed event. The range test covers a
    // model with no active tab.
    if (model_.activeTab() >= 0 && model_.activeTab() < static_cast<int>(notebook_->GetPageCount()))
        notebook_->ChangeSelection(static_cast<size_t>(model_.activeTab()));
    syncing_ = false;
}

void CMsgViewPane::fillList(int tab) {
    wxDataViewListCtrl* list = listOf(tab);
    if (!list)
        return;
    syncing_ = true;
    const shell::msgGrid& grid = *model_.tabs()[static_cast<size_t>(tab)];
    // Rows only come at the end or go all at once: the list takes the rows it does not hold yet
    // (filled anew for every message, a run that logs thousands took minutes and froze the
    // program). A level outside the four shows the first picture.
    if (static_cast<size_t>(list->GetItemCount()) > grid.rows.size())
        list->DeleteAllItems();
    // With 5 rows in the list and 8 in the grid, rows 5, 6 and 7 are added. If the grid has shrunk
    // to 2, the list was just emptied, shown is 0 and both rows are added.
    const size_t shown = static_cast<size_t>(list->GetItemCount());
    for (size_t i = shown; i < grid.rows.size(); ++i) {
        const shell::msgRecord& r = grid.rows[i];
        const int level = static_cast<int>(r.level);
        wxVector<wxVariant> row;
        wxVariant picture;
        picture << wxDataViewIconText(wxEmptyString, icons_[level >= 0 && level <= 3 ? level : 0]);
        row.push_back(picture);
        row.push_back(wxVariant(wxString::FromUTF8(r.severityName)));
        row.push_back(wxVariant(wxString::FromUTF8(r.message)));
        row.push_back(wxVariant(wxString::FromUTF8(r.detail)));
        list->AppendItem(row);
    }
    // The view scrolls to the newest message only when rows were added, so a call that brings
    // nothing new leaves the user's scroll position alone.
    if (grid.rows.size() > shown)
        list->EnsureVisible(list->RowToItem(static_cast<int>(grid.rows.size()) - 1));
    syncing_ = false;
}

void CMsgViewPane::rowsChanged(int tab) {
    fillList(tab);
    // onMessages is optional, and it is called only when the tab holds rows, so emptying a view
    // does not announce messages.
    if (onMessages && tab >= 0 && size_t(tab) < model_.tabs().size() &&
        !model_.tabs()[size_t(tab)]->rows.empty())
        onMessages();
}

void CMsgViewPane::activeTabChanged(int tab) {
    syncing_ = true;
    if (tab >= 0 && tab < static_cast<int>(notebook_->GetPageCount()))
        notebook_->ChangeSelection(static_cast<size_t>(tab));
    syncing_ = false;
}

void CMsgViewPane::currentRowChanged(int tab) {
    wxDataViewListCtrl* list = listOf(tab);
    if (!list)
        return;
    syncing_ = true;
    const shell::msgGrid& grid = *model_.tabs()[static_cast<size_t>(tab)];
    // The list allows several selected rows and SelectRow adds to those already selected, so the
    // old selection is cleared first.
    list->UnselectAll();
    for (const int row : grid.selected)
        list->SelectRow(static_cast<unsigned>(row));
    // A negative current means that no row is current; the selection is still copied, but nothing
    // is scrolled.
    if (grid.current >= 0) {
        list->SetCurrentItem(list->RowToItem(grid.current));
        list->EnsureVisible(list->RowToItem(grid.current));
    }
    syncing_ = false;
}

void CMsgViewPane::onPageChanged(wxBookCtrlEvent& event) {
    if (!syncing_ && event.GetSelection() >= 0)
        model_.setActiveTab(event.GetSelection());
    // Skip lets the notebook's own handling of the page change go on.
    event.Skip();
}

void CMsgViewPane::onRowActivated(wxDataViewEvent& event) {
    auto* list = dynamic_cast<wxDataViewListCtrl*>(event.GetEventObject());
    if (syncing_ || !list)
        return;
    // A selection event may carry no item, for instance when the selection was cleared; the row is
    // then negative and the model is left as it is.
    const int row = list->ItemToRow(event.GetItem());
    if (row < 0)
        return;
    model_.setCurrentRow(row);
    model_.pick(row);
}

} // namespace capture

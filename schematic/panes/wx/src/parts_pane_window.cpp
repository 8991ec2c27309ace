#include "capture/panes/wx/parts_pane_window.h"

#include "capture/shell/recent_parts.h"
#include "capture/mrp_list.h"

#include "capture/shell/part_drop.h"
#include "capture/wizards/library_change.h"
#include "capture/wizards/part_wiz_pins.h"

#include "capture/app_options/options_dialog.h"
#include "capture/dialogs/help_and_files.h"
#include "capture/shell/view_commands.h"

#include "capture/part_editor/wx/sym_frame.h"

#include "capture/liblist.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/window_input.h"
#include "capture/string_table.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/weakref.h>
#include <wx/dataobj.h>
#include <wx/dataview.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace capture {

namespace {

struct toolButton {
    int command;
    const char* art; // empty: a text button
    const char* tip; // the status text's tooltip part
};

const toolButton libraryTools[] = {
    {partscmd::newLibrary, wxART_NEW, "New Library"},
    {partscmd::addLibrary, wxART_FILE_OPEN, "Add Library"},
    {partscmd::saveLibrary, wxART_FILE_SAVE, "Save Library"},
    {partscmd::saveLibraryAs, wxART_FILE_SAVE_AS, "Save Library As"},
    {partscmd::removeLibrary, wxART_DELETE, "Remove Library"},
};

const toolButton partTools[] = {
    {partscmd::newPart, wxART_NEW, "New Part"},          {partscmd::copyPart, wxART_COPY, "Copy Part"},
    {partscmd::savePart, wxART_FILE_SAVE, "Save Part"},  {partscmd::deletePart, wxART_DELETE, "Delete Part"},
    {partscmd::findPart, wxART_FIND, "Find Part"},       {partscmd::partDefinition, wxART_EDIT, "Part Definition"},
};

} // namespace

// The part list as a virtual list over the search's matches: derived parts in bold.
class partListModel : public wxDataViewVirtualListModel {
public:
    explicit partListModel(partsPaneModel& model) : model_(&model) {}
    unsigned int GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned int) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int) const override {
        value = wxString::FromUTF8(model_->partText(static_cast<int32_t>(row)));
    }
    bool GetAttrByRow(unsigned int row, unsigned int, wxDataViewItemAttr& attr) const override {
        if (!model_->partIsDerived(static_cast<int32_t>(row)))
            return false;
        attr.SetBold(true);
        return true;
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    partsPaneModel* model_;
};

CPartsPane::CPartsPane(wxWindow* parent, CMainFrame& frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(260, 600)), frame_(&frame),
      model_(std::make_unique<partsPaneModel>(*this)) {
    // The Part Wizard proposes the library selected here.
    partWizardPaneLibrary() = [this] { return model_->selectedLibraryName(); };
    // A part the Part Wizard wrote: the designs holding its library read it again, and the
    // pane shows the library with the new part selected.
    partWizardCreated() = [this](const std::string& library, const std::string& part) {
        std::vector<schematic*> designs;
        for (const auto& doc : frame_->app().documents())
            if (doc->getSchematic())
                designs.push_back(doc->getSchematic());
        (void)applySymbolLibraryChange(library, designs);
        model_->setPending(library, part);
        model_->reload(true, false);
        fromLogic();
    };
    // A library a part editor window wrote: the lists and the preview show it as written.
    frame.onLibraryWritten([self = wxWeakRef<CPartsPane>(this)](const std::string& path) {
        if (self && self->model_->libraryWritten(path))
            self->fromLogic();
    });
    // The libraries the active schematic names are browsed with the configured ones.
    setActiveLibrariesHook([this](curlibs& out) {
        CChildFrame* child = activeView() == activeViewKind::schematic ? frame_->activeChild() : nullptr;
        const schematic* design = child ? child->document().getSchematic() : nullptr;
        if (!design)
            return false;
        design->symbolLibraries.appendAllTo(out);
        return true;
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    const auto toolbar = [&](const auto& tools, bool withPlace) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const toolButton& t : tools) {
            auto* b = new wxBitmapButton(this, wxID_ANY, wxArtProvider::GetBitmap(t.art, wxART_BUTTON, wxSize(16, 16)),
                                        wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
            b->SetToolTip(t.tip);
            const int command = t.command;
            b->Bind(wxEVT_BUTTON, [this, command](wxCommandEvent&) { runCommand(command); });
            buttons_[command] = b;
            row->Add(b, 0, wxRIGHT, 1);
        }
        if (withPlace) {
            row->AddStretchSpacer();
            auto* place = new wxButton(this, wxID_ANY, "Place Part", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            place->SetToolTip("Place an instance of the selected Part");
            place->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runCommand(partscmd::placePart); });
            buttons_[partscmd::placePart] = place;
            auto* recent = new wxButton(this, wxID_ANY, "Recent...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
            recent->SetToolTip("Place a recently used part");
            recent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runCommand(partscmd::recentPart); });
            buttons_[partscmd::recentPart] = recent;
            row->Add(recent, 0, wxRIGHT, 2);
            row->Add(place, 0);
        }
        return row;
    };
    column->Add(new wxStaticText(this, wxID_ANY, "Libraries"), 0, wxLEFT | wxTOP, 4);
    column->Add(toolbar(libraryTools, false), 0, wxEXPAND | wxALL, 2);
    libraries_ = new wxListBox(this, 1102, wxDefaultPosition, wxSize(-1, 90));
    column->Add(libraries_, 2, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(new wxStaticText(this, wxID_ANY, "Parts"), 0, wxLEFT | wxTOP, 4);
    column->Add(toolbar(partTools, true), 0, wxEXPAND | wxALL, 2);
    parts_ = new wxDataViewCtrl(this, 1103, wxDefaultPosition, wxSize(-1, 120), wxDV_SINGLE | wxDV_NO_HEADER);
    partModel_ = new partListModel(*model_);
    parts_->AssociateModel(partModel_);
    partModel_->DecRef();
    parts_->AppendTextColumn("", 0, wxDATAVIEW_CELL_INERT, 200);
    column->Add(parts_, 3, wxEXPAND | wxLEFT | wxRIGHT, 4);
    auto* lower = new wxBoxSizer(wxHORIZONTAL);
    preview_ = new CPreviewWnd(this, wxID_ANY, wxDefaultPosition, wxSize(128, 128));
    preview_->clickHandler = this;
    lower->Add(preview_, 1, wxEXPAND | wxRIGHT, 4);
    auto* prints = new wxBoxSizer(wxVERTICAL);
    prints->Add(new wxStaticText(this, wxID_ANY, "Footprints"), 0);
    footprints_ = new wxListBox(this, 1449, wxDefaultPosition, wxSize(90, -1));
    prints->Add(footprints_, 1, wxEXPAND);
    lower->Add(prints, 0, wxEXPAND);
    column->Add(lower, 3, wxEXPAND | wxALL, 4);
    description_ = new wxStaticText(this, 1118, "", wxDefaultPosition, wxSize(-1, 32), wxST_NO_AUTORESIZE);
    column->Add(description_, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    progress_ = new wxGauge(this, 1104, 100, wxDefaultPosition, wxSize(-1, 12));
    bottom->Add(progress_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    cancel_ = new wxButton(this, 1101, "Cancel");
    bottom->Add(cancel_, 0);
    column->Add(bottom, 0, wxEXPAND | wxALL, 4);
    SetSizer(column);

    libraries_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
        if (!syncing_)
            model_->onLibrarySelChange(e.GetSelection());
    });
    parts_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& e) {
        if (syncing_ || !e.GetItem().IsOk())
            return;
        model_->selectPart(static_cast<int32_t>(partModel_->GetRow(e.GetItem())));
    });
    parts_->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) {
        if (!e.GetItem().IsOk())
            return;
        const auto row = static_cast<int32_t>(partModel_->GetRow(e.GetItem()));
        if (model_->selectedPart() != row)
            model_->selectPart(row);
        runCommand(partscmd::placePart);
    });
    // A part dragged onto a drawing window is placed where it is dropped (the window's drop
    // target): only while Place Part could place it.
    parts_->EnableDragSource(wxDF_UNICODETEXT);
    parts_->Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, [this](wxDataViewEvent& e) {
        if (!e.GetItem().IsOk()) {
            e.Veto();
            return;
        }
        const auto row = static_cast<int32_t>(partModel_->GetRow(e.GetItem()));
        if (model_->selectedPart() != row)
            model_->selectPart(row);
        if (!model_->commandEnabled(partscmd::placePart)) {
            e.Veto();
            return;
        }
        e.SetDataObject(new wxTextDataObject(wxString::FromUTF8(partDragText(model_->partText(row)))));
        e.SetDragFlags(wxDrag_CopyOnly);
    });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { runCommand(partscmd::cancelSearch); });
    frame.onRefreshPanes(this, [this] { follow(); });
    fromLogic();
}

CPartsPane::~CPartsPane() {
    setActiveLibrariesHook(nullptr);
    partWizardPaneLibrary() = nullptr;
    partWizardCreated() = nullptr;
    // The worker posts to this window until it ends: it ends first.
    alive_ = false;
    model_->search().stopAndWait(true);
}

wxButton* CPartsPane::commandButton(int command) const {
    const auto it = buttons_.find(command);
    return it == buttons_.end() ? nullptr : it->second;
}

bool CPartsPane::runCommand(int command) {
    const bool ran = model_->runCommand(command);
    seen_ = librariesSignature();
    fromLogic();
    return ran;
}

std::string CPartsPane::librariesSignature() {
    std::string s = std::to_string(int(activeView())) + ";";
    if (symEditor* editor = partEditor())
        s += "editing " + editor->state.libraryPath() + ";";
    for (const libraryRef& lib : browsableSymbolLibraries())
        s += lib->getPath().fullPath() + ";";
    return s;
}

void CPartsPane::follow() {
    // The program loaded, added or removed libraries, a window came or went, or the part
    // editor opened another library: list anew.
    const std::string now = librariesSignature();
    if (now != seen_ && !model_->searching()) {
        seen_ = now;
        model_->reloadWithPending(true);
    }
    // The tools follow what the served view allows now (the part editor's symbol, say).
    fromLogic();
}

partSearchPoster CPartsPane::searchPoster() {
    return [this](int message, int64_t w, int64_t l) {
        CallAfter([this, message, w, l] {
            if (alive_)
                model_->onSearchMessage(message, w, l);
        });
    };
}

activeViewKind CPartsPane::activeView() {
    // The view the panes serve: the part editor window come to after the schematic windows
    // were last worked in (a press on this pane does not count), else the active schematic
    // window.
    if (servedPartEditor(*frame_))
        return activeViewKind::partEditor;
    return frame_->activeChild() ? activeViewKind::schematic : activeViewKind::none;
}

symEditor* CPartsPane::partEditor() {
    CSymFrame* editor = servedPartEditor(*frame_);
    return editor ? &editor->editor() : nullptr;
}

std::string CPartsPane::chooseLibraryFile(const std::string& title) {
    // The program's file chooser, as every Open of the suite asks it.
    return chooseFileToOpen(title, "Library Files (*.slb)|*.slb|", "");
}

std::vector<std::string> CPartsPane::recentPartNames() {
    return recentParts().names();
}

bool CPartsPane::placePart(const std::string&, const std::string& name) {
    CChildFrame* child = frame_->activeChild();
    windowInputHandler* input = child ? child->inputHandler() : nullptr;
    if (!input || !input->placePart(name))
        return false;
    // The part follows the pointer in the drawing window from here on.
    child->drawWindow().SetFocus();
    return true;
}

void CPartsPane::rereadSchematics(const std::string& libraryPath) {
    if (frame_->app().documents().empty())
        return;
    platform::MessageBoxRequest r;
    r.text = resText(partsmsg::librariesChanged);
    r.caption = "NimbCapture";
    r.icon = platform::MbIcon::Warning;
    platform::messageBox(r);
    // The open designs take the library's symbols: parts that found none (or another one)
    // before bind the library's, their wires following the pins.
    std::vector<schematic*> designs;
    for (const auto& doc : frame_->app().documents())
        if (doc->getSchematic())
            designs.push_back(doc->getSchematic());
    (void)applySymbolLibraryChange(libraryPath, designs);
}

bool CPartsPane::libraryOptions() {
    CChildFrame* child = frame_->activeChild();
    if (!child)
        return false;
    runOptionsCommand(child->view(), optpage::libraries);
    return true;
}

void CPartsPane::changed() {
    fromLogic();
}

int CPartsPane::onPreviewClick() {
    runCommand(partscmd::placePart);
    return 0;
}

void CPartsPane::fromLogic() {
    if (!libraries_ || !alive_)
        return;
    syncing_ = true;
    const auto& rows = model_->libraryRows();
    bool same = libraries_->GetCount() == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = libraries_->GetString(static_cast<unsigned>(i)).utf8_string() == rows[i].text;
    if (!same) {
        wxArrayString texts;
        for (const partsLibraryRow& r : rows)
            texts.Add(wxString::FromUTF8(r.text));
        libraries_->Set(texts);
    }
    const int32_t library = model_->selectedLibrary();
    if (library >= 0 && static_cast<size_t>(library) < rows.size()) {
        if (libraries_->GetSelection() != library)
            libraries_->SetSelection(library);
    } else if (libraries_->GetSelection() != wxNOT_FOUND) {
        libraries_->SetSelection(wxNOT_FOUND);
    }
    const auto count = static_cast<unsigned>(std::max(model_->partRowCount(), 0));
    if (partModel_->GetCount() != count)
        partModel_->Reset(count);
    const int32_t part = model_->selectedPart();
    const wxDataViewItem selected = parts_->GetSelection();
    if (part >= 0 && static_cast<unsigned>(part) < count) {
        const wxDataViewItem item = partModel_->GetItem(static_cast<unsigned>(part));
        if (selected != item) {
            parts_->Select(item);
            parts_->EnsureVisible(item);
        }
    } else if (selected.IsOk()) {
        parts_->UnselectAll();
    }
    if (shownPreview_ != model_->previewStamp()) {
        shownPreview_ = model_->previewStamp();
        preview_->setDefinition(model_->previewDefinition());
    }
    // Only what changed is set: a label or a gauge set to what it shows still asks the toolkit
    // to size the pane anew, and such a request made at every refresh after a simulation left
    // the ribbon's next category without its size (drawn empty until the frame was resized).
    if (const wxString text = wxString::FromUTF8(model_->description()); description_->GetLabel() != text)
        description_->SetLabel(text);
    wxArrayString prints;
    for (const std::string& f : model_->footprints())
        prints.Add(wxString::FromUTF8(f));
    if (footprints_->GetStrings() != prints)
        footprints_->Set(prints);
    if (const int progress = std::clamp(model_->progress(), 0, 100); progress_->GetValue() != progress)
        progress_->SetValue(progress);
    cancel_->Enable(model_->commandEnabled(partscmd::cancelSearch));
    for (const auto& [command, button] : buttons_)
        button->Enable(model_->commandEnabled(command));
    syncing_ = false;
}

} // namespace capture

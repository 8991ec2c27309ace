// The main frame's ribbon and backstage view: built from the ribbon's data (ribbon.h), its
// buttons run the commands as the keys do, its drop-downs (menus, the recent parts, the
// switches' boxes, the pin shapes) pop up under their buttons, and the File tab shows the
// backstage with its Recent and Help pages.
#include "capture/shell/main_frame.h"

#include "capture/app_options/backstage.h"
#include "capture/app_options/help_manager.h"
#include "capture/app_options/vendor_info.h"
#include "capture/capture_controls/wx/pin_shape_gallery.h"
#include "capture/cfg_items.h"
#include "capture/commands.h"
#include "capture/error_reporter.h"
#include "capture/mrp_list.h"
#include "capture/page.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/sheet_dialogs/window_options.h"
#include "capture/shell/document_area.h"
#include "capture/shell/frame_switches.h"
#include "capture/shell/page_setup.h"
#include "capture/shell/pane_layout.h"
#include "capture/shell/quick_access.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/ribbon.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/ui/backstage.h"
#include "platform/ui/docking.h"
#include "platform/ui/quick_access_dialog.h"
#include "platform/ui/ribbon.h"

#include <memory>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace capture {

namespace {

// Toolkit ids of a drop-down's own entries (recent parts, the switches' choices).
constexpr int firstChoiceId = wxID_HIGHEST + 4000;

// The program's logo, its name as its mark: at the right end of every ribbon category and beside
// "About NimbCapture" on the File tab's Help page.
wxBitmap programLogo(int width, int height) {
    return platform::ui::programMark("NimbCapture", width, height);
}

platform::ui::RibbonButtonKind buttonKindOf(ribbonKind kind) {
    switch (kind) {
    case ribbonKind::menu:
    case ribbonKind::combo:
    case ribbonKind::recentParts:
        return platform::ui::RibbonButtonKind::Dropdown;
    case ribbonKind::split:
    case ribbonKind::pinPalette:
        return platform::ui::RibbonButtonKind::Hybrid;
    case ribbonKind::check:
        return platform::ui::RibbonButtonKind::Toggle;
    case ribbonKind::button:
        break;
    }
    return platform::ui::RibbonButtonKind::Button;
}

// The element of a command on a category (its panels and drop-down menus), null for none.
const ribbonElement* elementOf(int category, int command) {
    if (category < 0 || category >= ribboncat::count)
        return nullptr;
    for (const ribbonPanel& p : ribbonCategories()[size_t(category)].panels)
        for (const ribbonElement& e : p.elements)
            if (e.id == command)
                return &e;
    return nullptr;
}

bool inCategory(int category, int command) {
    if (elementOf(category, command))
        return true;
    for (const ribbonPanel& p : ribbonCategories()[size_t(category)].panels) {
        if (p.launcher == command)
            return true;
        for (const ribbonElement& e : p.elements)
            for (const ribbonMenuEntry& m : e.menu)
                if (m.id == command && e.kind != ribbonKind::combo)
                    return true;
    }
    return false;
}

// The switch a box of the Design category shows.
int switchOfBox(int box) {
    switch (box) {
    case cmd::autoRepeatBox:
        return cmd::toggleAutoRepeat;
    case cmd::autoRefDesBox:
        return cmd::toggleAutoRefDes;
    case cmd::autoWireLabelsBox:
        return cmd::toggleAutoWireLabels;
    default:
        return 0;
    }
}

} // namespace

void CMainFrame::buildRibbon() {
    std::vector<platform::ui::RibbonPageSpec> pages;
    for (const ribbonCategory& c : ribbonCategories()) {
        platform::ui::RibbonPageSpec page;
        page.label = splitRibbonLabel(c.label).text;
        page.keyTip = splitRibbonLabel(c.label).keyTip;
        for (const ribbonPanel& p : c.panels) {
            platform::ui::RibbonPanelSpec panel;
            panel.label = splitRibbonLabel(p.label).text;
            panel.launcher = p.launcher;
            panel.launcherKeyTip = p.launcherKeyTip;
            for (const ribbonElement& e : p.elements) {
                const ribbonLabel label = splitRibbonLabel(e.label);
                panel.buttons.push_back({e.id, label.text, label.text, e.large, buttonKindOf(e.kind), label.keyTip});
            }
            page.panels.push_back(panel);
        }
        pages.push_back(page);
    }
    ribbon_ = new platform::ui::RibbonWindow(this, "File", pages);
    ribbon_->setLogo(programLogo(120, 44));
    setQuickAccessBar(quickAccessDefaults(), false);
    ribbon_->onCustomise = [this] { customiseQuickAccess(); };
    ribbon_->showPage(ribboncat::partEditor, false);
    ribbon_->activatePage(ribboncat::home);
    ribbon_->onCommand = [this](int command) { onRibbonCommand(command); };
    ribbon_->onDropdown = [this](int command, wxWindow* window, wxPoint at) {
        onRibbonDropdown(command, window, at);
    };
    ribbon_->onFile = [this] { showBackstage(true); };
    ribbon_->onHelp = [this] { (void)ProcessCommand(toolkitId(cmd::help)); };
    ribbon_->onStyle = [this](wxWindow* window, wxPoint at) {
        wxMenu looks;
        const std::pair<int, const char*> items[] = {
            {cmd::lookBlue, "&Blue"}, {cmd::lookSilver, "&Silver"}, {cmd::lookBlack, "Bla&ck"}};
        // Check items, not a radio group: a group always marks one of its items, and a stored
        // look outside the three must leave all three unmarked until one is chosen.
        for (const auto& [id, text] : items)
            looks.AppendCheckItem(toolkitId(id), text)->Check(look_ == id);
        const int chosen = choosePopup(window, looks, at);
        if (chosen != wxID_NONE)
            applyLook(commandOf(chosen));
    };
    // The Part Editor category's buttons answer for the part editor used last. The request of a
    // button bar itself (its window's id, no command) is not theirs: answered, it would disable
    // the whole bar.
    ribbon_->pageWindow(ribboncat::partEditor)->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int command = commandOf(event.GetId());
        if (!inCategory(ribboncat::partEditor, command)) {
            event.Skip();
            return;
        }
        // A drop-down of the editor's commands opens while a part editor is: its items have
        // their own states.
        if (const ribbonElement* element = elementOf(ribboncat::partEditor, command);
            element && element->kind == ribbonKind::menu) {
            event.Enable(partEditors_.open && partEditors_.open());
            return;
        }
        event.Enable(command == cmd::closePartEditor ||
                     (partEditors_.enabled && partEditors_.enabled(command)) ||
                     (command == symcmd::pin && partEditors_.addPin));
    });
    // The switches' boxes show their values. A label is changed only when the value changed: the
    // change is posted, and a post at every update would wake the idle loop at every update, so
    // that the frame never idles while the Design category is shown.
    for (int box : {cmd::autoRepeatBox, cmd::autoRefDesBox, cmd::autoWireLabelsBox})
        Bind(
            wxEVT_UPDATE_UI,
            [this, box, posted = std::make_shared<std::string>()](wxUpdateUIEvent& event) {
                event.Enable(activeChild() != nullptr);
                const cfgbool* item = frameSwitchOf(switchOfBox(box));
                const std::string label = splitRibbonLabel(elementOf(ribboncat::design, box)->label).text;
                std::string text = label + " " + (item && item->value ? "On" : "Off");
                if (text == *posted)
                    return;
                *posted = text;
                CallAfter([this, box, text = std::move(text)] { ribbon_->setButtonLabel(ribboncat::design, box, text); });
            },
            toolkitId(box));
}

void CMainFrame::buildBackstage() {
    std::vector<platform::ui::BackstageEntrySpec> entries;
    int pages = 0;
    for (const backstageEntry& e : backstageEntries(true))
        entries.push_back(
            {e.id, e.page == backstagePage::none ? -1 : pages++, splitRibbonLabel(e.label).text});
    backstage_ = new platform::ui::BackstageView(book_, entries);
    backstage_->onClose = [this] { showBackstage(false); };
    backstage_->onCommand = [this](int command) { (void)ProcessCommand(toolkitId(command)); };

    // Recent: the files used last, the most recent first; a double-click (or Enter) opens one.
    auto* recent = new wxPanel(backstage_->pageParent(), wxID_ANY);
    auto* recentSizer = new wxBoxSizer(wxVERTICAL);
    recentSizer->Add(platform::ui::backstageTitle(recent, "Recent Files"), 0, wxBOTTOM, 4);
    recentSizer->Add(new wxStaticLine(recent), 0, wxEXPAND | wxBOTTOM, 8);
    auto* list = new wxDataViewListCtrl(recent, wxID_ANY);
    list->AppendTextColumn("File", wxDATAVIEW_CELL_INERT, 700);
    list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, list](wxDataViewEvent& event) {
        const int row = list->ItemToRow(event.GetItem());
        if (row < 0 || size_t(row) >= recent_.files().size())
            return;
        const std::string path = recent_.files()[size_t(row)];
        showBackstage(false);
        openRecentFile(path);
    });
    recentList_ = list;
    recentSizer->Add(list, 1, wxEXPAND);
    recent->SetSizer(recentSizer);
    backstage_->addPage(recent);

    // Help: the help document, the tutorial and the update check; the program's version.
    auto* help = new wxPanel(backstage_->pageParent(), wxID_ANY);
    auto* helpSizer = new wxBoxSizer(wxVERTICAL);
    helpSizer->Add(platform::ui::backstageTitle(help, "Support"), 0, wxBOTTOM, 4);
    helpSizer->Add(new wxStaticLine(help), 0, wxEXPAND | wxBOTTOM, 8);
    for (const backstageHelpLine& line : backstageHelpLines()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* button = new wxButton(help, line.button, wxEmptyString, wxDefaultPosition, wxSize(64, 64));
        // The help document's button shows the theme's help picture.
        button->SetBitmap(platform::ui::commandBitmap(
            line.button, line.button == helppage::help ? "Help" : line.title, 48));
        button->SetToolTip(wxString::FromUTF8(line.title));
        button->Bind(wxEVT_BUTTON, [this, id = line.button](wxCommandEvent&) {
            if (id == helppage::updates) {
                // The update check is the frame's command.
                (void)ProcessCommand(toolkitId(cmd::checkForUpdates));
                return;
            }
            (void)CHelpManager().openDocument(id);
        });
        row->Add(button, 0, wxRIGHT, 10);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        auto* title = new wxStaticText(help, wxID_ANY, wxString::FromUTF8(line.title));
        title->SetFont(title->GetFont().Bold());
        texts->Add(title);
        auto* description = new wxStaticText(help, wxID_ANY, wxString::FromUTF8(line.description));
        description->Wrap(520);
        texts->Add(description, 0, wxTOP, 2);
        row->Add(texts, 1);
        helpSizer->Add(row, 0, wxEXPAND | wxBOTTOM, 12);
    }
    // The About block, the program's picture beside it.
    auto* aboutRow = new wxBoxSizer(wxHORIZONTAL);
    aboutRow->Add(new wxStaticBitmap(help, helppage::picture, programLogo(136, 68)), 0, wxRIGHT | wxTOP, 10);
    auto* aboutColumn = new wxBoxSizer(wxVERTICAL);
    auto* about = new wxStaticText(help, wxID_ANY, "About NimbCapture");
    about->SetFont(about->GetFont().Bold());
    aboutColumn->Add(about, 0, wxTOP, 12);
    aboutColumn->Add(new wxStaticLine(help), 0, wxEXPAND | wxTOP | wxBOTTOM, 4);
    aboutColumn->Add(new wxStaticText(help, helppage::version, wxString::FromUTF8(programVersionLine())));
    auto* notice = new wxStaticText(help, helppage::notice, wxString::FromUTF8(kProgramNotice));
    notice->Wrap(600);
    aboutColumn->Add(notice, 0, wxTOP, 2);
    aboutRow->Add(aboutColumn, 1);
    helpSizer->Add(aboutRow, 0, wxEXPAND | wxTOP, 12);
    help->SetSizer(helpSizer);
    backstage_->addPage(help);
    book_->AddPage(backstage_, "File");
    setMaintenanceCommands(false);
}

void CMainFrame::setMaintenanceCommands(bool shown) {
    const std::vector<backstageEntry> entries = backstageEntries(true);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == cmd::partSamples || entries[i].id == cmd::repairLibraryIndex ||
            entries[i].id == cmd::repairLibraryFolder)
            if (wxWindow* button = backstage_->entryButton(i))
                button->Show(shown);
    backstage_->Layout();
}

void CMainFrame::refreshRecentPage() {
    auto* list = dynamic_cast<wxDataViewListCtrl*>(recentList_);
    if (!list)
        return;
    list->DeleteAllItems();
    for (const std::string& file : recent_.files()) {
        wxVector<wxVariant> values;
        values.push_back(wxVariant(wxString::FromUTF8(file)));
        list->AppendItem(values);
    }
}

bool CMainFrame::backstageShown() const {
    return book_ && book_->GetSelection() == 1;
}

void CMainFrame::showBackstage(bool shown) {
    if (backstageShown() == shown)
        return;
    if (shown) {
        refreshRecentPage();
        if (backstage_->shownPage() < 0)
            backstage_->showPage(0);
    }
    book_->ChangeSelection(shown ? 1 : 0);
    ribbon_->Show(!shown);
    Layout();
    if (shown)
        backstage_->SetFocus();
    else if (CChildFrame* child = activeChild())
        child->drawWindow().SetFocus();
}

void CMainFrame::applyLook(int look) {
    // A stored look outside the three gives the black scheme but stays as stored, so that no
    // look shows the mark until one is chosen.
    look_ = look;
    ribbon_->setLook(look == cmd::lookBlue ? 0 : look == cmd::lookSilver ? 1 : 2);
    if (placementProfile_)
        (void)placementProfile_->writeInt("Workspace", "ApplicationLook", look);
}

void CMainFrame::setQuickAccessBar(std::vector<int> bar, bool keep) {
    quickAccess_ = std::move(bar);
    std::vector<platform::ui::QuickAccessItem> items;
    for (const int id : quickAccess_)
        items.push_back({id, quickAccessSheet::label(id), quickAccessSheet::label(id)});
    ribbon_->setQuickAccess(items);
    if (keep && placementProfile_)
        (void)placementProfile_->writeString("Workspace", "QuickAccess", quickAccessText(quickAccess_));
}

void CMainFrame::customiseQuickAccess() {
    quickAccessSheet sheet(quickAccess_);
    if (platform::ui::runQuickAccessDialog(this, sheet, quickAccessSheet::label))
        setQuickAccessBar(sheet.bar(), true);
}

int CMainFrame::choosePopup(wxWindow* window, wxMenu& menu, const wxPoint& at) {
    if (popupChooser_)
        return popupChooser_(window, menu, at);
    return window ? window->GetPopupMenuSelectionFromUser(menu, at) : wxID_NONE;
}

void CMainFrame::onRibbonCommand(int command) {
    // The Part Editor category's buttons go to the part editor used last.
    if (ribbon_->activePage() == ribboncat::partEditor && inCategory(ribboncat::partEditor, command)) {
        if (command == symcmd::pin && partEditors_.addPin)
            partEditors_.addPin(-1);
        else if (partEditors_.run &&
                 (!partEditors_.enabled || partEditors_.enabled(command) || command == cmd::closePartEditor))
            partEditors_.run(command);
        return;
    }
    (void)ProcessCommand(toolkitId(command));
}

void CMainFrame::openDropdown(int command) {
    // The Recent Parts button of the Home category, its list under it.
    if (command != cmd::recentParts)
        return;
    ribbon_->activatePage(ribboncat::home);
    ribbon_->updateButtons();
    wxRibbonButtonBar* bar = ribbon_->buttonBarOf(ribboncat::home, command);
    wxPoint at(0, 0);
    if (bar) {
        const wxRect r = bar->GetItemRect(toolkitId(command));
        at = wxPoint(r.x, r.GetBottom());
    }
    onRibbonDropdown(command, bar ? static_cast<wxWindow*>(bar) : this, at);
}

void CMainFrame::onRibbonDropdown(int command, wxWindow* window, wxPoint at) {
    const int page = ribbon_->activePage();
    const ribbonElement* element = elementOf(page, command);
    if (!element)
        return;
    // Add Pin's arrow: the gallery of the pin shapes, for the part editor used last.
    if (element->kind == ribbonKind::pinPalette) {
        if (partEditors_.addPin)
            openPinShapeGallery(window ? window : this, (window ? window : this)->ClientToScreen(at), -1,
                                [this](int entry) {
                                    if (partEditors_.addPin)
                                        partEditors_.addPin(entry);
                                });
        return;
    }
    CChildFrame* child = activeChild();
    wxMenu menu;
    std::vector<std::string> parts;
    switch (element->kind) {
    case ribbonKind::recentParts: {
        // The most recently placed part first.
        const std::vector<std::string>& names = recentParts().names();
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            if (!it->empty())
                parts.push_back(*it);
        for (size_t i = 0; i < parts.size(); ++i)
            menu.Append(firstChoiceId + int(i), wxString::FromUTF8(parts[i]))->Enable(child != nullptr);
        break;
    }
    case ribbonKind::combo: {
        const cfgbool* item = frameSwitchOf(switchOfBox(command));
        for (size_t i = 0; i < element->menu.size(); ++i) {
            wxMenuItem* entry =
                menu.AppendCheckItem(firstChoiceId + int(i), wxString::FromUTF8(element->menu[i].text));
            entry->Check(item && i < 2 && (i == 0) == (item->value != 0));
            entry->Enable(child != nullptr);
        }
        break;
    }
    default:
        for (const ribbonMenuEntry& m : element->menu) {
            if (m.id == 0) {
                menu.AppendSeparator();
                continue;
            }
            // A row keeps the rule of its command wherever it stands: enabled by it, and a
            // check item ticked by it when the rule ticks (the switches, the panes, the layers).
            const bool partEditor = page == ribboncat::partEditor;
            commandShown state;
            if (partEditor)
                state.enabled = partEditors_.enabled && partEditors_.enabled(m.id);
            else
                state = menuRowState(m.id);
            wxMenuItem* entry = state.checked ? menu.AppendCheckItem(toolkitId(m.id), wxString::FromUTF8(m.text))
                                              : menu.Append(toolkitId(m.id), wxString::FromUTF8(m.text));
            if (state.checked)
                entry->Check(*state.checked);
            entry->Enable(state.enabled);
        }
        break;
    }
    if (menu.GetMenuItemCount() == 0)
        menu.Append(wxID_NONE, "(none)")->Enable(false);
    const int chosen = choosePopup(window, menu, at);
    if (chosen == wxID_NONE || chosen <= 0)
        return;
    const wxMenuItem* item = menu.FindItem(chosen);
    if (!item || !item->IsEnabled())
        return;
    switch (element->kind) {
    case ribbonKind::recentParts:
        if (child && size_t(chosen - firstChoiceId) < parts.size())
            child->placePartNamed(parts[size_t(chosen - firstChoiceId)]);
        return;
    case ribbonKind::combo: {
        const int sw = switchOfBox(command);
        cfgbool* value = frameSwitchOf(sw);
        const int choice = chosen - firstChoiceId;
        if (!child || !value)
            return;
        if (choice == 2) {
            // Configure...: the box keeps its value; the function's settings are asked for.
            if (sw == cmd::toggleAutoRepeat)
                child->runCommand(cmd::autoRepeat);
            else if (sw == cmd::toggleAutoWireLabels)
                child->runCommand(cmd::autoNaming);
            else {
                CAutoRefDesDlg dialog(child->document().getSchematic());
                (void)dialog.run();
            }
        } else if ((choice == 0) != (value->value != 0)) {
            if (sw == cmd::toggleAutoRefDes)
                (void)toggleAutoReferenceDesignators(child->document().getSchematic());
            else
                (void)toggleFrameSwitch(sw);
        }
        (void)followDesigns();
        return;
    }
    default:
        if (page == ribboncat::partEditor) {
            if (partEditors_.run)
                partEditors_.run(commandOf(chosen));
            return;
        }
        (void)ProcessCommand(chosen);
        return;
    }
}

void CMainFrame::followPartEditors() {
    const bool open = partEditors_.open && partEditors_.open();
    // A command that opens the part editor is the mode only while a part editor is open.
    if (!open && (modeCommand_ == cmd::editLibrary || modeCommand_ == cmd::editInstance ||
                  modeCommand_ == cmd::editDefinition)) {
        modeCommand_ = 0;
        statusBar_->model().setModeText("");
    }
    if (open == partEditorShown_)
        return;
    partEditorShown_ = open;
    // The frame's title says the part editor is in use: the program's title (with its vendor),
    // then " -- Part Editor" while a part editor window is open.
    const wxString partEditorSuffix = " -- Part Editor";
    wxString title = GetTitle();
    if (title.EndsWith(partEditorSuffix))
        title.RemoveLast(partEditorSuffix.length());
    SetTitle(open ? title + partEditorSuffix : title);
    // The category comes with the first part editor and goes with the last; it is made the
    // active one when it comes, and Home is when it goes while it was active.
    const bool wasActive = ribbon_->activePage() == ribboncat::partEditor;
    ribbon_->showPage(ribboncat::partEditor, open);
    if (open)
        ribbon_->activatePage(ribboncat::partEditor);
    else if (wasActive)
        ribbon_->activatePage(ribboncat::home);
}

void CMainFrame::pageSetup() {
    CChildFrame* child = activeChild();
    page* pg = child ? child->view().currentPage() : nullptr;
    if (!pg)
        return;
    int width = 0, height = 0, code = 0, unit = 'i';
    pg->getSize(&width, &height, &code, &unit);
    pageSetupForm form = pageSetupFromSettings(static_cast<char>(unit));
    mgrPageSetup dialog(form);
    if (dialog.run() == dlgid::ok)
        storePageSetup(form);
}

void CMainFrame::viewPackageDefinitions(CChildFrame& child) {
    windowInputHandler* input = child.inputHandler();
    int shown = 0;
    if (input)
        for (schitem* item : input->selectedItems())
            if (pkgdef* package = item->getPackage()) {
                ++shown;
                if (packageViewer_)
                    packageViewer_(this, *package, std::string(package->name()) + " Package Definition");
            }
    if (shown == 0)
        statusBar_->model().setPrompt("No part is selected with package info");
}

void CMainFrame::editInstance(CChildFrame& child, bool instance) {
    CVschedDoc& doc = child.document();
    schematic* design = doc.getSchematic();
    if (!design)
        return;
    // Alone: one window on this design (instance), one open document of its file (definition).
    int sharing = static_cast<int>(windowsOf(doc).size());
    if (!instance) {
        sharing = 0;
        for (const std::unique_ptr<CVschedDoc>& other : app_->documents())
            if (other->pathName() == doc.pathName())
                ++sharing;
    }
    if (!doc.setInstanceEditing(instance, sharing))
        return;
    if (windowInputHandler* input = child.inputHandler())
        (void)input->selectItems({}, true, nullptr);
}

} // namespace capture

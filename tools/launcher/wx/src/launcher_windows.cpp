/*
 * Builds the launcher's main frame, its import and options dialogs and the start-up splash, and
 * connects their controls to the launcher's functions. Ribbon buttons and the style menu end in
 * LauncherFrame::runCommand, while the Recent menu and the start page's links open entries of
 * recent_ by index; refresh refills recent_ and rewrites the page together so that the indexes
 * stay right. In the import dialog a new path or a button press goes to logic_ first, and
 * fromLogic then redraws the controls from its state. File choosers and the running of dialogs go
 * through public callbacks, which the constructors fill with real windows.
 */
#include "launcher/wx/launcher_windows.h"

#include "launcher/launcher_commands.h"

#include "boardwizard/board_wizard_exports.h"
#include "pcb/shell/splash.h"
#include "pcb/shell/vendor_settings.h"
#include "platform/process.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/splash_window.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace launcher::wxui {
namespace {

// Bytes that are not valid UTF-8 make FromUTF8 return an empty string, so such text shows as
// nothing.
wxString u8(const std::string& s) {
    return wxString::FromUTF8(s);
}

// Works one character at a time into a new string, so the ampersand of an inserted entity is not
// escaped a second time. A line feed becomes a break because HTML would fold it into a space.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '\n')
            out += "<br>";
        else
            out += c;
    }
    return out;
}

// The same numbers serve the creation of the controls, the switch in runButton and the FindWindow
// calls in fromLogic, which use the result without a null check.
enum ImportIds : int {
    IdPath = 1057,
    IdBrowse = 1053,
    IdStart = 1058,
    IdOpenLog = 1561,
    IdAdd = 1562,
    IdView = 2338
};

} // namespace

// Creates all controls before binding any handler: the text handler ends in fromLogic, which needs
// the three buttons and messages_ to exist.
ImportLibrariesDialog::ImportLibrariesDialog(wxWindow* parent, interchange::Converter& converter)
    : wxDialog(parent, wxID_ANY, "Import Footprint Library", wxDefaultPosition, wxSize(640, 520),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      logic_(converter) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(
                 this, 1054,
                 "Use this utility to import footprints created by other library providers into NimbPCB."),
             0, wxALL, 8);
    top->Add(
        new wxStaticText(this, 1055,
                         "Browse to and select one *.min file or all *.min files contained within a folder."),
        0, wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, 2335, "Footprint Library File or Folder to Import"), 0, wxALL, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, 1056, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    path_ = new wxTextCtrl(this, IdPath);
    row->Add(path_, 1, wxEXPAND | wxRIGHT, 6);
    row->Add(new wxButton(this, IdBrowse, "Browse"), 0);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxButton(this, IdStart, "Start"), 0, wxALL, 8);
    top->Add(new wxStaticText(this, 1533, "Messages"), 0, wxLEFT, 8);
    messages_ = new wxHtmlWindow(this, IdView, wxDefaultPosition, wxSize(600, 260));
    top->Add(messages_, 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IdOpenLog, "Open Log File"), 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, IdAdd, "Add Libraries to NimbPCB"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(top);

    path_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        logic_.setPath(path_->GetValue().ToStdString(wxConvUTF8));
        fromLogic();
    });
    // Button events rise to the dialog, where each id gets its own handler. Close is not in the
    // list because wxDialog itself handles wxID_CANCEL.
    for (int id : {IdBrowse, IdStart, IdOpenLog, IdAdd})
        Bind(
            wxEVT_BUTTON, [this, id](wxCommandEvent&) { runButton(id); }, id);
    host.askContinue = [this](const std::string& text) {
        return wxMessageBox(u8(text), "NimbDesign", wxOK | wxCANCEL | wxICON_WARNING, this) == wxOK;
    };
    host.info = [this](const std::string& text) {
        wxMessageBox(u8(text), "NimbDesign", wxOK | wxICON_INFORMATION, this);
    };
    // Picks one existing file; a folder is given by typing it into the path field. Cancel returns
    // an empty string, which runButton takes as no change.
    browse = [this] {
        wxFileDialog d(this, "Select", "", "", "Qel Interchange Files (*.min)|*.min",
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return d.ShowModal() == wxID_OK ? d.GetPath().ToStdString(wxConvUTF8) : std::string();
    };
    openFile = [](const std::string& file) { platform::openWithDefaultProgram(file); };
    // Brings the buttons in line with the fresh logic before the first event; without this they
    // would all start enabled.
    fromLogic();
}

void ImportLibrariesDialog::runButton(int id) {
    switch (id) {
    case IdBrowse:
        if (const std::string chosen = browse ? browse() : std::string(); !chosen.empty())
            path_->SetValue(u8(chosen)); // the text event hands it to the logic
        break;
    case IdStart:
        // Read again from the field, so the run uses the text on screen.
        logic_.setPath(path_->GetValue().ToStdString(wxConvUTF8));
        logic_.start();
        break;
    case IdOpenLog:
        // runButton can be called without a click, so a greyed button is no guard here and the
        // logic is asked again before its report path is used.
        if (openFile && logic_.openLogEnabled())
            openFile(logic_.reportPath());
        break;
    case IdAdd:
        logic_.addLibraries(host);
        break;
    default:
        break;
    }
    fromLogic();
}

// Copies state one way, from logic_ to the controls, so repeated calls do no harm. Browse causes
// two: one from the text event and one at the end of runButton.
void ImportLibrariesDialog::fromLogic() {
    FindWindow(IdStart)->Enable(logic_.startEnabled());
    FindWindow(IdOpenLog)->Enable(logic_.openLogEnabled());
    FindWindow(IdAdd)->Enable(logic_.addEnabled());
    std::string html = "<html><body><font size=2>";
    // The kind is tested first, so a Break or Rule ignores its text. Among text lines error wins
    // over bold: a line with both flags is red and not bold.
    for (const MessageLine& m : logic_.messages()) {
        if (m.kind == MessageLine::Break)
            html += "<br>";
        else if (m.kind == MessageLine::Rule)
            html += "<hr noshade size=1 color=\"#000000\">";
        else if (m.error)
            html += "<font color=#c80000>" + escaped(m.text) + "</font>";
        else if (m.bold)
            html += "<b>" + escaped(m.text) + "</b>";
        else
            html += escaped(m.text);
    }
    html += "</font></body></html>";
    messages_->SetPage(u8(html));
    // SetPage shows the new page from its top, so scrolling has to follow it. The height is in
    // pixels while Scroll counts scroll steps, so the value overshoots and the view stops at the
    // end.
    const int lines =
        messages_->GetInternalRepresentation() ? messages_->GetInternalRepresentation()->GetHeight() : 0;
    messages_->Scroll(0, lines); // new text is appended at the end
}

// The parameters are moved into the members, so the body must use host_ and converter_. The ribbon
// and the page have to exist before setLook and refresh, which use them unchecked.
LauncherFrame::LauncherFrame(LaunchHost host, std::function<interchange::Converter&()> converter)
    : wxFrame(nullptr, wxID_ANY, "NimbDesign"), host_(std::move(host)), converter_(std::move(converter)) {
    using namespace platform::ui;
    const std::string vendor = vendorGeneral("Vendor_Name");
    SetTitle(u8(vendor.empty() ? "NimbDesign" : vendor + " - NimbDesign"));
    // One table feeds both the ribbon and the Options sheet. A button added here also needs a case
    // in runCommand, or pressing it does nothing; Recent differs, as onDropdown serves it.
    std::vector<RibbonPageSpec> pages{
        {"Home",
         {{"Designs",
           0,
           {{CmdBrowse, "Browse", "Search for and open NimbPCB Design schematic and PCB files"},
            {CmdRecent, "Recent", "Open most recently used schematic and PCB design files", true,
             RibbonButtonKind::Dropdown}}},
          {"Programs",
           0,
           {{CmdBoardWizard, "PCB Wizard", "Start a new PCB design without a schematic or netlist"},
            {CmdImport, "Import Libraries", "Import Footprint Libraries"},
            {CmdCapture, "Nimb Capture", "Start NimbCapture"},
            {CmdLayout, "Nimb PCB", "Start NimbPCB"},
            {CmdRouter, "Nimb Router", "Start NimbRouter"}}},
          {"Tessarine",
           0,
           {{CmdUpdates, "Check For Updates", "Look for product updates (needs an internet connection)"},
            {CmdDefectReport, "Submit Defect Report", "Submit a report of a software defect you discovered"},
            {CmdForums, "Support Forums", "Visit the NimbPCB Design software support forums"},
            {CmdWebsite, "Tessarine Website", "Visit the Tessarine website"},
            {CmdHomePage, "Home Page", "Visit the home page of your preferred PCB fabricator"},
            {CmdBack, "Back", "Go Back to the previous page"},
            {CmdForward, "Forward", "Go Forward to the next page"}}},
          {"Help",
           0,
           {{CmdOptions, "Options", "Changes application options"},
            {CmdAbout, "About", "Display program information, version number and copyright"},
            {CmdHelp, "Help", "Display help for current task or command"}}}}}};
    for (const RibbonPageSpec& page : pages)
        for (const RibbonPanelSpec& panel : page.panels)
            for (const RibbonButtonSpec& button : panel.buttons)
                commands_.emplace_back(button.command, button.label);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    ribbon_ = new RibbonWindow(this, "File", pages);
    ribbon_->onCommand = [this](int command) { runCommand(command); };
    // Reads the recent list again before building the menu, so item indexes match recent_.
    // PopupMenu returns only once the menu has closed, which is why the menu can live on the
    // stack.
    ribbon_->onDropdown = [this](int command, wxWindow* window, wxPoint at) {
        if (command != CmdRecent)
            return;
        refresh();
        wxMenu menu;
        for (size_t i = 0; i < recent_.size(); ++i)
            menu.Append(int(wxID_HIGHEST + 1 + i), u8(recentFileText(recent_[i])));
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            // Undoes the id given above: with wxID_HIGHEST at 5999 the second design has id 6001
            // and index 1. An id below the range wraps to a huge size_t and fails the bound check.
            const size_t i = size_t(e.GetId() - wxID_HIGHEST - 1);
            if (i < recent_.size())
                OpenByExtension(recent_[i], host_);
        });
        window->PopupMenu(&menu, at);
    };
    // The items carry toolkit ids, so the handler turns the id back with commandOf before
    // runCommand can recognise it.
    ribbon_->onStyle = [this](wxWindow* window, wxPoint at) {
        wxMenu menu;
        for (const auto& [command, label] : {std::pair<int, const char*>{CmdLookBlue, "&Blue"},
                                             {CmdLookSilver, "&Silver"},
                                             {CmdLookBlack, "Bla&ck"}})
            menu.AppendRadioItem(platform::ui::toolkitId(command), label)->Check(command == look_);
        menu.Bind(wxEVT_MENU, [this](wxCommandEvent& e) { runCommand(platform::ui::commandOf(e.GetId())); });
        window->PopupMenu(&menu, at);
    };
    ribbon_->onHelp = [this] { runCommand(CmdHelp); };
    ribbon_->onCustomise = [this] { runCommand(CmdOptions); };
    sizer->Add(ribbon_, 0, wxEXPAND);
    page_ = new wxHtmlWindow(this, wxID_ANY);
    // Leaving the event unskipped keeps wxHtmlWindow from loading the link in place of the start
    // page. For a link recent:2, written by refresh, the seven characters of the prefix are cut
    // and entry 2 of recent_ is opened.
    page_->Bind(wxEVT_HTML_LINK_CLICKED, [this](wxHtmlLinkEvent& e) {
        const std::string target = e.GetLinkInfo().GetHref().ToStdString(wxConvUTF8);
        if (target.rfind("recent:", 0) == 0) {
            const size_t i = std::stoul(target.substr(7));
            if (i < recent_.size())
                OpenByExtension(recent_[i], host_);
        } else {
            platform::openWithDefaultProgram(target);
        }
    });
    sizer->Add(page_, 1, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        if (platform::ui::commandOf(e.GetId()) == CmdRecent)
            e.Enable(!recent_.empty());
    });
    // A replacement must be finished with the dialog when it returns, because runCommand passes
    // dialogs that live on its own stack.
    runDialog = [](wxDialog& d) { d.ShowModal(); };
    chooseDesign = [this] {
        wxFileDialog d(
            this, "Open", "", "",
            "All supported(*.qel;*.sch;)|*.qel;*.sch|PCB Designs (*.qel)|*.qel|Schematics (*.sch)|*.sch|All "
            "Files (*.*)|*.*",
            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        return d.ShowModal() == wxID_OK ? d.GetPath().ToStdString(wxConvUTF8) : std::string();
    };
    setLook(LoadApplicationLook());
    // The placement is worked out from the area's size alone, so the area's origin is added: an
    // area starting at y 30 and a top of 50 put the frame at y 80.
    const wxRect area = wxDisplay(0u).GetClientArea();
    const Placement p = mainWindowPlacement(area.width, area.height, halfStyle());
    SetSize(area.x + p.left, area.y + p.top, p.width, p.height);
    refresh();
}

// The ribbon and the page are child windows that wxWidgets deletes with the frame, so nothing is
// released here.
LauncherFrame::~LauncherFrame() = default;

// The order matters: recent_ is replaced first, the links are numbered from it, and the buttons
// are updated last because Recent is enabled only while the list has entries.
void LauncherFrame::refresh() {
    recent_ = CollectRecentFiles();
    const std::string home = vendorGeneral("Dash_Board_URL");
    std::string html = "<html><body><h3>NimbDesign</h3>";
    if (!home.empty())
        html += "<p>Home page: <a href=\"" + escaped(home) + "\">" + escaped(home) + "</a></p>";
    html += "<h4>Recent designs</h4>";
    if (recent_.empty())
        html += "<p>No recent designs.</p>";
    for (size_t i = 0; i < recent_.size(); ++i)
        html += "<p><a href=\"recent:" + std::to_string(i) + "\">" + escaped(recentFileText(recent_[i])) +
                "</a> &nbsp; " + escaped(recent_[i]) + "</p>";
    html += "</body></html>";
    page_->SetPage(u8(html));
    ribbon_->updateButtons();
}

// Numbers without a case are ignored, CmdRecent among them: its menu needs the window and position
// that only the dropdown callback receives.
void LauncherFrame::runCommand(int command) {
    switch (command) {
    case CmdBrowse:
        if (const std::string file = chooseDesign ? chooseDesign() : std::string(); !file.empty())
            OpenByExtension(file, host_);
        break;
    case CmdCapture:
        OpenWithProgram("", "NimbCapture", host_);
        break;
    case CmdLayout:
        OpenWithProgram("", "NimbPCB", host_);
        break;
    case CmdImport: {
        // The converter is fetched when the command runs, not when the frame is built, and must
        // stay alive while the dialog is up.
        ImportLibrariesDialog dialog(this, converter_());
        runDialog(dialog);
        break;
    }
    case CmdRouter:
        if (host_.warn)
            host_.warn("NimbRouter, the automatic router of the suite, is coming soon.");
        break;
    case CmdUpdates:
        // The agent is started on the left of the condition, so it runs even when the host has no
        // warn callback.
        if (!pcb::startUpdateAgent() && host_.warn)
            host_.warn("Can't start Update Agent");
        break;
    case CmdBoardWizard:
        LaunchBoardWizard(0, nullptr, 0, nullptr);
        break;
    case CmdDefectReport:
        inform(defectReportTips());
        openTarget(makerAddress(MakerPage::DefectReport));
        break;
    case CmdForums:
        openTarget(makerAddress(MakerPage::Forums));
        break;
    case CmdWebsite:
        openTarget(makerAddress(MakerPage::Website));
        break;
    case CmdHomePage:
        // Read again at each press; with no address set the button does nothing.
        if (const std::string home = vendorGeneral("Dash_Board_URL"); !home.empty())
            openTarget(home);
        break;
    case CmdBack:
        page_->HistoryBack();
        break;
    case CmdForward:
        page_->HistoryForward();
        break;
    case CmdLookBlue:
    case CmdLookSilver:
    case CmdLookBlack:
        // setLook goes first because look_ is what gets saved.
        setLook(command);
        SaveApplicationLook(look_);
        break;
    case CmdOptions: {
        OptionsDialog dialog(this, commands_);
        runDialog(dialog);
        break;
    }
    case CmdAbout: {
        const auto [name, notice] = aboutLines();
        wxDialog dialog(this, wxID_ANY, "About NimbDesign");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(&dialog, wxID_ANY, u8(name)), 0, wxALL, 12);
        sizer->Add(new wxStaticText(&dialog, wxID_ANY, u8(notice)), 0, wxLEFT | wxRIGHT, 12);
        sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 12);
        dialog.SetSizerAndFit(sizer);
        runDialog(dialog);
        break;
    }
    case CmdHelp:
        // The guide is a separate download: say so rather than open nothing.
        if (const std::string guide = userGuidePath(); wxFileExists(u8(guide)))
            openTarget(guide);
        else if (host_.warn)
            host_.warn("The user's guide is not installed: " + guide);
        break;
    default:
        break;
    }
}

void LauncherFrame::setLook(int look) {
    // Keeps look_ at one of the three look commands: whatever is not blue or silver, such as 0,
    // becomes black.
    look_ = look == CmdLookBlue || look == CmdLookSilver ? look : CmdLookBlack;
    // The ribbon counts looks from 0, which relies on consecutive command numbers: silver is 32862
    // - 32861 = 1 and black is 2.
    ribbon_->setLook(look_ - CmdLookBlue);
}

// Falls back to warn when the host has no info callback, and drops the text when it has neither.
void LauncherFrame::inform(const std::string& text) {
    if (host_.info)
        host_.info(text);
    else if (host_.warn)
        host_.warn(text);
}

// A host's own open replaces the default program completely: when it returns false nothing else is
// tried, and the warning follows.
void LauncherFrame::openTarget(const std::string& target) {
    const bool opened = host_.open ? host_.open(target) : platform::openWithDefaultProgram(target);
    if (!opened && host_.warn)
        host_.warn("Can't open " + target);
}

OptionsDialog::OptionsDialog(wxWindow* parent, const std::vector<std::pair<int, std::string>>& ribbonCommands)
    : wxDialog(parent, wxID_ANY, "Options", wxDefaultPosition, wxSize(560, 380),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ribbon_(ribbonCommands) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    categories_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(124, -1));
    categories_->Append("Customize");
    categories_->SetSelection(0);
    row->Add(categories_, 0, wxEXPAND | wxALL, 8);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* choose = new wxChoice(this, wxID_ANY);
    for (const char* name : {"Popular Commands", "Commands not in the Ribbon", "All Commands"})
        choose->Append(name);
    choose->SetSelection(0);
    // The entries stand in the order of the category numbers, so the selected index is the
    // category.
    choose->Bind(wxEVT_CHOICE, [this, choose](wxCommandEvent&) { showCategory(choose->GetSelection()); });
    right->Add(new wxStaticText(this, wxID_ANY, "Choose commands from:"), 0, wxTOP, 8);
    right->Add(choose, 0, wxEXPAND | wxTOP, 4);
    commands_ = new wxListBox(this, wxID_ANY);
    right->Add(commands_, 1, wxEXPAND | wxTOP | wxBOTTOM, 8);
    right->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxBOTTOM, 8);
    row->Add(right, 1, wxEXPAND | wxRIGHT, 8);
    SetSizer(row);
    showCategory(0);
}

// Works from data alone, so it gives its answer without the dialog being shown. The popular names
// come from popularCommands and need not have a button in the ribbon; a category other than 0 or 2
// gives an empty list.
std::vector<std::string> OptionsDialog::commandsOf(int category) const {
    std::vector<std::string> out;
    if (category == 0) {
        for (const auto& [command, name] : popularCommands())
            out.push_back(name);
    } else if (category == 2) {
        for (const auto& [command, name] : ribbon_)
            out.push_back(name);
    }
    // Every command of this program stands in the ribbon: the second list is empty.
    return out;
}

void OptionsDialog::showCategory(int category) {
    commands_->Clear();
    for (const std::string& name : commandsOf(category))
        commands_->Append(u8(name));
}

std::unique_ptr<platform::ui::SplashWindow> showSplash() {
    // The handlers must be registered before the picture is read, since wxImage starts with BMP
    // support only. The returned pointer is not null even when the picture fails, so callers test
    // window() instead.
    wxInitAllImageHandlers();
    return std::make_unique<platform::ui::SplashWindow>(splashPicture(), pcb::CSplash::Title, [](int width) {
        std::vector<platform::ui::SplashLine> lines;
        // Filled by position, so the values must keep the order of SplashLine's fields.
        for (const pcb::SplashText& t : pcb::CSplash::texts(width))
            lines.push_back({t.text, t.face, t.height, t.y, t.left, t.right, t.wrap});
        return lines;
    });
}

} // namespace launcher::wxui

// The sheet dialogs as windows under Xvfb: forward annotation started from its button with its
// messages and step marks shown, and a designer's walk in the program's window that makes a page
// through Create Sheet, deletes one through Delete Page and saves with Ctrl+S, the saved file
// read by the independent reader.
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/message_log.h"
#include "capture/schematic.h"
#include "capture/sheet_dialogs/bom_dialogs.h"
#include "capture/sheet_dialogs/forward_annotate.h"
#include "capture/sheet_dialogs/package_design.h"
#include "capture/sheet_dialogs/page_dialogs.h"
#include "capture/sheet_dialogs/wx/msg_html_window.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/msg_view_pane.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "example_design.h"
#include "schematic_file_check.h"
#include "window_walk.h"
#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

wxDialog* openDialogWindow() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsShown())
            return d;
    return nullptr;
}

// The HTML view inside the messages control's place.
wxHtmlWindow* messagesPage(wxWindow& dlg) {
    wxWindow* place = dlg.FindWindow(fwdid::messagesFrame);
    if (!place)
        return nullptr;
    for (wxWindow* child : place->GetChildren())
        if (auto* html = dynamic_cast<wxHtmlWindow*>(child))
            return html;
    return nullptr;
}

// Pixels of the window that are plainly red (the error texts).
int redPixels(wxWindow& window) {
    const wxImage shot = win::clientShot(window);
    int count = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x)
            if (shot.GetRed(x, y) > 150 && shot.GetGreen(x, y) < 80 && shot.GetBlue(x, y) < 80)
                ++count;
    return count;
}

void pressButton(wxWindow& dlg, int id) {
    if (wxWindow* b = dlg.FindWindow(id)) {
        wxCommandEvent press(wxEVT_BUTTON, id);
        press.SetEventObject(b);
        b->ProcessWindowEvent(press);
    }
}

struct windowForwardHost : forwardAnnotateHost {
    int saveBeforeNetlist() override { return design ? design->save(design->filePath.c_str()) : 1; }
    int saveSchematic() override { return design ? design->save(design->filePath.c_str()) : 0; }
    const translatorDef* layoutFormat() override { return &torvy; }
    std::string chooseBoardFile(const std::string&) override { return {}; }
    translatorDef torvy{"TORVY"};
    schematic* design = nullptr;
};

TEST(SheetDialogWindows, ForwardAnnotationShowsItsStepsAndMessages) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir{"capture-fwd-window-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    schematic* root = preamp.root;
    ASSERT_NE(root, nullptr);
    windowForwardHost host;
    host.torvy.ext = ".asc";
    host.design = root;
    host.programFolder = ASCIIXCHG_FOLDER;
    installWxDialogs();
    wxui::installMessagesWindow();

    CForwardAnnotateDlg dlg(host, root, true);
    bool continueWasOff = false, continueOn = false;
    std::string page;
    std::string packageMark, netlistCount;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        window->SetSize(700, 560);
        settle(20);
        continueWasOff = !window->FindWindow(dlgid::ok)->IsEnabled();
        pressButton(*window, fwdid::start);
        settle(20);
        continueOn = window->FindWindow(dlgid::ok)->IsEnabled();
        if (wxHtmlWindow* html = messagesPage(*window))
            page = html->ToText().utf8_string();
        if (auto* mark = dynamic_cast<wxStaticText*>(window->FindWindow(fwdid::packageImage)))
            packageMark = mark->GetLabel().utf8_string();
        if (auto* count = dynamic_cast<wxStaticText*>(window->FindWindow(fwdid::netlistCount)))
            netlistCount = count->GetLabel().utf8_string();
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_forward_annotation.png");
        pressButton(*window, dlgid::ok);
    });
    const int result = dlg.run();
    setDialogHost(nullptr);
    EXPECT_TRUE(continueWasOff) << "Continue waits for a run that succeeded";
    EXPECT_TRUE(continueOn);
    EXPECT_EQ(result, dlgid::ok);
    EXPECT_NE(page.find("Netlist completed"), std::string::npos)
        << "the steps' messages are on the page: " << page;
    EXPECT_EQ(packageMark, "\u2714");
    EXPECT_EQ(netlistCount, "0 Errors");
    EXPECT_TRUE(fs::exists(dir.path() / "preamp.mnl"));
}

// A run that fails shows its error on the messages page in red, as a formatted page rather than
// rows of plain text; the page's text and the log file beside the design say the same.
TEST(SheetDialogWindows, ForwardAnnotationShowsItsErrorsInRedOnTheMessagesPage) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir{"capture-fwd-error-window-"};
    test::exampleDesign preamp{dir.path(), "preamp", test::preampFiles, "preamp.sch"};
    ASSERT_NE(preamp.root, nullptr);
    struct noFormatHost : windowForwardHost {
        const translatorDef* layoutFormat() override { return nullptr; }
    } host;
    host.design = preamp.root;
    host.programFolder = ASCIIXCHG_FOLDER;
    installWxDialogs();
    wxui::installMessagesWindow();

    CForwardAnnotateDlg dlg(host, preamp.root, true);
    std::string emptyPage, page;
    int redBefore = -1, redAfter = -1;
    bool continueOn = true;
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        wxHtmlWindow* html = window ? messagesPage(*window) : nullptr;
        if (!html)
            return;
        window->SetSize(700, 560);
        settle(20);
        emptyPage = html->ToText().utf8_string();
        redBefore = redPixels(*html);
        pressButton(*window, fwdid::start);
        settle(20);
        page = html->ToText().utf8_string();
        redAfter = redPixels(*html);
        continueOn = window->FindWindow(dlgid::ok)->IsEnabled();
        window->Update();
        clientShot(*window, tsn::test::artefactDir() / "nimbcapture_forward_annotation_error.png");
        pressButton(*window, dlgid::cancel);
    });
    dlg.run();
    setDialogHost(nullptr);
    EXPECT_EQ(emptyPage, "") << "the page starts empty";
    EXPECT_NE(page.find("Bad Layout format"), std::string::npos) << page;
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(redAfter, 20) << "the error is drawn in red";
    EXPECT_FALSE(continueOn);
    EXPECT_NE(tsn::test::readFile(dir.path() / "preamp.frwannlog.txt").find("Bad Layout format"),
              std::string::npos);
}

// A designer's walk: Create Page from the menu makes "Power" as page 2 (typed into the window's
// Create Sheet dialog), Delete Page takes away the page shown after the question, Ctrl+S saves.
TEST(SheetDialogWindows, APageMadeAndOneDeletedInTheProgramReachTheSavedFile) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxImage::AddHandler(new wxPNGHandler);
    tsn::test::TempDir dir{"capture-pages-window-"};
    const std::string backupWas = cfg::BACKUP.c_str();
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::OkCancel ? platform::MbResult::Ok
                                                              : platform::unattendedAnswer(r);
        });
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = openPreampWindow(app, dir.path(), frame);
    ASSERT_NE(child, nullptr);
    installWxDialogs();
    schematic* design = child->document().getSchematic();
    const std::vector<std::string> before = design->pageNames();
    ASSERT_EQ(before.size(), 3u);

    bool answered = false;
    int ticks = 0;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* dlg = openDialogWindow();
        if (!dlg || ++ticks < 3)
            return;
        answer.Stop();
        answered = true;
        auto* title = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(1030));
        auto* number = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(1031));
        if (title && number) {
            title->SetFocus();
            settle(5);
            win::typeText("Power");
            win::settleUntil([&] { return title->GetValue() == "Power"; });
            number->SetValue("2");
            dlg->Update();
            clientShot(*dlg, tsn::test::artefactDir() / "nimbcapture_create_sheet.png");
        }
        pressButton(*dlg, dlgid::ok);
    });
    answer.Start(150);
    frame->ProcessCommand(toolkitId(cmd::createPage));
    settle(10);
    answer.Stop();
    ASSERT_TRUE(answered) << "Create Sheet opened";
    EXPECT_EQ(design->pageNames(), (std::vector<std::string>{before[0], "Power", before[1], before[2]}));
    EXPECT_EQ(child->view().currentPageNumber(), 2) << "the new page is shown";

    // The window goes to page 3 and deletes it.
    child->view().showPage(3);
    settle(5);
    frame->ProcessCommand(toolkitId(cmd::deletePage));
    settle(10);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Delete current schematic page?");
    const std::vector<std::string> expected{before[0], "Power", before[2]};
    EXPECT_EQ(design->pageNames(), expected);

    child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('S', wxMOD_CONTROL);
    settle();
    const tsn::test::ToolResult checked = test::checkSchematicFile(dir.path() / "preamp.sch");
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    for (const std::string& name : expected)
        EXPECT_NE(checked.output.find(" " + name + "\n"), std::string::npos) << checked.output;
    EXPECT_EQ(checked.output.find(" " + before[1] + "\n"), std::string::npos) << checked.output;

    setDialogHost(nullptr);
    frame->ProcessCommand(toolkitId(cmd::appExit));
    settle();
    platform::setMessageBoxSink(sinkWas);
    cfg::BACKUP.set(backupWas.c_str());
}

// Drives the dialog window a menu command opens, from a timer while the command runs it.
class dialogDriver {
public:
    explicit dialogDriver(std::function<void(wxDialog&)> script) : script_(std::move(script)) {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxDialog* dlg = openDialogWindow();
            if (!dlg || ++ticks_ < 3 || done_)
                return;
            done_ = true;
            timer_.Stop();
            script_(*dlg);
        });
        timer_.Start(150);
    }
    // After the command: whether the script ran.
    bool finished() {
        settle(10);
        timer_.Stop();
        return done_;
    }

private:
    std::function<void(wxDialog&)> script_;
    wxTimer timer_;
    int ticks_ = 0;
    bool done_ = false;
};

// Presses OK on Package Design and answers OK to the undo-loss question that follows it, whose
// text lands in `question` (the driver lives until the next call; it acts once).
void answerTheQuestionAfter(wxDialog& packageDesign, std::string& question) {
    static std::unique_ptr<dialogDriver> next;
    next = std::make_unique<dialogDriver>([&question](wxDialog& asked) {
        if (wxWindow* text = asked.FindWindow(601))
            question = std::string(text->GetLabel().utf8_str());
        pressButton(asked, dlgid::ok);
    });
    pressButton(packageDesign, dlgid::ok);
}

// The program's window on a copy of the example, its questions answered Yes and recorded, for
// the walks through Package Design and Reports.
struct reportWalk : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(session.ok()) << "no display";
        wxImage::AddHandler(new wxPNGHandler);
        child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        installWxDialogs();
        design = child->document().getSchematic();
    }
    void TearDown() override {
        setDialogHost(nullptr);
        if (frame)
            frame->ProcessCommand(toolkitId(cmd::appExit));
        settle();
        setSaveFileChooser({});
        platform::setMessageBoxSink(sinkWas);
        cfg::BACKUP.set(backupWas.c_str());
        cfg::ANNOFUNCTION.value = functionWas;
    }

    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"capture-report-window-"};
    const std::string backupWas = cfg::BACKUP.c_str();
    const int functionWas = cfg::ANNOFUNCTION.value;
    std::vector<std::string> boxes;
    const platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return r.buttons == platform::MbButtons::YesNo ? platform::MbResult::Yes
                                                           : platform::unattendedAnswer(r);
        });
    CVschedApp app;
    CMainFrame* frame = nullptr;
    CChildFrame* child = nullptr;
    schematic* design = nullptr;
};

// A designer's walk: Reports from the menu, whose Print writes the bill of materials to the PDF
// chosen (pdftotext reads it), then Package Design with "Assign Reference Designators Only".
TEST_F(reportWalk, DesignatorsAssignedAndTheBillOfMaterialsPrintedInTheProgram) {
    TSN_REQUIRE_TOOL("pdftotext");
    const std::string pdf = (dir.path() / "preamp bom.pdf").string();
    setSaveFileChooser([&](const std::string& title, const std::string&) {
        return title == "Print to File" ? pdf : std::string();
    });

    bool printEnabled = false;
    {
        dialogDriver driver([&](wxDialog& dlg) {
            printEnabled = dlg.FindWindow(bomid::print) && dlg.FindWindow(bomid::print)->IsEnabled();
            dlg.SetSize(760, 460);
            settle(10);
            dlg.Update();
            clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_bom_report.png");
            pressButton(dlg, bomid::print);
            pressButton(dlg, dlgid::cancel);
        });
        frame->ProcessCommand(toolkitId(cmd::reports));
        ASSERT_TRUE(driver.finished()) << "the Bill of Materials Report opened";
    }
    EXPECT_TRUE(printEnabled);
    const auto text = tsn::test::runTool({"pdftotext", "-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output << ::testing::PrintToString(boxes);
    EXPECT_NE(text.output.find("Bill of Materials"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("R1"), std::string::npos) << text.output;

    {
        std::string question;
        dialogDriver driver([&question](wxDialog& dlg) {
            if (auto* only = dynamic_cast<wxRadioButton*>(dlg.FindWindow(pkgid::assignOnly))) {
                only->SetValue(true);
                wxCommandEvent pick(wxEVT_RADIOBUTTON, pkgid::assignOnly);
                pick.SetEventObject(only);
                only->ProcessWindowEvent(pick);
            }
            settle(10);
            dlg.Update();
            clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_package_design.png");
            answerTheQuestionAfter(dlg, question);
        });
        frame->ProcessCommand(toolkitId(cmd::packageDesign));
        ASSERT_TRUE(driver.finished()) << "Package Design opened";
        EXPECT_NE(question.find("cannot be undone"), std::string::npos) << "asked before packaging: " << question;
    }
    EXPECT_EQ(cfg::ANNOFUNCTION.value, 1);
    int designators = 0, gates = 0;
    for (const list2pNode* n = design->targets.head; n; n = n->next) {
        const std::string name =
            static_cast<const targetAttr*>(static_cast<const attribute*>(n->item))->name();
        designators += name == "PKGREF";
        gates += name == "GATE";
    }
    EXPECT_GT(designators, 0);
    EXPECT_EQ(gates, 0) << "designators only changes no gate";
}

// A designer's walk: File > New (Ctrl+N), then Tools > Forward Annotate > Start New PCB on the
// new design, saved as it asks: Start runs the steps, the page shows what they said as formatted
// text (rules between the steps, the error red), and the log file beside the saved design, which
// the independent reader checks, says the same.
TEST_F(reportWalk, ForwardAnnotationOfANewDesignShowsItsMessagesPage) {
    wxui::installMessagesWindow();
    CChildFrame* preamp = frame->activeChild();
    child->drawWindow().SetFocus();
    settle(5);
    win::pressKey('N', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() && frame->activeChild() != preamp; }));
    const fs::path saved = dir.path() / "empty design.sch";
    std::vector<std::string> asked;
    setSaveFileChooser([&](const std::string& title, const std::string&) {
        asked.push_back(title);
        return saved.string();
    });
    std::string page;
    int red = 0;
    {
        dialogDriver driver([&](wxDialog& dlg) {
            dlg.SetSize(700, 560);
            settle(10);
            pressButton(dlg, fwdid::start);
            settle(20);
            if (wxHtmlWindow* html = messagesPage(dlg)) {
                page = html->ToText().utf8_string();
                red = redPixels(*html);
            }
            dlg.Update();
            clientShot(dlg, tsn::test::artefactDir() / "nimbcapture_forward_annotation_new_design.png");
            pressButton(dlg, dlgid::cancel);
        });
        frame->ProcessCommand(toolkitId(cmd::startNewBoard));
        ASSERT_TRUE(driver.finished()) << "the forward annotation dialog opened";
    }
    EXPECT_EQ(asked, std::vector<std::string>{"Save As"}) << "a new design is saved before its netlist";
    // The converter is not beside the test program: its step fails, and says so in red.
    for (const char* line :
         {"Packaging complete.", "Netlist completed.", "The operation was interrupted by the user."})
        EXPECT_NE(page.find(line), std::string::npos) << line << " in\n" << page;
    EXPECT_GT(red, 20) << "the error is drawn in red";
    const std::string log = tsn::test::readFile(dir.path() / "empty design.frwannlog.txt");
    EXPECT_NE(log.find("Netlist completed.\n"), std::string::npos) << log;
    const tsn::test::ToolResult checked = test::checkSchematicFile(saved);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
}

// Package Design (package and assign) then Reports in the program's window: the report lists
// every part once, and packaging leaves no duplicate designator behind for the report's netlist.
TEST_F(reportWalk, TheBillOfMaterialsAfterPackagingInTheProgramListsEveryPart) {
    {
        std::string question;
        dialogDriver driver([&question](wxDialog& dlg) {
            if (auto* package = dynamic_cast<wxRadioButton*>(dlg.FindWindow(pkgid::packageAndAssign))) {
                package->SetValue(true);
                wxCommandEvent pick(wxEVT_RADIOBUTTON, pkgid::packageAndAssign);
                pick.SetEventObject(package);
                package->ProcessWindowEvent(pick);
            }
            answerTheQuestionAfter(dlg, question);
        });
        frame->ProcessCommand(toolkitId(cmd::packageDesign));
        ASSERT_TRUE(driver.finished()) << "Package Design opened";
        EXPECT_FALSE(question.empty()) << "the undo-loss question";
    }
    // The packaged design is saved: its file names the designators packaging gave.
    EXPECT_FALSE(child->document().isModified());
    EXPECT_NE(tsn::test::readFile(child->document().pathName()).find("PKGREF=U1"), std::string::npos);
    // The report's lines as shown, and as Save As writes them.
    size_t lines = 0;
    const fs::path saved = dir.path() / "bom.txt";
    setSaveFileChooser([&](const std::string& title, const std::string&) {
        return title == kBomSaveAsTitle ? saved.string() : std::string();
    });
    {
        dialogDriver driver([&](wxDialog& dlg) {
            if (auto* grid = dynamic_cast<wxVListBox*>(dlg.FindWindow(bomid::grid)))
                lines = grid->GetItemCount();
            pressButton(dlg, bomid::saveAs);
            pressButton(dlg, dlgid::cancel);
        });
        frame->ProcessCommand(toolkitId(cmd::reports));
        ASSERT_TRUE(driver.finished()) << "the Bill of Materials Report opened";
    }
    // What the runs found is in the design's Messages tab (what is left in its log, too).
    std::string log;
    for (const logRecord& r : design->getMessageLog()->records)
        log += std::to_string(r.code) + " " + r.text + "\n";
    for (const auto& tab : frame->messagesPane().model().tabs())
        for (const shell::msgRecord& r : tab->rows)
            log += std::to_string(r.code) + " " + r.message + "\n";
    EXPECT_EQ(log.find("Duplicate part name"), std::string::npos) << log;
    EXPECT_GT(lines, 0u) << ::testing::PrintToString(boxes);
    const std::string report = fs::exists(saved) ? tsn::test::readFile(saved) : std::string();
    for (const char* part : {"C1", "C2", "R1", "R2", "R3", "R4", "R5", "R6", "U1"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n"
                                                        << report << ::testing::PrintToString(boxes);
}

} // namespace
} // namespace capture

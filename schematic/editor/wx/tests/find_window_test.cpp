// Find in the program's window under Xvfb: the Find dialog as a window (looked at in a
// screenshot), a designator typed into it, OK pressed; the part is selected and the status line
// counts it.
#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/editor/find_replace.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/where_dialog.h"
#include "capture/editor/wx/editor_binding.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/view_commands.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/target_attr.h"
#include "tsn_test/window.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include "window_walk.h"
#include <tsn_test/support.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// Fills the Find dialog once it is up, takes its picture and presses OK.
void answerFind(const std::string& property, const std::string& value, bool& looked, int triesLeft = 200) {
    wxTheApp->CallAfter([&looked, property, value, triesLeft] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(top);
            if (!d || !d->IsModal() || d->GetTitle() != "Find Objects")
                continue;
            auto* name = dynamic_cast<wxComboBox*>(d->FindWindow(findobjid::property));
            auto* text = dynamic_cast<wxComboBox*>(d->FindWindow(findobjid::value));
            auto* ok = dynamic_cast<wxButton*>(d->FindWindow(dlgid::ok));
            if (!name || !text || !ok)
                return;
            name->SetValue(wxString::FromUTF8(property));
            text->SetValue(wxString::FromUTF8(value));
            d->Update();
            win::settle(5);
            win::saveShot(win::clientShot(*d), "find_dialog.png");
            looked = true;
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
            return;
        }
        if (triesLeft > 0)
            answerFind(property, value, looked, triesLeft - 1);
    });
}

// Reads the Where dialog's hierarchy path once it is up, takes its picture and presses OK.
void answerWhere(std::string& pathShown, bool& looked, int triesLeft = 200) {
    wxTheApp->CallAfter([&pathShown, &looked, triesLeft] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(top);
            if (!d || !d->IsModal() || d->GetTitle() != "Where")
                continue;
            auto* path = dynamic_cast<wxTextCtrl*>(d->FindWindow(whereid::hierarchyPath));
            auto* ok = dynamic_cast<wxButton*>(d->FindWindow(dlgid::ok));
            if (!path || !ok)
                return;
            pathShown = path->GetValue().utf8_string();
            d->Update();
            win::settle(5);
            win::saveShot(win::clientShot(*d), "where_dialog.png");
            looked = true;
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
            return;
        }
        if (triesLeft > 0)
            answerWhere(pathShown, looked, triesLeft - 1);
    });
}

// The toolkit for one test, boxes answered as without a user, the backup setting kept and put
// back, pictures written as PNG.
struct windowSession {
    platform::ui::ToolkitSession session;
    platform::MessageBoxSink sinkWas = platform::setMessageBoxSink(platform::unattendedAnswer);
    std::string backupWas = cfg::BACKUP.c_str();
    windowSession() {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    ~windowSession() {
        cfg::BACKUP.set(backupWas.c_str());
        platform::setMessageBoxSink(sinkWas);
    }
};

TEST(findWindow, FindTypedIntoItsDialogSelectsThePart) {
    windowSession window;
    ASSERT_TRUE(window.session.ok()) << "no display";
    installWxDialogs();
    {
        tsn::test::TempDir dir;
        CVschedApp app;
        CMainFrame* frame = nullptr;
        CChildFrame* child = openPreampWindow(app, dir.path(), frame);
        ASSERT_NE(child, nullptr);
        bool looked = false;
        answerFind("REFDES", "R2", looked);
        frame->ProcessCommand(toolkitId(cmd::find));
        win::settle();
        EXPECT_TRUE(looked) << "the Find dialog came up";
        editorBinding* editor = editorOf(*child);
        ASSERT_NE(editor, nullptr);
        const auto& picked = editor->act().getState()->selection.items;
        ASSERT_EQ(picked.size(), 1u);
        EXPECT_STREQ(picked[0]->attrs->valueOfKind(akREFDES), "R2");
        EXPECT_EQ(frame->statusBar().model().prompt(), "1 item(s) selected");
        win::saveShot(win::clientShot(child->drawWindow()), "find_selected.png");
        frame->ProcessCommand(toolkitId(cmd::appExit));
        win::settle();
    }
}

// The two-level example copied into the folder: its top schematic.
std::filesystem::path copyTwoLevel(const std::filesystem::path& dir) {
    for (const char* f : {"top.sch", "amp.sch", "twolevel.slb"})
        std::filesystem::copy_file(tsn::test::projectDir() / "examples/twolevel" / f, dir / f);
    return dir / "top.sch";
}

// The part of the window's page whose designator reads so, or null.
schitem* partNamed(schState& state, const std::string& refdes) {
    for (schitem* item : visibleItems(state.currentPage()->parts))
        if (item->attrs && item->attrs->valueOfKind(akREFDES) && refdes == item->attrs->valueOfKind(akREFDES))
            return item;
    return nullptr;
}

// Push into a hierarchical part of the two-level example opens its schematic in a window of its
// own; Pop goes back to the top's window, Top closes the pushed window.
TEST(findWindow, PushOpensThePartsSchematicAndPopAndTopComeBack) {
    windowSession window;
    ASSERT_TRUE(window.session.ok()) << "no display";
    installWxDialogs();
    {
        tsn::test::TempDir dir;
        CVschedApp app;
        CMainFrame* frame = nullptr;
        ASSERT_NE(openDesignWindow(app, copyTwoLevel(dir.path()), frame), nullptr);
        CChildFrame* top = frame->activeChild();
        ASSERT_NE(top, nullptr);
        schState& state = *editorOf(*top)->act().getState();
        schitem* x1 = partNamed(state, "X1");
        ASSERT_NE(x1, nullptr);
        state.selection.selectItem(x1);
        EXPECT_TRUE(viewCommandState(cmd::push, &top->view(), top->commandFacts(), true, true).enabled);
        EXPECT_FALSE(viewCommandState(cmd::pop, &top->view(), top->commandFacts(), true, true).enabled);

        frame->ProcessCommand(toolkitId(cmd::push));
        win::settle();
        CChildFrame* amp = frame->activeChild();
        ASSERT_NE(amp, top) << "the part's schematic has a window of its own";
        EXPECT_EQ(amp->document().title(), "amp.sch");
        EXPECT_TRUE(viewCommandState(cmd::pop, &amp->view(), amp->commandFacts(), true, true).enabled);
        win::saveShot(win::clientShot(amp->drawWindow()), "pushed_into_amp.png");
        EXPECT_EQ(amp->GetTitle().utf8_string().rfind("X1. amp.sch  p.1", 0), 0u)
            << "the title names the instance pushed into: " << amp->GetTitle();
        std::string pathShown;
        bool looked = false;
        answerWhere(pathShown, looked);
        frame->ProcessCommand(toolkitId(cmd::where));
        win::settle();
        EXPECT_TRUE(looked) << "the Where dialog came up";
        EXPECT_EQ(pathShown, "X1.");

        // Window > New Window on the pushed window: the new one stands at the same level (its
        // title names the instance, Pop goes back to the top's window).
        frame->ProcessCommand(toolkitId(cmd::newWindow));
        win::settle();
        CChildFrame* twin = frame->activeChild();
        ASSERT_NE(twin, amp);
        ASSERT_EQ(&twin->document(), &amp->document());
        EXPECT_EQ(twin->GetTitle().utf8_string().rfind("X1. amp.sch:2  p.1", 0), 0u) << twin->GetTitle();
        EXPECT_TRUE(viewCommandState(cmd::pop, &twin->view(), twin->commandFacts(), true, true).enabled);
        frame->ProcessCommand(toolkitId(cmd::pop));
        win::settle();
        EXPECT_EQ(frame->activeChild(), top) << "Pop from the new window shows the window pushed from";
        twin->Close();
        win::settle();
        amp->Activate();
        win::settle();

        frame->ProcessCommand(toolkitId(cmd::pop));
        win::settle();
        EXPECT_EQ(frame->activeChild(), top) << "Pop shows the window pushed from";
        amp->Activate();
        win::settle();
        frame->ProcessCommand(toolkitId(cmd::top));
        win::settle();
        EXPECT_EQ(app.documents().size(), 1u) << "Top closed the pushed window";
        EXPECT_EQ(frame->activeChild(), top);
        frame->ProcessCommand(toolkitId(cmd::appExit));
        win::settle();
    }
}

// Push into an instance that the root gives values of its own: the window edits that instance
// only (its title says so, nothing changes its pages), and its save goes into the root's file.
TEST(findWindow, PushIntoAnInstanceWithValuesEditsThatInstanceOnly) {
    windowSession window;
    ASSERT_TRUE(window.session.ok()) << "no display";
    installWxDialogs();
    {
        tsn::test::TempDir dir;
        const auto topFile = copyTwoLevel(dir.path());
        std::string text = tsn::test::readFile(topFile);
        const std::string section = "@targets\n";
        text.replace(text.find(section), section.size(),
                     section + targetAttr("1;2:\"amp\";1;2:", akREFDES, "R11").lineText() + "\n");
        tsn::test::writeFile(topFile, text);
        const std::string ampText = tsn::test::readFile(dir.path() / "amp.sch");

        CVschedApp app;
        CMainFrame* frame = nullptr;
        ASSERT_NE(openDesignWindow(app, topFile, frame), nullptr);
        CChildFrame* top = frame->activeChild();
        ASSERT_NE(top, nullptr);
        schState& state = *editorOf(*top)->act().getState();
        ASSERT_NE(partNamed(state, "X1"), nullptr);
        state.selection.selectItem(partNamed(state, "X1"));
        frame->ProcessCommand(toolkitId(cmd::push));
        win::settle();
        CChildFrame* x1 = frame->activeChild();
        ASSERT_NE(x1, top);
        EXPECT_TRUE(x1->document().isInstanceCopy());
        const std::string title = x1->GetTitle().utf8_string();
        EXPECT_EQ(title.rfind("X1. amp.sch  p.1", 0), 0u) << title;
        EXPECT_NE(title.find("Instance Editing Only"), std::string::npos) << title;
        win::saveShot(win::clientShot(*frame), "instance_frame.png");
        win::saveShot(win::clientShot(x1->drawWindow()), "instance_x1.png");

        frame->ProcessCommand(toolkitId(cmd::selectAll));
        win::settle();
        EXPECT_FALSE(viewCommandState(cmd::del, &x1->view(), x1->commandFacts(), true, true).enabled)
            << "nothing deletes from an instance copy";
        // A value of the instance, as its editing leaves it pending, saved through the window.
        x1->document().getSchematic()->addPendingTargets({new targetAttr("1;2:\"amp\";1;3:", akREFDES, "R12")});
        frame->ProcessCommand(toolkitId(cmd::save));
        win::settle();
        EXPECT_NE(tsn::test::readFile(topFile).find("REFDES=R12"), std::string::npos);
        EXPECT_EQ(tsn::test::readFile(dir.path() / "amp.sch"), ampText);
        frame->ProcessCommand(toolkitId(cmd::appExit));
        win::settle();
    }
}

} // namespace
} // namespace capture

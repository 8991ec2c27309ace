// The names a designer types for NimbCapture's files, walked under Xvfb on a fresh install (the
// shipped data as the install root, empty configuration folders) from a working folder that is
// not the design's: a schematic named on the command line without ".sch", a schematic name that
// holds no design yet opened new and written by Ctrl+S, a symbol library that
// does not exist yet started anew by -sym and written by Ctrl+S, and File > Save As in the
// toolkit's chooser (the design's own folder proposed; another open schematic's file refused and
// the chooser back). Files written are read by the outside readers.
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/part_editor/sym_commands.h"
#include "capture/part_editor/wx/sym_frame.h"
#include "capture/shell/main_frame.h"
#include "capture/shell/ribbon.h"
#include "capture/symdef.h"
#include "capture/wx_draw_window.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/backstage.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolkit.h"

#include "program_windows.h"
#include "schematic_file_check.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/filedlg.h>
#include <wx/ribbon/bar.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace capture {
namespace {

namespace fs = std::filesystem;
namespace win = tsn::test::window;

// A fresh install with a working folder holding the designs' folder.
struct namesInstall : tsn::test::FreshInstall {
    fs::path designs = work / "designs";
    namesInstall() : FreshInstall("capture-names-walk-") {
        fs::create_directories(designs);
        for (const char* f : {"preamp.sch", "preamp.slb", "preamp.plb"})
            fs::copy_file(tsn::test::projectDir() / "examples/preamp" / f, designs / f);
        fs::copy_file(designs / "preamp.sch", designs / "other.sch");
    }
};

struct fileNamesWalk : ::testing::Test {
    namesInstall install;
    platform::ui::ToolkitSession session;
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas =
        platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::unattendedAnswer(r);
        });
    CVschedApp app;
    CMainFrame* frame = nullptr;

    // The program's windows and frame as it installs them, then its command line.
    void start(const std::vector<std::string>& args) {
        ASSERT_TRUE(session.ok()) << "no display";
        installWxDialogs();
        installProgramWindows();
        frame = new CMainFrame(app);
        frame->setInputHandlerFactory(makeEditor);
        installProgramFrame(*frame);
        app.setHost(frame);
        frame->SetSize(0, 0, 1280, 1024);
        frame->Show();
        ASSERT_TRUE(app.InitInstance(args));
        win::settle(20);
    }
    void TearDown() override {
        if (CSymFrame* editor = activePartEditorWindow())
            editor->Close(true);
        if (frame) {
            frame->ProcessCommand(toolkitId(cmd::appExit));
            win::settle(20);
        }
        app.setHost(nullptr);
        app.ExitInstance();
        platform::setMessageBoxSink(sinkWas);
    }
    // File tab, then the backstage's entry.
    void clickFileCommand(int command) {
        const wxRect tab = frame->ribbon().tabRect(-1);
        win::clickAt(*frame->ribbon().bar(), {tab.x + tab.width / 2, tab.y + tab.height / 2});
        ASSERT_TRUE(win::settleUntil([&] { return frame->backstageShown(); }));
        const std::vector<backstageEntry> entries = backstageEntries(true);
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].id == command) {
                wxWindow* button = frame->backstage().entryButton(i);
                ASSERT_NE(button, nullptr) << command;
                win::clickAt(*button, {20, button->GetSize().y / 2});
                win::settle(10);
                return;
            }
        FAIL() << "no backstage entry " << command;
    }
    bool shown(const std::string& text) const {
        return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
    }
};

std::string realPath(const fs::path& p) {
    return fs::weakly_canonical(p).string();
}

// `NimbCapture designs/preamp`: the schematic of that name, designs/preamp.sch, opens in its window.
TEST_F(fileNamesWalk, ASchematicNamedWithoutItsExtensionOpens) {
    ASSERT_NO_FATAL_FAILURE(start({"designs/preamp"}));
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() != nullptr; }))
        << ::testing::PrintToString(boxes);
    EXPECT_EQ(realPath(frame->activeChild()->document().pathName()),
              realPath(install.designs / "preamp.sch"));
    EXPECT_NE(frame->activeChild()->GetTitle().utf8_string().find("preamp.sch"), std::string::npos);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// `NimbCapture designs/newdesign.sch` where no such file is: the window opens on a new design of
// that name with its page 1 and no box; a wire drawn by W and two clicks, then Ctrl+S, write the
// file there, which the outside reader reads with the wire on its one page.
TEST_F(fileNamesWalk, ASchematicNameThatDoesNotExistYetOpensNewAndCtrlSWritesIt) {
    ASSERT_NO_FATAL_FAILURE(start({"designs/newdesign.sch"}));
    ASSERT_TRUE(win::settleUntil([&] { return frame->activeChild() != nullptr; }))
        << ::testing::PrintToString(boxes);
    CChildFrame* child = frame->activeChild();
    const fs::path file = install.designs / "newdesign.sch";
    EXPECT_EQ(realPath(child->document().pathName()), realPath(file));
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    const std::string title = child->GetTitle().utf8_string();
    EXPECT_NE(title.find("newdesign.sch"), std::string::npos) << title;
    EXPECT_NE(title.find("p.1"), std::string::npos) << title;
    EXPECT_EQ(title.find('*'), std::string::npos) << "nothing changed yet: " << title;
    EXPECT_FALSE(fs::exists(file)) << "written only by the save";

    wxDrawWindow& drawing = child->drawWindow();
    ASSERT_TRUE(win::waitUntilLaidOut(drawing));
    const wxSize size = drawing.GetClientSize();
    const wxPoint from(size.x / 3, size.y / 2), to(size.x * 2 / 3, size.y / 2);
    drawing.SetFocus();
    win::settle(3);
    win::pressKey('W');
    win::settle(5);
    win::moveOn(drawing, from);
    win::clickAt(drawing, from);
    win::moveOn(drawing, to);
    win::clickAt(drawing, to);
    win::pressKey(WXK_ESCAPE);
    win::settle(5);
    win::saveShot(win::grabWindow(*frame), "capture_new_design_by_name.png");
    EXPECT_NE(child->GetTitle().utf8_string().find('*'), std::string::npos) << "the wire changed the design";
    win::pressKey('s', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(file); })) << ::testing::PrintToString(boxes);
    const tsn::test::ToolResult checked = test::checkSchematicFile(file);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output.substr(0, 2), "1 ") << "one page: " << checked.output;
    const std::string text = tsn::test::readFile(file);
    EXPECT_NE(text.find("\nw "), std::string::npos) << "the wire is in the file:\n" << text;
    EXPECT_TRUE(win::settleUntil([&] {
        return child->GetTitle().utf8_string().find('*') == std::string::npos;
    })) << child->GetTitle().utf8_string();
}

// `NimbCapture -sym newlib.slb` where no such library is: it is reported and an empty library of
// that name is edited; a box drawn with the mouse, Ctrl+S and the part's name typed write it in
// the working folder, where the outside reader finds the part.
TEST_F(fileNamesWalk, AMissingSymbolLibraryIsStartedAnewAndSavedUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(start({"-sym", "newlib.slb"}));
    const fs::path library = install.work / "newlib.slb";
    EXPECT_TRUE(shown("Cannot find file: starting anew " + library.string()))
        << ::testing::PrintToString(boxes);
    CSymFrame* editor = activePartEditorWindow();
    ASSERT_NE(editor, nullptr) << "no part editor window";
    ASSERT_TRUE(win::waitUntilLaidOut(editor->drawWindow()));
    EXPECT_EQ(editor->GetTitle().utf8_string(), "newlib.slb: <new>");

    editor->runCommand(symcmd::box);
    win::clickAt(editor->drawWindow(), editor->clientPointOf(0, 0));
    win::clickAt(editor->drawWindow(), editor->clientPointOf(40, 20));
    win::settle(5);
    ASSERT_FALSE(editor->editor().state.symbol->graphics.empty());
    win::DialogAnswer name([](wxDialog& d) {
        win::typeText("NEWPART");
        win::settle(5);
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    editor->drawWindow().SetFocus();
    win::settle(3);
    win::pressKey('s', wxMOD_CONTROL);
    ASSERT_TRUE(name.waitUntilAnswered()) << "the part's name was asked";
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(library); })) << ::testing::PrintToString(boxes);
    EXPECT_EQ(editor->GetTitle().utf8_string(), "newlib.slb: NEWPART");
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         library.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t part = r.output.find("symbol NEWPART ");
    ASSERT_NE(part, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("graphic r", part), std::string::npos) << r.output;
}

// Started from the working folder on designs/preamp.sch, with designs/other.sch open too: Save
// As proposes preamp.sch in designs, and a name typed there is written there. A name that makes
// other.sch is refused with 2648 and the chooser comes back; Escape leaves both files alone.
TEST_F(fileNamesWalk, SaveAsProposesTheDesignsFolderAndRefusesAnotherOpenSchematic) {
    ASSERT_NO_FATAL_FAILURE(start({"designs/other.sch", "designs/preamp.sch"}));
    ASSERT_TRUE(win::settleUntil(
        [&] { return frame->activeChild() && frame->activeChild()->document().title() == "preamp.sch"; }));
    CChildFrame* preamp = frame->activeChild();
    ASSERT_TRUE(win::waitUntilLaidOut(preamp->drawWindow()));
    const std::string otherBytes = tsn::test::readFile(install.designs / "other.sch");

    std::string proposedFolder, proposedName;
    win::DialogAnswer chooser([&](wxDialog& d) {
        auto* files = dynamic_cast<wxFileDialog*>(&d);
        ASSERT_NE(files, nullptr) << "the toolkit's chooser";
        proposedFolder = files->GetDirectory().utf8_string();
        proposedName = files->GetFilename().utf8_string();
        win::pressKey('a', wxMOD_CONTROL);
        win::typeText("copy");
        win::settle(5);
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    clickFileCommand(cmd::saveAs);
    ASSERT_TRUE(chooser.waitUntilAnswered());
    EXPECT_EQ(realPath(proposedFolder), realPath(install.designs));
    EXPECT_EQ(proposedName, "preamp.sch");
    const fs::path copy = install.designs / "copy.sch";
    ASSERT_TRUE(win::settleUntil([&] { return fs::exists(copy); })) << "written beside the design";
    EXPECT_FALSE(fs::exists(install.work / "copy.sch")) << "not in the working folder";
    EXPECT_EQ(realPath(preamp->document().pathName()), realPath(copy));
    const tsn::test::ToolResult checked = test::checkSchematicFile(copy);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;

    // Onto other.sch, typed without its extension: refused, and the chooser asks again.
    boxes.clear();
    std::unique_ptr<win::DialogAnswer> again;
    bool askedAgain = false;
    win::DialogAnswer onto([&](wxDialog& d) {
        again = std::make_unique<win::DialogAnswer>([&](wxDialog& second) {
            askedAgain = true;
            win::pressKey(WXK_ESCAPE);
            win::settleUntil([&] { return !second.IsModal(); });
        });
        win::pressKey('a', wxMOD_CONTROL);
        win::typeText("other");
        win::settle(5);
        win::pressKey(WXK_RETURN);
        win::settleUntil([&] { return !d.IsModal(); });
    });
    clickFileCommand(cmd::saveAs);
    ASSERT_TRUE(onto.waitUntilAnswered());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->waitUntilAnswered());
    EXPECT_TRUE(askedAgain) << "the chooser came back";
    const fs::path other = install.designs / "other.sch";
    EXPECT_TRUE(shown("A schematic of this name is currently being edited " + other.string()))
        << ::testing::PrintToString(boxes);
    EXPECT_EQ(tsn::test::readFile(other), otherBytes);
    EXPECT_EQ(realPath(preamp->document().pathName()), realPath(copy));
}

} // namespace
} // namespace capture

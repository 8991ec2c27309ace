#pragma once
// The program's logic without a window: a main frame over the scripted shell host, the engine
// bound to it through the shell's engine host, the three views shown in images of their own,
// message boxes recorded and answered, and copies of the flow's board in the test's folder.

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/file_commands.h"
#include "pcb/program_ini.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include "platform/message_box.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>

namespace pcbshell {

namespace fs = std::filesystem;

inline DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Whether the record file passes the independent reader of the record format (Python's struct
// over the byte layouts, nothing of the suite).
inline bool independentlyReadable(const std::string& path) {
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "boarddb/files/tests/record_fixture.py").string(), "decode", path});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.exitCode == 0;
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static tsn::test::TempDir work("pcb-shell-work-");
        SetWorkFolder(work.path().c_str());
        if (!LoadFilename)
            ParseArgs("");
        std::memset(Flags, 0, 26);
        LoadFilename[0] = SaveFilename[0] = 0;
        fs::copy_file(tsn::test::projectDir() / "data/Tessarine/1.1/NimbPCB.ini", dir / "NimbPCB.ini");
        pcb::setProgramIniPath(dir / "NimbPCB.ini");
        previousSink = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            if (r.buttons == platform::MbButtons::Ok)
                return platform::MbResult::Ok;
            const platform::MbResult a = answers.empty() ? platform::MbResult::No : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return a;
        });
        frame = std::make_unique<pcb::CMainFrame>(host);
        engineHost = std::make_unique<pcb::ShellEngineHost>(host);
        pcb::setHost(engineHost.get());
        pcb::UiReset();
        ASSERT_EQ(pcb::UiInit(nullptr, frame.get(), "NimbPCB"), 1);
        pcb::installDispatcher();
        for (int i = 0; i < pcb::CPCBEditorView::Tabs; ++i) {
            windows[size_t(i)] = std::make_unique<pcb::HeadlessViewWindow>(600, 400);
            frame->tabView().view(i).attach(windows[size_t(i)].get(), &frame->document(), frame.get());
        }
        frame->tabView().activateView(0);
        for (int i = 0; i < pcb::CPCBEditorView::Tabs; ++i)
            frame->tabView().view(i).initEngineWindow();
    }
    void TearDown() override {
        frame.reset();
        if (pcb::designOpen())
            DeleteActiveDatabase();
        pcb::engine().currentWindow = nullptr;
        pcb::engine().toolCallback = nullptr;
        pcb::engine().idleStep = nullptr;
        pcb::setHost(nullptr);
        pcb::UiReset();
        pcb::setProgramIniPath({});
        platform::setMessageBoxSink(previousSink);
    }

    // A copy of the flow's board under `name` in the test's folder.
    std::string board(const std::string& name = "board.qel") {
        const fs::path target = dir / name;
        fs::create_directories(target.parent_path());
        fs::copy_file(TSN_FLOW_BOARD, target, fs::copy_options::overwrite_existing);
        return target.string();
    }
    pcb::CPCBEditorDoc& doc() { return frame->document(); }
    pcb::CPCBEditorDesignView& design() { return frame->tabView().designView(); }
    int open(const std::string& path) {
        const int r = doc().OnOpenDocument(path);
        if (r)
            design().paint();
        return r;
    }
    // The last box's text, empty when none was shown.
    std::string lastBox() const { return boxes.empty() ? std::string() : boxes.back(); }

    tsn::test::TempDir dir{"pcb-shell-"};
    pcb::ScriptedShellHost host;
    std::unique_ptr<pcb::CMainFrame> frame;
    std::unique_ptr<pcb::ShellEngineHost> engineHost;
    std::array<std::unique_ptr<pcb::HeadlessViewWindow>, pcb::CPCBEditorView::Tabs> windows;
    std::vector<std::string> boxes;
    std::vector<platform::MbResult> answers;
    platform::MessageBoxSink previousSink;
};

} // namespace pcbshell

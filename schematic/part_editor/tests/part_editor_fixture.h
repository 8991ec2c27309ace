#pragma once
// A part editor on a copy of the bundled sample library in a temporary folder, with the
// headless host and every message box recorded (answered from a queue, else unattended).

#include "capture/cfg_keys.h"
#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "platform/message_box.h"
#include "tsn_test/support.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace capture::test {

inline std::filesystem::path sampleLibrary() {
    return tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / "sample.slb";
}

struct recordedBoxes {
    recordedBoxes() {
        previous = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            texts.push_back(r.text);
            if (answerFor)
                if (const auto a = answerFor(r.text))
                    return *a;
            if (!answers.empty()) {
                const platform::MbResult a = answers.front();
                answers.pop_front();
                return a;
            }
            return platform::unattendedAnswer(r);
        });
    }
    ~recordedBoxes() { platform::setMessageBoxSink(previous); }
    bool shown(const std::string& part) const {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;
    std::deque<platform::MbResult> answers;
    // An answer chosen by the box's text, before the queue; none: the queue answers.
    std::function<std::optional<platform::MbResult>(const std::string& text)> answerFor;
    platform::MessageBoxSink previous;
};

class partEditorTest : public ::testing::Test {
protected:
    partEditorTest() {
        // The library's backups of replaced files go into the test's folder.
        cfg::BACKUP.set((dir / "backup").string().c_str());
        std::filesystem::copy_file(sampleLibrary(), dir / "sample.slb");
        std::filesystem::copy_file(sampleLibrary().replace_extension(".plb"), dir / "sample.plb");
    }
    ~partEditorTest() override { cfg::BACKUP.set(backupWas.c_str()); }
    std::string library() const { return (dir / "sample.slb").string(); }
    // The library read by the tests' own reader: one line per symbol, pin and graphic.
    std::string readBack(const std::filesystem::path& file) const {
        const auto r =
            tsn::test::runTool({tsn::test::pythonProgram(),
                                (tsn::test::sourceDir() / "read_symbol_library.py").string(), file.string()});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return r.output;
    }
    // A click (press and release) at a window point.
    void click(const zpoint& p) {
        editor.act.buttonDown(p, false);
        editor.act.doAction(symevent::release, p);
    }
    // A point of the symbol in window units.
    zpoint at(int32_t x, int32_t y) const { return {x + editor.state.origin.x, y + editor.state.origin.y}; }

    std::string backupWas = cfg::BACKUP.c_str();
    tsn::test::TempDir dir{"part-editor-"};
    recordedBoxes boxes;
    headlessSymHost host;
    symEditor editor{host};
};

} // namespace capture::test

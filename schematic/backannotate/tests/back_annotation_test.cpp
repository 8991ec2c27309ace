// Applying a change file to an open design: what is refused before anything changes (no file, a
// folder, no design, a second run inside the first), and the command's choice of format.

#include "capture/backannotate/back_annotation.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/file_errors.h"
#include "capture/part.h"
#include "capture/pin_inst.h"
#include "capture/target_attr.h"
#include "item_fixture.h"
#include "tsn_test/support.h"
#include "xref_fixture.h"

#include "platform/message_box.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <functional>

namespace capture {
namespace {

struct recordingHost : backAnnotationHost {
    int saveSchematic(schematic&) override {
        ++saves;
        return onSave ? onSave() : 0;
    }
    void refreshViews(schematic&) override { ++refreshes; }
    std::function<int()> onSave;
    int saves = 0;
    int refreshes = 0;
};

class ApplyChangeFile : public ::testing::Test {
protected:
    void SetUp() override {
        designData(fx.sch).xref->add({"1;4:", "R1", "", "R", ""});
        tsn::test::writeFile(swap, ".Section2 GateAndPinSwap\nChangeRef\tR1\tR7\n");
        // The design holds unsaved changes: the question to save them first is answered Yes.
        oldSink = platform::setMessageBoxSink(
            [](const platform::MessageBoxRequest&) { return platform::MbResult::Yes; });
    }
    void TearDown() override { platform::setMessageBoxSink(oldSink); }
    std::vector<std::string> logTexts() { return test::takeLogTexts(fx.sch); }
    test::itemFixture fx;
    tsn::test::TempDir dir{"capture-apply-"};
    std::filesystem::path swap = dir.path() / "board.SWP";
    recordingHost host;
    platform::MessageBoxSink oldSink;
};

TEST_F(ApplyChangeFile, RefusalsChangeNothing) {
    const std::string gone = (dir.path() / "gone.SWP").string();
    struct {
        const char* what;
        std::function<int()> call;
        int code;
        std::vector<std::string> log;
    } cases[] = {
        {"no format", [&] { return applyBackAnnotation(&fx.sch, "", swap.string(), host); }, 0, {}},
        {"no file name", [&] { return applyBackAnnotation(&fx.sch, "TORVY", "", host); }, 0, {}},
        {"no design",
         [&] { return applyBackAnnotation(nullptr, "TORVY", swap.string(), host); },
         ecomsg::notOpen,
         {}},
        {"a missing file",
         [&] { return applyBackAnnotation(&fx.sch, "TORVY", gone, host); },
         fileErr::cannotOpen,
         {"Cannot open file:  " + gone}},
        {"a folder",
         [&] { return applyBackAnnotation(&fx.sch, "TORVY", dir.path().string(), host); },
         fileErr::cannotOpen,
         {"Cannot open file:  " + dir.path().string()}},
        {"the command without a file",
         [&] { return backAnnotate(&fx.sch, nullptr, "TORVY", 0, host); },
         ecomsg::notDone,
         {"Back annotation not done. No change file was given."}},
        {"the command without a design",
         [&] { return backAnnotate(nullptr, swap.c_str(), "TORVY", 0, host); },
         0,
         {}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.call(), c.code) << c.what;
        EXPECT_EQ(logTexts(), c.log) << c.what;
        EXPECT_EQ(fx.sch.targets.count(), 0) << c.what;
    }
    EXPECT_EQ(host.saves, 0);
    EXPECT_FALSE(backAnnotationRunning());
}

TEST_F(ApplyChangeFile, ASecondRunInsideTheFirstIsRefused) {
    // The second run starts while the first saves the design.
    int nested = -1;
    host.onSave = [&] {
        EXPECT_TRUE(backAnnotationRunning());
        nested = applyBackAnnotation(&fx.sch, "TORVY", swap.string(), host);
        return 0;
    };
    fx.sch.markModified(0);
    ASSERT_TRUE(fx.sch.isDocumentModified());
    EXPECT_EQ(applyBackAnnotation(&fx.sch, "TORVY", swap.string(), host), 0);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(nested, ecomsg::notDone);
    EXPECT_FALSE(backAnnotationRunning());
    EXPECT_EQ(host.refreshes, 1);
    const auto log = logTexts();
    EXPECT_EQ(log,
              (std::vector<std::string>{"Back annotation not done. Another back annotation is running."}));
}

TEST_F(ApplyChangeFile, TheCommandWithoutAFileAsksForItAndItsFormat) {
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    fx.sch.filePath = (dir.path() / "design.sch").string();
    dialogs.push([&](dialog& d) {
        // The swap file of the format given is proposed, and is there.
        EXPECT_EQ(d.getItemText(ecodlg::pathEdit), (dir.path() / "design.swp").string());
        d.setItemText(ecodlg::pathEdit, swap.string());
        d.command(dlgid::ok);
    });
    EXPECT_EQ(backAnnotate(&fx.sch, nullptr, "torvy", 0, host), 0);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Back Annotate"});
    EXPECT_EQ(fx.sch.targets.count(), 1);
    setDialogHost(old);
}

// Paths as the design and the settings store them (backslashes) are this system's paths: the
// dialog proposes the swap file beside the design in this system's form and opens it on OK, and
// a change file given in the stored form is read.
TEST_F(ApplyChangeFile, StoredPathsAreUsedInThisSystemsForm) {
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    std::filesystem::copy_file(swap, dir.path() / "design.swp");
    fx.sch.filePath = platform::toStoredPath(dir.path() / "design.sch");
    dialogs.push([&](dialog& d) {
        EXPECT_EQ(d.getItemText(ecodlg::pathEdit), (dir.path() / "design.swp").string());
        d.command(dlgid::ok); // the proposed file as it stands
    });
    EXPECT_EQ(backAnnotate(&fx.sch, nullptr, "TORVY", 0, host), 0);
    EXPECT_EQ(dialogs.shown, std::vector<std::string>{"Back Annotate"});
    EXPECT_EQ(fx.sch.targets.count(), 1);
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
    setDialogHost(old);

    const std::filesystem::path flags = dir.path() / "Board Flags.SWP"; // read, and it changes nothing
    tsn::test::writeFile(flags, ".Section1 Flags\nView=Physical\n");
    EXPECT_EQ(applyBackAnnotation(&fx.sch, "TORVY", platform::toStoredPath(flags), host), 0);
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
}

TEST_F(ApplyChangeFile, TheCommandTakesTheConfiguredFormatWithoutAKey) {
    const std::string saved = cfg::LAYOUTFORMAT.c_str();
    cfg::LAYOUTFORMAT.set("torvy");
    EXPECT_EQ(backAnnotate(&fx.sch, swap.c_str(), nullptr, 0, host), 0);
    EXPECT_EQ(fx.sch.targets.count(), 1);
    cfg::LAYOUTFORMAT.set("NOSUCH");
    EXPECT_EQ(backAnnotate(&fx.sch, swap.c_str(), nullptr, 0, host), ecomsg::undefinedFormat);
    cfg::LAYOUTFORMAT.set(saved.c_str());
}

TEST_F(ApplyChangeFile, TranslatorsEditsTheViewsOnACopyKeptOnlyAfterOk) {
    scriptedDialogHost dialogs;
    dialogHost* old = setDialogHost(&dialogs);
    const std::vector<std::pair<std::string, std::string>> start = {{"PSPICE", "SPICE"}, {"LAYOUT", "PCB"}};
    fx.sch.translators = start;
    ASSERT_FALSE(fx.sch.isModified());
    const auto editSecond = [](int end) {
        return [end](dialog& d) {
            d.listSelect(ecodlg::translatorCombo, 1);
            d.command(ecodlg::translatorCombo, notifycode::selectionChange);
            d.setItemText(ecodlg::viewEdit, "BOARD");
            d.command(ecodlg::apply);
            d.command(end);
        };
    };
    dialogs.push(editSecond(dlgid::cancel));
    EXPECT_EQ(editTranslatorViews(&fx.sch), 0);
    EXPECT_EQ(fx.sch.translators, start);
    EXPECT_FALSE(fx.sch.isModified());
    dialogs.push([](dialog& d) { d.command(dlgid::ok); });
    fx.sch.setModifiedSinceNetlist(0);
    EXPECT_EQ(editTranslatorViews(&fx.sch), 1);
    EXPECT_FALSE(fx.sch.isModified()) << "OK without a change marks nothing";
    EXPECT_EQ(fx.sch.isNetlistCurrent(nullptr), 1);
    dialogs.push(editSecond(dlgid::ok));
    EXPECT_EQ(editTranslatorViews(&fx.sch), 1);
    EXPECT_EQ(fx.sch.isNetlistCurrent(nullptr), 0) << "the netlist was made with the old views";
    EXPECT_EQ(fx.sch.translators,
              (std::vector<std::pair<std::string, std::string>>{{"PSPICE", "SPICE"}, {"LAYOUT", "BOARD"}}));
    EXPECT_TRUE(fx.sch.isModified());
    EXPECT_EQ(dialogs.shown.size(), 3u);
    setDialogHost(old);
}

// Gate A of a package exchanged on the board with its unused gate B: the board writes the
// exchange from both sides, and the instance becomes gate B, its designator and pin numbers too.
// Gate A of U7, packaged.
part* packagedGateA(test::itemFixture& fx) {
    part* gate = test::placePartWith(fx.pg, "7400", fx.nand, {});
    gate->id = 1;
    gate->bindPackage(&fx.sch.packageLibraries, "DIP14");
    gate->setGate("A");
    for (const auto& [name, value] : {std::pair{"PKGREF", "U7"}, {"GATE", "A"}})
        fx.sch.targets.append(new targetAttr("1;1:", name, value));
    fx.sch.applyTargetsToPage(*fx.pg);
    designData(fx.sch).xref->add({"1;1:", "U7", "A", "7400", "DIP14"});
    return gate;
}
const char* const kGateExchange =
    ".Section2 GateAndPinSwap\nChangeRef\tU7.B\tU7.A\nChangeRef\tU7.A\tU7.B\n.End\n";

TEST_F(ApplyChangeFile, AGateMovedToAnUnusedGateOfItsPartTakesThatGatesPins) {
    part* gate = packagedGateA(fx);
    const auto shown = [&] {
        std::string text = test::valueOf(gate->attrs, akREFDES) + ":";
        for (const auto& pin : gate->pins)
            text += std::string(" ") + pin->pinName() + "=" + (pin->pinNumber() ? pin->pinNumber() : "");
        return text;
    };
    ASSERT_EQ(shown(), "U7A: A=1 B=2 Y=3");
    // Saved before the run, as the run asks: the page is then unchanged, and a save copies the
    // text of an unchanged page.
    const auto saved = dir.path() / "design.sch";
    host.onSave = [&] { return fx.sch.save(saved.string().c_str()); };
    tsn::test::writeFile(swap, kGateExchange);
    EXPECT_EQ(applyBackAnnotation(&fx.sch, "TORVY", swap.string(), host), 0);
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
    EXPECT_EQ(test::valueOf(gate->attrs, akGATE), "B");
    EXPECT_EQ(shown(), "U7B: A=4 B=5 Y=6");
    std::string key;
    ASSERT_EQ(designData(fx.sch).xref->findKey("U7B", key), 0);
    EXPECT_EQ(key, "1;1:");
    // The save writes the page anew, with the part's new designator.
    ASSERT_EQ(fx.sch.save(saved.string().c_str()), 0);
    const std::string text = tsn::test::readFile(saved);
    EXPECT_NE(text.find("REFDES=U7B\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("REFDES=U7A"), std::string::npos) << text;
}

// The same exchange on a design whose page is not open (the program started to back-annotate
// and save): the saved page still shows the new gate.
TEST_F(ApplyChangeFile, AGateMovedOnAPageNotOpenIsSavedWithItsNewDesignator) {
    packagedGateA(fx);
    const auto saved = dir.path() / "design.sch";
    host.onSave = [&] {
        const int r = fx.sch.save(saved.string().c_str());
        fx.sch.unloadPage(1);
        return r;
    };
    tsn::test::writeFile(swap, kGateExchange);
    EXPECT_EQ(applyBackAnnotation(&fx.sch, "TORVY", swap.string(), host), 0);
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
    ASSERT_EQ(fx.sch.save(saved.string().c_str()), 0);
    const std::string text = tsn::test::readFile(saved);
    EXPECT_NE(text.find("REFDES=U7B\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("REFDES=U7A"), std::string::npos) << text;
}

// Gate A of U7, on a page read back from the design file or made in the session, moved and the
// move undone: the moved version still borrows the designator and gate of the part. Null when a
// step fails.
part* gateMovedAndUndone(test::itemFixture& design, const std::filesystem::path& saved, bool reloaded,
                         page*& pg) {
    designData(design.sch).xref->add({"1;4:", "R1", "", "R", ""});
    packagedGateA(design);
    pg = design.pg;
    if (reloaded) {
        EXPECT_EQ(design.sch.save(saved.string().c_str()), 0);
        design.sch.unloadPage(1);
        EXPECT_EQ(design.sch.loadPage(1, &pg, 0), 0);
        if (!pg)
            return nullptr;
    }
    auto* gate = dynamic_cast<part*>(pg->findItemById(1));
    if (!gate)
        return nullptr;
    {
        pageTransaction move(pg);
        gate->currentVersion(pg)->moveBy(zpoint{5, 5});
        move.setCommit();
    }
    return pg->undo() == 1 ? gate : nullptr;
}

// A part whose page was read from the design file, moved and the move undone, then the run:
// the designator and gate the part read stand aside for the packaging values, and the undone
// version still borrows them. They stay the part's own, so that closing the design frees them
// (the sanitizer build reports them otherwise), whether or not the history was reset before.
TEST_F(ApplyChangeFile, AttributesAnUndoneEditBorrowedStayThePartsOwnThroughTheRun) {
    for (const bool resetFirst : {false, true}) {
        SCOPED_TRACE(resetFirst ? "history reset" : "history kept");
        test::itemFixture design;
        const auto saved = dir.path() / "design.sch";
        page* pg = nullptr;
        part* gate = gateMovedAndUndone(design, saved, true, pg);
        ASSERT_NE(gate, nullptr);
        if (resetFirst)
            pg->resetUndoHistory();
        host.onSave = [&] { return design.sch.save(saved.string().c_str()); };
        tsn::test::writeFile(swap, kGateExchange);
        EXPECT_EQ(applyBackAnnotation(&design.sch, "TORVY", swap.string(), host), 0);
        EXPECT_EQ(test::valueOf(gate->attrs, akREFDES), "U7B");
        // What the part read from the page and set aside is its own.
        ASSERT_NE(gate->savedAttrs, nullptr);
        int own = 0;
        for (attribute* a : *gate->savedAttrs)
            if (a->ownedByHolder()) {
                EXPECT_TRUE(gate->savedAttrs->ownsSavedEntry(a)) << a->name();
                ++own;
            }
        EXPECT_EQ(own, 2) << "the designator and the gate the part read";
    }
}

// The same run with the move still waiting to be redone: the redo brings back the moved part,
// which took its designator from the version the run changed. It reads the designator the run
// gave, never the one the run replaced (the sanitizer build reports a read of freed memory).
TEST_F(ApplyChangeFile, ARedoAfterTheRunShowsThePartsNewDesignator) {
    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "page read from the design file" : "page made in the session");
        test::itemFixture design;
        const auto saved = dir.path() / "design.sch";
        page* pg = nullptr;
        part* gate = gateMovedAndUndone(design, saved, reloaded, pg);
        ASSERT_NE(gate, nullptr);
        host.onSave = [&] { return design.sch.save(saved.string().c_str()); };
        tsn::test::writeFile(swap, kGateExchange);
        EXPECT_EQ(applyBackAnnotation(&design.sch, "TORVY", swap.string(), host), 0);
        EXPECT_EQ(test::valueOf(gate->attrs, akREFDES), "U7B");
        EXPECT_EQ(pg->redo(), 1);
        auto* now = dynamic_cast<part*>(gate->currentVersion(pg));
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(test::valueOf(now->attrs, akREFDES), "U7B");
        EXPECT_EQ(test::valueOf(now->attrs, akGATE), "B");
    }
}

} // namespace
} // namespace capture

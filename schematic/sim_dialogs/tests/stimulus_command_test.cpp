// The Stimulus command on the filter of the analog example: its input port gets a stimulus in
// the schematic's own ".stl" (listed among the design's stimulus libraries) and is opened in the
// stimulus editor; a port without a label is asked for one first; a part's empty STIMULUS is
// proposed its reference designator; an editor that does not start is told.
#include "capture/sim_dialogs/stimulus_command.h"

#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/item_dialogs.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schitem.h"
#include "capture/simulation/analysis_set.h"
#include "capture/symdef.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <memory>

namespace capture {
namespace {

namespace fs = std::filesystem;

// What the single-attribute dialog answers: the value typed, or Cancel when none.
const char* typedValue = nullptr;
// Holds what the dialog was offered before the typed value replaced it. It lives outside the
// fixture because answerAttribute is a plain function with no access to a test object.
std::string proposedValue;
// Stands in for the attribute dialog. Cancel returns before the attribute is touched; OK changes
// the value in place through the pointer it was handed.
int answerAttribute(attribute*& a, schitem*, schematic*, pageStore*) {
    proposedValue = a->value();
    if (!typedValue)
        return kDialogCancel;
    a->setValue(typedValue);
    return kDialogOk;
}

// A test calls load() first: the design, the hooks and the editor link are not set up before that.
// The tests then pick an item from the first page, pass it to run() and look at three outcomes:
// the item that replaced it, the stimulus handed to the editor and the library file on disk.
// typedValue and startCode steer the user's answer and the editor's start.
struct StimulusCommand : ::testing::Test, test::scriptedDialogs {
    StimulusCommand() : scriptedDialogs(platform::MbResult::Ok) {}
    tsn::test::TempDir work;
    fs::path cwdWas = fs::current_path();
    vSchedSchematicListMgr designs;
    schematicListMgr* listWas = nullptr;
    // A copy of the complete hook table, made before load() changes editAttribute, so that
    // TearDown can restore it in one assignment.
    itemDialogs dialogsWas = installedItemDialogs();
    std::unique_ptr<schematic> design;
    std::vector<std::string> started, closed;
    int startCode = 0;
    stimulusEditorLink editor;

    void load() {
        fs::copy_file(tsn::test::projectDir() / "examples/analog/filter.sch", work.path() / "filter.sch");
        fs::copy_file(tsn::test::projectDir() / "examples/analog/analog.slb", work.path() / "analog.slb");
        fs::current_path(work.path());
        listWas = schematicListMgr::install(&designs);
        design = std::make_unique<schematic>();
        ASSERT_EQ(design->load((work.path() / "filter.sch").string().c_str()), 0);
        installedItemDialogs().editAttribute = answerAttribute;
        editor.start = [this] {
            started.push_back("start");
            return startCode;
        };
        // The link claims that no file is open in the editor and accepts every stimulus, so no
        // real editor is needed.
        editor.holdsFile = [](const std::string&) { return false; };
        editor.editStimulus = [](const std::string&, int, const std::string&, const std::string&, bool) {
            return true;
        };
    }
    void TearDown() override {
        installedItemDialogs() = dialogsWas;
        typedValue = nullptr;
        // The design goes while the list it was loaded under is still installed; only then does
        // the previous list return.
        design.reset();
        schematicListMgr::install(listWas);
        fs::current_path(cwdWas);
    }
    // Loads page 1 if it is not in memory yet and otherwise returns the one already there. EXPECT
    // is used because a fatal assertion cannot return from a function with a result.
    page& firstPage() {
        page* pg = nullptr;
        if (design->getPage(1, &pg) != 0 || !pg) {
            EXPECT_EQ(design->loadPage(1, &pg, 0), 0);
        }
        return *pg;
    }
    // Returns the first item whose symbol has this name, skipping items without a symbol, or null
    // when none matches. The callers check for null before they use it.
    schitem* itemNamed(std::vector<schitem*> items, const char* symbolName) {
        for (schitem* item : items)
            if (const symdef* s = item->getSymbol(); s && std::string(s->name()) == symbolName)
                return item;
        return nullptr;
    }
    std::string stimulusOf(schitem* item) {
        const attribute* a = item ? item->findAttribute(akSTIMULUS) : nullptr;
        return a ? a->value() : "<none>";
    }
    stimulusCommandResult run(schitem* item) {
        return assignStimulusCommand(*design, firstPage(), {item}, editor, {});
    }
};

TEST_F(StimulusCommand, ALabelledInputPortGetsItsStimulusInTheSchematicsLibrary) {
    load();
    schitem* in = itemNamed(visibleItems(firstPage().ports), "IPORT");
    ASSERT_NE(in, nullptr);
    const stimulusCommandResult done = run(in);
    EXPECT_EQ(done.code, 0);
    ASSERT_EQ(done.replaced.size(), 1u);
    // The command reports pairs, and the second of each is the item that now carries the stimulus.
    // Later runs must use that one and not `in`.
    EXPECT_EQ(stimulusOf(done.replaced[0].second), "IN");
    // The parts of this text are the stimulus name, 1, the kind, the library and whether it is old
    // or new. A port yields DIGITAL and old, whereas the resistor in the last test yields ANALOG
    // and new.
    EXPECT_EQ(done.edited, (std::vector<std::string>{"IN|1|DIGITAL|filter.stl|old"}));
    const std::string library = tsn::test::readFile(work.path() / "filter.stl");
    EXPECT_NE(library.find(".STIMULUS IN STIM"), std::string::npos) << library;
    analysisSet set;
    set.readLines(designData(*design).analysis.lines(), nullptr);
    EXPECT_EQ(set.incl.stimulusLibraries, (std::vector<std::string>{"filter.stl"}));
    EXPECT_EQ(design->isModified(), 1);

    // Again: the port names its stimulus, which is opened without another change.
    const stimulusCommandResult again = run(done.replaced[0].second);
    EXPECT_TRUE(again.replaced.empty());
    EXPECT_EQ(again.edited, done.edited);
    EXPECT_EQ(tsn::test::readFile(work.path() / "filter.stl"), library) << "no second definition";
    // The second run changed nothing in the design or the library, yet the editor was started for
    // it as well: one start per run.
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(StimulusCommand, APortWithoutALabelIsAskedForOne) {
    load();
    schitem* in = itemNamed(visibleItems(firstPage().ports), "IPORT");
    ASSERT_NE(in, nullptr);
    // Without LABEL the port has no name to offer, which forces the question. typedValue is still
    // null, so the first run is answered with Cancel.
    in->attrs->erase(in->attrs->findByName("LABEL"));
    firstPage().stateFlags &= ~pageflag::modified;
    const stimulusCommandResult cancelled = run(in);
    EXPECT_TRUE(cancelled.replaced.empty());
    EXPECT_TRUE(started.empty()) << "nothing to edit";
    EXPECT_EQ(stimulusOf(in), "<none>");
    EXPECT_FALSE(fs::exists(work.path() / "filter.stl"));

    typedValue = "CLK";
    // The cancelled run replaced nothing, so the same item can be used again. CLK, typed as the
    // label, becomes both the STIMULUS value and the name defined in the library.
    const stimulusCommandResult done = run(in);
    ASSERT_EQ(done.replaced.size(), 1u);
    EXPECT_EQ(stimulusOf(done.replaced[0].second), "CLK");
    EXPECT_NE(tsn::test::readFile(work.path() / "filter.stl").find(".STIMULUS CLK STIM"), std::string::npos);
}

TEST_F(StimulusCommand, APartsEmptyStimulusIsProposedItsReferenceAndAFailedStartIsTold) {
    load();
    schitem* r3 = itemNamed(visibleItems(firstPage().parts), "R");
    ASSERT_NE(r3, nullptr);
    r3->setAttribute(new attribute(akSTIMULUS, "", 13));
    // The typed text equals the expected proposal, so the final attribute alone could not show
    // what was proposed. The check on proposedValue does that.
    typedValue = "R3";
    startCode = 1;
    const stimulusCommandResult done = run(r3);
    EXPECT_EQ(proposedValue, "R3");
    // The attribute is assigned even though the editor fails to start: the result carries both the
    // replaced item and the error code, and one box tells the user.
    ASSERT_EQ(done.replaced.size(), 1u);
    EXPECT_EQ(stimulusOf(done.replaced[0].second), "R3");
    EXPECT_EQ(done.code, toolmsg::nuvikFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Unable to start Stimulus Editor"), std::string::npos) << boxes[0];

    startCode = 0;
    // With the start working, the item from the failed run already names R3, and this time the
    // stimulus reaches the editor.
    const stimulusCommandResult edited = run(done.replaced[0].second);
    EXPECT_EQ(edited.edited, (std::vector<std::string>{"R3|1|ANALOG|filter.stl|new"}));
    analysisSet set;
    set.readLines(designData(*design).analysis.lines(), nullptr);
    EXPECT_EQ(set.incl.stimulusLibraries, (std::vector<std::string>{"filter.stl"}))
        << "the new stimulus's library";
}

} // namespace
} // namespace capture

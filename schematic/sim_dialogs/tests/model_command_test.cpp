// The Model command on parts of the analog example: a model edited as text is saved into the
// design's library and used by the next simulation; an instance model is saved under a new name
// that the part takes; a new model reference; parts without a model are told.
#include "capture/sim_dialogs/model_command.h"
#include "capture/sim_dialogs/model_dialogs.h"

#include "capture/attribute.h"
#include "capture/design_document.h"
#include "capture/dialogs/progress_box.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/schematic.h"
#include "capture/schematic_list_mgr.h"
#include "capture/schitem.h"
#include "capture/simulation/analysis_set.h"
#include "capture/simulation/batch_run.h"
#include "capture/target_attr.h"
#include "capture/translator_def.h"
#include "platform/message_box.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>
#include <tsn_test/support.h>

#include <filesystem>
#include <memory>

namespace capture {
namespace {

namespace fs = std::filesystem;

// Runs the Model command on a private copy of the analog example, so that libraries can be
// rewritten freely. SetUp copies the files, makes their directory the current one, installs a
// design list and loads the design. A test then gives parts a MODEL attribute, pushes one script
// for each dialog in the order they will open, and calls editModelCommand. The outcome is read
// from three places: the returned replacements, the message boxes collected in boxes, and the text
// of analog.lib. Two tests go on to simulate the saved design, which shows that the edited model
// is really used.
struct ModelCommand : ::testing::Test, test::scriptedDialogs {
    ModelCommand() : scriptedDialogs(platform::MbResult::Ok) {}
    tsn::test::TempDir work;
    fs::path file;
    // Kept when the fixture is built, before SetUp changes the directory of the whole process.
    fs::path cwdWas = fs::current_path();
    vSchedSchematicListMgr designs;
    schematicListMgr* listWas = nullptr;
    // Inherited attributes belong to their symbol, which the fixture stands in for.
    std::vector<std::unique_ptr<attribute>> symbolAttributes;
    std::unique_ptr<schematic> design;

    void SetUp() override {
        for (const char* f : {"analog.sch", "filter.sch", "analog.slb", "analog.lib"})
            fs::copy_file(tsn::test::projectDir() / "examples/analog" / f, work.path() / f);
        // The default configuration lists the nominal library: an empty one stands beside the
        // design, so that only what a test plants is missing.
        tsn::test::writeFile(work.path() / "nom.lib", "* nominal models\n");
        file = work.path() / "analog.sch";
        fs::current_path(work.path());
        listWas = schematicListMgr::install(&designs);
        design = std::make_unique<schematic>();
        ASSERT_EQ(design->load(file.string().c_str()), 0);
    }
    // Undoes SetUp in reverse: the design goes while its list is still installed, and the current
    // directory is left before the temporary one is removed with the fixture's members.
    void TearDown() override {
        design.reset();
        schematicListMgr::install(listWas);
        fs::current_path(cwdWas);
    }
    // Loads page 1 only when the design does not already hold it, so a test can call this
    // repeatedly, for a part and again for the command.
    page& firstPage() {
        page* pg = nullptr;
        if (design->getPage(1, &pg) != 0 || !pg) {
            EXPECT_EQ(design->loadPage(1, &pg, 0), 0);
        }
        return *pg;
    }
    // Gives the first visible part with this reference designator, or null when there is none; the
    // tests assert on the result before they use it.
    schitem* part(const std::string& refdes) {
        for (schitem* item : visibleItems(firstPage().parts))
            if (const attribute* a = item->findAttribute(akREFDES); a && a->value() == refdes)
                return item;
        return nullptr;
    }
    // With fromSymbol the attribute is flagged as the symbol's and the fixture keeps ownership,
    // freeing it when the fixture goes. This flag decides the course of the command: a symbol's
    // model is copied under a new name for the part, while the part's own is edited in place.
    void giveModel(schitem* item, const char* name, bool fromSymbol) {
        auto* a = new attribute(akMODEL, name, 13);
        if (fromSymbol) {
            a->flags |= afFromSymbol;
            symbolAttributes.emplace_back(a);
        }
        item->setAttribute(a);
        firstPage().markModified(1);
    }
    // The model dialog's button, then the text editor's edit of the text and its OK.
    void editText(const std::string& from, const std::string& to) {
        host.push([](dialog& d) { d.command(modelid::editText); });
        // Captures by value, because the script runs after editText has returned and references to
        // its arguments would dangle by then.
        host.push([=](dialog& d) {
            std::string text = d.getItemText(302);
            const size_t at = text.find(from);
            // Only the first occurrence is replaced; text without it is saved unchanged. With the
            // tests' arguments, (R=1 TC1=0) becomes (R=1 TC1=0.01, a line break, and TNOM=-73).
            if (at != std::string::npos)
                text.replace(at, from.size(), to);
            d.setItemText(302, text);
            d.command(modelid::save);
        });
    }
    // Gives an empty string both for a null part and for a part without the attribute.
    std::string modelOf(schitem* item) {
        const attribute* a = item ? item->findAttribute(akMODEL) : nullptr;
        return a ? a->value() : "";
    }
    // The saved design netlisted and run; the divider's middle node.
    double middleVoltage() {
        EXPECT_EQ(design->save(file.string().c_str()), 0);
        // A second schematic is loaded from the file, so the netlist is made from what was saved
        // and not from what is still in memory.
        schematic again;
        EXPECT_EQ(again.load(file.string().c_str()), 0);
        translatorDef def("ZUDUZI");
        def.kind = nlkind::simulator;
        def.ext = ".cir";
        netlistRequest request{.def = &def};
        EXPECT_EQ(again.writeNetlist(request), 0);
        simrun::runRequest run;
        run.program = "ngspice";
        const simrun::circuitRun ran = simrun::simulateCircuit(work.path() / "analog.cir", run);
        EXPECT_TRUE(ran.biasWritten) << simrun::describeRun(ran, "ngspice");
        // Adds the circuit as it was run to the message of a failure further down.
        SCOPED_TRACE(tsn::test::readFile(work.path() / "analog.batch.cir"));
        const auto plots = simrun::readRawFile(tsn::test::readFile(ran.raw));
        const simrun::rawPlot* op = simrun::findPlot(plots, "Operating Point");
        if (!op)
            return -1;
        // The node may be listed with or without v( ) around its name, so both forms are accepted.
        // An operating point has a single value for each variable, hence at(0).
        for (size_t v = 0; v < op->variables.size(); ++v)
            if (op->variables[v] == "v(mid)" || op->variables[v] == "mid")
                return op->values[v].at(0).real();
        ADD_FAILURE() << "no node mid";
        return -1;
    }
};

TEST_F(ModelCommand, AModelEditedAsTextIsUsedByTheNextSimulation) {
    schitem* r2 = part("R2");
    schitem* v1 = part("V1");
    ASSERT_TRUE(r2 && v1);
    giveModel(r2, "RFILM", false);
    // R2 twice as large over 100 degrees: the divider's middle goes from 3.197 V to 4.845 V.
    editText("TC1=0", "TC1=0.01\nTNOM=-73");
    // V1 goes first and has no model: it gets its message box, and the command must still carry on
    // to R2.
    const modelCommandResult done = editModelCommand(*design, firstPage(), {v1, r2});
    EXPECT_EQ(done.code, 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().rfind("This part does not have a MODEL attribute:  ", 0), 0u) << boxes.front();
    EXPECT_TRUE(done.replaced.empty()) << "the part keeps the model's name";
    const std::string lib = tsn::test::readFile(work.path() / "analog.lib");
    EXPECT_NE(lib.find("TNOM=-73"), std::string::npos) << lib;
    EXPECT_NE(lib.find(".model CFILM C (TC1=0)"), std::string::npos) << "the next model stays: " << lib;
    // The library has been checked by now, so those checks do not depend on ngspice being there.
    TSN_REQUIRE_TOOL("ngspice");
    // At the simulator's default of 27 degrees, TNOM=-73 gives a difference of 100, and 1 + 0.01 *
    // 100 = 2 doubles R2 from 4.7 to 9.4. Against R1 of 10 the divider gives 10 * 9.4 / 19.4 =
    // 4.845 V.
    EXPECT_NEAR(middleVoltage(), 10 * 9.4 / 19.4, 1e-3);
}

TEST_F(ModelCommand, AnInstanceModelIsSavedUnderANewNameThatThePartTakes) {
    schitem* r2 = part("R2");
    ASSERT_TRUE(r2);
    // Passing true makes RFILM the symbol's model, which is what leads to the new name RFILM-X.
    giveModel(r2, "RFILM", true);
    const std::string libBefore = tsn::test::readFile(work.path() / "analog.lib");
    editText("TC1=0", "TC1=0.01\nTNOM=-73");
    const modelCommandResult done = editModelCommand(*design, firstPage(), {r2});
    ASSERT_EQ(done.replaced.size(), 1u) << (boxes.empty() ? "" : boxes.front());
    // The second of the pair is the part as it now stands; from here on it is used in place of r2.
    schitem* now = done.replaced.front().second;
    EXPECT_EQ(modelOf(now), "RFILM-X");
    // The new name belongs to the part itself and must no longer count as inherited from the
    // symbol.
    EXPECT_EQ(now->findAttribute(akMODEL)->flags & afInherited, 0u);
    const std::string lib = tsn::test::readFile(work.path() / "analog.lib");
    // The old file must be a prefix of the new one, so the copy can only have been added at the
    // end.
    EXPECT_EQ(lib.rfind(libBefore, 0), 0u) << "the base model stays as it was: " << lib;
    EXPECT_NE(lib.find(".model RFILM-X RES"), std::string::npos) << lib;
    EXPECT_EQ(design->isModified(), 1);

    // A name already defined is stepped on.
    EXPECT_EQ(instanceModelName("RFILM", {"rfilm-x"}).rfind("RFILM-", 0), 0u);
    // The taken name is in lower case, so this also shows that names are compared without regard
    // to case.
    EXPECT_NE(instanceModelName("RFILM", {"rfilm-x"}), "RFILM-X");
    EXPECT_EQ(instanceModelName("Q1", {}), "Q1-X");

    TSN_REQUIRE_TOOL("ngspice");
    EXPECT_NEAR(middleVoltage(), 10 * 9.4 / 19.4, 1e-3);
}

// A model the design holds for the part's instance (a target value) is the instance's own: its
// definition is edited under its name, not copied for the instance as a symbol's model is.
TEST_F(ModelCommand, AnInstancesOwnModelIsEditedUnderItsName) {
    schitem* r2 = part("R2");
    ASSERT_TRUE(r2);
    auto* held = new targetAttr("1;2:", akMODEL, "RFILM");
    // The flag is set before the attribute is handed on. The same object then goes into the
    // design's targets and onto the part, so both see one value.
    held->flags |= targetflag::heldByDesign;
    design->targets.append(held);
    r2->setAttribute(held);
    editText("TC1=0", "TC1=0.01\nTNOM=-73");
    const modelCommandResult done = editModelCommand(*design, firstPage(), {r2});
    EXPECT_TRUE(done.replaced.empty()) << "the part keeps the model's name";
    EXPECT_EQ(modelOf(part("R2")), "RFILM");
    const std::string lib = tsn::test::readFile(work.path() / "analog.lib");
    EXPECT_NE(lib.find("TNOM=-73"), std::string::npos) << lib;
    // The definition was changed under its own name, so no copy with the -X ending may appear.
    EXPECT_EQ(lib.find("RFILM-X"), std::string::npos) << lib;
}

TEST_F(ModelCommand, ReferencesCancelsAndMissingModelsLeaveWhatTheyShould) {
    schitem* r1 = part("R1");
    schitem* r2 = part("R2");
    ASSERT_TRUE(r1 && r2);
    giveModel(r1, "RFILM", false);
    giveModel(r2, "NOWHERE", false);
    // Three dialogs open in turn: the model dialog for R1, the reference dialog it leads to, and
    // the model dialog for R2. The scripts must be pushed in that order.
    host.push([](dialog& d) { d.command(modelid::changeReference); });
    host.push([](dialog& d) {
        d.setItemText(301, "RBIG");
        d.command(dlgid::ok);
    });
    host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(601), "NOWHERE");
        d.command(modelid::editText);
    });
    const modelCommandResult done = editModelCommand(*design, firstPage(), {r1, r2});
    ASSERT_EQ(done.replaced.size(), 1u);
    EXPECT_EQ(modelOf(done.replaced.front().second), "RBIG");
    // Just one box, and it is about NOWHERE: giving R1 the new reference RBIG raises none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Can't find this model/subcircuit name in any lib or include file:  NOWHERE");

    // Cancel changes nothing and leaves no undo step.
    const std::string lib = tsn::test::readFile(work.path() / "analog.lib");
    // Works on the replacement from the first command, since R1 has given way to it. The library
    // text read beforehand must come through unchanged.
    const modelCommandResult cancelled =
        editModelCommand(*design, firstPage(), {done.replaced.front().second});
    EXPECT_TRUE(cancelled.replaced.empty());
    EXPECT_EQ(tsn::test::readFile(work.path() / "analog.lib"), lib);
}

TEST_F(ModelCommand, TheTextEditorRefusesWhatItCannotSave) {
    // The model dialog without a name offers only a new reference.
    {
        mgrModel empty("", false);
        host.push([](dialog& d) {
            EXPECT_FALSE(d.isItemEnabled(501));
            EXPECT_FALSE(d.isItemEnabled(502));
            d.command(dlgid::cancel);
        });
        EXPECT_EQ(empty.run(), dlgid::cancel);
    }
    const std::string lib = (work.path() / "analog.lib").string();
    analysisSet set;
    // Keeps a pointer to the set, which therefore has to outlive the editors that are given this.
    modelDesign here{&set, work.path().string()};
    const struct {
        const char* id;
        // An empty text means that the script presses Expand AKO(s) in place of saving.
        std::string text;
        std::string message; // the first box, empty when saved
    } cases[] = {
        {"no statement name", "* only a comment\n.model \n",
         "Can not find a valid model or subcircuit name."},
        {"the base edited for an instance", ".model RFILM RES (R=2)\n",
         "Can not change base model definition, use symbol editor instead"},
        {"no AKO to expand", "", "Definition does not have an AKO reference in it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each row, so that the first box is the one this row caused.
        boxes.clear();
        // The true makes this an edit for an instance, which the second row needs: there RFILM may
        // not be saved under its own name.
        mgrModed editor("RFILM", lib, 2, true, lib, 0, &here);
        host.push([&](dialog& d) {
            if (!c.text.empty()) {
                d.setItemText(302, c.text);
                d.command(modelid::save);
            } else {
                d.command(modelid::expandAko);
            }
            d.command(dlgid::cancel); // a refusal keeps the editor open
        });
        // Cancel as the result shows that the refused command had not already closed the editor
        // with a save.
        EXPECT_EQ(editor.run(), dlgid::cancel);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.front(), c.message);
    }
    // A name the chosen library defines already asks; Cancel keeps the editor open and the file.
    const std::string before = tsn::test::readFile(lib);
    // The answer is what the scripted message boxes return, so it has to be set before the save
    // asks its question.
    answer = platform::MbResult::Cancel;
    boxes.clear();
    mgrModed copy("RFILM", lib, 2, false, lib, 0, nullptr);
    host.push([](dialog& d) {
        d.setItemText(302, ".model CFILM C (TC1=0.5)\n");
        d.command(modelid::save);
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(copy.run(), dlgid::cancel);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Model: CFILM exists, replace it?");
    EXPECT_EQ(tsn::test::readFile(lib), before);
    // OK replaces that definition in place.
    answer = platform::MbResult::Ok;
    // This time the script sends no Cancel: once the replacement is agreed to, the save itself
    // ends the dialog and run returns 1.
    mgrModed replace("RFILM", lib, 2, false, lib, 0, nullptr);
    host.push([](dialog& d) {
        d.setItemText(302, ".model CFILM C (TC1=0.5)\n");
        d.command(modelid::save);
    });
    EXPECT_EQ(replace.run(), 1);
    const std::string after = tsn::test::readFile(lib);
    EXPECT_NE(after.find("CFILM C (TC1=0.5)"), std::string::npos) << after;
    // The search for the old parameters starts at CFILM, so only text from there on counts. The
    // check before it has made sure that CFILM is present, without which this one would pass for
    // nothing.
    EXPECT_EQ(after.find("(TC1=0)\n", after.find("CFILM")), std::string::npos) << after;
    EXPECT_NE(after.find(".model RFILM RES (R=1 TC1=0)"), std::string::npos) << after;
}

// Expand AKO(s) searches the libraries under the program's progress box, which names the base
// model it looks for; its Cancel ends the expansion and the text stays as it was.
TEST_F(ModelCommand, ExpandAkoSearchesUnderTheProgressBoxWhoseCancelKeepsTheText) {
    const std::string lib = (work.path() / "analog.lib").string();
    // RTHIN has no TC1 of its own, so TC1=0 can reach its text only through the expansion of
    // RFILM.
    tsn::test::writeFile(lib, tsn::test::readFile(lib) + ".model RTHIN AKO:RFILM RES (R=5)\n");
    analysisSet set;
    // Listed in the set so that the search has a library in which to find the base model.
    set.incl.libraries.push_back(lib);
    modelDesign here{&set, work.path().string()};
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "left alone");
        mgrModed editor("RTHIN", lib, 4, false, lib, 0, &here);
        std::vector<std::string> statusLine;
        editor.prompt = [&](const std::string& text) { statusLine.push_back(text); };
        std::string searching, text;
        bool stillOffered = false;
        host.push([&](dialog& d) {
            // Queued before the command is sent, because the command does not return until the
            // search is over; the input is handled meanwhile, while the progress box is up.
            host.queueInput([&] {
                dialog* box = progressBox::boxDialog();
                // A failed ASSERT leaves only this inner function; the outer script still goes on
                // and closes the editor.
                ASSERT_NE(box, nullptr);
                searching = box->getItemText(progress::promptLabel);
                if (cancel)
                    box->command(progress::cancelButton);
            });
            d.command(modelid::expandAko);
            text = d.getItemText(302);
            // Expansion removes the AKO reference, so the button goes dead afterwards; a cancelled
            // search leaves the reference and the button as they were.
            stillOffered = d.isItemEnabled(modelid::expandAko);
            d.command(dlgid::cancel);
        });
        EXPECT_EQ(editor.run(), dlgid::cancel);
        EXPECT_EQ(searching, "Searching for model: RFILM.");
        // The empty second text clears the status line, and it must come after a cancelled search
        // too.
        EXPECT_EQ(statusLine, (std::vector<std::string>{"Searching libraries, please wait...", ""}));
        EXPECT_EQ(progressBox::boxDialog(), nullptr) << "the box is taken down";
        EXPECT_EQ(text.find("TC1=0") != std::string::npos, !cancel) << text;
        EXPECT_EQ(stillOffered, cancel);
    }
}

} // namespace
} // namespace capture

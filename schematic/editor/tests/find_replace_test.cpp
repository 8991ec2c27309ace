// Find and Replace Part on a copy of the example (three pages: R1, R2, R6 and C1 on the first,
// R3 and R4 on the second, C2 and R5 on the third), their dialogs answered by script.
#include "editor_session.h"

#include <set>

#include "capture/attr_list.h"
#include "capture/basepart.h"
#include "capture/commands.h"
#include "capture/editor/find_replace.h"
#include "capture/error_reporter.h"
#include "capture/netlist/flat_design.h"
#include "capture/netlist/flat_net.h"
#include "capture/netlist/flat_part.h"
#include "capture/netlist_driver/netlist_driver.h"
#include "capture/option_dialogs/questions.h"
#include "capture/sheet_dialogs/replace_part.h"
#include "capture/translator_def.h"

namespace capture {
namespace {

struct findSession : editorSession {
    scriptedDialogs dialogs;
    // The other windows of the design: one per page, made when Find first asks for its page.
    struct pageWindow {
        grImage image{1000, 700};
        std::unique_ptr<schView> view;
        testHost host;
        std::unique_ptr<schAct> act;
    };
    std::vector<std::unique_ptr<pageWindow>> windows;
    int64_t irreversibleWas = cfg::WarnUndoRedo.value;
    void SetUp() override {
        editorSession::SetUp();
        // Replace Part's question that nothing can be undone is asked only where a test says.
        cfg::WarnUndoRedo.value = 0;
        host.otherWindow = [this](int number, bool open) -> schState* {
            for (const auto& w : windows)
                if (w->view->currentPageNumber() == number)
                    return w->act->getState();
            if (!open)
                return nullptr;
            auto w = std::make_unique<pageWindow>();
            w->view = std::make_unique<schView>(doc);
            w->view->attach(&w->image);
            if (w->view->showPage(number) != 0)
                return nullptr;
            w->act = std::make_unique<schAct>(doc, *w->view, w->host);
            windows.push_back(std::move(w));
            return windows.back()->act->getState();
        };
    }
    void TearDown() override {
        windows.clear();
        cfg::WarnUndoRedo.value = irreversibleWas;
        editorSession::TearDown();
    }
    // The designators a window on a page has selected (none without a window there).
    std::vector<std::string> selectedOn(int number) {
        for (const auto& w : windows)
            if (w->view->currentPageNumber() == number)
                return designators(w->act->getState()->selection);
        return {};
    }
    static std::vector<std::string> designators(const schSelection& selection) {
        std::vector<std::string> out;
        for (schitem* item : selection.items)
            if (item->attrs)
                if (const char* r = item->attrs->valueOfKind(akREFDES))
                    out.push_back(r);
        return out;
    }

    // Find with the criteria rows and the switches as the dialog's controls take them.
    void find(std::vector<std::pair<std::string, std::string>> rows, bool allSheets, bool next = false,
              bool add = false) {
        dialogs.answer([=](dialog& d) {
            d.command(findobjid::clearList);
            for (size_t i = 0; i < rows.size(); ++i) {
                d.setItemText(findobjid::property, rows[i].first);
                d.setItemText(findobjid::value, rows[i].second);
                if (i + 1 < rows.size())
                    d.command(findobjid::addCriteria);
            }
            d.listSelect(findobjid::scope, allSheets ? 1 : 0);
            d.command(findobjid::scope, notifycode::selectionChange);
            d.listSelect(findobjid::select, next ? 1 : 0);
            d.checkButton(findobjid::addToSelection, add ? 1 : 0);
        });
        commands.run(*act, cmd::find);
    }
    std::vector<std::string> selected() { return designators(act->getState()->selection); }
    // The symbol names of the parts of a page, by designator.
    std::map<std::string, std::string> partsOf(int number) {
        page* pg = nullptr;
        EXPECT_EQ(doc.getSchematic()->loadPage(number, &pg, 0), 0);
        std::map<std::string, std::string> out;
        for (schitem* item : itemsOf(pg->parts))
            if (auto* part = dynamic_cast<basepart*>(item); part && item->attrs)
                if (const char* r = item->attrs->valueOfKind(akREFDES))
                    out[r] = part->symbolName ? part->symbolName : "";
        return out;
    }
    // `then` answers a dialog that follows the Replace Part dialog.
    void replace(const std::string& from, const std::string& to, int scope, bool keep = true,
                 std::function<void(dialog&)> then = nullptr) {
        dialogs.answer([=](dialog& d) {
            d.command(repid::selectedOnly + scope);
            d.setItemText(repid::currentPart, from);
            d.setItemText(repid::newPart, to);
            d.checkButton(repid::keepValues, keep ? 1 : 0);
        });
        if (then)
            dialogs.host.push(then);
        commands.run(*act, cmd::replacePart);
    }
};

TEST_F(findSession, FindSelectsWhatMatchesOnTheSheetsAsked) {
    find({{"REFDES", "R2"}}, false);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R2"}));
    EXPECT_EQ(host.prompt, "1 item(s) selected");

    find({{"VALUE", "100k"}, {"PART", "R"}}, true);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R1", "R2"})) << "every row must match";
    EXPECT_EQ(view->currentPageNumber(), 1);

    // Only the third sheet has it: a window opens on it, selects it and comes to the front;
    // this window stays on its sheet with nothing selected.
    find({{"REFDES", "R5"}}, true);
    EXPECT_EQ(view->currentPageNumber(), 1);
    EXPECT_TRUE(selected().empty());
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(selectedOn(3), (std::vector<std::string>{"R5"}));
    EXPECT_EQ(windows[0]->host.activated, 1);
    EXPECT_EQ(host.prompt, "1 item(s) selected");

    find({{"REFDES", "R5"}}, false);
    EXPECT_EQ(host.prompt, "0 item(s) selected") << "this sheet is still the first";
    // Every sheet with matches in its window: the third sheet's window is used again.
    find({{"PART", "R"}}, true);
    EXPECT_EQ(host.prompt, "6 item(s) selected") << "every sheet counts";
    EXPECT_EQ(selected(), (std::vector<std::string>{"R1", "R2", "R6"}));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(selectedOn(2), (std::vector<std::string>{"R3", "R4"}));
    EXPECT_EQ(selectedOn(3), (std::vector<std::string>{"R5"})) << "the earlier match replaced";
    EXPECT_EQ(windows[0]->host.activated, 2);
}

TEST_F(findSession, RepeatFindsTheNextInstanceEachTime) {
    find({{"VALUE", "100k"}}, false, true);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R1"}));
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R2"})) << "no dialog: the last criteria";
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(host.prompt, "0 item(s) selected");
    EXPECT_TRUE(selected().empty());
    commands.run(*act, cmd::repeat);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R1"})) << "round again";
}

TEST_F(findSession, FindWithoutCriteriaIsRefusedAndAddingKeepsTheSelection) {
    errorReporter::takeLastShown();
    find({}, false);
    EXPECT_NE(errorReporter::takeLastShown().find("Please specify search criteria"), std::string::npos);
    EXPECT_TRUE(selected().empty());
    find({{"REFDES", "R1"}}, false);
    find({{"REFDES", "C1"}}, false, false, true);
    EXPECT_EQ(selected(), (std::vector<std::string>{"R1", "C1"}));
}

TEST_F(findSession, ReplacePartChangesTheInstancesInScope) {
    // Selected Parts Only: of R1 and C1 selected, only R1 is an instance of R.
    find({{"REFDES", "R1"}}, false);
    find({{"REFDES", "C1"}}, false, false, true);
    replace("R", "C", 0);
    EXPECT_EQ(host.prompt, "1 item(s) replaced");
    auto first = partsOf(1);
    EXPECT_EQ(first["R1"], "C");
    EXPECT_EQ(first["R2"], "R") << "not selected";
    EXPECT_EQ(partsOf(2)["R3"], "R");

    replace("R", "C", 1);
    EXPECT_EQ(host.prompt, "2 item(s) replaced") << "R2 and R6 on this sheet";
    EXPECT_EQ(partsOf(2)["R3"], "R") << "other sheets keep theirs";

    replace("R", "C", 2);
    EXPECT_EQ(host.prompt, "3 item(s) replaced") << "R3, R4 and R5 on the other sheets";
    EXPECT_EQ(partsOf(3)["R5"], "C");
    EXPECT_TRUE(pageValid());
    // The changes are saved with the design.
    ASSERT_TRUE(commands.run(*act, cmd::save));
    EXPECT_NE(readText(file).find("part 5 C 100 200"), std::string::npos);
}

TEST_F(findSession, ReplacePartAsksBeforeUndoGoesAndAnUnknownPartChangesNothing) {
    std::vector<std::string> asked;
    const auto warning = [&asked](int button, bool dontShow) {
        return [&asked, button, dontShow](dialog& d) {
            asked.push_back(d.getItemText(mgrCheck::message));
            EXPECT_EQ(d.getItemText(mgrCheck::dontShow), "Don't show this dialog again.");
            d.checkButton(mgrCheck::dontShow, dontShow ? 1 : 0);
            d.command(button);
        };
    };
    // Nothing to undo yet: the replacement itself cannot be undone (29170), and Cancel changes
    // nothing; the box ticked turns that question off (WarnUndoRedo) as 29171's turns its own.
    cfg::WarnUndoRedo.value = 1;
    cfg::WarnUndoRedoLoseUndo.value = 1;
    replace("R", "C", 2, true, warning(dlgid::cancel, true));
    EXPECT_EQ(asked, std::vector<std::string>{"This operation cannot be undone.\r\nContinue?"});
    EXPECT_EQ(partsOf(1)["R2"], "R");
    EXPECT_FALSE(cfg::WarnUndoRedo) << "not asked again";
    cfg::WarnUndoRedo.value = 1;
    asked.clear();

    click({320, 100});
    commands.run(*act, cmd::rotate);
    ASSERT_GT(pg().undoLevel, 1);
    // The warning declined: nothing changes. Its "Don't show this dialog again." box, ticked,
    // turns the warning off.
    replace("R", "C", 1, true, warning(dlgid::cancel, false));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("This operation cannot be undone", 0), 0u) << asked[0];
    EXPECT_EQ(partsOf(1)["R2"], "R");
    EXPECT_GT(pg().undoLevel, 1) << "the history stays";
    EXPECT_TRUE(cfg::WarnUndoRedoLoseUndo);
    replace("R", "C", 1, true, warning(dlgid::cancel, true));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(cfg::WarnUndoRedoLoseUndo) << "not asked again";
    cfg::WarnUndoRedoLoseUndo.value = 1;

    errorReporter::takeLastShown();
    cfg::WarnUndoRedoLoseUndo.value = 0;
    replace("R", "NOSUCH", 1);
    cfg::WarnUndoRedoLoseUndo.value = 1;
    EXPECT_FALSE(errorReporter::takeLastShown().empty()) << "the missing part is reported";
    EXPECT_EQ(partsOf(1)["R2"], "R");
}

// Edit Part warns that the displayed pages lose their undo history when the library is saved:
// Cancel opens no part editor, OK does, and the box ticked turns the warning off.
TEST_F(findSession, EditPartWarnsThatUndoGoesWithALibraryChange) {
    cfg::WarnUndoRedoSymlib.value = 1;
    click({320, 100});
    std::vector<int> buttons = {dlgid::cancel, dlgid::ok, dlgid::ok};
    int asked = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (i < 2)
            dialogs.host.push([&, i](dialog& d) {
                ++asked;
                EXPECT_NE(d.getItemText(mgrCheck::message).find("undo/redo information being lost"), std::string::npos);
                d.checkButton(mgrCheck::dontShow, i == 1 ? 1 : 0);
                d.command(buttons[i]);
            });
        host.lastPartEdit.clear();
        commands.run(*act, cmd::editPart);
        EXPECT_EQ(host.lastPartEdit.empty(), i == 0) << i;
    }
    EXPECT_EQ(asked, 2) << "not asked once turned off";
    EXPECT_FALSE(cfg::WarnUndoRedoSymlib);
    cfg::WarnUndoRedoSymlib.value = 1;
}

// The design's connections as the netlister sees them: each net's pins as "REFDES.pin", sorted.
std::set<std::vector<std::string>> netlistedConnections(schematic& design, const std::filesystem::path& out) {
    translatorDef torvy("TORVY");
    torvy.kind = 3;
    torvy.ext = ".asc";
    flatDesign flat;
    netlistRequest request{.def = &torvy};
    request.design = &flat;
    request.outputPath = out;
    EXPECT_EQ(design.writeNetlist(request), 0);
    std::map<const flatNet*, std::vector<std::string>> pins;
    for (const auto& part : flat.parts.parts)
        for (const pinGroup& g : part->groups)
            for (const memberPin& m : g.members)
                if (m.ref && m.ref->net)
                    pins[m.ref->net].push_back(part->refdes() + "." + m.pinNumber);
    std::set<std::vector<std::string>> nets;
    for (auto& [net, members] : pins) {
        std::sort(members.begin(), members.end());
        nets.insert(members);
    }
    return nets;
}

// Every resistor becomes a capacitor (same pins): the netlister finds the same connections
// before and after. A part lacking pins of the one it would replace is refused, and nothing
// changes.
TEST_F(findSession, ReplacePartKeepsEveryConnectionAndRefusesAPartWithoutItsPins) {
    const auto before = netlistedConnections(*doc.getSchematic(), dir.path() / "before.asc");
    ASSERT_FALSE(before.empty());
    cfg::WarnUndoRedoLoseUndo.value = 0;
    replace("R", "C", 2);
    EXPECT_EQ(host.prompt, "6 item(s) replaced");
    EXPECT_EQ(partsOf(2)["R3"], "C");
    EXPECT_EQ(netlistedConnections(*doc.getSchematic(), dir.path() / "after.asc"), before);

    errorReporter::takeLastShown();
    replace("C", "74LS00", 2);
    cfg::WarnUndoRedoLoseUndo.value = 1;
    EXPECT_EQ(errorReporter::takeLastShown(),
              "The new part has no pin of these names, whose connections would be lost: 1, 2");
    EXPECT_EQ(partsOf(2)["R3"], "C");
    EXPECT_EQ(netlistedConnections(*doc.getSchematic(), dir.path() / "refused.asc"), before);
}

} // namespace
} // namespace capture

// Optimizer Parameters on an optimizer part: rows, adding, renaming, deleting and the question
// about unsaved edits, and OK writing the list into the part's attributes.
#include "capture/sim_dialogs/optimizer_dialog.h"

#include "capture/item_dialogs.h"
#include "capture/part.h"
#include "platform/message_box.h"

#include "item_fixture.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

// Exercises the optimizer dialog without a screen. A test places a part, builds the dialog on it,
// pushes a script to `host` and only then calls run(), during which the script sets fields by item
// number and sends commands. Afterwards it compares the closing code, the boxes shown and the
// part's own attributes. Questions are answered Yes unless a test changes `answer`, which is read
// anew for each box.
struct OptimizerDialog : ::testing::Test, test::itemFixture, test::scriptedDialogs {
    OptimizerDialog() : scriptedDialogs(platform::MbResult::Yes) {}
    symdef* optimizer = test::addSymbol(symbols, "OPTIMIZER", 'r', {}, {{akPART, "OPTIMIZER"}});
    part* placeOptimizer(std::initializer_list<std::pair<const char*, const char*>> values) {
        return test::placePartWith(pg, "OPTIMIZER", optimizer, values);
    }
    // Writes to consecutive items from 301 on and leaves the others alone: six values reach 301 to
    // 306, while {"P1", "1"} touches only 301 and 302.
    static void fill(dialog& d, std::vector<std::string> values) {
        for (size_t i = 0; i < values.size(); ++i)
            d.setItemText(301 + int(i), values[i]);
    }
    // The marker keeps a missing attribute apart from an empty one, which is how the tests can
    // tell that nothing was written.
    std::string own(const part* p, const char* name) {
        const attribute* a = p->findOwnAttribute(name);
        return a ? a->value() : "<none>";
    }
};

TEST_F(OptimizerDialog, RowsAreAddedUpdatedByNameAndDeletedAndOkWritesThem) {
    part* p = placeOptimizer({{"name1", "R1"}, {"curval1", "1k"}, {"initval1", "2k"}, {"enable1", "Y"}});
    mgrEdOP dlg(*p, &sch, pg);
    host.push([&](dialog& d) {
        // The row shows the initial value before the current one, although the attributes were
        // given the other way round: initval1 2k comes second and curval1 1k third.
        EXPECT_EQ(d.listText(401, 0), "R1\t2k\t1k");
        EXPECT_EQ(d.getItemText(301), "R1");
        EXPECT_TRUE(d.isItemEnabled(503));
        // The same name in other case updates the row in place; an empty field is "0".
        fill(d, {"r1", "3k", "", "1", "9k", "5%"});
        d.command(501);
        EXPECT_EQ(d.listCount(401), 1);
        EXPECT_EQ(d.listText(401, 0), "r1\t3k\t0");
        // A new name appends a row that becomes current.
        fill(d, {"C1 trailing", "1n", "1n", "0.1n", "10n", "1%"});
        d.command(501);
        EXPECT_EQ(d.listCount(401), 2);
        EXPECT_EQ(d.listSelection(401), 1);
        // Delete the current one; the first is shown again.
        d.command(503);
        EXPECT_EQ(d.listCount(401), 1);
        EXPECT_EQ(d.getItemText(301), "r1");
        d.command(dlgid::ok); // the fields equal the current parameter: no question
    });
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_TRUE(dlg.changed());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(own(p, "initval1"), "3k");
    // The third field, item 303, was left empty when the row was updated, so the "0" shown in the
    // row is also what OK stores.
    EXPECT_EQ(own(p, "curval1"), "0");
}

TEST_F(OptimizerDialog, TheEighthRowEndsAddingButSaveStillRenames) {
    part* p = placeOptimizer({});
    mgrEdOP dlg(*p, &sch, pg);
    host.push([&](dialog& d) {
        EXPECT_FALSE(d.isItemEnabled(503));
        EXPECT_TRUE(d.isItemEnabled(501));
        // The names P1 to P8 all differ, so each 501 appends a row. The eighth fills the list, and
        // from then on 501 is disabled while 502 can still rewrite the current row.
        for (int i = 1; i <= 8; ++i) {
            fill(d, {"P" + std::to_string(i), "1"});
            d.command(501);
        }
        EXPECT_EQ(d.listCount(401), 8);
        EXPECT_FALSE(d.isItemEnabled(501));
        fill(d, {"RENAMED", "2"});
        d.command(502);
        EXPECT_EQ(d.listCount(401), 8);
        // Index 7 is the eighth row, the one added last and therefore current. Item 303 was never
        // filled, hence the final 0.
        EXPECT_EQ(d.listText(401, 7), "RENAMED\t2\t0");
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(dlg.run(), dlgid::cancel);
    EXPECT_EQ(own(p, "name1"), "<none>") << "Cancel leaves the part";
}

TEST_F(OptimizerDialog, UnsavedEditsAreAskedAbout) {
    const struct {
        const char* id;
        platform::MbResult answer;
        int closedWith;
        std::vector<std::string> boxes;
        std::string name1;
    } cases[] = {
        {"Yes with an empty name: told, and the dialog still closes", platform::MbResult::Yes, dlgid::ok,
         {"Save changes to current optimizer parameter?", "Please specify a name"}, "<none>"},
        {"Cancel keeps the dialog open", platform::MbResult::Cancel, dlgid::cancel,
         {"Save changes to current optimizer parameter?"}, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The recorded boxes and the answer belong to the fixture and would carry over from the
        // previous case, so both are set before each dialog opens.
        boxes.clear();
        answer = c.answer;
        part* p = placeOptimizer({});
        mgrEdOP dlg(*p, &sch, pg);
        host.push([&](dialog& d) {
            d.command(dlgid::ok);
            // With the answer Cancel, OK does not end the dialog, and the script has to close it
            // or run() would not get its expected code. The answer becomes No before that, so a
            // further question could not hold the dialog open again.
            if (!d.ended()) {
                answer = platform::MbResult::No;
                d.command(dlgid::cancel);
            }
        });
        EXPECT_EQ(dlg.run(), c.closedWith);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(own(p, "name1"), c.name1);
    }
}

TEST_F(OptimizerDialog, ThePartsPropertiesOpenTheDialog) {
    installSimDialogs();
    part* p = placeOptimizer({{"name1", "R1"}, {"initval1", "1k"}});
    host.push([](dialog& d) {
        d.setItemText(302, "47k");
        // 502 puts the edited 47k into the current row, R1, before OK writes the rows to the part.
        d.command(502);
        d.command(dlgid::ok);
    });
    p->editProperties(&sch, pg, 0, 0);
    EXPECT_EQ(host.shown.back(), "Optimizer Parameters");
    EXPECT_EQ(own(p, "initval1"), "47k");
    // The hook table is shared beyond this test, so the entry is emptied for whatever runs next.
    installedItemDialogs().editOptimizerParams = nullptr;
}

} // namespace
} // namespace capture

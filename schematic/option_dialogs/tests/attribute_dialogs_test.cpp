// The attribute dialogs run headless: Properties on an item's working list (new, changed,
// refused and deleted attributes, the filters, Cancel leaving the item as it was), Change
// Attribute and Attributes with their layer questions, and the value dialogs.
#include "capture/annotation.h"
#include "capture/attr_list.h"
#include "capture/item_dialogs.h"
#include "capture/item_strings.h"
#include "capture/option_dialogs/attribute_display.h"
#include "capture/option_dialogs/attribute_list.h"
#include "capture/option_dialogs/attribute_values.h"
#include "capture/option_dialogs/install_option_dialogs.h"
#include "capture/option_dialogs/option_hooks.h"
#include "capture/cfg_keys.h"
#include "capture/symdef.h"
#include "capture/symlib.h"

#include "option_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace capture {
namespace {

using platform::MbResult;
using test::optionDialogScope;

// A symbol R with REFDES=R? (not changeable) and VALUE=1k, and an item placed from it.
struct attributeFixture {
    // The library takes over the definition built below, and resistor is a plain pointer to it.
    // Items placed from the symbol therefore belong in the scope of the fixture.
    std::shared_ptr<symlib> lib = std::make_shared<symlib>();
    symdef* resistor = nullptr;
    attributeFixture() {
        auto def = std::make_unique<symdef>("R");
        def->setType('s');
        auto* refdes = new attribute(akREFDES, "R?", 9);
        // Clearing this flag is what makes REFDES the fixed attribute that the filter test hides
        // and the bad-name test fails to change.
        refdes->flags &= ~uint32_t(afEditable);
        def->addAttribute(refdes);
        def->addAttribute(new attribute("VALUE", "1k"));
        resistor = static_cast<symdef*>(lib->adoptDefinition(std::move(def)));
        // Both filters are global settings that the dialog itself writes. Setting them here gives
        // each test that builds the fixture the full list, whatever ran before.
        cfg::attrshowsystem.value = 1;
        cfg::attrshownonchange.value = 1;
    }
};

// An item whose value check refuses "bad" (error 2921) and warns of "dup" (2824).
class checkedItem : public annotation {
public:
    // Stands on its own without a symbol, so the only attributes involved are those a test adds or
    // passes in.
    checkedItem() : annotation(nullptr, nullptr, nullptr, 0, 0, 1) {}
    // The two results travel separately: dup returns 0 and reports through warning, while bad
    // returns the error and leaves warning at 0. The warning is written on each call that passes a
    // pointer, so no old value survives.
    int checkAttributeValue(attribute* a, pageStore*, int* warning) override {
        if (warning)
            *warning = a && a->value() == "dup" ? itemerr::labelInUse : 0;
        return a && a->value() == "bad" ? itemerr::refdesWithSpaces : 0;
    }
};

// Returns the rows exactly as displayed, prefix included, so that comparisons also cover the
// markers and the order.
std::vector<std::string> rowsOf(dialog& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.listCount(atex::rows); ++i)
        out.push_back(d.listText(atex::rows, i));
    return out;
}

// Goes from the full list to each filter in turn, then checks what an empty list does to the
// buttons and edit fields.
TEST(AttributeList, RowsShowPrefixesAndTheFiltersHideWhatTheyExclude) {
    optionDialogScope scope;
    attributeFixture fx;
    annotation item("R", fx.resistor);
    item.attrs->append(new attribute("NOTE", "x"));
    // The pushed function plays the user of the next dialog that runs, so it has to be queued
    // before run() is called.
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.title(), "R1");
        // The star marks REFDES, which is not editable; the other rows have blanks of the same
        // width there.
        EXPECT_EQ(rowsOf(d), (std::vector<std::string>{"*    REFDES=R?", "     VALUE=1k", "     NOTE=x"}));
        // Setting the box does not tell the dialog anything; the command that follows stands for
        // the click and rebuilds the rows.
        d.checkButton(atex::includeNonChangeable, 0);
        d.command(atex::includeNonChangeable);
        EXPECT_EQ(rowsOf(d), (std::vector<std::string>{"     VALUE=1k", "     NOTE=x"}));
        d.checkButton(atex::includeSystem, 0);
        d.command(atex::includeSystem);
        EXPECT_EQ(d.listCount(atex::rows), 2) << "VALUE and NOTE are user attributes";
        d.command(dlgid::cancel);
    });
    attrList working;
    // The working list borrows the item's attribute pointers. forgetAll further down lets go of
    // them without deleting, so the item remains their owner.
    working.copyPointersFrom(item.attrs.get());
    mgrEdAtEx dlg(&item, nullptr, working, "R1", 1);
    EXPECT_EQ(dlg.run(), dlgid::cancel);
    EXPECT_EQ(cfg::attrshownonchange.value, 0) << "the check box is remembered";
    working.forgetAll();
    // The script switched both filters off and the dialog remembers that, so they are put back
    // before the second half.
    cfg::attrshownonchange.value = 1;
    cfg::attrshowsystem.value = 1;

    attrList empty;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.listCount(atex::rows), 0);
        EXPECT_FALSE(d.isItemEnabled(atex::changeDisplay));
        EXPECT_FALSE(d.isItemEnabled(atex::remove));
        EXPECT_EQ(d.getItemText(atex::nameEdit), "");
        EXPECT_EQ(d.getItemText(atex::valueEdit), "");
    });
    // Without an item or attributes the dialog must still open, with nothing to remove or change
    // and both fields blank.
    mgrEdAtEx none(nullptr, nullptr, empty, "Properties", 1);
    none.run();
}

// Each row types one bad name, presses save and then cancels; the working list must keep its
// count.
TEST(AttributeList, BadNamesAreRefusedWithTheirMessagesAndChangeNothing) {
    optionDialogScope scope;
    struct row {
        const char* typed;
        const char* message;
    } rows[] = {
        {"", "Please specify a name"},
        {"   ", "Please specify a name"},
        {"A=B", "Attribute names can not have equal signs (=) in them."},
        {"REFDES", "This attribute is not changeable from the schematic editor"},
        {"", nullptr}, // filled below: a name of 100 characters
    };
    // One character over the limit of 99. It has to outlive the loop, because the table keeps only
    // a pointer to its characters.
    const std::string longName(100, 'N');
    rows[4] = {longName.c_str(), "Attribute names can be at most 99 characters long: "};
    for (const row& r : rows) {
        SCOPED_TRACE(r.typed);
        // Item and list are made anew for each row, so that one refused name cannot influence the
        // next.
        attributeFixture fx;
        annotation item("R", fx.resistor);
        attrList working;
        working.copyPointersFrom(item.attrs.get());
        const int before = working.count();
        scope.host.push([&](dialog& d) {
            d.setItemText(atex::nameEdit, r.typed);
            d.setItemText(atex::valueEdit, "v");
            d.command(atex::save);
            // Compares only the beginning, since the message for a long name goes on after its
            // colon.
            EXPECT_EQ(optionDialogScope::errors().substr(0, std::string(r.message).size()), r.message);
            d.command(dlgid::cancel);
        });
        mgrEdAtEx dlg(&item, nullptr, working, "R1", 1);
        dlg.run();
        EXPECT_EQ(working.count(), before);
        working.forgetAll();
    }
}

// Typing a name and pressing OK without save leaves a pending edit. Cancel goes back to the
// dialog, No closes it and drops the edit, and Yes closes it and adds the attribute.
TEST(AttributeList, ANewNameAsksToBeSavedAtOkAndReachesTheItemOnlyAfterOk) {
    optionDialogScope scope;
    // Needed here because the test goes through the item's editAttributes; tests that construct a
    // dialog themselves do without it.
    installOptionDialogs();
    attributeFixture fx;
    struct row {
        MbResult answer;
        bool stillOpen;
        bool added;
    } rows[] = {{MbResult::Cancel, true, false}, {MbResult::No, false, false}, {MbResult::Yes, false, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.answer));
        annotation item("R", fx.resistor);
        scope.answer({r.answer});
        scope.host.push([&](dialog& d) {
            // The blank is deliberate: only the part before it becomes the name, so the lookup
            // below asks for TOL.
            d.setItemText(atex::nameEdit, "TOL 5%");
            d.setItemText(atex::valueEdit, "5%");
            d.command(dlgid::ok);
            EXPECT_EQ(!d.ended(), r.stillOpen);
            // A failed ASSERT leaves only this lambda, not the test, but it keeps back() from
            // being called on an empty list.
            ASSERT_FALSE(scope.boxes.empty());
            EXPECT_EQ(scope.boxes.back(), "Save changes to current attribute?");
        });
        item.editAttributes(nullptr, nullptr, 0);
        attribute* tol = item.attrs->findByName("TOL");
        EXPECT_EQ(tol != nullptr, r.added) << "the name ends at its first blank";
        if (tol) {
            EXPECT_EQ(tol->value(), "5%");
            EXPECT_TRUE(tol->flags & afDeletable);
        }
    }
}

// Follows one value through two sessions: the first overrides the symbol's 1k with the item's own
// 4k7, the second removes the override.
TEST(AttributeList, ChangingASymbolValueMakesTheItemsOwnAndDeletingItBringsTheSymbolsBack) {
    optionDialogScope scope;
    installOptionDialogs();
    attributeFixture fx;
    annotation item("R", fx.resistor);
    scope.host.push([](dialog& d) {
        // Row 0 is REFDES and row 1 is VALUE. Selecting alone does not load the edit fields; the
        // selection command after it does.
        d.listSelect(atex::rows, 1);
        d.command(atex::rows, notifycode::selectionChange);
        EXPECT_EQ(d.getItemText(atex::nameEdit), "VALUE");
        d.setItemText(atex::valueEdit, "4k7");
        d.command(atex::save);
        EXPECT_EQ(rowsOf(d)[1], "     VALUE=4k7");
        d.command(dlgid::ok);
    });
    // A result of 1 reports a change that was taken over; the cancelled session in the next test
    // returns 0.
    ASSERT_EQ(item.editAttributes(nullptr, nullptr, 0), 1);
    attribute* own = item.attrs->findByName("VALUE");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->value(), "4k7");
    // The symbol is shared by all items placed from it, so an edit on one item must not reach it.
    EXPECT_EQ(fx.resistor->attrs.findByName("VALUE")->value(), "1k") << "the symbol keeps its value";
    EXPECT_TRUE(own->flags & afChanged);

    scope.host.push([](dialog& d) {
        d.listSelect(atex::rows, 1);
        d.command(atex::rows, notifycode::selectionChange);
        EXPECT_TRUE(d.isItemEnabled(atex::remove));
        // Removing the item's own attribute does not shorten the list: the row remains and shows
        // the symbol's value again.
        d.command(atex::remove);
        EXPECT_EQ(rowsOf(d)[1], "     VALUE=1k") << "the symbol's definition is back";
        d.command(dlgid::ok);
    });
    ASSERT_EQ(item.editAttributes(nullptr, nullptr, 0), 1);
    EXPECT_EQ(item.attrs->findByName("VALUE")->value(), "1k");
}

// Covers both kinds of saved edit before Cancel, a new attribute and a new value for an existing
// one. Neither may reach the item, although the dialog had already accepted them.
TEST(AttributeList, CancelLeavesTheItemAsItWasAndFreesWhatTheDialogMade) {
    optionDialogScope scope;
    installOptionDialogs();
    attributeFixture fx;
    annotation item("R", fx.resistor);
    item.attrs->append(new attribute("NOTE", "keep"));
    const int before = item.attrs->count();
    scope.host.push([](dialog& d) {
        d.setItemText(atex::nameEdit, "EXTRA");
        d.setItemText(atex::valueEdit, "1");
        d.command(atex::save);
        d.setItemText(atex::nameEdit, "NOTE");
        d.setItemText(atex::valueEdit, "changed");
        d.command(atex::save);
        d.command(dlgid::cancel);
    });
    EXPECT_EQ(item.editAttributes(nullptr, nullptr, 0), 0);
    EXPECT_EQ(item.attrs->count(), before);
    EXPECT_EQ(item.attrs->findByName("NOTE")->value(), "keep");
    EXPECT_EQ(item.attrs->findByName("EXTRA"), nullptr);
}

// An error and a warning are treated differently on save: bad is refused with a message, dup is
// stored and leaves only a prompt.
TEST(AttributeList, AValueTheItemRefusesKeepsThePreviousAttribute) {
    optionDialogScope scope;
    checkedItem item;
    item.attrs->append(new attribute("NET", "A"));
    attrList working;
    working.copyPointersFrom(item.attrs.get());
    scope.host.push([](dialog& d) {
        d.setItemText(atex::nameEdit, "NET");
        d.setItemText(atex::valueEdit, "bad");
        d.command(atex::save);
        EXPECT_EQ(optionDialogScope::errors(), "Reference designators can not have spaces in them");
        // The name field still holds NET after the refusal, so only the value has to be typed
        // again.
        d.setItemText(atex::valueEdit, "dup");
        d.command(atex::save);
        d.command(dlgid::ok);
    });
    mgrEdAtEx dlg(&item, nullptr, working, "net", 1);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(working.findByName("NET")->value(), "dup") << "a warning only prompts";
    EXPECT_EQ(optionHooks().lastPrompt, itemerr::labelInUse);
    // Hands the result to the item before the working list is emptied; in the other order the item
    // would be given an empty list.
    item.assignAttributes(&working, nullptr, nullptr, nullptr);
    working.forgetAll();
}

// OK is tied to the value of the selected row, but a double click is not. The same row that
// disables OK is then chosen by a double click, and the dialog still ends with the OK result.
TEST(SelectView, OkFollowsTheValueAndADoubleClickChoosesAnyRow) {
    optionDialogScope scope;
    attrList views;
    views.append(new attribute("DEFAULT", "top.sch"));
    views.append(new attribute("SPICE", "*"));
    scope.host.push([](dialog& d) {
        EXPECT_TRUE(d.isItemEnabled(dlgid::ok));
        d.listSelect(atex::rows, 1);
        d.command(atex::rows, notifycode::selectionChange);
        EXPECT_FALSE(d.isItemEnabled(dlgid::ok)) << "a view of \"*\" cannot be chosen with OK";
        d.command(atex::rows, notifycode::doubleClick);
    });
    mgrSelVw chooser(views, "Select View");
    EXPECT_EQ(chooser.run(), dlgid::ok);
    ASSERT_NE(chooser.selected(), nullptr);
    EXPECT_STREQ(chooser.selected()->name(), "SPICE");
    // The test made these attributes itself, so they are deleted here and not just forgotten as
    // the borrowed ones are.
    views.deleteAllExcept(0);
}

// The first save fails because only the name is proposed, not the value. After a schematic is
// typed the second save adds the row, and the caller's own list has it after OK.
TEST(EditViews, AnEmptyListProposesDefaultAndApplyRefusesAnEmptySchematic) {
    optionDialogScope scope;
    attrList views;
    scope.host.push([](dialog& d) {
        EXPECT_EQ(d.getItemText(atex::nameEdit), "DEFAULT");
        d.command(atex::save);
        EXPECT_EQ(optionDialogScope::errors(), "Please specify a Value");
        d.setItemText(atex::valueEdit, "amp.sch");
        d.command(atex::save);
        EXPECT_EQ(d.listCount(atex::rows), 1);
        d.command(dlgid::ok);
    });
    mgrEdVw edit(views, "Edit Views", 0);
    EXPECT_EQ(edit.run(), dlgid::ok);
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views.at(0)->value(), "amp.sch");
    views.deleteAllExcept(0);
}

// Views of a placed library part (Edit > Views on a part that is not a block) are only shown:
// the Show Views form without Apply, Browse or Delete, and OK leaves the symbol's views alone.
TEST(EditViews, ALibraryPartsViewsAreShownReadOnly) {
    optionDialogScope scope;
    installOptionDialogs();
    symdef symbol("AMP");
    symbol.setViewValue("DEFAULT", "amp.sch");
    std::string shownTitle;
    // Starts as true and is cleared only inside the script, so the test also fails if the dialog
    // never opens.
    bool applyOffered = true;
    scope.host.push([&](dialog& d) {
        shownTitle = d.getTemplate().title;
        applyOffered = false;
        // Looks through the template's controls, because the form must lack these buttons
        // altogether and not merely disable them.
        for (const auto& c : d.getTemplate().controls)
            applyOffered = applyOffered || c.id == atex::save || c.id == atex::browse || c.id == atex::remove;
        EXPECT_EQ(d.getItemText(atex::valueEdit), "amp.sch");
        d.command(dlgid::ok);
    });
    // Returns 1 although nothing was edited, so the result alone does not show that a view
    // changed.
    EXPECT_EQ(symbol.editViews(true, "X1"), 1) << "nothing changed";
    EXPECT_EQ(shownTitle, "Show Views");
    EXPECT_FALSE(applyOffered);
    EXPECT_STREQ(symbol.defaultView(), "amp.sch");
}

// ---- Change Attribute and Attributes ----

TEST(ChangeAttribute, OpensOnTheButtonOfItsLayerWordsAndAsksBeforeAnotherLayer) {
    // Each row opens the dialog on a given pair of layers, may pick another layer and then presses
    // OK. A question is expected only when the new layer does not suit the attribute, and
    // answering No keeps the old layer.
    optionDialogScope scope;
    struct row {
        const char* name;
        int valueLayer, nameLayer;
        int openButton;
        const char* layerChosen; // layer caption picked in the combo (null: as opened)
        MbResult answer;
        const char* question; // null: none asked
        int savedValueLayer;
    } rows[] = {
        {"NOTE", 5, 27, chga::bothIfValue, nullptr, MbResult::Ok, nullptr, 5},
        {"NOTE", 13, 0, chga::valueOnly, "User Text #1", MbResult::Ok, nullptr, 7},
        {"NOTE", 13, 0, chga::valueOnly, "Refdes", MbResult::No,
         "This layer is normally used for system attribute.  Use anyway?", 13},
        {"pin", 1, 0, chga::valueOnly, "Text", MbResult::Yes,
         "This attribute normally goes on a predefined layer.  Override?", 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + (r.layerChosen ? r.layerChosen : "-"));
        attribute a(r.name, "v");
        a.setStyle(r.valueLayer, r.nameLayer, 'h', 'l', 'b', 100);
        // Emptied for each row so that the count below covers only the questions of this one.
        scope.boxes.clear();
        scope.answer({r.answer});
        scope.host.push([&](dialog& d) {
            EXPECT_TRUE(d.isButtonChecked(r.openButton));
            if (r.layerChosen) {
                // A negative index means the caption is not in the combo, which would make the
                // rest of the row meaningless.
                const int at = d.selectListString(mgrChgA::layerCombo, r.layerChosen);
                ASSERT_GE(at, 0);
            }
            d.command(dlgid::ok);
        });
        mgrChgA dlg(&a, nullptr, nullptr);
        EXPECT_EQ(dlg.run(), dlgid::ok);
        if (r.question) {
            ASSERT_EQ(scope.boxes.size(), 1u);
            EXPECT_EQ(scope.boxes[0], r.question);
        } else {
            EXPECT_TRUE(scope.boxes.empty());
        }
        // Rows without a question leave their answer unused; dropping it keeps it from answering
        // the next row's question.
        scope.answers.clear();
        int32_t v = 0, n = 0, size = 0;
        char o, h, vj;
        a.getStyle(&v, &n, &o, &h, &vj, &size);
        EXPECT_EQ(v, r.savedValueLayer);
    }
}

// The first OK with a doubtful value shows a message and keeps the dialog open, and a second OK
// goes through. The value is stored in both cases, but the display choice is applied only after a
// warning.
TEST(ChangeAttribute, AWarningNeedsASecondOkAndAnErrorThenClosesWithoutTheDisplay) {
    optionDialogScope scope;
    checkedItem item;
    for (const char* value : {"dup", "bad"}) {
        SCOPED_TRACE(value);
        attribute a("NET", "A");
        a.setStyle(13, 0, 'h', 'l', 'b', 100);
        scope.host.push([&](dialog& d) {
            d.setItemText(chga::value, value);
            // Both radio buttons are set by hand, the old one off and the new one on, so that
            // exactly one is checked at OK.
            d.checkButton(chga::valueOnly, 0);
            d.checkButton(chga::none, 1);
            d.command(dlgid::ok);
            EXPECT_FALSE(d.ended());
            EXPECT_NE(optionDialogScope::errors().find(".  Change attribute or press OK in dialog to continue"),
                      std::string::npos);
            d.command(dlgid::ok);
            EXPECT_TRUE(d.ended());
        });
        mgrChgA dlg(&a, &item, nullptr);
        EXPECT_EQ(dlg.run(), dlgid::ok);
        EXPECT_EQ(a.value(), value);
        // For dup the choice of no display took effect and the layer is 0; for bad the layer is
        // still the 13 set above.
        EXPECT_EQ(a.valueLayer != 0, std::string(value) == "bad") << "after an error the display stays";
    }
}

// The typed name differs from the existing one only in case, so this also fixes that names are
// compared without regard to case.
TEST(ChangeAttribute, RenamingToANameTheItemHasIsRefused) {
    optionDialogScope scope;
    checkedItem item;
    auto* note = new attribute("NOTE", "1");
    item.attrs->append(note);
    item.attrs->append(new attribute("OTHER", "2"));
    scope.host.push([](dialog& d) {
        d.setItemText(chga::name, "other");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(optionDialogScope::errors(), "An attribute of that name is already in the list: other");
        d.setItemText(chga::name, "");
        d.command(dlgid::ok);
        EXPECT_EQ(optionDialogScope::errors(), "Invalid name");
    });
    mgrChgA dlg(note, &item, nullptr);
    // The script never closes the dialog, and a dialog left open by its script ends as cancelled.
    EXPECT_EQ(dlg.run(), dlgid::cancel);
    EXPECT_STREQ(note->name(), "NOTE");
}

// The row count shows each step: 1 at the start, 2 after saving NOTE, still 2 after the failed
// deletion, and 1 once SWAP is gone.
TEST(AttributesList, NoneAsksNoQuestionAndDeletingNeedsAnAttributeOfThatName) {
    optionDialogScope scope;
    attrList copies;
    copies.append(new attribute("SWAP", "1"));
    scope.host.push([&](dialog& d) {
        EXPECT_TRUE(d.isButtonChecked(chga::none));
        d.setItemText(chga::name, "NOTE");
        d.setItemText(chga::value, "x");
        d.command(mgrAlist::saveButton);
        // With the button for no display checked there is no layer to question, so saving a new
        // attribute opens no box.
        EXPECT_TRUE(scope.boxes.empty());
        EXPECT_EQ(d.listCount(mgrAlist::rows), 2);
        d.setItemText(chga::name, "MISSING");
        d.command(mgrAlist::deleteButton);
        EXPECT_EQ(optionDialogScope::errors(), "There is no attribute of that name in the list");
        d.setItemText(chga::name, "SWAP");
        d.command(mgrAlist::deleteButton);
        EXPECT_EQ(d.listCount(mgrAlist::rows), 1);
        d.command(dlgid::ok);
    });
    mgrAlist dlg(copies, nullptr);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    ASSERT_EQ(copies.count(), 1);
    EXPECT_STREQ(copies.at(0)->name(), "NOTE");
    // Value layer 0 means hidden, which matches the button that was checked when NOTE was saved.
    EXPECT_EQ(copies.at(0)->valueLayer, 0);
    copies.deleteAllExcept(0);
}

// ---- value dialogs ----

TEST(LabelDialog, UnchangedIsNoChangeAndASymbolsAttributeIsCopiedBeforeItChanges) {
    // Runs the dialog twice on an attribute marked as coming from the symbol: once with a plain
    // OK, which must report no change, and once with a new value.
    optionDialogScope scope;
    checkedItem item;
    attribute inherited("NET", "A");
    inherited.flags |= afFromSymbol;
    scope.host.push([](dialog& d) { d.command(dlgid::ok); });
    {
        mgrAttr same(&inherited, &item, 0, nullptr);
        EXPECT_EQ(same.run(), dlgid::ok);
        EXPECT_EQ(same.changed, 0);
    }
    scope.host.push([](dialog& d) {
        // Here the error has to be corrected before OK works, unlike the attribute dialog above,
        // where a second OK gets through.
        d.setItemText(mgrAttr::valueEdit, "bad");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended()) << "an error keeps the dialog open";
        d.setItemText(mgrAttr::valueEdit, "B");
        d.command(dlgid::ok);
    });
    mgrAttr changed(&inherited, &item, 0, nullptr);
    EXPECT_EQ(changed.run(), dlgid::ok);
    EXPECT_EQ(changed.changed, 1);
    // The edit went into a copy, so the symbol's own attribute still reads A. The copy belongs to
    // the caller, hence the delete at the end.
    ASSERT_NE(changed.edited(), &inherited);
    EXPECT_EQ(changed.edited()->value(), "B");
    EXPECT_EQ(inherited.value(), "A");
    delete changed.edited();
}

TEST(ReferenceDialog, RefusesBlanksAndSplitsPackageTypes) {
    optionDialogScope scope;
    // Entries are split at commas and trimmed, and empty ones vanish: the three strings give three
    // names in their original order.
    EXPECT_EQ(splitTypeNames({" DIP14 , SO14", "", "PLCC"}), (std::vector<std::string>{"DIP14", "SO14", "PLCC"}));
    scope.host.push([](dialog& d) {
        // The message is already there before the script does anything, so it is raised while the
        // dialog opens.
        EXPECT_EQ(optionDialogScope::errors(), "No gates defined for this package type");
        // The single string DIP14,SO14 is split at its comma and fills the combo with two entries.
        EXPECT_EQ(d.listCount(mgrEdRef::typeCombo), 2);
        d.setItemText(mgrEdRef::refEdit, "U 1");
        d.command(dlgid::ok);
        EXPECT_EQ(optionDialogScope::errors(), "Reference designators can not have spaces in them");
        d.setItemText(mgrEdRef::refEdit, "U7");
        d.setItemText(mgrEdRef::typeCombo, "SO14");
        d.command(dlgid::ok);
    });
    mgrEdRef dlg("U1", "A", "DIP14", "NAND", {}, {"DIP14,SO14"}, true, 1037);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(dlg.pkgref, "U7");
    EXPECT_EQ(dlg.pkgtype, "SO14");
}

// Whether dup may be used depends on the offered list. If it is offered, the first OK accepts it
// and assigned is 1; if it was typed by hand, the first OK is refused, the second is accepted, and
// assigned is 0.
TEST(DuplicateDialog, AUsedLabelIsAcceptedWhenOfferedAndOtherwiseGetsOneSecondChance) {
    optionDialogScope scope;
    checkedItem item;
    const std::vector<std::string> offered{"dup", "B"};
    scope.host.push([](dialog& d) {
        // The field opens with the first offered value, and the prompt is the attribute's name
        // with an equal sign.
        EXPECT_EQ(d.getItemText(mgrDupAt::valueEdit), "dup");
        EXPECT_EQ(d.getItemText(mgrDupAt::prompt), "NET=");
        d.command(dlgid::ok);
    });
    mgrDupAt offeredDlg(offered, "NET", &item, nullptr);
    EXPECT_EQ(offeredDlg.run(), dlgid::ok);
    EXPECT_EQ(offeredDlg.assigned, 1);

    const std::vector<std::string> others{"A", "B"};
    scope.host.push([](dialog& d) {
        d.setItemText(mgrDupAt::valueEdit, "dup");
        d.command(dlgid::ok);
        EXPECT_FALSE(d.ended());
        // Nothing is changed between the two commands: pressing OK again on the same value is the
        // second chance.
        d.command(dlgid::ok);
    });
    mgrDupAt second(others, "NET", &item, nullptr);
    EXPECT_EQ(second.run(), dlgid::ok);
    EXPECT_EQ(second.chosen, "dup");
    EXPECT_EQ(second.assigned, 0);
}

TEST(GlobalEditDialog, BrowseFillsThePairAndOkClosesEvenWhenEmpty) {
    optionDialogScope scope;
    attrList common;
    common.append(new attribute("VALUE", "10k"));
    // Two scripts are queued and used in order. This one drives the outer dialog, and its browse
    // command opens the chooser, which takes the second script while this one waits.
    scope.host.push([](dialog& d) {
        d.command(mgrGblEdAt::browse);
        EXPECT_EQ(d.getItemText(mgrGblEdAt::nameEdit), "VALUE");
        EXPECT_EQ(d.getItemText(mgrGblEdAt::valueEdit), "10k");
        d.command(dlgid::ok);
    });
    scope.host.push([](dialog& d) { d.command(dlgid::ok); }); // the chooser
    mgrGblEdAt dlg(&common);
    EXPECT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(dlg.name, "VALUE");
    EXPECT_EQ(dlg.value, "10k");

    scope.host.push([](dialog& d) { d.command(dlgid::ok); });
    // Without a list of common attributes the dialog still opens, and OK closes it with an empty
    // name instead of an error.
    mgrGblEdAt empty(nullptr);
    EXPECT_EQ(empty.run(), dlgid::ok);
    EXPECT_EQ(empty.name, "");
    common.deleteAllExcept(0);
}

} // namespace
} // namespace capture

// The properties pane's logic on a copy of the example: what each tab lists for the selection,
// edits of values, display and flags as one undoable page edit each, Add and Delete Property,
// Previous and Next, and the Add Property dialog's refusals.
#include "capture/commands.h"
#include "capture/option_dialogs/add_attribute_dlg.h"
#include "capture/properties/properties_pane.h"
#include "capture/properties/property_edits.h"

#include "capture/attr_list.h"
#include "capture/error_reporter.h"
#include "capture/option_dialogs/option_messages.h"
#include "capture/string_table.h"
#include "capture/target_attr.h"
#include "editor_session.h"
#include "schematic_file_check.h"

#include <sstream>

namespace capture {
namespace {

// Joins an editor session to a pane that follows its state. Tests change the selection through
// select() or a click; a click does not refresh the pane, so the tests that click call
// refresh(true) themselves.
struct paneSession : editorSession {
    propertiesPaneModel pane;
    int notified = 0;
    void SetUp() override {
        // The base set-up comes first because follow() below needs the state of act.
        editorSession::SetUp();
        pane.changed = [this](bool) { ++notified; };
        pane.follow(act->getState());
    }
    schSelection& sel() { return act->getState()->selection; }
    // Replaces the selection with the given ids and refills the pane. The first id is the current
    // item afterwards; an empty list leaves nothing selected.
    void select(std::initializer_list<uint32_t> ids) {
        sel().clear();
        for (uint32_t id : ids)
            sel().selectItem(pg().findItemById(id));
        pane.refresh(true);
    }
    // The text "(none)" stands for a missing item or property, which keeps it apart from a
    // property that exists with an empty value.
    std::string valueOf(uint32_t id, const char* name) {
        schitem* item = pg().findItemById(id);
        const attribute* a = item ? attributeNamed(*item, name) : nullptr;
        return a ? a->value() : "(none)";
    }
    // The result points into the vector passed in, so look the row up again after anything that
    // refills the pane.
    const propertyRow* row(const std::vector<propertyRow>& rows, const std::string& name) {
        for (const propertyRow& r : rows)
            if (r.record.name == name)
                return &r;
        return nullptr;
    }
    // Saves before reading, so each call writes the file as it stands now; the text is that of the
    // first page only.
    std::string savedPage() {
        commands.run(*act, cmd::save);
        return firstPageText(readText(file));
    }
};

// Item 2 is the current one in the Selected tab, so its VALUE shows there although the two items
// disagree in All Selected. The order check uses a strict less-than, which also rules out two rows
// of the same name.
TEST_F(paneSession, TabsListTheSelectionsPropertiesAndMarkDisagreement) {
    select({2, 3}); // C1 (VALUE 1u) and R1 (VALUE 100k)
    EXPECT_TRUE(pane.allSelectedShown());
    const propertyRow* value = row(pane.allRows(), "VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->record.multipleValues);
    // Values that differ leave the shown text empty; the disagreement is carried by
    // multipleValues, so an empty text alone does not tell the two cases apart.
    EXPECT_EQ(value->shown, "");
    EXPECT_EQ(row(pane.allRows(), "REFDES"), nullptr) << "system-defined never in All Selected";
    EXPECT_EQ(row(pane.allRows(), "PART"), nullptr);

    // The Selected tab shows the current item only: C1, system-defined included by default.
    EXPECT_EQ(row(pane.selectedRows(), "VALUE")->shown, "1u");
    ASSERT_NE(row(pane.selectedRows(), "PART"), nullptr);
    EXPECT_FALSE(row(pane.selectedRows(), "PART")->enabled) << "a protected property is listed disabled";
    EXPECT_FALSE(row(pane.selectedRows(), "PKGTYPE")->freeEdit);
    pane.setFilters(true, true);
    EXPECT_EQ(row(pane.selectedRows(), "PART"), nullptr);
    pane.setFilters(false, false);
    EXPECT_EQ(row(pane.selectedRows(), "REFDES"), nullptr);
    EXPECT_NE(row(pane.selectedRows(), "VALUE"), nullptr);
    // Sorted by name.
    for (size_t i = 1; i < pane.selectedRows().size(); ++i)
        EXPECT_LT(pane.selectedRows()[i - 1].record.name, pane.selectedRows()[i].record.name);

    select({2});
    EXPECT_FALSE(pane.allSelectedShown()) << "one item hides All Selected";
    // A pane that follows no state must have no rows left from the last one and offer no Add.
    pane.follow(nullptr);
    EXPECT_TRUE(pane.selectedRows().empty());
    EXPECT_FALSE(pane.canAdd());
}

// Each value says whose it is: the definition's (plain), this instance's annotation, or an
// annotation of a deeper level; values that disagree say so before anything else.
TEST_F(paneSession, EachValueSaysWhetherItIsTheDefinitionsOrAnInstances) {
    // The test keeps ownership of these annotations and lends bare pointers to R1's list. The
    // target "X1:" names one level and "X1:X2:" two, which is what makes the first an instance
    // value and the second a nested one.
    std::vector<std::unique_ptr<targetAttr>> annotations;
    annotations.push_back(std::make_unique<targetAttr>("X1:", "TOL", "5%"));
    annotations.push_back(std::make_unique<targetAttr>("X1:X2:", "DEEP", "7"));
    schitem* r1 = pg().findItemById(3);
    for (const auto& a : annotations)
        r1->attrs->append(a.get());
    select({3});
    const struct {
        const char* name;
        valueLook look;
    } rows[] = {{"VALUE", valueLook::plain}, {"TOL", valueLook::instance}, {"DEEP", valueLook::nested}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NE(row(pane.selectedRows(), r.name), nullptr);
        EXPECT_EQ(row(pane.selectedRows(), r.name)->look, r.look);
    }
    // VALUE is plain on R1 alone, but with C1 selected too the values 1u and 100k differ, and that
    // look wins.
    select({2, 3});
    EXPECT_EQ(row(pane.allRows(), "VALUE")->look, valueLook::multiple);
    // The selection is emptied before the annotations leave R1's list, and they leave it before
    // the vector destroys them; otherwise the list would hold pointers to dead objects.
    select({});
    for (const auto& a : annotations)
        r1->attrs->remove(a.get());
}

// Follows one edit of three parts through the model, the saved file and Undo. The return value is
// 1 for the whole edit, not the number of parts changed.
TEST_F(paneSession, AnEditOfAllSelectedIsOnePageEditThatUndoTakesBack) {
    select({2, 3, 4});
    const int32_t level = pg().undoLevel;
    EXPECT_EQ(pane.editAll("VALUE", "47k"), 1);
    for (uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(valueOf(id, "VALUE"), "47k") << id;
    EXPECT_FALSE(row(pane.allRows(), "VALUE")->record.multipleValues) << "the grey text goes";
    EXPECT_TRUE(pageValid());
    EXPECT_EQ(pg().undoLevel, level + 1) << "one undo level for the three parts";
    const std::string saved = savedPage();
    size_t count = 0;
    // Searching on from at + 1 finds each further occurrence. Exactly three are wanted, so a part
    // written twice or one outside the selection would show up.
    for (size_t at = saved.find("VALUE=47k"); at != std::string::npos; at = saved.find("VALUE=47k", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << saved;
    EXPECT_EQ(test::checkSchematicFile(file).exitCode, 0);

    // A single undo has to restore all three parts, each to its own former value: 1u for item 2
    // and 100k for items 3 and 4.
    commands.run(*act, cmd::undo);
    EXPECT_EQ(valueOf(2, "VALUE"), "1u");
    EXPECT_EQ(valueOf(3, "VALUE"), "100k");
    EXPECT_EQ(valueOf(4, "VALUE"), "100k");
    EXPECT_TRUE(pageValid());
}

TEST_F(paneSession, ValueEditsGoThroughTheItemsOwnRules) {
    registerOptionMessages();
    // A reference designator is the part's: PKGREF follows; one with blanks is refused.
    select({3});
    EXPECT_EQ(pane.editSelected("REFDES", "R9"), 1);
    EXPECT_EQ(valueOf(3, "REFDES"), "R9");
    EXPECT_EQ(valueOf(3, "PKGREF"), "R9");
    // Typed, it is the user's: the page file marks it changed ('x'), not numbered ('a'), the
    // mark by which numbering by "All Except User-Assigned" keeps it.
    {
        std::istringstream page(savedPage());
        std::string line, marker;
        int found = 0;
        // rfind limited to position 0 matches only at the start of the line, so only property
        // lines are looked at.
        while (std::getline(page, line))
            if (line.rfind("a ", 0) == 0 && line.find("PKGREF=R9") != std::string::npos) {
                std::istringstream words(line);
                // Each read overwrites the last, so marker ends as the third word. In a line such
                // as "a 0 u 13 13 0 0 hln 100 MFR=1%" that word is "u".
                words >> marker >> marker >> marker;
                EXPECT_EQ(marker.substr(0, 1), "x") << line;
                ++found;
            }
        // Without this count the marker check could pass by never running, and a second PKGREF=R9
        // line would go unnoticed.
        EXPECT_EQ(found, 1);
    }
    // Takes away any message from earlier steps, so that the one found below can only come from
    // the refused edit.
    errorReporter::takeLastShown();
    EXPECT_EQ(pane.editSelected("REFDES", "R 10"), 0);
    EXPECT_FALSE(errorReporter::takeLastShown().empty());
    EXPECT_EQ(valueOf(3, "REFDES"), "R9");

    // What the file cannot carry is refused, nothing changed.
    const int32_t level = pg().undoLevel;
    // A property fills one line of the page file, so a line break inside the value would split it.
    // The second value is refused for its length.
    for (const std::string& bad : {std::string("two\nlines"), std::string(3000, 'x')}) {
        EXPECT_EQ(pane.editSelected("VALUE", bad), 0);
        EXPECT_NE(errorReporter::takeLastShown().find("cannot be stored"), std::string::npos);
    }
    EXPECT_EQ(valueOf(3, "VALUE"), "100k");
    // A refused edit must not leave an empty undo level behind, or the next Undo would seem to do
    // nothing.
    EXPECT_EQ(pg().undoLevel, level);

    // A wire's label: every segment of the wire follows.
    click({150, 100}); // a segment of wire 7, labelled IN
    pane.refresh(true);
    ASSERT_NE(row(pane.selectedRows(), "LABEL"), nullptr);
    EXPECT_EQ(pane.editSelected("LABEL", "SIG1"), 1);
    // The click chose one segment, but the label is read from the whole wire, reached through item
    // 7.
    copper* wire = pg().findItemById(7)->getCopper();
    ASSERT_NE(wire, nullptr);
    EXPECT_STREQ(wire->labelValue(), "SIG1");
    EXPECT_TRUE(pageValid());
    EXPECT_NE(savedPage().find("LABEL=SIG1"), std::string::npos);
}

// While the place tool holds the part, the pane lists its properties but an edit returns 0 and
// opens no undo level. The same edit works once the part is put down.
TEST_F(paneSession, APartStillFloatingWithThePlaceToolIsNotEdited) {
    host.part = "R";
    pointAt({700, 500});
    ASSERT_TRUE(commands.run(*act, cmd::placePart));
    ASSERT_EQ(act->getState()->mode, actmode::placeItems);
    pane.refresh(true);
    ASSERT_NE(row(pane.selectedRows(), "VALUE"), nullptr) << "its properties are shown";
    const int32_t level = pg().undoLevel;
    EXPECT_EQ(pane.editSelected("VALUE", "1k"), 0);
    EXPECT_EQ(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());
    doubleClickAt({700, 500}); // put down: now it is edited
    // The new part's id is not known beforehand, so it is found by the position of the double
    // click and then selected by id.
    schitem* placed = nullptr;
    for (schitem* item : itemsOf(pg().parts))
        if (item->getPos()->x == 700 && item->getPos()->y == 500)
            placed = item;
    ASSERT_NE(placed, nullptr);
    select({placed->id});
    EXPECT_EQ(pane.editSelected("VALUE", "1k"), 1);
    EXPECT_EQ(valueOf(placed->id, "VALUE"), "1k");
    EXPECT_TRUE(pageValid());
}

// Three steps on from index 0 over three items give 1, 2 and 0 again; one step back from 0 goes
// round to 2, which is R2.
TEST_F(paneSession, PreviousAndNextWalkTheSelectionRound) {
    select({2, 3, 4});
    std::vector<int> seen{pane.currentItemIndex()};
    for (int i = 0; i < 3; ++i) {
        pane.next();
        seen.push_back(pane.currentItemIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    pane.previous();
    EXPECT_EQ(pane.currentItemIndex(), 2);
    EXPECT_EQ(row(pane.selectedRows(), "REFDES")->shown, "R2");
    // A stale index is reset by the next fill.
    select({2, 3});
    // The index stood at 2, while two items leave only 0 and 1 as valid places, so the fill starts
    // again at 0.
    EXPECT_EQ(pane.currentItemIndex(), 0);
}

TEST_F(paneSession, ShowOnPartWritesTheDisplayOfTheCurrentProperty) {
    select({3});
    pane.chooseProperty("VALUE");
    ASSERT_TRUE(pane.panel().filled);
    EXPECT_TRUE(pane.panelEnabled());
    EXPECT_EQ(pane.panel().showMode, showmode::value);
    const int32_t level = pg().undoLevel;

    pane.chooseShowMode(showmode::none);
    // The attribute is looked up anew after each change, because an edit may put another object in
    // its place and leave the old pointer stale.
    const attribute* a = attributeNamed(*pg().findItemById(3), "VALUE");
    EXPECT_EQ(a->valueLayer, 0);
    EXPECT_EQ(pane.panel().showMode, showmode::none);
    // Hiding set the value layer to 0, so no former layer is left to return to and showing has to
    // choose one.
    pane.chooseShowMode(showmode::value);
    a = attributeNamed(*pg().findItemById(3), "VALUE");
    EXPECT_EQ(a->valueLayer, 13) << "a hidden value comes back on the properties layer";

    // Font scale: typed text rules, 5000 stored as 1000.
    const struct {
        const char* typed;
        int stored;
    } scales[] = {{" 150 ", 150}, {"0", 150}, {"-5", 150}, {"12x", 150}, {"", 150}, {"5000", 1000}};
    for (const auto& c : scales) {
        pane.typeFontScale(c.typed);
        int32_t size = 0;
        attributeNamed(*pg().findItemById(3), "VALUE")
            ->getStyle(nullptr, nullptr, nullptr, nullptr, nullptr, &size);
        EXPECT_EQ(size, c.stored) << '"' << c.typed << '"';
    }
    // Each id makes a round trip through its letter: 397 is stored as 'r', 398 as 't' and 392 as
    // 'v', and refilling the panel turns them back into the same ids.
    pane.chooseHJust(397);
    pane.chooseVJust(398);
    pane.chooseOrientation(392);
    EXPECT_EQ(pane.panel().hJust, 397);
    EXPECT_EQ(pane.panel().vJust, 398);
    EXPECT_EQ(pane.panel().orientation, 392);
    EXPECT_GT(pg().undoLevel, level);
    EXPECT_TRUE(pageValid());
    commands.run(*act, cmd::undo);
    select({3});

    // The Type list offers a layer that is not offered only while the property stands on it.
    const auto offers = [](const std::vector<layerChoice>& list, int layer) {
        return std::any_of(list.begin(), list.end(), [&](const layerChoice& c) { return c.layer == layer; });
    };
    // fillPanelFrom passes the property's own layer to typeChoices for this reason: a property on
    // layer 24 then finds its type in the list instead of showing -1.
    EXPECT_FALSE(offers(typeChoices(13), 24));
    EXPECT_TRUE(offers(typeChoices(24), 24));

    // REFDES and protected properties keep the panel disabled; Delete only where allowed.
    for (const char* name : {"REFDES", "PART"}) {
        pane.chooseProperty(name);
        EXPECT_FALSE(pane.panelEnabled()) << name;
    }
    // The loop above chose PART last, so this answer is about PART and not REFDES.
    EXPECT_FALSE(pane.canDelete()) << "PART may not be deleted";
}

TEST_F(paneSession, AddAndDeleteAPropertyAsPageEdits) {
    scriptedDialogs dialogs;
    select({3, 4});
    const int32_t level = pg().undoLevel;
    // The answer is queued before addProperty() because the dialog runs inside that call. The
    // blanks around the name are dropped and it is raised to upper case, so "  mfr " becomes MFR.
    dialogs.answer([](dialog& d) {
        d.setItemText(CAddAttributeDlg::nameEdit, "  mfr ");
        d.setItemText(CAddAttributeDlg::valueEdit, "1%");
    });
    EXPECT_EQ(pane.addProperty(), 1);
    EXPECT_EQ(dialogs.host.shown, std::vector<std::string>{"Add Property"});
    EXPECT_EQ(valueOf(3, "MFR"), "1%");
    EXPECT_EQ(valueOf(4, "MFR"), "(none)") << "only the current item";
    EXPECT_EQ(pg().undoLevel, level + 1);
    const std::string saved = savedPage();
    // In "hln" the letters are orientation, horizontal and vertical justification: horizontal,
    // left, normal. The 100 after them is the font scale.
    EXPECT_NE(saved.find("a 0 u 13 13 0 0 hln 100 MFR=1%"), std::string::npos) << saved;

    pane.chooseProperty("MFR");
    EXPECT_TRUE(pane.canDelete());
    EXPECT_EQ(pane.deleteProperty(), 1);
    EXPECT_EQ(valueOf(3, "MFR"), "(none)");
    EXPECT_TRUE(pageValid());
    // Add and Delete are separate levels: the first undo brings the deleted property back, the
    // second takes away the added one.
    commands.run(*act, cmd::undo);
    EXPECT_EQ(valueOf(3, "MFR"), "1%");
    commands.run(*act, cmd::undo);
    EXPECT_EQ(valueOf(3, "MFR"), "(none)");
    EXPECT_TRUE(pageValid());

    // A name one item has already (in any case) skips that item.
    select({3, 4});
    // Makes item 4 the current one, which is why the new property is looked for there and not on
    // item 3.
    pane.next();
    dialogs.answer([](dialog& d) {
        d.setItemText(CAddAttributeDlg::nameEdit, "Value2");
        d.setItemText(CAddAttributeDlg::valueEdit, "");
    });
    EXPECT_EQ(pane.addProperty(), 1) << "an empty value is allowed";
    // An empty string here proves that the property exists; a missing one would read "(none)".
    EXPECT_EQ(valueOf(4, "VALUE2"), "");

    // A wire segment takes a new property beside its middle.
    click({150, 100});
    pane.refresh(true);
    dialogs.answer([](dialog& d) {
        d.setItemText(CAddAttributeDlg::nameEdit, "NOTE");
        d.setItemText(CAddAttributeDlg::valueEdit, "shielded");
    });
    EXPECT_EQ(pane.addProperty(), 1);
    EXPECT_TRUE(pageValid());
    EXPECT_NE(savedPage().find("NOTE=shielded"), std::string::npos);
    EXPECT_EQ(test::checkSchematicFile(file).exitCode, 0);
}

// Runs the dialog without an editor session, so the test installs its own dialog host and message
// box sink and puts the former ones back at the end.
TEST(addPropertyDialog, RefusesWhatCannotBeAPropertyAndKeepsTheTexts) {
    registerPropertyMessages();
    registerOptionMessages();
    scriptedDialogHost host;
    dialogHost* was = setDialogHost(&host);
    std::vector<std::string> boxes;
    // Records the text of each message box and answers it at once, so a refusal can be checked
    // without anyone at the screen.
    const auto sinkWas = platform::setMessageBoxSink([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    // A case is either refused, with part of the message given, or accepted, with the name
    // expected from the dialog. The typed name is raised to upper case and then compared exactly:
    // "value" becomes VALUE, which exists, while "comment" becomes COMMENT, which differs from the
    // existing "Comment" and is accepted.
    const struct {
        const char* id;
        std::string name, value;
        const char* refusal; // part of the message; null when accepted
        const char* taken;
    } cases[] = {
        {"blank name", "   ", "x", "Please enter the name", nullptr},
        {"lower case of an existing name", "value", "1", "same name already exists", nullptr},
        {"only a mixed-case form exists", "comment", "1", nullptr, "COMMENT"},
        {"equal sign", "A=B", "1", "equal signs", nullptr},
        {"name too long", std::string(120, 'N'), "1", "at most 99", nullptr},
        {"value with a line break", "NOTE", "a\nb", "cannot be stored", nullptr},
        {"value too long", "NOTE", std::string(2000, 'v'), "cannot be stored", nullptr},
        {"empty value", "NOTE", "", nullptr, "NOTE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        errorReporter::takeLastShown();
        CAddAttributeDlg dlg;
        dlg.existingNames = {"VALUE", "Comment"};
        bool stayedOpen = false;
        // Presses OK and sees whether the dialog ended. After a refusal it is still open with the
        // texts as typed, and the script must cancel it so that run() can return.
        host.push([&](dialog& d) {
            d.setItemText(CAddAttributeDlg::nameEdit, c.name);
            d.setItemText(CAddAttributeDlg::valueEdit, c.value);
            d.command(dlgid::ok);
            stayedOpen = !d.ended();
            if (stayedOpen) {
                EXPECT_EQ(d.getItemText(CAddAttributeDlg::nameEdit), c.name) << "the texts stay";
                d.command(dlgid::cancel);
            }
        });
        const int answer = dlg.run();
        if (c.refusal) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(answer, dlgid::cancel);
            // One refusal means one box; a second message for the same mistake would fail here.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.refusal), std::string::npos) << boxes[0];
        } else {
            EXPECT_EQ(answer, dlgid::ok);
            EXPECT_EQ(dlg.name, c.taken);
            EXPECT_EQ(dlg.value, c.value);
            EXPECT_TRUE(boxes.empty());
        }
    }
    // The sink refers to boxes and the host is a local object, so both must be unhooked before the
    // test returns.
    platform::setMessageBoxSink(sinkWas);
    setDialogHost(was);
}

} // namespace
} // namespace capture

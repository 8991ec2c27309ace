// The text tool through gestures and the text dialog's scripts: nearest picks, new texts with the
// checks of their string, drags, turns, mirrors and deletions, each one level.
#include "edit_fixture.h"

#include "pcb/edit/text_tool.h"
#include "pcb/selection.h"

#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstring>
#include <set>

namespace edittest {
namespace {

using namespace boarddb;
using pcb::EditForm;
using pcb::tool::Text;

// Makes a text that belongs to no component and returns its id; the first in a fresh design is 1.
// The extents are worked out last, from the string, place and size set before, and the tests aim
// their clicks by them.
int addText(const char* s, Point at, uint8_t layer = 1) {
    Bytes t(size_t{TextRec::size});
    const int id = TextCreate();
    DbDefault(DbKind::Text, t.data(), id);
    std::strncpy(reinterpret_cast<char*>(bytesAt(t.data(), TextRec::text)), s, TextRec::maxLength);
    setField(t.data(), TextRec::x, at.x);
    setField(t.data(), TextRec::y, at.y);
    setField(t.data(), TextRec::height, 1000);
    setField(t.data(), TextRec::strokeWidth, 100);
    setField(t.data(), TextRec::layer, layer);
    setField(t.data(), TextRec::owner, int16_t(0));
    TextCalcMinMax(t.data());
    TextPut(id, t.data());
    return id;
}

// Gives a copy of the stored record. Later commands don't change it, so the tests call this again
// after each edit.
Bytes text(int id) {
    Bytes t(size_t{TextRec::size});
    TextGet(id, t.data());
    return t;
}

std::string stringOf(const Bytes& t) {
    return reinterpret_cast<const char*>(bytesAt(t.data(), TextRec::text));
}

struct TextToolTest : EditFixture {
    void SetUp() override {
        EditFixture::SetUp();
        newDesign(2);
        makeView();
        tool(Text);
    }
    // A text counts as held only when its entry carries the selected flag; a text that is merely
    // among the entries does not. Gives 0 when none is held.
    int heldText() {
        for (const auto& e : pcb::edit::entries())
            if (e.view.kind == DbKind::Text && (e.view.flags & pcb::edit::EntrySelected))
                return e.view.id;
        return 0;
    }
    // Clears any operation still marked as active, so that the click is a fresh pick and not the
    // end of an earlier gesture.
    void select(int32_t x, int32_t y) {
        host->window().operationActive = 0;
        click(x, y);
    }
};

// All three texts have the same string and place, so their distances to the click are equal, and
// only the id and the layer can decide.
TEST_F(TextToolTest, ThePickTakesTheNearestTextTheLowerIdOnATieAndTheCurrentLayerFirst) {
    const int a = addText("A", {0, 0});
    const int b = addText("A", {0, 0});
    const int c = addText("A", {0, 0}, 2);
    const DbBox box = getBox(text(a).data(), TextRec::extents);
    select(box.right + 10, box.bottom);
    EXPECT_EQ(heldText(), a) << "equal distances: the lower id";
    escape();
    // With layer 2 current, c must win although its id is the highest of the three.
    host->window().layer = 2;
    select(box.right + 10, box.bottom);
    EXPECT_EQ(heldText(), c) << "the current layer first";
    escape();
    (void)b;
    // Exactly at the tolerance (a hundredth of the visible width) the text is still picked.
    host->window().layer = 1;
    // The limit itself still counts as near; 20 units beyond it the click must miss, hold nothing
    // and leave no level open.
    const int32_t tolerance = pcb::edit::pickTolerance();
    select(box.right + tolerance, box.bottom);
    EXPECT_NE(heldText(), 0);
    escape();
    select(box.right + tolerance + 20, box.bottom);
    EXPECT_EQ(heldText(), 0);
    EXPECT_EQ(depth(), 0);
}

// With the selection filter a pick offers every text near the pointer; the program's Select Next
// (its menus and context menus) holds each of the others in turn as the tool's pick holds a
// text, and comes back to the first after the last.
TEST_F(TextToolTest, SelectNextFromTheMenusHoldsEachTextNearThePointerInTurn) {
    const std::set<int> near{addText("A", {0, 0}), addText("B", {0, 400}), addText("C", {400, 0})};
    addText("far", {20000, 20000});
    pcb::preferences().SELECTION_FILTER = 1;
    pcb::preferences().BESTDISTANCE = 1;
    pcb::UWriteProfileString("PREFERENCES", "BESTDISTANCE", "1");
    // Called after the preferences are set, so that the radius follows them. Without a radius
    // above zero the pick would have no neighbours to offer.
    pcb::SelectNextRadiusUpdate();
    ASSERT_GT(pcb::pickRadius(), 0);
    select(200, 200);
    ASSERT_TRUE(near.count(heldText()));
    // The last index is 2 for three texts, counted from 0; the far one must not be in the list.
    ASSERT_EQ(pcb::selectNextLists()[2].last, 2) << "the three texts near the pointer";
    std::vector<int> seen{heldText()};
    // Three steps from the first text pass the two others and return to it, so four ids are noted.
    // The set made of them must equal the near three, which also proves that none was skipped.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(command(pcb::cmd::SelectNextMenu), 1);
        seen.push_back(heldText());
    }
    EXPECT_EQ(seen.back(), seen.front()) << "after the last, the first again";
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), near);
    escape();
    EXPECT_EQ(depth(), 0);
}

TEST_F(TextToolTest, ATextOfOneBlankIsNeverPicked) {
    addText(" ", {0, 0});
    select(0, 0);
    EXPECT_EQ(heldText(), 0);
    drag({-5000, -5000}, {5000, 5000});
    EXPECT_EQ(heldText(), 0) << "nor taken by a box";
}

TEST_F(TextToolTest, ANewTextIsRefusedEmptyOrTooLongAndTakenWithAString) {
    auto& dialogs = pcb::scriptedEditDialogHost();
    // The string is captured by value because the script runs later, when the argument it was made
    // from is gone.
    const auto type = [](std::string s) {
        return [s](EditForm& f) { f.at(pcb::editctl::TextString).text = s; };
    };
    // An empty string, then one of 101 characters, then no more script: the dialog is cancelled.
    dialogs.scripts = {type(""), type(std::string(101, 'x'))};
    moveTo(1000, 2000);
    command(31208);
    // Checked before the two messages are read by index. A string of 101 characters is one over
    // the limit of 100 that the second message names.
    ASSERT_EQ(dialogs.refusals.size(), 2u);
    EXPECT_NE(dialogs.refusals[0].find("empty"), std::string::npos);
    EXPECT_NE(dialogs.refusals[1].find("100"), std::string::npos);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().textCount, 0) << "nothing made";

    dialogs.scripts = {type("VCC")};
    command(31208);
    click(1000, 2000); // the new text follows the pointer; a click drops it
    ASSERT_EQ(designHeader().textCount, 1);
    EXPECT_EQ(stringOf(text(1)), "VCC");
    EXPECT_EQ(getField(text(1).data(), TextRec::x), 1000);
    // Making, naming and dropping the text count as one step: a single undo removes it.
    undo();
    EXPECT_EQ(designHeader().textCount, 0);
}

TEST_F(TextToolTest, ADesignFullOfTextsRefusesANewOneBeforeItsDialog) {
    // The filling texts lie far from the click below, so that the click can't pick one of them.
    while (designHeader().textCount < pcb::edit::kMostOfAKind)
        addText("T", {30000, 30000});
    auto& dialogs = pcb::scriptedEditDialogHost();
    // A script is ready, so a dialog that did open would be answered and would appear in the list
    // of shown ones; the list must stay empty.
    dialogs.scripts = {[](EditForm& f) { f.at(pcb::editctl::TextString).text = "ONE MORE"; }};
    command(31208);
    click(1000, 2000);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_NE(pcb::edit::lastRefusal().find("the most texts"), std::string::npos);
    EXPECT_EQ(designHeader().textCount, pcb::edit::kMostOfAKind);
    EXPECT_EQ(depth(), 0);
}

// A quarter turn, 5400 here, about a point half the height in from the left edge and half the
// height up. For a box with left 0, bottom 0 and top 1000 that point is (500, 500), and the text's
// origin (0, 0) goes to (1000, 0).
TEST_F(TextToolTest, TurningAWideSelectionTurnsAboutItsLeftEdgeAndHalfItsHeight) {
    const int a = addText("WIDE TEXT", {0, 0});
    const DbBox b = getBox(text(a).data(), TextRec::extents);
    select(b.left, b.bottom);
    command(30224);
    // A click far from the text ends the selection, so that the turned text is stored before it is
    // read; the click itself must not shift it.
    click(-40000, -40000);
    const Bytes t = text(a);
    EXPECT_EQ(getField(t.data(), TextRec::rotation), 5400);
    // (x, y) -> (left + top - y, bottom + x - left)
    EXPECT_EQ(getField(t.data(), TextRec::x), b.left + b.top - 0);
    EXPECT_EQ(getField(t.data(), TextRec::y), b.bottom + 0 - b.left);
}

TEST_F(TextToolTest, Mirror30220KeepsTheLayerAnd30226MovesToTheOtherSide) {
    const int a = addText("M", {0, 0}, 1);
    // Both commands act on the same text in turn. The first leaves it on layer 1, which is where
    // the second has to start from. A variable called command would hide the fixture's method of
    // that name.
    for (const int command30 : {30220, 30226}) {
        // The box is read anew for each command, since the first mirror may have moved it.
        const DbBox b = getBox(text(a).data(), TextRec::extents);
        select(b.left, b.bottom);
        command(command30);
        click(-40000, -40000);
        const int layer = getField(text(a).data(), TextRec::layer);
        if (command30 == 30220)
            EXPECT_EQ(layer, 1);
        else
            EXPECT_NE(layer, 1);
    }
}

TEST_F(TextToolTest, DeletingANewTextOnlyAbandonsItAndAnOldOneIsOneUndo) {
    pcb::scriptedEditDialogHost().scripts = {
        [](EditForm& f) { f.at(pcb::editctl::TextString).text = "NEW"; }};
    command(31208);
    // The new text still follows the pointer and was never dropped, so deleting it must leave
    // neither a text nor an open level.
    command(31210);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(designHeader().textCount, 0);
    const int a = addText("OLD", {0, 0});
    const DbBox b = getBox(text(a).data(), TextRec::extents);
    select(b.left, b.bottom);
    command(31210);
    EXPECT_EQ(designHeader().textCount, 0);
    undo();
    EXPECT_EQ(designHeader().textCount, 1);
}

TEST_F(TextToolTest, ADragMovesTheTextByThePointersWay) {
    const int a = addText("D", {0, 0});
    const DbBox b = getBox(text(a).data(), TextRec::extents);
    select(b.left, b.bottom);
    // The text starts at (0, 0), so its new position is the drag's way itself: 3000 across and
    // 2000 down.
    drag({b.left, b.bottom}, {b.left + 3000, b.bottom - 2000});
    click(-40000, -40000);
    EXPECT_EQ(getField(text(a).data(), TextRec::x), 3000);
    EXPECT_EQ(getField(text(a).data(), TextRec::y), -2000);
}

} // namespace
} // namespace edittest

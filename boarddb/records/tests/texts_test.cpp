// Texts: storing with its checks and names, deletion and sorting with what follows them, the
// owner lists, the displayed strings, placement by a component and the colour rules.
#include "boarddb/attributes.h"
#include "boarddb/colour_rules.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/lang.h"
#include "boarddb/names.h"
#include "boarddb/packages.h"
#include "boarddb/texts.h"
#include "records_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace records_test {
namespace {

// Builds a text on layer 1 without storing it. The sign of the owner selects its kind: 0 is the
// board, 1 is footprint 1 and -1 is component 1. strncpy adds no end to a string of maxLength or
// more characters, so longer strings are cut there.
std::vector<uint8_t> newText(const char* string, int32_t owner = 0, uint8_t type = TextTypeFree) {
    std::vector<uint8_t> t(TextRec::size);
    DbDefault(DbKind::Text, t.data(), 1);
    setField(t, TextRec::owner, owner);
    setField(t, TextRec::textType, type);
    setField(t, TextRec::layer, 1);
    std::strncpy(reinterpret_cast<char*>(t.data() + TextRec::text.offset), string, TextRec::maxLength);
    return t;
}

// TextCreate hands out the id first and TextPut then fills that record. TextPut also completes its
// argument, but that copy is dropped here; tests that need the completed fields call TextPut
// themselves or read the text back.
int32_t addText(const char* string, int32_t owner = 0, uint8_t type = TextTypeFree) {
    auto t = newText(string, owner, type);
    const int32_t id = TextCreate();
    TextPut(id, t.data());
    return id;
}

// What TextGet returns is not always what was put: for some types it replaces the string with the
// one to display, as DisplayedStrings checks.
std::vector<uint8_t> storedText(int32_t id) {
    std::vector<uint8_t> t(TextRec::size);
    TextGet(id, t.data());
    return t;
}

// Reads up to the first zero byte, so the record must hold an ended string. TextPut guarantees
// that even for a string that filled its whole field.
std::string stringOf(const std::vector<uint8_t>& t) {
    return reinterpret_cast<const char*>(t.data() + TextRec::text.offset);
}

// The record holds a name id rather than characters, so it has to be looked up through NameStr.
std::string nameOfText(int32_t id) {
    return NameStr(NameId(getField(storedText(id), TextRec::name)));
}

// Hangs a user attribute on the text, keyed by the text's id. When deleting or sorting changes
// ids, the tag shows whether the attributes moved along with their text.
void tagText(int32_t id, const char* value) {
    auto a = attribute(AttrKeyUser, DbKind::Text, id, 1);
    setField(a, AttrRec::text, int32_t(NameCreate(value)));
    AttrPut(a.data());
}

// An empty result means that the text has no such attribute, which is how the tests see that a tag
// was dropped.
std::string textTag(int32_t id) {
    std::vector<uint8_t> a(AttrRec::size);
    if (!AttrGet(AttrKeyUser, DbKind::Text, id, 1, a.data()))
        return "";
    return NameStr(NameId(getField(a, AttrRec::text)));
}

// Follows an owner list from its first text until id 0. The limit of 100 ids makes a list that
// runs in a circle fail a comparison instead of hanging the test.
std::vector<int32_t> chain(int32_t first) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id != 0 && ids.size() < 100; id = TextNext(id))
        ids.push_back(id);
    return ids;
}

} // namespace

using Texts = RecordsDb;

TEST_F(Texts, PutChecksCompletesAndNamesTheRecord) {
    DbRec h;
    DbGet(&h);
    // Each change is made before the put and each check runs after it. Rotations are brought into
    // 0 to 21599 by whole turns of 21600: -60 becomes 21540, 21600 becomes 0 and -5400 becomes
    // 16200.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        std::function<void(const std::vector<uint8_t>&)> check;
    } cases[] = {
        {"an empty string", [](auto& t) { t[TextRec::text.offset] = 0; },
         [](const auto& t) { EXPECT_EQ(stringOf(t), "Empty string"); }},
        {"height 0", [](auto& t) { setField(t, TextRec::height, 0); },
         [&](const auto& t) { EXPECT_EQ(getField(t, TextRec::height), 1000 * h.resolution); }},
        {"rotation -60", [](auto& t) { setField(t, TextRec::rotation, -60); },
         [](const auto& t) { EXPECT_EQ(getField(t, TextRec::rotation), 21540); }},
        {"rotation 21600", [](auto& t) { setField(t, TextRec::rotation, 21600); },
         [](const auto& t) { EXPECT_EQ(getField(t, TextRec::rotation), 0); }},
        {"character rotation -5400", [](auto& t) { setField(t, TextRec::charRotation, -5400); },
         [](const auto& t) { EXPECT_EQ(getField(t, TextRec::charRotation), 16200); }},
        {"a reference designator", [](auto& t) { setField(t, TextRec::textType, TextTypeRefDes); },
         [](const auto& t) { EXPECT_EQ(stringOf(t), "&Comp"); }},
        {"a package name", [](auto& t) { setField(t, TextRec::textType, TextTypePackage); },
         [](const auto& t) { EXPECT_EQ(stringOf(t), "&Pack"); }},
        {"a string filling its field",
         [](auto& t) { std::memset(&t[TextRec::text.offset], 'x', TextRec::text.size); },
         [](const auto& t) {
             // The field was filled without a terminating zero. The put must cut the string to
             // maxLength characters and end it, or reading it as a C string would run on past the
             // field.
             EXPECT_EQ(stringOf(t), std::string(TextRec::maxLength, 'x'));
             EXPECT_EQ(t[TextRec::size - 1], 0);
         }},
        {"name -1", [](auto& t) { setField(t, TextRec::name, -1); },
         [](const auto& t) {
             // A name of -1 asks for a generated one: the text's own uid written as a decimal
             // number.
             EXPECT_EQ(std::string(NameStr(NameId(getField(t, TextRec::name)))),
                       std::to_string(getField(t, TextRec::uid)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = newText("T1");
        c.change(t);
        const int32_t id = TextCreate();
        TextPut(id, t.data());
        c.check(t); // the caller's record is completed too
        // Reading shows a reference designator or package text by its placeholder.
        if (getField(t, TextRec::textType) == TextTypeFree)
            c.check(storedText(id));
        // The default record is not given a uid here, yet after a put it must be negative.
        EXPECT_LT(getField(t, TextRec::uid), 0);
    }
    // The extents come from the strokes: a text of the shipped font is wider than high.
    const DbBox b = getBox(storedText(addText("WIDE")).data(), TextRec::extents);
    EXPECT_GT(b.right - b.left, b.top - b.bottom);
    // A resolution whose thousandfold leaves the int32 range gives the largest height.
    h.resolution = 3000000;
    // 1000 x 3000000 is 3000000000, above the int32 limit of 2147483647. This comes after the
    // table because the height 0 row expects the resolution read at the start.
    DbPut(&h);
    auto tall = newText("T2");
    setField(tall, TextRec::height, 0);
    TextPut(TextCreate(), tall.data());
    EXPECT_EQ(getField(tall, TextRec::height), INT32_MAX);
}

TEST_F(Texts, ANewTextNamedLikeAnotherTakesTwiceItsNumber) {
    // Six texts take the ids 1 to 6, so the next one is text 7 and its replacement name is 2 x 7 =
    // 14.
    for (int i = 1; i <= 6; ++i)
        addText("t");
    auto third = storedText(3);
    setField(third, TextRec::name, int32_t(NameCreate("LABEL")));
    TextPut(3, third.data());
    auto seventh = newText("t");
    setField(seventh, TextRec::name, int32_t(NameCreate("LABEL")));
    TextPut(TextCreate(), seventh.data());
    EXPECT_EQ(nameOfText(7), "14");
    // When 14 and 15 are taken too, the next free number.
    for (int32_t id : {1, 2}) {
        // Text 8 would become 2 x 8 = 16. Giving 16 and 17 to texts 1 and 2 beforehand forces the
        // search on to 18.
        auto t = storedText(id);
        setField(t, TextRec::name, int32_t(NameCreate(id == 1 ? "16" : "17")));
        TextPut(id, t.data());
    }
    auto eighth = newText("t");
    setField(eighth, TextRec::name, int32_t(NameCreate("LABEL")));
    TextPut(TextCreate(), eighth.data());
    EXPECT_EQ(nameOfText(8), "18");
    // A text put again keeps its name.
    TextPut(3, third.data());
    // The record put again has the name that text 3 already holds. A text must not count as its
    // own duplicate, or each later put would rename it.
    EXPECT_EQ(nameOfText(3), "LABEL");
}

TEST_F(Texts, DeletingMovesTheLastTextAndDropsWhatBelongedToTheDeletedOne) {
    for (const char* s : {"one", "two", "three", "four", "five"}) {
        const int32_t id = addText(s);
        tagText(id, s);
    }
    AltPush();
    auto edited = storedText(5);
    // Text 5 is the one that will move, so its entry in the edit store has to change its id as
    // well.
    AltPut(DbKind::Text, 5, 0, edited.data());
    // The result is the number of texts left. The last text, 5, fills the gap at 2, while 3 and 4
    // keep their ids; code holding the id of the last text must expect this.
    EXPECT_EQ(TextDelete(2), 4);
    EXPECT_EQ(stringOf(storedText(2)), "five");
    EXPECT_EQ(stringOf(storedText(3)), "three");
    EXPECT_EQ(stringOf(storedText(4)), "four");
    EXPECT_EQ(textTag(2), "five");
    EXPECT_EQ(textTag(5), "");
    EXPECT_EQ(AltFind(DbKind::Text, 2), 1); // the edit store's entry followed
    AltPop(0);
    // A new text 5 starts clean: nothing of the deleted text or of the moved one is its.
    const int32_t fresh = addText("new");
    // Id 5 is handed out again, so an attribute left behind under that id would show up on the new
    // text.
    EXPECT_EQ(fresh, 5);
    EXPECT_EQ(textTag(5), "");
    auto board = chain(TextBoardFirst());
    // Sorting makes the check independent of the order in the list: each of the five texts must be
    // in it exactly once.
    std::sort(board.begin(), board.end());
    EXPECT_EQ(board, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(Texts, OwnerListsFollowPutsAndComponentRenumbering) {
    buildBoard();
    const int32_t board = addText("board");
    const int32_t onFootprint = addText("fp", 1, TextTypeFootprint);
    const int32_t onU2 = addText("u2", -2, TextTypeRefDes);
    const int32_t onU1 = addText("u1", -1, TextTypeValue);
    EXPECT_EQ(chain(TextBoardFirst()), std::vector<int32_t>{board});
    EXPECT_EQ(chain(TextSymFirst(1)), std::vector<int32_t>{onFootprint});
    EXPECT_EQ(chain(TextCompFirst(2)), std::vector<int32_t>{onU2});
    // Moving a text to another owner moves it between the lists.
    auto t = storedText(board);
    setField(t, TextRec::owner, -2);
    TextPut(board, t.data());
    EXPECT_EQ(TextBoardFirst(), 0);
    // The moved text is expected ahead of the one that was already in the component's list.
    EXPECT_EQ(chain(TextCompFirst(2)), (std::vector<int32_t>{board, onU2}));
    // Deleting U1 deletes its text; U2 becomes U1 and its texts follow.
    CompDelete(1);
    DbRec h;
    DbGet(&h);
    // Four texts were added and the one owned by U1 went with it, leaving three.
    EXPECT_EQ(h.textCount, 3);
    for (int32_t id = 1; id <= 3; ++id)
        EXPECT_NE(stringOf(storedText(id)), "u1");
    EXPECT_EQ(chain(TextCompFirst(1)).size(), 2u);
    // The owner field in the record must change from -2 to -1 too. If just the list heads were
    // renumbered, the record would still point at a component that no longer has that number.
    EXPECT_EQ(getField(storedText(chain(TextCompFirst(1)).front()), TextRec::owner), -1);
    (void)onU1;
}

TEST_F(Texts, DisplayedStrings) {
    buildBoard();
    const int32_t pack = PackCreate();
    // The size of a package record depends on its contents; sizeFor(0) gives the smallest one,
    // which is enough to carry a name.
    std::vector<uint8_t> p(size_t(PackRec::sizeFor(0)));
    setField(p, PackRec::name, int32_t(NameCreate("SOIC-8")));
    PackPut(pack, p.data());
    auto u1 = fetch(DbKind::Comp, 1);
    setField(u1, CompRec::package, pack);
    setField(u1, CompRec::value, int32_t(NameCreate("10k")));
    CompPut(1, u1.data());

    // These texts are put with empty strings, so what is read back is derived from type and owner.
    // A footprint name is found directly for owner 1 and through the component for owner -2; where
    // there is nothing to look up, a language string appears instead.
    EXPECT_EQ(stringOf(storedText(addText("", 0, TextTypeRefDes))), LangStr(551));
    EXPECT_EQ(stringOf(storedText(addText("", 1, TextTypeFootprint))), "R0805");
    EXPECT_EQ(stringOf(storedText(addText("", -2, TextTypeFootprint))), "R0805");
    EXPECT_EQ(stringOf(storedText(addText("", 0, TextTypeFootprint))), LangStr(552));
    EXPECT_EQ(stringOf(storedText(addText("", -1, TextTypePackage))), "SOIC-8");
    EXPECT_EQ(stringOf(storedText(addText("", -2, TextTypePackage))), LangStr(553));

    // Expanded for a component: its name, value and attributes by the INI's attribute names.
    ASSERT_GE(UInitINITable(), 1);
    // The attribute says 4k7 while the component's value field says 10k, so the cases below can
    // tell which of the two a text was expanded from.
    auto attr = attribute(AttrKeyUser, DbKind::Comp, 1, 3); // 3: VALUE in the test INI
    setField(attr, AttrRec::text, int32_t(NameCreate("4k7")));
    AttrPut(attr.data());
    // An attribute name is found with or without the leading & and in either case. An unknown name
    // with & and an empty string both give a single blank, whereas an unknown string without & is
    // shown as it stands.
    const struct {
        uint8_t type;
        int32_t owner;
        const char* string;
        std::string shown;
    } cases[] = {
        {TextTypeRefDes, -1, "&Comp", "U1"},     {TextTypePackage, -1, "&Pack", "SOIC-8"},
        {TextTypeValue, -1, "v", "10k"},         {TextTypeAttribute, -1, "&value", "4k7"},
        {TextTypeAttribute, -1, "VALUE", "4k7"}, {TextTypeAttribute, -1, "&MISSING", " "},
        {TextTypeAttribute, -1, "", " "},        {TextTypeAttribute, -1, "plain", "plain"},
        {TextTypeFootprint, -1, "x", "R0805"},   {TextTypeFree, -1, "free", "free"},
    };
    for (const auto& c : cases) {
        auto t = newText(c.string, c.owner, c.type);
        TextExpand(t.data(), u1.data(), 1);
        EXPECT_EQ(stringOf(t), c.shown) << int(c.type) << " " << c.string;
    }
    auto noPack = newText("&Pack", -2, TextTypePackage);
    const auto u2 = fetch(DbKind::Comp, 2);
    TextExpand(noPack.data(), u2.data(), 0);
    // U2 has no package. Expanding gives language string 554, whereas reading such a stored text
    // gave 553 above.
    EXPECT_EQ(stringOf(noPack), LangStr(554));
}

TEST_F(Texts, PlacedByTheirComponentAndColouredByTheRules) {
    buildBoard();
    auto t = newText("R", 1, TextTypeFootprint);
    setField(t, TextRec::x, 100);
    setField(t, TextRec::y, 0);
    const int32_t id = TextCreate();
    TextPut(id, t.data());
    auto u2 = fetch(DbKind::Comp, 2); // at (5000, 0)
    setField(u2, CompRec::rotation, 5400);
    // TextGetAbs is given the component's id, not its record, so the rotation must be stored
    // before the call.
    CompPut(2, u2.data());
    std::vector<uint8_t> placed(TextRec::size);
    TextGetAbs(id, 2, placed.data());
    // A quarter turn, 5400, takes the offset (100, 0) to (0, 100). Adding the component's position
    // (5000, 0) gives (5000, 100).
    EXPECT_EQ(getField(placed, TextRec::x), 5000);
    EXPECT_EQ(getField(placed, TextRec::y), 100);
    EXPECT_EQ(getField(placed, TextRec::rotation), 5400);
    EXPECT_EQ(getField(storedText(id), TextRec::x), 100); // the stored record stays

    // Without rules: hidden and not pickable. Then the last rule that applies decides.
    EXPECT_EQ(TextCalcColor(t.data()), 0xF0000000u);
    EXPECT_EQ(TextPickValid(t.data()), 0);
    // Adds one rule after those already there. The order of the calls matters, since a later rule
    // that applies overrides an earlier one.
    auto rule = [](uint8_t cls, uint8_t sub, uint8_t layer, uint32_t value) {
        std::vector<uint8_t> r(ColorRec::size);
        setField(r, ColorRec::objectClass, cls);
        setField(r, ColorRec::subKind, sub);
        setField(r, ColorRec::layer, layer);
        setField(r, ColorRec::value, value);
        DbColorPut(DbColorCreate(), r.data());
    };
    rule(ColorClassLayerDefault, 0, 1, 0x0000FF);
    EXPECT_EQ(TextCalcColor(t.data()), 0x0000FFu);
    EXPECT_EQ(TextPickValid(t.data()), 1);
    rule(ColorClassText, TextTypeAny, 0, 0x00FF00); // layer 0: every layer for the colour
    EXPECT_EQ(TextCalcColor(t.data()), 0x00FF00u);
    EXPECT_EQ(TextPickValid(t.data()), 1); // but not for the pick test, where 255 means every layer
    // The value 0xF0000000 hides the text, and everyLayer makes the rule count for the pick test
    // as well, so the text can no longer be picked.
    rule(ColorClassText, TextTypeFootprint, ColorRec::everyLayer, 0xF0000000);
    EXPECT_EQ(TextPickValid(t.data()), 0);
    rule(ColorClassText, TextTypeRefDes, 1, 0x123456); // another type: does not apply
    // The rule for reference designators is the newest, but it does not match a footprint text, so
    // the hiding rule before it still decides.
    EXPECT_EQ(TextPickValid(t.data()), 0);
}

TEST_F(Texts, SortingAndDuplicates) {
    for (const char* s : {"c", "a", "b"}) {
        auto t = newText(s);
        setField(t, TextRec::name, int32_t(NameCreate(s)));
        const int32_t id = TextCreate();
        TextPut(id, t.data());
        tagText(id, s);
    }
    // The argument is the id of a text before sorting and the result is its id afterwards: "c"
    // goes from 1 to 3.
    EXPECT_EQ(TextSort(1), 3); // "c" goes last
    for (int32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(nameOfText(id), std::string(1, char('a' + id - 1)));
        // Each tag was set to its text's name, so they agree after sorting just if the attributes
        // were renumbered with the texts.
        EXPECT_EQ(textTag(id), nameOfText(id));
    }
    EXPECT_EQ(TextFind("b"), 2);
    EXPECT_EQ(TextFind("nothing"), 0);
    EXPECT_EQ(TextFindUID(getField(storedText(3), TextRec::uid)), 3);
    // Stored texts have negative uids, so 0 matches none of them.
    EXPECT_EQ(TextFindUID(0), 0);

    auto pin = newText("A1", 0, TextTypePinName);
    TextPut(TextCreate(), pin.data());
    auto same = storedText(4);
    EXPECT_EQ(TextFindSame(1, 0, same.data(), 0), 4);
    // The second argument excludes a text from the search. With 4 left out, the text does not find
    // itself and nothing else matches.
    EXPECT_EQ(TextFindSame(1, 4, same.data(), 0), 0);
    setField(same, TextRec::x, 999);
    EXPECT_EQ(TextFindSame(1, 0, same.data(), 0), 0);
    // A last argument of 1 ignores the position, so the x of 999 that prevented the match above no
    // longer matters.
    EXPECT_EQ(TextFindSame(1, 0, same.data(), 1), 4); // any placement
    std::strcpy(reinterpret_cast<char*>(same.data() + TextRec::text.offset), "A2");
    EXPECT_EQ(TextFindSame(1, 0, same.data(), 1), 0);          // pin names compare their strings
    EXPECT_EQ(TextFindSame(1, 0, storedText(1).data(), 0), 0); // free texts never match
}

} // namespace records_test

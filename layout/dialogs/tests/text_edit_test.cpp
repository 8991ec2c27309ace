// "Add/Edit Text" over held texts: every refused field keeps the dialog open and stores nothing;
// OK writes every field (a layer typed in lower case found by its name); several texts keep
// their own locations; a part's text is shown and moved where it stands on the board; a free
// text made a reference designator asks for its part first.
#include "dialogs_fixture.h"

#include "pcb/dialogs/part_attachment.h"
#include "pcb/dialogs/text_edit.h"
#include "pcb/edit/dimension_tool.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"
#include "boarddb/units.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;
using Bytes = std::vector<uint8_t>;

// The dialog gets no list of texts: it works on whatever the edit store holds. A test therefore
// calls hold first, runs the dialog with a script, and ends with AltPop(1) when it wants to see
// the changes in the board. The board has the part R1, two free texts and one text owned by R1.
class TextEditTest : public dialogstest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        r1 = CompFind("R1");
        ASSERT_GT(r1, 0);
        Bytes c(size_t{CompRec::size});
        CompGet(r1, c.data());
        // 5400 is 90 degrees, at 60 units to the degree. With R1 turned, the location of its text
        // within the part differs from its place on the board, which the test of the part's text
        // depends on.
        setField(c.data(), CompRec::rotation, int16_t(5400));
        CompPut(r1, c.data());
        free1 = make("NOTE", 0, 100000, 200000);
        free2 = make("SECOND", 0, 300000, 200000);
        partText = make("LABEL", int16_t(-r1), 5000, 0);
    }
    // Stores a new text straight on the board and returns its id. An owner of 0 makes a free text;
    // a part's text carries the negated part id, so its x and y are offsets from the part and not
    // board coordinates.
    int32_t make(const char* s, int16_t owner, int32_t x, int32_t y) {
        Bytes t(size_t(TextRec::size), 0);
        const int32_t id = TextCreate();
        DbDefault(DbKind::Text, t.data(), id);
        // No terminator is copied, so the string ends at a zero byte already in the record.
        std::memcpy(bytesAt(t.data(), TextRec::text), s, std::strlen(s));
        setField(t.data(), TextRec::owner, owner);
        setField(t.data(), TextRec::x, x);
        setField(t.data(), TextRec::y, y);
        setField(t.data(), TextRec::layer, uint8_t(1));
        setField(t.data(), TextRec::height, int32_t(2000));
        setField(t.data(), TextRec::strokeWidth, int32_t(100));
        // The extents are worked out from the record in hand, so this comes after the fields are
        // set and before the record is stored.
        TextCalcMinMax(t.data());
        TextPut(id, t.data());
        return id;
    }
    // Opens a level in the edit store and puts a copy of each text in it, as if the user had
    // picked them up. The level stays open on return; the caller ends it with AltPop.
    void hold(std::initializer_list<int32_t> ids) {
        AltPush();
        for (const int32_t id : ids) {
            Bytes t(size_t{TextRec::size});
            AltGet(DbKind::Text, id, t.data());
            AltPut(DbKind::Text, id, 0, t.data());
        }
    }
    // Reads through the edit store: while a level is open this gives the held copy, and after
    // AltPop the text on the board.
    static Bytes stored(int32_t id) {
        Bytes t(size_t{TextRec::size});
        AltGet(DbKind::Text, id, t.data());
        return t;
    }
    static std::string stringOf(const Bytes& t) { return reinterpret_cast<const char*>(bytesAt(t.data(), TextRec::text)); }
    int run(ScriptedLayoutDialogHost::Script script, TextEditRequest request = {}) {
        host.scripts.push_back(std::move(script));
        return RunTextEdit(host, request);
    }
    static std::string layerName(int layer) {
        uint8_t lev[LevRec::size];
        LevGet(layer, lev);
        return NameStr(getField(lev, LevRec::name));
    }
    int32_t r1 = 0, free1 = 0, free2 = 0, partText = 0;
    ScriptedLayoutDialogHost host;
};

// One hold serves all the cases, because a refusal followed by Cancel must leave the held text as
// it was. The record is compared byte for byte with the copy taken before the first case, so a
// change that leaked from an earlier case would show up too.
TEST_F(TextEditTest, EveryRefusedFieldKeepsTheDialogOpenAndStoresNothing) {
    const struct {
        int control;
        std::string typed;
        int message;
    } cases[] = {
        {TeAspect, "0", 51844},       {TeAspect, "1001", 51844},     {TeAspect, "2x", 51844},
        {TeHeight, "0", 51834},       {TeHeight, "tall", 51834},     {TeLineWidth, "0", 51839},
        {TeRadius, "-5", 51849},      {TeRadius, "1e99", 51849},     {TeRotation, "north", 51841},
        {TeCharRotation, "?", 51842}, {TeX, "left", 51835},          {TeY, "9e12", 51836},
        {TeLayer, "NOLAYER", 51896},  {TeLayer, "-1", 51896},        {TeLayer, "999", 51896},
        {TeString, "", 51859},        {TeString, std::string(101, 'A'), 51858},
    };
    hold({free1});
    const Bytes before = stored(free1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " '" + c.typed.substr(0, 12) + "'");
        host.messages.clear();
        int closed = -1;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      d.controls.setText(TeHeight, "50"); // a good change the refusal must not store
                      // This comes second so that in the TeHeight cases the bad value replaces the
                      // good 50.
                      d.controls.setText(c.control, c.typed);
                      closed = press(d, IdOk);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        EXPECT_EQ(closed, 0);
        // Stops here if there is no message, since the next line reads the first one.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], dialogText(c.message));
        EXPECT_EQ(stored(free1), before);
    }
}

TEST_F(TextEditTest, OkWritesEveryFieldAndALayerTypedInLowerCase) {
    hold({free1});
    const std::string layer2 = layerName(2);
    std::string lower = layer2;
    // If the layer's name has no capitals, lower equals layer2 and the case-blind lookup is not
    // exercised.
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    ASSERT_EQ(run([&](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(TeTitle), dialogText(51860));
                  EXPECT_EQ(d.controls.text(TeString), "NOTE");
                  EXPECT_TRUE(d.controls.checked(TeFree));
                  EXPECT_EQ(d.controls.at(TeLayer).items.front(), "Global Layer");
                  EXPECT_EQ(d.controls.text(TeLayer), layerName(1));
                  d.controls.setText(TeString, "Rev B");
                  d.controls.setText(TeHeight, "100");
                  d.controls.setText(TeAspect, "80");
                  d.controls.setText(TeRotation, "90");
                  d.controls.setText(TeLayer, lower);
                  click(d, TeMirrored);
                  return press(d, IdOk);
              }),
              ResultOk);
    // Ends the level that hold opened and keeps its changes, so the reads below come from the
    // board.
    AltPop(1);
    const Bytes t = stored(free1);
    EXPECT_EQ(stringOf(t), "Rev B");
    EXPECT_EQ(getField(t.data(), TextRec::height), UiUnitsToBase("100", 0));
    EXPECT_EQ(getField(t.data(), TextRec::charWidth), 80);
    // 90 degrees typed, times 60.
    EXPECT_EQ(getField(t.data(), TextRec::rotation), 5400);
    EXPECT_EQ(getField(t.data(), TextRec::layer), 2);
    EXPECT_TRUE(getField(t.data(), TextRec::flags) & TextFlagMirrored);
    EXPECT_EQ(getField(t.data(), TextRec::x), 100000) << "a location left as shown keeps its value";
}

// With several texts held, an empty string means that each keeps its own, whereas for a single
// text it is refused with message 51859. The line width is the one value changed.
TEST_F(TextEditTest, SeveralTextsKeepTheirOwnLocationsAndStrings) {
    hold({free1, free2});
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(TeTitle), "Properties of 2 Texts");
                  EXPECT_EQ(d.controls.text(TeX), "*");
                  // Both texts stand at y 200000, so the star appears for several texts even where
                  // their values agree.
                  EXPECT_EQ(d.controls.text(TeY), "*");
                  d.controls.setText(TeString, "");
                  d.controls.setText(TeLineWidth, "3");
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    EXPECT_EQ(stringOf(stored(free1)), "NOTE");
    EXPECT_EQ(stringOf(stored(free2)), "SECOND");
    EXPECT_EQ(getField(stored(free1).data(), TextRec::x), 100000);
    EXPECT_EQ(getField(stored(free2).data(), TextRec::x), 300000);
    EXPECT_EQ(getField(stored(free2).data(), TextRec::strokeWidth), UiUnitsToBase("3", 0));
}

// The dialog shows a location as board coordinates less the datum, so the expected value is built
// the same way from TextGetAbs. On OK the typed board location has to be turned back into an
// offset within the rotated part.
TEST_F(TextEditTest, APartsTextIsShownAndMovedWhereItStandsOnTheBoard) {
    hold({partText});
    Bytes board(size_t{TextRec::size});
    TextGetAbs(partText, r1, board.data());
    const DbRec h = [] {
        DbRec r{};
        DbGet(&r);
        return r;
    }();
    const int32_t bx = getField(board.data(), TextRec::x) - h.datumX;
    ASSERT_EQ(run([&](LayoutDialog& d) {
                  // Locations are converted with 1 as the second argument, lengths such as the 100
                  // below with 0.
                  EXPECT_EQ(UiUnitsToBase(d.controls.text(TeX).c_str(), 1), bx);
                  d.controls.setText(TeX, UiUnitsFromBase(bx + UiUnitsToBase("100", 0)));
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    TextGetAbs(partText, r1, board.data());
    // One base unit of slack covers rounding on the way through the text box and the part's
    // rotation.
    EXPECT_NEAR(getField(board.data(), TextRec::x) - h.datumX, bx + UiUnitsToBase("100", 0), 1);
    EXPECT_EQ(getField(stored(partText).data(), TextRec::owner), -r1) << "the text stays the part's";
}

// Two scripts are queued before the run because the dialogs nest: the first OK opens the
// attachment dialog, which takes the second script. That OK gives 0, as the text dialog stays
// open, and the next OK closes it with R1 as the owner.
TEST_F(TextEditTest, AFreeTextMadeAReferenceDesignatorAsksForItsPartFirst) {
    hold({free1});
    int first = -1;
    host.scripts.push_back([&](LayoutDialog& d) {
        click(d, TeRefDes);
        EXPECT_EQ(d.controls.text(TeString), "&Comp");
        EXPECT_FALSE(d.controls.enabled(TeString));
        first = press(d, IdOk); // asks for the part through the attachment dialog below
        return press(d, IdOk);
    });
    host.scripts.push_back([](LayoutDialog& d) {
        EXPECT_EQ(d.templateId(), PartAttachmentTemplate);
        // The braces list the buttons of the group, of which PaAttach becomes the chosen one.
        click(d, PaAttach, {PaNone, PaAttach});
        d.controls.setText(PaRefDes, "R1");
        return press(d, IdOk);
    });
    ASSERT_EQ(RunTextEdit(host), ResultOk);
    EXPECT_EQ(first, 0);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0], dialogText(51843));
    AltPop(1);
    const Bytes t = stored(free1);
    EXPECT_EQ(getField(t.data(), TextRec::owner), -r1);
    EXPECT_EQ(getField(t.data(), TextRec::textType), TextTypeRefDes); // the store shows the part's name
}

TEST_F(TextEditTest, ADimensionsTextIsLabelledSoWhenItStandsAlone) {
    Bytes t(size_t{TextRec::size});
    TextGet(free2, t.data());
    setField(t.data(), TextRec::flags, uint8_t(getField(t.data(), TextRec::flags) | pcb::DimTextFlag));
    // The flag goes to the board before any hold, so the copies held below carry it.
    TextPut(free2, t.data());
    const struct {
        std::initializer_list<int32_t> texts;
        const char* label;
    } cases[] = {
        {{free1}, "Text Location"},
        {{free2}, "Dimension Text Location"},
        {{free1, free2}, "Text Location"},
    };
    for (const auto& c : cases) {
        hold(c.texts);
        std::string label;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      label = d.controls.text(TeLocation);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        // Drops the level opened in this pass; otherwise the next case would hold its texts on top
        // of this one's.
        AltPop(0);
        EXPECT_EQ(label, c.label) << c.texts.size() << " " << *c.texts.begin();
    }
}

// A mask of Layer leaves just the layer box open to change, and OK must still go through with the
// others disabled. The layer is typed here as a number, where the earlier test types a name.
TEST_F(TextEditTest, TheToolsMaskAndFixedLocationsDisableTheirBoxes) {
    hold({free1});
    TextEditRequest request;
    request.mask = textmask::Layer;
    request.locationsFixed = true;
    ASSERT_EQ(run(
                  [](LayoutDialog& d) {
                      for (const int id : {TeString, TeHeight, TeAspect, TeMirrored, TeFree, TeX, TeY, TeAttach})
                          EXPECT_FALSE(d.controls.enabled(id)) << id;
                      EXPECT_TRUE(d.controls.enabled(TeLayer));
                      d.controls.setText(TeLayer, "2");
                      return press(d, IdOk);
                  },
                  request),
              ResultOk);
    AltPop(1);
    EXPECT_EQ(getField(stored(free1).data(), TextRec::layer), 2);
    EXPECT_EQ(stringOf(stored(free1)), "NOTE");
}

} // namespace

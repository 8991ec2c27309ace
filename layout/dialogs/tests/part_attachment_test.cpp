// "Part Attachment" over a held text: a free text over a part proposes that part with "None"
// checked; attaching (to a turned part, typed in lower case) and freeing again keep the text
// where it stands on the board; an empty or unknown reference designator keeps the dialog open.
#include "dialogs_fixture.h"

#include "pcb/dialogs/part_attachment.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/edit_store.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstring>
#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

// One free text and one turned part serve all the tests. The text's owner field tells its state: 0
// when free, and the negated component id when attached to a part.
class PartAttachmentTest : public dialogstest::BoardFixture {
protected:
    // A free text in the middle of R1 (turned a quarter), installed, then held.
    void SetUp() override {
        BoardFixture::SetUp();
        r1 = CompFind("R1");
        ASSERT_GT(r1, 0);
        std::vector<uint8_t> c(size_t{CompRec::size});
        CompGet(r1, c.data());
        // Angles run to 21600 for a full turn, so 5400 is a quarter. A turned part makes the test
        // sensitive to a conversion that moves the text but forgets to rotate it.
        setField(c.data(), CompRec::rotation, int16_t(5400));
        CompPut(r1, c.data());
        // Reads the part again after storing it, so the box comes from the record as it stands
        // with the new rotation.
        CompGet(r1, c.data());
        const DbBox box = getBox(c.data(), CompRec::extents);
        std::vector<uint8_t> t(size_t(TextRec::size), 0);
        text = TextCreate();
        DbDefault(DbKind::Text, t.data(), text);
        std::memcpy(bytesAt(t.data(), TextRec::text), "NOTE", 4);
        setField(t.data(), TextRec::x, (box.left + box.right) / 2);
        setField(t.data(), TextRec::y, (box.bottom + box.top) / 2);
        setField(t.data(), TextRec::layer, uint8_t(1));
        setField(t.data(), TextRec::height, int32_t(2000));
        setField(t.data(), TextRec::strokeWidth, int32_t(100));
        // Has to follow the string, position, height and stroke set above and precede TextPut, so
        // the stored record holds what is worked out from them.
        TextCalcMinMax(t.data());
        TextPut(text, t.data());
        hold();
    }
    // Opens a level and puts the text into it unchanged, which makes it the held text the dialog
    // works on. It is called again after each AltPop that closed the level.
    void hold() {
        AltPush();
        std::vector<uint8_t> t(size_t{TextRec::size});
        AltGet(DbKind::Text, text, t.data());
        AltPut(DbKind::Text, text, 0, t.data());
    }
    // Where the text stands on the board: x, y, rotation.
    std::vector<int> placed() {
        std::vector<uint8_t> t(size_t{TextRec::size});
        AltGet(DbKind::Text, text, t.data());
        // The owner is read before TextGetAbs is given the same buffer. Only an attached text,
        // with a negative owner, needs that call; its part's id is the owner with the sign turned
        // round.
        const int16_t owner = getField(t.data(), TextRec::owner);
        if (owner < 0)
            TextGetAbs(text, -owner, t.data());
        // The % of a negative number is negative in C++, so a full turn is added before the second
        // %. For example -5400 becomes 16200, and equal directions compare equal.
        return {getField(t.data(), TextRec::x), getField(t.data(), TextRec::y),
                (getField(t.data(), TextRec::rotation) % 21600 + 21600) % 21600, owner};
    }
    int run(ScriptedLayoutDialogHost::Script script) {
        host.scripts.push_back(std::move(script));
        return RunPartAttachment(host);
    }
    int32_t r1 = 0, text = 0;
    ScriptedLayoutDialogHost host;
};

TEST_F(PartAttachmentTest, AttachingAndFreeingKeepTheTextWhereItStands) {
    const std::vector<int> start = placed();
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_EQ(d.controls.text(PaRefDes), "R1") << "the part under the text is proposed";
                  EXPECT_TRUE(d.controls.checked(PaNone));
                  EXPECT_FALSE(d.controls.enabled(PaRefDes));
                  // The third argument names both radio buttons of the group. Attaching must be
                  // chosen first, since the reference designator field is disabled while "None" is
                  // checked.
                  click(d, PaAttach, {PaNone, PaAttach});
                  EXPECT_TRUE(d.controls.enabled(PaRefDes));
                  d.controls.setText(PaRefDes, "r1");
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    std::vector<int> attached = placed();
    EXPECT_EQ(attached[3], -r1);
    attached[3] = 0;
    // Position and rotation may each be off by 1, which leaves room for rounding when they are
    // converted to the turned part's frame and back.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(attached[k], start[k], 1) << k;
    hold();
    ASSERT_EQ(run([](LayoutDialog& d) {
                  EXPECT_TRUE(d.controls.checked(PaAttach));
                  click(d, PaNone, {PaNone, PaAttach});
                  return press(d, IdOk);
              }),
              ResultOk);
    AltPop(1);
    const std::vector<int> freed = placed();
    EXPECT_EQ(freed[3], 0);
    // Compared with the very first placing and not with the attached one, so the errors of both
    // conversions together must stay within 1.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(freed[k], start[k], 1) << k;
}

TEST_F(PartAttachmentTest, AnEmptyOrUnknownPartKeepsTheDialogOpen) {
    for (const char* typed : {"", "NOPART"}) {
        SCOPED_TRACE(typed);
        host.messages.clear();
        int closed = -1;
        EXPECT_EQ(run([&](LayoutDialog& d) {
                      click(d, PaAttach, {PaNone, PaAttach});
                      d.controls.setText(PaRefDes, typed);
                      closed = press(d, IdOk);
                      return press(d, IdCancel);
                  }),
                  ResultCancel);
        EXPECT_EQ(closed, 0);
        ASSERT_EQ(host.messages.size(), 1u);
        // The first character of an empty string is the terminating zero, so "" expects text 51879
        // and "NOPART" expects text 51826.
        EXPECT_EQ(host.messages[0], *typed ? dialogText(51826) : dialogText(51879));
        EXPECT_EQ(placed()[3], 0);
    }
}

} // namespace

// The errors and text panes over the frame without a window, on a copy of the flow's board:
// markers as the rule checks leave them, listed with their type and description;
// a click selects a marker and zooms to it; "Good DRC" ticked over two selected markers; texts
// listed on the board and edited over several rows, all or nothing.
#include "pane_fixture.h"

#include "pcb/panes/errors_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/text_pane.h"

#include "pcb/draw/zoom.h"

#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cstring>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::ErrorRec;
using boarddb::TextRec;
using pcbshell::header;

struct Panes : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        frame->setPane(pcb::Pane::Errors, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                errors.onCommand(wParam);
        });
        frame->setPane(pcb::Pane::Text, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                texts.onCommand(wParam);
        });
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Errors, nullptr);
        frame->setPane(pcb::Pane::Text, nullptr);
        PaneFixture::TearDown();
    }
    // A spacing marker between two parts at (x, y), in the record the checks write.
    int marker(int32_t x, int32_t y) {
        uint8_t m[ErrorRec::size] = {};
        boarddb::setField(m, ErrorRec::x, x);
        boarddb::setField(m, ErrorRec::y, y);
        boarddb::setField(m, ErrorRec::errorType, uint8_t(3));
        boarddb::setField(m, ErrorRec::layer, uint8_t(1));
        boarddb::setField(m, ErrorRec::firstKind, uint8_t(boarddb::DbKind::Comp));
        boarddb::setField(m, ErrorRec::first, 1);
        boarddb::setField(m, ErrorRec::secondKind, uint8_t(boarddb::DbKind::Comp));
        boarddb::setField(m, ErrorRec::second, 2);
        const int id = DbErrorCreate();
        return id > 0 && DbErrorPut(id, m) ? id : 0;
    }
    static uint8_t markerFlags(int id) {
        uint8_t m[ErrorRec::size] = {};
        DbErrorGet(id, m);
        return boarddb::getField(m, ErrorRec::flags);
    }
    CErrorsPane errors;
    CTextPane texts;
};

TEST_F(Panes, MarkersAreListedAndAClickSelectsOneAndCentresTheViewOnIt) {
    const DbRec h = header();
    const int a = marker(h.minX + 1000, h.minY + 2000), b = marker(h.minX + 5000, h.minY + 7000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30056, 0);
    ASSERT_EQ(errors.rowCount(), size_t(header().errorCount)) << "30056 refills as 30050 does";
    const size_t ra = size_t(errors.rowOfRecord(a));
    EXPECT_FALSE(errors.row(ra).cells[CErrorsPane::Type].text.empty());
    EXPECT_EQ(errors.row(ra).cells[CErrorsPane::Description].text,
              "Part " + compName(1) + " to Part " + compName(2));
    EXPECT_EQ(errors.row(ra).cells[CErrorsPane::X].value, h.minX + 1000 - h.datumX);
    EXPECT_FALSE(errors.canEdit(ra, CErrorsPane::Description));

    const pcb::ViewRequest before = pcb::viewRequest();
    errors.gridSelect({ra});
    EXPECT_NE(findAltEntry(boarddb::DbKind::Error, a), 0);
    EXPECT_EQ(GetActiveViewInfo(nullptr), seltool::Errors);
    const pcb::ViewRequest now = pcb::viewRequest();
    EXPECT_EQ(now.centreX, h.minX + 1000);
    EXPECT_EQ(now.centreY, h.minY + 2000);
    EXPECT_EQ(now.width, before.width) << "the zoom factor stays";
}

TEST_F(Panes, GoodDrcTickedOnOneOfTwoSelectedMarkersMarksBoth) {
    const DbRec h = header();
    const int a = marker(h.minX + 1000, h.minY + 2000), b = marker(h.minX + 5000, h.minY + 7000);
    errors.fill();
    const size_t ra = size_t(errors.rowOfRecord(a)), rb = size_t(errors.rowOfRecord(b));
    errors.gridSelect({ra, rb});
    ASSERT_TRUE(errors.typeIntoCell(rb, CErrorsPane::Good, "1"));
    EXPECT_EQ(errors.selection().size(), 2u);
    commit();
    EXPECT_TRUE(markerFlags(a) & boarddb::ErrorFlagAuthorised);
    EXPECT_TRUE(markerFlags(b) & boarddb::ErrorFlagAuthorised);
    // Ticking a marker that is good already changes nothing and tells nobody.
    errors.fill();
    errors.gridSelect({ra});
    const int mirrorsBefore = texts.mirrors;
    texts.fill();
    EXPECT_FALSE(errors.typeIntoCell(ra, CErrorsPane::Good, "1"));
    EXPECT_EQ(texts.mirrors, mirrorsBefore);
}

TEST_F(Panes, TextsShowOnTheBoardAndAnEditOverSeveralRowsIsAllOrNothing) {
    // Three free texts of our own beside what the board has.
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        const int id = TextCreate();
        ASSERT_GT(id, 0);
        uint8_t t[TextRec::size] = {};
        std::strcpy(reinterpret_cast<char*>(t + TextRec::text.offset), ("NOTE" + std::to_string(i)).c_str());
        boarddb::setField(t, TextRec::height, header().resolution * 50);
        boarddb::setField(t, TextRec::strokeWidth, header().resolution * 5);
        boarddb::setField(t, TextRec::charWidth, int16_t(100));
        boarddb::setField(t, TextRec::layer, uint8_t(1));
        boarddb::setField(t, TextRec::x, header().minX + i * 1000);
        TextPut(id, t);
        ids.push_back(id);
    }
    texts.fill();
    ASSERT_EQ(texts.rowCount(), size_t(header().textCount));
    std::set<size_t> rows;
    for (const int id : ids)
        rows.insert(size_t(texts.rowOfRecord(id)));
    texts.gridSelect(rows);
    EXPECT_EQ(GetActiveViewInfo(nullptr), seltool::Texts);
    ASSERT_TRUE(texts.typeIntoCell(*rows.begin(), CTextPane::Height, "80"));
    // A character aspect beyond 1000 is refused for all three.
    boxes.clear();
    EXPECT_FALSE(texts.typeIntoCell(*rows.begin(), CTextPane::CharAspect, "5000"));
    EXPECT_EQ(lastBox(), "Please enter a character aspect from 1 to 1000.");
    // Part Value as the type sets the placeholder text.
    ASSERT_TRUE(texts.typeIntoCell(*rows.begin(), CTextPane::Type, "Part Value"));
    commit();
    const int32_t height = texts.row(*rows.begin()).cells[CTextPane::Height].value;
    for (const int id : ids) {
        uint8_t t[TextRec::size] = {};
        TextGet(id, t);
        EXPECT_EQ(boarddb::getField(t, TextRec::height), height) << id;
        EXPECT_EQ(boarddb::getField(t, TextRec::charWidth), 100) << id;
        EXPECT_EQ(boarddb::getField(t, TextRec::textType), 7) << id;
        EXPECT_STREQ(reinterpret_cast<const char*>(t + TextRec::text.offset), "&Value") << id;
    }
    // Clearing the selection leaves the working set empty.
    texts.clearSelection();
    EXPECT_EQ(AltGetDepth(), 0);
}

} // namespace
} // namespace pcbpanes

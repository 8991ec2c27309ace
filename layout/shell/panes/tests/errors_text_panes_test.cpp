// The errors and text panes over the frame without a window, on a copy of the flow's board:
// markers as the rule checks leave them, listed with their type and description;
// a click selects a marker and zooms to it; "Good DRC" ticked over two selected markers; texts
// listed on the board and edited over several rows, all or nothing; texts attached to a part
// and freed again where they stand; the panes' toolbar commands.
#include "pane_fixture.h"

#include "pcb/panes/components_pane.h"
#include "pcb/panes/errors_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/text_pane.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/part_attachment.h"

#include "pcb/draw/zoom.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <cctype>
#include <cmath>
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

TEST_F(Panes, TextsAttachedToATurnedPartStayWhereTheyStandAndTurnWithIt) {
    // A free text over part 1, which is turned by a quarter and a bit.
    uint8_t c[boarddb::CompRec::size] = {};
    CompGet(1, c);
    boarddb::setField(c, boarddb::CompRec::rotation, int16_t(5400 + 600));
    CompPut(1, c);
    CompGet(1, c);
    const int32_t cx = boarddb::getField(c, boarddb::CompRec::x),
                  cy = boarddb::getField(c, boarddb::CompRec::y);
    const int id = TextCreate();
    uint8_t t[TextRec::size] = {};
    std::strcpy(reinterpret_cast<char*>(t + TextRec::text.offset), "TAG");
    boarddb::setField(t, TextRec::height, header().resolution * 50);
    boarddb::setField(t, TextRec::charWidth, int16_t(100));
    boarddb::setField(t, TextRec::layer, uint8_t(1));
    const int32_t x = cx + header().resolution * 30, y = cy + header().resolution * 40;
    boarddb::setField(t, TextRec::x, x);
    boarddb::setField(t, TextRec::y, y);
    boarddb::setField(t, TextRec::rotation, int16_t(900));
    TextPut(id, t);
    texts.fill();
    texts.gridSelect({size_t(texts.rowOfRecord(id))});
    EXPECT_TRUE(texts.commandEnabled(33053));
    // The program's "Part Attachment": a free text proposes the part it lies over, unattached;
    // attach, by a name typed in lower case, after a name that is no part was refused with the
    // program's message.
    namespace dlg = pcb::dialogs;
    std::string lower = compName(1);
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    host.dialogHost.messages.clear();
    host.dialogHost.scripts.push_back([&](dlg::LayoutDialog& d) {
        EXPECT_EQ(d.caption(), "Part Attachment");
        EXPECT_TRUE(d.controls.checked(dlg::PaNone));
        EXPECT_EQ(d.controls.text(dlg::PaRefDes), compName(1));
        dlg::click(d, dlg::PaAttach, {dlg::PaNone, dlg::PaAttach});
        d.controls.setText(dlg::PaRefDes, "NO_SUCH_PART");
        EXPECT_EQ(dlg::press(d, dlg::IdOk), 0) << "stays open";
        d.controls.setText(dlg::PaRefDes, lower);
        return dlg::press(d, dlg::IdOk);
    });
    texts.runCommand(33053);
    EXPECT_EQ(host.dialogHost.messages, std::vector<std::string>{dlg::dialogText(51826)});
    commit();
    TextGet(id, t);
    ASSERT_EQ(boarddb::getField(t, TextRec::owner), -1);
    // Stored from the part's origin turned back by the part's turn (computed here apart).
    const double back = -(5400 + 600) * M_PI / 10800;
    const double rx = (x - cx) * std::cos(back) - (y - cy) * std::sin(back),
                 ry = (x - cx) * std::sin(back) + (y - cy) * std::cos(back);
    EXPECT_NEAR(boarddb::getField(t, TextRec::x), rx, 1.5);
    EXPECT_NEAR(boarddb::getField(t, TextRec::y), ry, 1.5);
    uint8_t placed[TextRec::size] = {};
    TextGetAbs(id, 1, placed);
    EXPECT_NEAR(boarddb::getField(placed, TextRec::x), x, 2);
    EXPECT_NEAR(boarddb::getField(placed, TextRec::y), y, 2);
    EXPECT_EQ((boarddb::getField(placed, TextRec::rotation) % 21600 + 21600) % 21600, 900);

    // Freed again ("None"): it stays where it is on the board. Cancel changes nothing.
    texts.gridSelect({size_t(texts.rowOfRecord(id))});
    host.dialogHost.scripts.push_back([](dlg::LayoutDialog& d) { return dlg::press(d, dlg::IdCancel); });
    texts.runCommand(33053);
    commit();
    TextGet(id, t);
    EXPECT_EQ(boarddb::getField(t, TextRec::owner), -1);
    texts.gridSelect({size_t(texts.rowOfRecord(id))});
    host.dialogHost.scripts.push_back([](dlg::LayoutDialog& d) {
        EXPECT_TRUE(d.controls.checked(dlg::PaAttach));
        dlg::click(d, dlg::PaNone, {dlg::PaNone, dlg::PaAttach});
        return dlg::press(d, dlg::IdOk);
    });
    texts.runCommand(33053);
    commit();
    TextGet(id, t);
    EXPECT_EQ(boarddb::getField(t, TextRec::owner), 0);
    EXPECT_NEAR(boarddb::getField(t, TextRec::x), x, 2);
    EXPECT_NEAR(boarddb::getField(t, TextRec::y), y, 2);
    EXPECT_EQ((boarddb::getField(t, TextRec::rotation) % 21600 + 21600) % 21600, 900);

    // A footprint's own text is the dialog's to attach too: it keeps its place on the board.
    const int16_t footprint = comp(1, boarddb::CompRec::footprint);
    boarddb::setField(t, TextRec::owner, footprint);
    boarddb::setField(t, TextRec::x, header().resolution * 20);
    boarddb::setField(t, TextRec::y, 0);
    TextPut(id, t);
    uint8_t fromFootprint[TextRec::size] = {};
    TextGetAbs(id, 1, fromFootprint);
    texts.fill();
    texts.gridSelect({size_t(texts.rowOfRecord(id))});
    host.dialogHost.scripts.push_back([&](dlg::LayoutDialog& d) {
        EXPECT_FALSE(d.controls.checked(dlg::PaNone) || d.controls.checked(dlg::PaAttach));
        EXPECT_EQ(d.controls.text(dlg::PaRefDes), compName(1)) << "the first part placed with the footprint";
        dlg::click(d, dlg::PaAttach, {dlg::PaNone, dlg::PaAttach});
        return dlg::press(d, dlg::IdOk);
    });
    texts.runCommand(33053);
    commit();
    TextGet(id, t);
    EXPECT_EQ(boarddb::getField(t, TextRec::owner), -1);
    TextGetAbs(id, 1, placed);
    EXPECT_NEAR(boarddb::getField(placed, TextRec::x), boarddb::getField(fromFootprint, TextRec::x), 2);
    EXPECT_NEAR(boarddb::getField(placed, TextRec::y), boarddb::getField(fromFootprint, TextRec::y), 2);
    // Without a selected row there is nothing to attach.
    texts.clearSelection();
    EXPECT_FALSE(texts.commandEnabled(33053));
}

TEST_F(Panes, AddTextStartsTheTextToolAndAddPartThePartTool) {
    texts.runCommand(33071);
    EXPECT_EQ(GetActiveViewInfo(nullptr), seltool::Texts);
    CComponentsPane comps;
    comps.fill();
    comps.gridSelect({0});
    comps.runCommand(33057);
    EXPECT_TRUE(comps.selection().empty());
    EXPECT_EQ(GetActiveViewInfo(nullptr), seltool::Components);
}

} // namespace
} // namespace pcbpanes

// The components pane over the frame without a window, on a copy of the flow's board: filling,
// sorting, the selection both ways with its guards, edits of one and many rows as one level,
// refusals with the program's messages, fixed and locked parts, renames for back annotation, and
// random edits compared with the same edits made through BoardDb's own calls.
#include "pane_fixture.h"

#include "pcb/edit/edit_dialogs.h"
#include "pcb/footprints/footprint_browser.h"
#include "pcb/footprints/pick_list.h"
#include "pcb/panes/alternate_footprints.h"
#include "pcb/panes/components_pane.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/part_fields.h"
#include "pcb/panes/properties_bar.h"
#include "pcb/placement/interactive/placement_dialogs.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/names.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include "board_generator.h"

#include <cstring>
#include <map>
#include <random>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::CompRec;
using pcbshell::header;
using Col = CComponentsPane::Col;

struct ComponentsPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        frame->setPane(pcb::Pane::Components, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
        frame->setPane(pcb::Pane::PropertiesBar, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                bar.onCommand(wParam);
        });
        pane.fill();
    }
    void TearDown() override {
        frame->setPane(pcb::Pane::Components, nullptr);
        frame->setPane(pcb::Pane::PropertiesBar, nullptr);
        PaneFixture::TearDown();
    }
    // The rows of ordinary parts (not vias, not fixed or locked).
    std::vector<size_t> partRows(size_t n) {
        std::vector<size_t> out;
        for (size_t r = 0; r < pane.rowCount() && out.size() < n; ++r)
            if (pane.row(r).cells[Col::Value].allowEdit && pane.row(r).cells[Col::X].enabled)
                out.push_back(r);
        return out;
    }
    std::string text(size_t r, int c) const { return displayText(pane.row(r).cells[size_t(c)]); }
    CComponentsPane pane;
    CPropertiesBar bar;
};

TEST_F(ComponentsPane, EveryComponentIsARowAndAnyColumnSorts) {
    const DbRec h = header();
    ASSERT_GT(h.compCount, 3);
    ASSERT_EQ(pane.rowCount(), size_t(h.compCount));
    for (size_t r = 0; r < pane.rowCount(); ++r) {
        EXPECT_EQ(pane.row(r).id, int(r + 1));
        EXPECT_EQ(pane.row(r).cells[Col::RefDes].text, compName(int(r + 1)));
        EXPECT_EQ(pane.row(r).cells[Col::X].value, comp(int(r + 1), CompRec::x) - h.datumX);
    }
    for (const int col : {int(Col::RefDes), int(Col::X), int(Col::Rotation), int(Col::Locked)}) {
        for (const bool up : {true, false}) {
            pane.sortBy(col, up);
            for (size_t p = 1; p < pane.rowCount(); ++p) {
                const SheetCell& a = pane.row(pane.displayRow(p - 1)).cells[size_t(col)];
                const SheetCell& b = pane.row(pane.displayRow(p)).cells[size_t(col)];
                if (a.type == CellType::Text) {
                    std::string x = a.text, y = b.text;
                    for (char& ch : x)
                        ch = char(std::tolower(ch));
                    for (char& ch : y)
                        ch = char(std::tolower(ch));
                    EXPECT_TRUE(up ? x <= y : x >= y) << col << " at " << p;
                } else {
                    const int32_t x = a.type == CellType::Check ? a.check : a.value;
                    const int32_t y = b.type == CellType::Check ? b.check : b.value;
                    EXPECT_TRUE(up ? x <= y : x >= y) << col << " at " << p;
                }
                EXPECT_EQ(pane.displayPosition(pane.displayRow(p)), p);
            }
        }
    }
}

TEST_F(ComponentsPane, SelectedRowsBecomeTheWorkingSetAndTheEnginesSelectionComesBack) {
    const auto rows = partRows(3);
    ASSERT_EQ(rows.size(), 3u);
    pane.gridSelect({rows[0], rows[2]});
    EXPECT_EQ(pane.pushes, 1);
    EXPECT_EQ(pane.mirrors, 0) << "the selection guard keeps the pane's own broadcast out";
    EXPECT_NE(findAltEntry(boarddb::DbKind::Comp, pane.row(rows[0]).id), 0);
    EXPECT_NE(findAltEntry(boarddb::DbKind::Comp, pane.row(rows[2]).id), 0);
    EXPECT_EQ(findAltEntry(boarddb::DbKind::Comp, pane.row(rows[1]).id), 0);
    EXPECT_EQ(GetActiveViewInfo(nullptr), seltool::Components);
    // The same set again is no change; the focus pushes once more.
    pane.gridSelect({rows[0], rows[2]});
    EXPECT_EQ(pane.pushes, 1);
    pane.focusGained();
    EXPECT_EQ(pane.pushes, 2);
    // The engine selects another part: the broadcast mirrors it into the grid, and the grid's
    // own change is not pushed back.
    pcb::AltDiscardAll();
    AltPush();
    WorkingSetAddComponent(pane.row(rows[1]).id, 0);
    pcb::UBroadcastToPanes(pcb::WM_COMMAND_MESSAGE, 30050, 0);
    EXPECT_EQ(pane.selection(), std::set<size_t>{rows[1]});
    EXPECT_EQ(pane.pushes, 2);
    EXPECT_EQ(pane.mirrors, 1);
}

TEST_F(ComponentsPane, AValueTypedWithSeveralRowsSelectedChangesThemAllInOneUndoableEdit) {
    const auto rows = partRows(3);
    pane.gridSelect({rows.begin(), rows.end()});
    const std::string old = compValue(pane.row(rows[0]).id);
    ASSERT_TRUE(pane.typeIntoCell(rows[1], Col::Value, "4.7uF  "));
    EXPECT_EQ(pane.selection().size(), 3u) << "a click into a selected row keeps the selection";
    EXPECT_EQ(pane.editsMade, 1);
    commit();
    for (const size_t r : rows)
        EXPECT_EQ(compValue(pane.row(r).id), "4.7uF");
    // One undo takes the whole edit back.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(compValue(pane.row(rows[0]).id), old);
}

TEST_F(ComponentsPane, AnEditInterruptedByAnotherCommandStaysWholeAndSurvivesTheNextSelection) {
    const auto rows = partRows(3);
    pane.gridSelect({rows[0], rows[1]});
    ASSERT_TRUE(pane.typeIntoCell(rows[0], Col::Value, "33p"));
    // The engine's cancel and a selection made in another pane's way come before any commit.
    frame->runEngineCommand(30026, true);
    pane.gridSelect({rows[2]});
    commit();
    const std::string a = compValue(pane.row(rows[0]).id), b = compValue(pane.row(rows[1]).id);
    EXPECT_EQ(a, b) << "both or neither";
    EXPECT_EQ(a, "33p") << "the edit was kept";
}

TEST_F(ComponentsPane, RefusedValuesShowTheProgramsTextAndChangeNoRecord) {
    const auto rows = partRows(2);
    const int a = pane.row(rows[0]).id, b = pane.row(rows[1]).id;
    const std::string other = compName(b);
    const struct {
        int column;
        std::string typed;
        const char* box;
    } cases[] = {
        {Col::RefDes, other, "A part with this Reference Designation already exists."},
        {Col::RefDes, "R 12", "A reference designator may not contain blanks, quotes or control characters."},
        {Col::RefDes, std::string(300, 'R'), "The name is longer than 255 characters."},
        {Col::Value, std::string(256, 'v'), "The value is longer than 255 characters."},
        {Col::Group, "-1", "Please enter a whole number that is not negative."},
        {Col::Group, "40000", "Please enter a group number from 0 to 32000."},
        {Col::X, "abc", "\"abc\" is not a length in the design's units."},
        {Col::X, "nan", "\"nan\" is not a length in the design's units."},
        {Col::X, "99999999999", nullptr},
        {Col::Package, "NO-SUCH-PACKAGE", "Please enter a valid package name."},
    };
    uint8_t before[CompRec::size] = {};
    CompGet(a, before);
    for (const auto& c : cases) {
        boxes.clear();
        pane.gridSelect({rows[0]});
        EXPECT_FALSE(pane.typeIntoCell(rows[0], c.column, c.typed)) << c.typed.substr(0, 20);
        ASSERT_FALSE(boxes.empty()) << c.typed.substr(0, 20);
        if (c.box) {
            EXPECT_EQ(boxes.back(), c.box);
        }
        commit();
        uint8_t now[CompRec::size] = {};
        CompGet(a, now);
        EXPECT_EQ(0, std::memcmp(before, now, CompRec::size)) << c.typed.substr(0, 20);
        // The cell as shown, against the cell filled again from the record.
        const auto shown = pane.row(rows[0]).cells[size_t(c.column)];
        pane.fill();
        EXPECT_EQ(shown, pane.row(rows[0]).cells[size_t(c.column)]) << "the cell shows the record again";
    }
}

TEST_F(ComponentsPane, AReferenceIsStoredUpperCasedAndItsFirstNameKeptForBackAnnotation) {
    const auto rows = partRows(1);
    const int id = pane.row(rows[0]).id;
    const std::string first = compName(id);
    pane.gridSelect({rows[0]});
    ASSERT_TRUE(pane.typeIntoCell(rows[0], Col::RefDes, "zz901"));
    EXPECT_EQ(pane.row(rows[0]).cells[Col::RefDes].text, "ZZ901");
    ASSERT_TRUE(pane.typeIntoCell(rows[0], Col::RefDes, "ZZ902"));
    commit();
    EXPECT_EQ(compName(id), "ZZ902");
    uint8_t attr[boarddb::AttrRec::size] = {};
    AltGetAttr(boarddb::AttrKeyFlagged3, boarddb::DbKind::Comp, id, 0, attr);
    EXPECT_EQ(NameStr(NameId(boarddb::getField(attr, boarddb::AttrRec::text))), first);
    EXPECT_TRUE(header().flags & DbFlagAttrKey3);
    // Its own name in other letters changes nothing.
    pane.gridSelect({rows[0]});
    EXPECT_FALSE(pane.typeIntoCell(rows[0], Col::RefDes, "zz902"));
}

TEST_F(ComponentsPane, ALockedPartIsZoomedToButNotSelectedAndOnlyItsFlagsEdit) {
    const auto rows = partRows(2);
    pane.gridSelect({rows[0]});
    ASSERT_TRUE(pane.typeIntoCell(rows[0], Col::Locked, "1"));
    commit();
    const int id = pane.row(rows[0]).id;
    EXPECT_TRUE(comp(id, CompRec::state) & boarddb::CompStateLocked);
    pane.fill();
    EXPECT_FALSE(pane.row(rows[0]).cells[Col::X].enabled);
    pane.gridSelect({rows[0], rows[1]});
    EXPECT_EQ(findAltEntry(boarddb::DbKind::Comp, id), 0) << "a locked part does not stay selected";
    EXPECT_FALSE(pane.canEdit(rows[0], Col::X));
    // A click on one of its cells says why; a click on its Locked cell does not.
    host.status.clear();
    pane.cellClicked(rows[0], Col::Locked);
    EXPECT_EQ(host.status, "");
    pane.cellClicked(rows[0], Col::X);
    EXPECT_EQ(host.status, "Part " + pane.row(rows[0]).cells[Col::RefDes].text +
                               " is Fixed or Locked. Unlock or Unfix the part to change its properties.");
    const int32_t x = comp(id, CompRec::x);
    EXPECT_FALSE(pane.typeIntoCell(rows[0], Col::X, "0"));
    EXPECT_EQ(comp(id, CompRec::x), x);
    // Unlocking works on the database's record, and the row becomes editable again.
    pane.gridSelect({rows[0]});
    ASSERT_TRUE(pane.canEdit(rows[0], Col::Locked));
    pane.typeIntoCell(rows[0], Col::Locked, "0");
    commit();
    EXPECT_FALSE(comp(id, CompRec::state) & boarddb::CompStateLocked);
    EXPECT_TRUE(pane.row(rows[0]).cells[Col::X].enabled);
}

// Rows picked at random, a value, group, X or rotation typed into the pane's cell or into the
// properties bar's item at random; the records then match the same edits made on copies through
// BoardDb's record access.
TEST_F(ComponentsPane, RandomEditsMatchTheSameEditsMadeThroughBoardDb) {
    std::mt19937 random(74);
    const DbRec h = header();
    const auto rows = partRows(40);
    ASSERT_GE(rows.size(), 5u);
    // The expected records, edited with BoardDb's own record access.
    std::map<int, std::vector<uint8_t>> expected;
    for (const size_t r : rows) {
        expected[pane.row(r).id].resize(CompRec::size);
        CompGet(pane.row(r).id, expected[pane.row(r).id].data());
    }
    for (int step = 0; step < 60; ++step) {
        std::set<size_t> chosen;
        const size_t n = 1 + random() % 4;
        while (chosen.size() < n)
            chosen.insert(rows[random() % rows.size()]);
        pane.gridSelect(chosen);
        idle();
        const int what = int(random() % 4);
        const int32_t number = int32_t(random() % 30000);
        std::string typed;
        int column = 0;
        if (what == 0) {
            column = Col::Value;
            typed = "V" + std::to_string(number);
        } else if (what == 1) {
            column = Col::Group;
            typed = std::to_string(number % 32001);
        } else if (what == 2) {
            column = Col::X;
            typed = BaseToStr(number * h.resolution / 10 - 1000 * h.resolution);
        } else {
            column = Col::Rotation;
            typed = std::to_string(90 * (number % 4));
        }
        SheetCell parsed = pane.row(*chosen.begin()).cells[size_t(column)];
        ASSERT_TRUE(acceptText(parsed, typed));
        if (random() % 2) {
            pane.typeIntoCell(*chosen.begin(), column, typed);
        } else {
            // The same edit through the properties bar, which shows the pane's selection.
            ASSERT_EQ(bar.shownKind(), propkind::Parts);
            const int field = pane.columns()[size_t(column)].field;
            size_t item = 0;
            while (item < bar.items().size() && bar.items()[item].cell.field != field)
                ++item;
            ASSERT_LT(item, bar.items().size());
            bar.applyEdit(item, typed);
        }
        for (const size_t r : chosen) {
            uint8_t* e = expected[pane.row(r).id].data();
            if (what == 0)
                boarddb::setField(e, CompRec::value, int32_t(NameCreate(typed.c_str())));
            else if (what == 1)
                boarddb::setField(e, CompRec::group, int16_t(parsed.value));
            else if (what == 2)
                boarddb::setField(e, CompRec::x, parsed.value + h.datumX);
            else
                boarddb::setField(e, CompRec::rotation, int16_t(parsed.value));
        }
    }
    commit();
    for (const auto& [id, e] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(NameStr(NameId(boarddb::getField(e.data(), CompRec::value))), compValue(id));
        EXPECT_EQ(boarddb::getField(e.data(), CompRec::group), comp(id, CompRec::group));
        EXPECT_EQ(boarddb::getField(e.data(), CompRec::x), comp(id, CompRec::x));
        EXPECT_EQ(boarddb::getField(e.data(), CompRec::rotation), comp(id, CompRec::rotation));
        EXPECT_EQ(boarddb::getField(e.data(), CompRec::y), comp(id, CompRec::y));
    }
}

std::string footprintOf(int16_t id) {
    uint8_t head[64] = {};
    SymGetHeader(id, head);
    return NameStr(NameId(boarddb::getField(head, boarddb::SymRec::name)));
}

void allowFootprint(int comp, const std::string& name, int16_t slot) {
    uint8_t a[boarddb::AttrRec::size] = {};
    boarddb::setField(a, boarddb::AttrRec::key, boarddb::AttrKeyAlternateFootprint);
    boarddb::setField(a, boarddb::AttrRec::majorKind, uint8_t(boarddb::DbKind::Comp));
    boarddb::setField(a, boarddb::AttrRec::majorId, int16_t(comp));
    boarddb::setField(a, boarddb::AttrRec::minorId, slot);
    boarddb::setField(a, boarddb::AttrRec::text, int32_t(NameCreate(name.c_str())));
    AttrPut(a);
}

TEST_F(ComponentsPane, AnAlternateFootprintOfferedToEverySelectedPartReplacesTheirsInOneEdit) {
    // Two parts on one footprint A; two further footprints B and C of two pads, and one of one pad.
    int first = 0, second = 0;
    for (int a = 1; a <= header().compCount && !second; ++a)
        for (int b = a + 1; b <= header().compCount && !second; ++b)
            if (baseFootprint(comp(a, CompRec::footprint)) == baseFootprint(comp(b, CompRec::footprint)) &&
                ConnCompFirst(a) > 0)
                first = a, second = b;
    ASSERT_GT(second, 0);
    // Placed parts use copies of their footprint; the copy counts as its original.
    const int16_t own = comp(first, CompRec::footprint), a = baseFootprint(own);
    const int32_t mil = pcbgen::milsToBase(1);
    const int32_t b = pcbgen::addFootprint("ALT_B", {{0, 0, 1}, {100 * mil, 0, 1}, {200 * mil, 0, 1}});
    const int32_t c = pcbgen::addFootprint("ALT_C", {{0, 0, 1}, {300 * mil, 0, 1}, {600 * mil, 0, 1}});
    const int32_t tiny = pcbgen::addFootprint("ALT_ONE", {{0, 0, 1}});
    allowFootprint(first, "ALT_B", 1);
    allowFootprint(first, "ALT_ONE", 2);
    allowFootprint(second, "ALT_C", 1);
    const auto rowOf = [&](int id) { return size_t(pane.rowOfRecord(id)); };

    // Both selected: only their own footprint suits both.
    std::vector<std::string> offered;
    int shown = -2;
    pane.gridSelect({rowOf(first), rowOf(second)});
    pane.alternateFootprint([&](const std::vector<std::string>& names, int selected) {
        offered = names;
        shown = selected;
        return -1;
    });
    EXPECT_EQ(offered, std::vector<std::string>{footprintOf(a)});
    EXPECT_EQ(shown, 0);

    // The first alone: its own, B and the one-pad footprint, its own shown chosen; B taken.
    pane.gridSelect({rowOf(first)});
    pane.alternateFootprint([&](const std::vector<std::string>& names, int selected) {
        offered = names;
        shown = selected;
        return int(std::find(names.begin(), names.end(), "ALT_B") - names.begin());
    });
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[size_t(shown)], footprintOf(a));
    commit();
    EXPECT_EQ(comp(first, CompRec::footprint), b);
    EXPECT_EQ(baseFootprint(comp(second, CompRec::footprint)), a);
    // One undo takes the change back, and the change is made again.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    EXPECT_EQ(comp(first, CompRec::footprint), own);
    pane.gridSelect({});
    pane.gridSelect({rowOf(first)});
    pane.alternateFootprint([&](const std::vector<std::string>& names, int) {
        return int(std::find(names.begin(), names.end(), "ALT_B") - names.begin());
    });
    commit();
    ASSERT_EQ(comp(first, CompRec::footprint), b);

    // A footprint with fewer pads than its connections use is refused and changes nothing.
    pane.gridSelect({rowOf(first)});
    boxes.clear();
    pane.alternateFootprint([&](const std::vector<std::string>& names, int) {
        return int(std::find(names.begin(), names.end(), "ALT_ONE") - names.begin());
    });
    EXPECT_NE(lastBox().find("fewer pads"), std::string::npos) << lastBox();
    commit();
    EXPECT_EQ(comp(first, CompRec::footprint), b);
    (void)c;
    (void)tiny;
}

// The footprint browser as a designer answers it: the name of a footprint of the design
// ("Local"), or of the browser's database as a library; an empty name cancels.
struct BrowserStub {
    BrowserStub() {
        pcb::fp::setFootprintSelector([this](std::string& preset, pcb::fp::AcceptFootprint accept) {
            presets.push_back(preset);
            if (answer.empty())
                return 0;
            preset = answer;
            // The browser's own database is the active one while it accepts.
            const uint8_t design = GetActiveDatabase();
            if (library)
                SetActiveDatabase(library);
            const bool taken = accept(library ? library : design, !library);
            SetActiveDatabase(design);
            return taken ? 1 : 0;
        });
    }
    std::string answer;
    uint8_t library = 0; // a library's footprint 1 is chosen instead of a design's
    // A database like a footprint library holding one footprint of the name and pads.
    void makeLibrary(const char* name, const std::vector<std::tuple<int32_t, int32_t, int32_t>>& pads) {
        const uint8_t design = GetActiveDatabase();
        CreateDatabase("panes_library.qel");
        DbRec h;
        DbGet(&h);
        h.viaPadstackCount = 2;
        h.padstackCount = 2;
        DbPut(&h);
        DbInit();
        pcbgen::addFootprint(name, pads);
        library = GetActiveDatabase();
        SetActiveDatabase(design);
    }
    ~BrowserStub() {
        pcb::fp::setFootprintSelector(nullptr);
        if (library) {
            const uint8_t design = GetActiveDatabase();
            SetActiveDatabase(library);
            DeleteActiveDatabase();
            SetActiveDatabase(design);
        }
    }
    std::vector<std::string> presets;
};

TEST_F(ComponentsPane, ConvertToPartGivesSelectedViasTheChosenFootprintAsOneEdit) {
    // Two components made free vias; a footprint with pads enough for their connections.
    std::vector<int> vias;
    for (int id = 1; id <= header().compCount && vias.size() < 2; ++id)
        if (!comp(id, CompRec::state) && ConnCompFirst(id) > 0)
            vias.push_back(id);
    ASSERT_EQ(vias.size(), 2u);
    int pads = 0;
    std::vector<int16_t> feet;
    for (const int id : vias) {
        feet.push_back(comp(id, CompRec::footprint));
        uint8_t rec[CompRec::size] = {};
        CompGet(id, rec);
        boarddb::setField(rec, CompRec::kindFlags, uint16_t(boarddb::CompKindFreeVia));
        CompPut(id, rec);
        pads = std::max(pads, int(SymPads(baseFootprint(feet.back()))));
    }
    std::vector<std::tuple<int32_t, int32_t, int32_t>> padList;
    for (int i = 0; i < pads; ++i)
        padList.emplace_back(i * pcbgen::milsToBase(100), 0, 1);
    const int32_t conv = pcbgen::addFootprint("CONV_TO", padList);
    pane.fill();
    const auto rowOf = [&](int id) { return size_t(pane.rowOfRecord(id)); };

    // Offered only while every selected row is a via.
    pane.gridSelect({rowOf(vias[0]), rowOf(vias[1])});
    EXPECT_TRUE(pane.commandEnabled(33315));
    const std::vector<size_t> part = partRows(1);
    pane.gridSelect({rowOf(vias[0]), part[0]});
    EXPECT_FALSE(pane.commandEnabled(33315));
    pane.gridSelect({});
    EXPECT_FALSE(pane.commandEnabled(33315));

    // Cancelled: nothing changes.
    BrowserStub browser;
    pane.gridSelect({rowOf(vias[0]), rowOf(vias[1])});
    pane.runCommand(33315);
    commit();
    EXPECT_EQ(comp(vias[0], CompRec::footprint), feet[0]);

    browser.answer = "CONV_TO";
    pane.gridSelect({}); // the commit emptied the working set
    pane.gridSelect({rowOf(vias[0]), rowOf(vias[1])});
    pane.runCommand(33315);
    commit();
    for (const int id : vias) {
        EXPECT_EQ(comp(id, CompRec::footprint), conv);
        EXPECT_EQ(comp(id, CompRec::kindFlags) & 3, 0) << "a via given a footprint is a part";
        EXPECT_TRUE(pane.row(rowOf(id)).cells[Col::Value].allowEdit);
        // The connections stay at the part's pads.
        for (int32_t c = ConnCompFirst(int16_t(id)); c > 0; c = ConnCompNext(int16_t(id), c))
            expectConnectionAtPad(id, c);
    }
    // One undo takes both back.
    ASSERT_EQ(AltUndo(0), 1);
    AltPop(1);
    for (size_t i = 0; i < vias.size(); ++i) {
        EXPECT_EQ(comp(vias[i], CompRec::footprint), feet[i]);
        EXPECT_EQ(comp(vias[i], CompRec::kindFlags) & 3, boarddb::CompKindFreeVia);
    }
}

TEST_F(ComponentsPane, SelectByFootprintAsksWhetherThePartsOnTheSameFootprintTakeItToo) {
    // Three parts on one footprint; the first two selected.
    std::vector<int> same;
    for (int a = 1; a <= header().compCount && same.size() < 3; ++a) {
        same.clear();
        for (int b = a; b <= header().compCount && same.size() < 3; ++b)
            if (!comp(b, CompRec::state) &&
                baseFootprint(comp(a, CompRec::footprint)) == baseFootprint(comp(b, CompRec::footprint)))
                same.push_back(b);
    }
    ASSERT_EQ(same.size(), 3u);
    const int16_t base = baseFootprint(comp(same[0], CompRec::footprint));
    std::vector<std::tuple<int32_t, int32_t, int32_t>> padList;
    for (int i = 0; i < SymPads(base); ++i)
        padList.emplace_back(i * pcbgen::milsToBase(100), 0, 1);
    const int32_t other = pcbgen::addFootprint("BY_FOOTPRINT", padList);
    const auto rowOf = [&](int id) { return size_t(pane.rowOfRecord(id)); };
    BrowserStub browser;
    browser.answer = "BY_FOOTPRINT";

    // Asked and answered No: only the selected two.
    pane.gridSelect({rowOf(same[0]), rowOf(same[1])});
    answers = {platform::MbResult::No};
    pane.runCommand(33045);
    commit();
    ASSERT_FALSE(browser.presets.empty());
    EXPECT_EQ(browser.presets.back(), footprintOf(base)) << "a part's copy offers its original";
    EXPECT_NE(lastBox().find("other parts that use the same footprint"), std::string::npos) << lastBox();
    EXPECT_EQ(comp(same[0], CompRec::footprint), other);
    EXPECT_EQ(comp(same[1], CompRec::footprint), other);
    EXPECT_EQ(baseFootprint(comp(same[2], CompRec::footprint)), base);

    // A library's footprint, copied in, for the first and, answered Yes, the second on the
    // same footprint; the third keeps its own.
    browser.makeLibrary("FROM_LIBRARY", padList);
    browser.answer = "FROM_LIBRARY";
    const int before = header().footprintCount;
    pane.gridSelect({rowOf(same[0])});
    answers = {platform::MbResult::Yes};
    pane.runCommand(33045);
    commit();
    ASSERT_EQ(header().footprintCount, before + 1);
    EXPECT_EQ(footprintOf(int16_t(before + 1)), "FROM_LIBRARY");
    EXPECT_EQ(SymPads(before + 1), SymPads(base));
    EXPECT_EQ(comp(same[0], CompRec::footprint), before + 1);
    EXPECT_EQ(comp(same[1], CompRec::footprint), before + 1);
    EXPECT_EQ(baseFootprint(comp(same[2], CompRec::footprint)), base);

    // Chosen again: the design's footprint of the name is taken, not a second copy.
    pane.gridSelect({rowOf(same[2])});
    answers = {platform::MbResult::No};
    pane.runCommand(33045);
    commit();
    EXPECT_EQ(header().footprintCount, before + 1);
    EXPECT_EQ(comp(same[2], CompRec::footprint), before + 1);
}

} // namespace
} // namespace pcbpanes

namespace pcbpanes {
namespace {

// Select by Criteria: the part selection filter's dialog chooses, the grid shows the parts it
// selected, the engine holds them; a filter that matches nothing says so and selects nothing.
TEST_F(ComponentsPane, SelectByCriteriaSelectsTheMatchingPartsInTheGridAndTheEngine) {
    auto& dialogs = pcb::scriptedEditDialogHost();
    const auto filterFor = [&](const std::string& pattern) {
        dialogs.scripts.push_back(
            [pattern](pcb::EditForm& f) { f.at(pcb::place::filterctl::RefDes).text = pattern; });
    };
    const auto held = [] {
        std::set<std::string> names;
        AltView v{};
        for (int32_t p = 1; p <= AltGetMax(); ++p)
            if (GetAltView(p, &v) && v.kind == boarddb::DbKind::Comp)
                names.insert(compName(v.id));
        return names;
    };
    ASSERT_TRUE(pane.commandEnabled(32857));
    filterFor("R*");
    pane.runCommand(32857);
    idle();
    std::set<std::string> rows;
    for (const size_t r : pane.selection())
        rows.insert(text(r, Col::RefDes));
    const std::set<std::string> resistors{"R1", "R2", "R3", "R4", "R5"};
    EXPECT_EQ(rows, resistors);
    EXPECT_EQ(held(), resistors);
    // The bar shows the selected parts (their names differ).
    EXPECT_EQ(bar.shownKind(), propkind::Parts);
    // Nothing matches: the message, an empty selection everywhere.
    filterFor("NOTHING*");
    boxes.clear();
    pane.runCommand(32857);
    idle();
    EXPECT_TRUE(pane.selection().empty());
    EXPECT_TRUE(held().empty());
    EXPECT_NE(lastBox().find("No component matches"), std::string::npos) << lastBox();
    // Cancelled: nothing selected, nothing said.
    dialogs.cancelAll = true;
    boxes.clear();
    pane.runCommand(32857);
    idle();
    dialogs.cancelAll = false;
    EXPECT_TRUE(pane.selection().empty());
    EXPECT_TRUE(boxes.empty());
    // Not on the footprint editor's library design.
    pcb::fp::PickList picks;
    setFootprintEditor(&picks);
    EXPECT_FALSE(pane.commandEnabled(32857));
    setFootprintEditor(nullptr);
}

} // namespace
} // namespace pcbpanes

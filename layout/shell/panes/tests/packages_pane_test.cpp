// The packages pane over the frame without a window, on a copy of the flow's board: a row per
// package and pin, the parts of a package selected, pin edits over several rows in one level,
// names upper-cased, and refusals that change nothing.
#include "pane_fixture.h"

#include "pcb/panes/packages_pane.h"

#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"

#include <set>

namespace pcbpanes {
namespace {

using namespace pcb::panes;
using boarddb::CompRec;
using boarddb::PackPin;
using boarddb::PackRec;
using pcbshell::header;
using PCol = CPackagesPane::Col;

// Sets up a board whose first two parts use a known three-pin package, and drives the pane by
// selecting rows and typing into cells as a user would. A selection opens the working set, typed
// values are held there, and clearing the selection or calling commit() installs them. The tests
// therefore read the records back only after one of those steps. The pane is also registered with
// the frame, so refresh commands reach it during idle() and can change its selection.
struct PackagesPane : PaneFixture {
    void SetUp() override {
        PaneFixture::SetUp();
        openBoard();
        // Parts are picked by package while the part selection tool is active.
        ResetEngineForPane(0, seltool::Components);
        // Two packages of three pins; the first given to the first two parts.
        for (const char* name : {"PACK_A", "PACK_B"}) {
            // The buffer starts as zeroes, so the new pins have no type bits; a later test relies
            // on pins 1 and 3 still being exactly 0.
            std::vector<uint8_t> p(size_t{PackRec::bufferSize});
            boarddb::setField(p.data(), PackRec::name, int32_t(NameCreate(name)));
            boarddb::setField(p.data(), PackRec::pinCount, int16_t(3));
            for (int i = 0; i < 3; ++i)
                boarddb::setField(boarddb::element(p.data(), PackRec::pins, i), PackPin::pinName,
                                  int32_t(NameCreate(std::to_string(i + 1).c_str())));
            // PackCreate only yields the id; the contents arrive with PackPut.
            const int id = PackCreate();
            PackPut(id, p.data());
        }
        for (int c = 1; c <= 2; ++c) {
            // The whole component record is read, changed in one field and written back, so the
            // part keeps its other data.
            uint8_t rec[CompRec::size] = {};
            CompGet(c, rec);
            boarddb::setField(rec, CompRec::package, int16_t(PackFind("PACK_A")));
            CompPut(c, rec);
        }
        // Rows are built from the records as they stand, so this has to follow the creation of the
        // packages or rowOf would not find them.
        pane.fill();
        frame->setPane(pcb::Pane::Packages, [this](int message, int wParam, long) {
            if (message == pcb::WM_COMMAND_MESSAGE)
                pane.onCommand(wParam);
        });
    }
    void TearDown() override {
        // The registered handler captures this fixture, so it is taken out before the base class
        // tears down.
        frame->setPane(pcb::Pane::Packages, nullptr);
        PaneFixture::TearDown();
    }
    static std::vector<uint8_t> package(int id) {
        std::vector<uint8_t> p(size_t{PackRec::bufferSize});
        PackGet(id, p.data());
        return p;
    }
    // Pin numbers count from 1 while the elements count from 0. The result points into p, so the
    // vector must outlive it.
    static const uint8_t* pin(const std::vector<uint8_t>& p, int i) {
        return boarddb::element(p.data(), PackRec::pins, i - 1);
    }
    // Sub 0 is the package's own row and sub n the row of its pin n. A missing row records a
    // failure and returns 0, so the test carries on with the first row.
    size_t rowOf(int id, int sub = 0) const {
        for (size_t r = 0; r < pane.rowCount(); ++r)
            if (pane.row(r).id == id && pane.row(r).sub == sub)
                return r;
        ADD_FAILURE() << "no row " << id << "/" << sub;
        return 0;
    }
    // The package with the most pins (at least three) that a part uses.
    int usedPackage() const {
        // 0 stands for no package found, which the callers assert against. On a tie in pin count
        // the package met first stays, because only a strictly larger count replaces it.
        int best = 0;
        for (int c = 1; c <= header().compCount; ++c) {
            const int p = comp(c, CompRec::package);
            if (p > 0 && boarddb::getField(package(p).data(), PackRec::pinCount) >= 2 &&
                (!best || boarddb::getField(package(p).data(), PackRec::pinCount) >
                              boarddb::getField(package(best).data(), PackRec::pinCount)))
                best = p;
        }
        return best;
    }
    CPackagesPane pane;
};

TEST_F(PackagesPane, APackageRowSelectsEveryPartThatUsesIt) {
    size_t rows = 0;
    // One row for the package itself and one for each pin, so a package with 3 pins adds 4.
    for (int p = 1; p <= header().packageCount; ++p)
        rows += 1 + size_t(boarddb::getField(package(p).data(), PackRec::pinCount));
    ASSERT_EQ(pane.rowCount(), rows);
    const int p = usedPackage();
    ASSERT_GT(p, 0);
    std::set<int> expected, selected;
    for (int c = 1; c <= header().compCount; ++c)
        if (comp(c, CompRec::package) == p)
            expected.insert(c);
    pane.gridSelect({rowOf(p)});
    AltView v{};
    // Positions in the working set count from 1. Entries of other kinds are passed over, since
    // only the parts are compared.
    for (int32_t i = 1; i <= AltGetMax(); ++i)
        if (GetAltView(i, &v) && v.kind == boarddb::DbKind::Comp)
            selected.insert(v.id);
    EXPECT_EQ(selected, expected);
}

// Pin rows chosen stay pin rows when the frame's refresh shows the selection (the package's
// parts) in this pane too, and the pin type typed next is that pin's alone.
TEST_F(PackagesPane, PinRowsChosenStayPinRowsWhenTheRefreshShowsTheSelection) {
    const int p = PackFind("PACK_A");
    pane.gridSelect({rowOf(p, 2)});
    // Lets the pending refresh run; it is the step that could replace the pin row with the
    // package's row.
    idle();
    ASSERT_EQ(pane.selection(), std::set<size_t>{rowOf(p, 2)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(p, 2), PCol::PinType, "Source"));
    idle();
    EXPECT_EQ(pane.selection(), std::set<size_t>{rowOf(p, 2)});
    commit();
    const auto after = package(p);
    // The low three bits hold the type, hence the mask. The neighbouring pins are compared as
    // whole bytes, so no bit of theirs may have changed.
    EXPECT_EQ(boarddb::getField(pin(after, 2), PackPin::pinKind) & 7, 0x01) << "source";
    EXPECT_EQ(boarddb::getField(pin(after, 1), PackPin::pinKind), 0);
    EXPECT_EQ(boarddb::getField(pin(after, 3), PackPin::pinKind), 0);
}

TEST_F(PackagesPane, PinEditsOverSeveralRowsAndRefusals) {
    const int p = usedPackage();
    ASSERT_GT(p, 0);
    const int pins = boarddb::getField(package(p).data(), PackRec::pinCount);
    // The package row is selected along with its pins, so a pin edit must cope with a row that is
    // not a pin.
    std::set<size_t> rows = {rowOf(p)};
    for (int i = 1; i <= pins; ++i)
        rows.insert(rowOf(p, i));
    pane.gridSelect(rows);
    ASSERT_TRUE(pane.typeIntoCell(rowOf(p, 1), PCol::PinType, "source"));
    // The second type must replace the first: if the bits were merely added, 0x01 and 0x02 would
    // leave 0x03 and the check for 0x02 below would fail. The first entry also shows that lower
    // case is accepted.
    ASSERT_TRUE(pane.typeIntoCell(rowOf(p, 1), PCol::PinType, "Load"));
    ASSERT_TRUE(pane.typeIntoCell(rowOf(p, 1), PCol::GateName, "G1"));
    // Clearing the selection installs the three edits, which were typed into one row but apply to
    // every selected pin.
    pane.gridSelect({});
    const auto after = package(p);
    for (int i = 1; i <= pins; ++i) {
        EXPECT_EQ(boarddb::getField(pin(after, i), PackPin::pinKind) & 7, 0x02) << i;
        EXPECT_STREQ(NameStr(NameId(boarddb::getField(pin(after, i), PackPin::gateName))), "G1");
        EXPECT_EQ(pane.row(rowOf(p, i)).cells[PCol::PinType].text, "Load");
    }
    pane.gridSelect({rowOf(p)});
    ASSERT_TRUE(pane.typeIntoCell(rowOf(p), PCol::Name, "my_pack"));
    pane.gridSelect({});
    EXPECT_STREQ(NameStr(NameId(boarddb::getField(package(p).data(), PackRec::name))), "MY_PACK");

    // Any package but p will do; SetUp created two, so id 2 exists when p is 1.
    const std::string other =
        NameStr(NameId(boarddb::getField(package(p == 1 ? 2 : 1).data(), PackRec::name)));
    struct Case {
        int sub, column;
        std::string typed, message;
    };
    // Sub 0 aims at the package row, sub 1 at the first pin. The gate group is a single byte, so
    // 300 would be stored as 44 if it were not refused.
    const std::vector<Case> cases = {{0, PCol::Name, other, "already exists"},
                                     {1, PCol::PinType, "Sink", "Source, Load, Terminator or None"},
                                     {1, PCol::GateGroup, "300", "between 0 and 255"},
                                     {1, PCol::PinName, "A B", "may not contain blanks"}};
    // Taken after the edits and the rename above, so it is the state each refusal has to preserve.
    const auto before = package(p);
    for (const Case& c : cases) {
        // Emptied for each case, so that the message checked below cannot be left over from the
        // case before.
        boxes.clear();
        pane.gridSelect({rowOf(p, c.sub)});
        EXPECT_FALSE(pane.typeIntoCell(rowOf(p, c.sub), c.column, c.typed)) << c.typed;
        // Clearing the selection would install anything the refused entry had left in the working
        // set, so the comparison of the whole record comes after it.
        pane.gridSelect({});
        EXPECT_NE(lastBox().find(c.message), std::string::npos) << c.typed << ": " << lastBox();
        EXPECT_EQ(package(p), before) << c.typed;
    }
}

} // namespace
} // namespace pcbpanes

// Design-wide operations over all records: extents, repairs and unique ids. The records
// themselves are reached through the steps the record modules registered.
#include "boarddb/database.h"

#include "boarddb/errors.h"
#include "boarddb/heap.h"
#include "frame/db_block.h"
#include "frame/record_modules.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace boarddb {

namespace {

// The rectangle starts inside out, with the minimum above the maximum, so any real coordinate
// narrows it from the first comparison on. If nothing is merged in, it stays inverted and can be
// told from a real extent.
void resetExtents(DbRec& h) {
    h.minX = h.minY = 2147483647;
    h.maxX = h.maxY = -2147483647;
}

// The cast cuts toward zero, so this rounds correctly for values from zero up. An exact half goes
// down: 2.5 gives 2.9999 and so 2, while 2.6 gives 3.
int32_t roundPositive(double v) {
    return static_cast<int32_t>(v + 0.4999);
}

// Recomputes the header's extents from nothing. With stackupFlag set, texts and connections are
// left out; testSkipBits is handed to the steps through the pass.
void calcMinMax(bool stackupFlag, bool testSkipBits) {
    DbBlock& db = requireActiveDb(5200112);
    if (!db.header.initialised)
        return;
    resetExtents(db.header);
    ExtentsPass pass{stackupFlag, testSkipBits, 0};
    runExtentsStep(ExtentsStep::Components, db, pass);
    runExtentsStep(ExtentsStep::Obstacles, db, pass);
    if (stackupFlag)
        return;
    runExtentsStep(ExtentsStep::Texts, db, pass);
    runExtentsStep(ExtentsStep::Connections, db, pass);
}

} // namespace

void editExtents(int32_t rect[4]) {
    DbBlock& db = requireActiveDb(5200112);
    if (!db.header.initialised)
        return;
    runEditExtentsSteps(db, rect);
}

// Unique ids are handed out downwards. The first loop therefore lowers uidCounter to the smallest
// id in use among all four kinds before any new one is drawn; kinds without registered access are
// skipped.
void repairUniqueIds() {
    DbBlock& db = requireInitialisedDb(5200502, 5200503);
    const UidKind kinds[] = {UidKind::Components, UidKind::Nets, UidKind::Obstacles, UidKind::Texts};
    for (UidKind kind : kinds)
        if (const UidAccess* access = uidAccess(kind))
            for (int32_t id = 1, n = access->count(db); id <= n; ++id)
                if (const int32_t uid = access->get(db, id); uid < db.header.uidCounter)
                    db.header.uidCounter = uid;
    // The work heap keeps the heap accounting of the original; the seen-set itself is an
    // ordinary hash set.
    static uint8_t workHeap = 0;
    // The handle is static and cleared at the end, so a nonzero value here means that an earlier
    // run was left before it finished.
    if (workHeap)
        ComErrVoid(5200505);
    workHeap = HeapAssign(5200506);
    // Of the records sharing a unique id the first keeps it; the others get new ones in the order
    // of their ids. New ids lie below every id in use, so they meet none of the later records.
    std::vector<std::pair<int32_t, int32_t>> byUid; // (unique id, record id)
    std::vector<int32_t> again;
    // Each kind is compared within itself, so a net and a text with the same unique id both keep
    // it.
    for (UidKind kind : kinds) {
        const UidAccess* access = uidAccess(kind);
        if (!access)
            continue;
        byUid.clear();
        again.clear();
        for (int32_t id = 1, n = access->count(db); id <= n; ++id)
            byUid.emplace_back(access->get(db, id), id);
        // Pairs sort by unique id, then by record id, which puts the lowest record first among
        // equals. Records 1, 2, 3 with ids 5, 3, 5 give (3,2), (5,1), (5,3), and record 3 is the
        // one to renumber.
        std::sort(byUid.begin(), byUid.end());
        for (size_t i = 1; i < byUid.size(); ++i)
            if (byUid[i].first == byUid[i - 1].first)
                again.push_back(byUid[i].second);
        // The list was collected in the order of unique ids; this restores record order for the
        // renumbering.
        std::sort(again.begin(), again.end());
        for (int32_t id : again)
            access->set(db, id, DbCreateUID());
    }
    HeapDeassign(workHeap);
    workHeap = 0;
}

} // namespace boarddb

using boarddb::DbBlock;
using boarddb::RepairStep;

int32_t DbCalcMinMax(int32_t, int32_t flag) {
    boarddb::calcMinMax(flag != 0, true);
    return 0;
}

// Returns 1 if the extents were computed and 0 for an uninitialised design, a case calcMinMax
// passes over silently.
int32_t DbCalcAllMinMax(void) {
    DbBlock& db = boarddb::requireActiveDb(5200112);
    if (!db.header.initialised)
        return 0;
    boarddb::calcMinMax(false, false);
    return 1;
}

void DbRepair(void) {
    DbBlock& db = boarddb::requireActiveDb(5200127);
    if (!db.header.initialised)
        ComErrVoid(5200016);
    // During an edit or with a strategy index set nothing is done; the request bits stay in the
    // flags for a later call.
    if (boarddb::editDepth(db) > 0 || db.header.strategyIndex != 0)
        return;
    DbRec& h = db.header;
    // Kept so that the repair does not by itself mark an unmodified design as modified; the last
    // lines put the zero back.
    const int16_t wasModified = h.modified;
    const struct {
        uint16_t bit;
        RepairStep step;
    } requests[] = {{DbRepairComp1024, RepairStep::Comp1024},
                    {DbRepairComp512, RepairStep::Comp512},
                    {DbRepairConn, RepairStep::Conn},
                    {DbRepairNetSeg, RepairStep::NetSeg},
                    {DbRepairLevJumper, RepairStep::LevJumper}};
    auto serve = [&](uint16_t bit, RepairStep step) {
        if (!(h.flags & bit))
            return;
        db.bulkUpdate = 0;
        boarddb::runRepairStep(step, db);
        // The bit goes after the step, so a step left by an exception keeps its request pending.
        h.flags &= static_cast<uint16_t>(~bit);
    };
    for (const auto& r : requests)
        serve(r.bit, r.step);
    if (!(h.stateWord & DbStateNoFreeViaSetup)) {
        db.bulkUpdate = 0;
        boarddb::runRepairStep(RepairStep::FreeViaSetup, db);
    }
    // The grid shift clears the bulk-update word itself.
    db.bulkUpdate = 0;
    boarddb::runRepairStep(RepairStep::Shift, db);
    // Served apart from the table because it has to follow the grid shift.
    serve(DbRepairNet, RepairStep::Net);

    // Inches per base unit, which must be above zero. At 1/60000 a text height that is not
    // positive or exceeds one inch becomes 0.1 inch, 6000 units; a line width beyond half an inch
    // becomes 0.01 inch, 600 units.
    const double f = h.inchesPerBase;
    if (h.drillTextHeight <= 0 || h.drillTextHeight > static_cast<int32_t>(1 / f))
        h.drillTextHeight = boarddb::roundPositive(0.1 / f);
    if (h.drillLineWidth <= 0 || h.drillLineWidth > static_cast<int32_t>(0.5 / f))
        h.drillLineWidth = boarddb::roundPositive(0.01 / f);
    if (!(h.stateWord & DbStateNetField8Set)) {
        boarddb::runRepairStep(RepairStep::NetField8, db);
        h.stateWord |= DbStateNetField8Set;
    }
    // Thousandths of an inch, used where a default dimension is zero: 20 at 1/60000 inch per unit
    // gives 1200 units.
    const int mils[6] = {20, 12, 10, 50, 15, 20};
    for (int k = 0; k < 6; ++k)
        if (h.defaultDims[k] == 0)
            h.defaultDims[k] = boarddb::roundPositive(mils[k] / f / 1000);
    if (!wasModified)
        h.modified = 0;
}

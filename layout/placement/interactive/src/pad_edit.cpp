// Pad editing on a placed part's footprint with the pin tool.
#include "pcb/placement/interactive/pad_edit.h"

#include "pcb/placement/interactive/footprint_pads.h"

#include "pcb/placement/interactive/pin_tool.h"
#include "pcb/placement/interactive/place_commit.h"
#include "pcb/placement/interactive/place_mode.h"
#include "place_internal.h"

#include "pcb/board_edit/footprint_edit.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/placement/placer_text.h"
#include "pcb/preferences.h"

#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/geometry.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_field.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace pcb::place {

using namespace boarddb;

namespace {

constexpr int kMaxPads = 3200;

using SymBuf = std::vector<uint8_t>;

// Pads are numbered from 1 while the record's array starts at 0, so pad 1 is element 0. Passing 0
// would address memory before the array.
uint8_t* padAt(uint8_t* fp, int32_t p) {
    return element(fp, SymRec::pads, p - 1);
}
const uint8_t* padAt(const uint8_t* fp, int32_t p) {
    return element(fp, SymRec::pads, p - 1);
}

std::string pinName(const uint8_t* fp, int32_t p) {
    const char* s = NameStr(getField(padAt(fp, p), SymPad::pinName));
    return s ? s : "";
}

int16_t footprintOf(int32_t comp) {
    return getField(altComp(comp).data(), CompRec::footprint);
}

SymBuf readFootprint(int16_t fp) {
    SymBuf s(size_t{SymRec::bufferSize});
    AltGet(DbKind::Sym, fp, s.data());
    return s;
}

void putFootprint(int16_t fp, SymBuf& s) {
    AltPut(DbKind::Sym, fp, 0, s.data());
}

// Opens the pad edit's level (the held pin's level is dropped first) and reads the footprint of
// the part; empty when the pad is not one of its footprint's.
std::optional<SymBuf> openPadEdit(int32_t comp, int32_t pad, int16_t& fp) {
    // The checks come before any level is dropped, so a refused pad leaves the held pin's level
    // alone. On success one level is open with the part in it; the footprint is only read, and a
    // caller that changes it must put it back.
    fp = footprintOf(comp);
    if (fp <= 0 || fp > designHeader().footprintCount || pad < 1 || pad > SymPadsFromAlt(fp))
        return std::nullopt;
    while (AltGetDepth() > 0)
        AltPop(0);
    AltPush();
    putComp(comp, altComp(comp));
    return readFootprint(fp);
}

} // namespace

// Closes gaps in numeric pin names: 1, 2, 4 becomes 1, 2, 3. A name that starts with a letter is
// kept but still uses up its position, so 1, A1, 7 becomes 1, A1, 3. When the first pad's name
// starts with a letter, the whole footprint is left alone.
void renumberPinNames(uint8_t* fp) {
    const int n = getField(fp, SymRec::padCount);
    if (n < 1)
        return;
    const auto letter = [](const std::string& s) { return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])); };
    if (letter(pinName(fp, 1)))
        return;
    for (int p = 1; p <= n; ++p)
        if (!letter(pinName(fp, p)))
            setField(padAt(fp, p), SymPad::pinName, int32_t(NameCreate(std::to_string(p).c_str())));
}

std::array<int32_t, 2> nextPadPosition(const uint8_t* fp, int32_t gridX, int32_t gridY,
                                       std::array<int32_t, 2> fallback) {
    const int n = getField(fp, SymRec::padCount);
    if (n == 1)
        return {getField(padAt(fp, 1), SymPad::x) + gridX, getField(padAt(fp, 1), SymPad::y)};
    if (n < 2)
        return fallback;
    // A row is continued only when its last two pads are aligned on one axis and at most two grid
    // steps apart. With a grid of 100, pads at x 0 and 200 put the next at 400, while 0 and 300
    // give the fallback.
    const int64_t x1 = getField(padAt(fp, n), SymPad::x), y1 = getField(padAt(fp, n), SymPad::y);
    const int64_t x0 = getField(padAt(fp, n - 1), SymPad::x), y0 = getField(padAt(fp, n - 1), SymPad::y);
    if ((x1 == x0 || y1 == y0) && x1 - x0 <= 2 * int64_t(gridX) && y1 - y0 <= 2 * int64_t(gridY) &&
        std::abs(x1 - x0) <= 2 * int64_t(gridX) && std::abs(y1 - y0) <= 2 * int64_t(gridY)) {
        const int64_t x = 2 * x1 - x0, y = 2 * y1 - y0;
        // The position is worked out in 64 bits, so a row near the coordinate limits takes the
        // fallback instead of wrapping round.
        if (x > INT32_MIN && x < INT32_MAX && y > INT32_MIN && y < INT32_MAX)
            return {int32_t(x), int32_t(y)};
    }
    return fallback;
}

// Works on a copy and returns the number of a padstack with the turned extents, so other pads that
// use the old one keep their shape. The result is 0 when the old number is out of range or no
// padstack can be created.
int16_t turnedPadstack(int16_t was) {
    if (was < 1 || was > designHeader().padstackCount)
        return 0;
    std::vector<uint8_t> ps(size_t{ThruRec::size});
    ThruGet(was, ps.data());
    for (int layer = 1; layer <= designHeader().layerCount && layer < ThruRec::layerSlots; ++layer) {
        uint8_t* def = element(ps.data(), ThruRec::pads, layer);
        const DbBox e = getBox(def, ThruPad::extents);
        // Extent words 1..4 become the old 4, 1, 2, 3.
        setBox(def, ThruPad::extents, DbBox{e.top, e.left, e.bottom, e.right});
    }
    // An identical padstack is reused, so turning several pads alike does not add a new one each
    // time.
    int32_t id = ThruFindSame(ps.data());
    if (id <= 0) {
        id = ThruCreate();
        if (id <= 0)
            return 0;
        char name[32];
        std::snprintf(name, sizeof name, "Pad_%d", int(id));
        setField(ps.data(), ThruRec::name, int32_t(NameCreate(name)));
        setField(ps.data(), ThruRec::uid, int32_t(0));
        ThruPut(id, ps.data());
    }
    return int16_t(id);
}

// The change is made in the footprint, not in the part, so it reaches each part that uses that
// footprint. If no turned padstack is found, the level stays open, and padEditCommand drops it.
int rotatePadInEdit(int32_t comp, int32_t pad) {
    int16_t fp = 0;
    std::optional<SymBuf> opened = openPadEdit(comp, pad, fp);
    if (!opened)
        return 0;
    SymBuf& s = *opened;
    const int16_t id = turnedPadstack(getField(padAt(s.data(), pad), SymPad::padstack));
    if (id <= 0)
        return 0;
    setField(padAt(s.data(), pad), SymPad::padstack, id);
    putFootprint(fp, s);
    return 1;
}

int deletePadInEdit(int32_t comp, int32_t pad) {
    int16_t fp = 0;
    // Only the open level is needed here: FootprintDeletePad takes the footprint's number, so the
    // record just read is not used.
    if (!openPadEdit(comp, pad, fp))
        return 0;
    FootprintDeletePad(fp, pad);
    return 1;
}

// The caller must make sure that the record has room for one more pad; addPadInEdit does so with
// kMaxPads.
void appendPadCopy(uint8_t* fp, int32_t from, std::array<int32_t, 2> at) {
    const int n = getField(fp, SymRec::padCount);
    uint8_t* added = padAt(fp, n + 1);
    std::memcpy(added, padAt(fp, from), size_t(SymPad::size));
    setField(added, SymPad::x, at[0]);
    setField(added, SymPad::y, at[1]);
    char name[256] = {};
    std::snprintf(name, sizeof name, "%s", pinName(fp, from).c_str());
    // Looks at the pads up to the old count. The new slot is left out, because it still carries
    // the copied name and would match itself.
    const auto taken = [&](const char* candidate) {
        for (int q = 1; q <= n; ++q)
            if (pinName(fp, q) == candidate)
                return true;
        return false;
    };
    for (int tries = 0; taken(name) && tries < 10000; ++tries)
        NamePinIncr(name, 255);
    setField(added, SymPad::pinName, int32_t(NameCreate(name)));
    setField(fp, SymRec::padCount, int16_t(n + 1));
}

namespace {

// The pointer in the part's footprint coordinates (taken back through the part's turn).
std::array<int32_t, 2> pointerInPart(const CompBuf& c) {
    const edit::Point p = edit::pointerSnapped();
    // The difference is made in 64 bits and clamped one short of the int32 limits, so either
    // coordinate can still be negated. For an unturned part at (1000, 500), a pointer at (1300,
    // 700) gives (300, 200).
    int32_t px = int32_t(std::clamp<int64_t>(int64_t(p.x) - getField(c.data(), CompRec::x), INT32_MIN + 1, INT32_MAX - 1));
    int32_t py = int32_t(std::clamp<int64_t>(int64_t(p.y) - getField(c.data(), CompRec::y), INT32_MIN + 1, INT32_MAX - 1));
    ArcRotate(&px, &py, int16_t(-getField(c.data(), CompRec::rotation)));
    return {px, py};
}

// The obstacles linked to pad `pad` (net word -pad) that the parts of footprint `fp` own move
// with it by (dx, dy) in the part's frame, into the open level.
void movePadObstaclesOfParts(int16_t fp, int32_t pad, int32_t dx, int32_t dy) {
    eachLiveObstacle(designHeader().obsCount, [&](int32_t id, std::vector<uint8_t>& o) {
        const int16_t owner = getField(o.data(), ObsRec::owner);
        // A negative owner is a part's number negated. The test for it comes first, so altComp is
        // not asked for a part when the owner is something else.
        if (owner >= 0 || getField(o.data(), ObsRec::net) != -pad ||
            getField(altComp(-owner).data(), CompRec::footprint) != fp)
            return;
        ObsRotate(o.data(), dx, dy, 0);
        // The extents are recalculated because the shift has made the stored ones out of date.
        ObsCalcMinMax(o.data());
        AltPut(DbKind::Obs, id, 0, o.data());
    });
}

// The pad a double click took for editing.
struct MovedPad {
    // A comp of 0 means that no pad is taken.
    int32_t comp = 0, pad = 0;
    int16_t fp = 0;
} moved;

} // namespace

int takePadForEdit(int32_t comp, int32_t pad) {
    int16_t fp = 0;
    std::optional<SymBuf> opened = openPadEdit(comp, pad, fp);
    if (!opened)
        return 0;
    // The footprint goes into the level at once, so the moves that follow read and rewrite that
    // entry.
    putFootprint(fp, *opened);
    moved = {comp, pad, fp};
    return 1;
}

bool padTakenForEdit() {
    // The depth is checked too, because the levels can be dropped without moved being cleared.
    return moved.comp != 0 && AltGetDepth() > 0;
}

void movePadToPointer() {
    if (!padTakenForEdit())
        return;
    SymBuf s = readFootprint(moved.fp);
    if (moved.pad > getField(s.data(), SymRec::padCount))
        return;
    const CompBuf c = altComp(moved.comp);
    const std::array<int32_t, 2> at = pointerInPart(c);
    uint8_t* p = padAt(s.data(), moved.pad);
    // The step is measured from where the last move put the pad, and before its fields are
    // overwritten. A pad taken from 0 to 50 and then to 80 gives steps of 50 and 30, and the
    // linked obstacles get the same steps.
    const int32_t dx = at[0] - getField(p, SymPad::x), dy = at[1] - getField(p, SymPad::y);
    if (dx == 0 && dy == 0)
        return;
    setField(p, SymPad::x, at[0]);
    setField(p, SymPad::y, at[1]);
    putFootprint(moved.fp, s);
    movePadObstaclesOfParts(moved.fp, moved.pad, dx, dy);
    host().invalidateView();
}

int dropMovedPad() {
    if (!padTakenForEdit())
        return 1;
    // The question is put only when the pad is not clear of the others. Any answer but 1 returns 0
    // with the pad still taken and its level open, so the move can go on. Parts already in the
    // level, such as the one picked, are not put a second time.
    const SymBuf s = readFootprint(moved.fp);
    if (padsClearOfOthers(s.data(), {int(moved.pad)}) == 0 && UAskYesNo(placement::placerText(52645)) != 1)
        return 0;
    // Every part of the footprint is put again so that its pads and connections follow.
    for (int32_t c = CompSymNext(0, moved.fp); c > 0; c = CompSymNext(c, moved.fp))
        if (AltFind(DbKind::Comp, c) == 0)
            AltPut(DbKind::Comp, c, 0, altComp(c).data());
    placeCommit(false);
    moved = {};
    return 1;
}

// Forgets the pad but leaves the levels open; dropping them is up to the caller.
void cancelMovedPad() {
    moved = {};
}

// Returns the number of the new pad, which is the old count plus 1, or 0 when none was added.
int32_t addPadInEdit(int32_t comp, int32_t pad) {
    int16_t fp = 0;
    std::optional<SymBuf> opened = openPadEdit(comp, pad, fp);
    if (!opened)
        return 0;
    SymBuf& s = *opened;
    const int n = getField(s.data(), SymRec::padCount);
    if (n >= kMaxPads) {
        AltPop(0);
        UMessageInfo(placement::placerText(52674));
        return 0;
    }
    const CompBuf c = altComp(comp);
    const DbRec h = designHeader();
    const auto [px, py] = pointerInPart(c);
    std::array<int32_t, 2> at = nextPadPosition(s.data(), h.placeGrid[0], h.placeGrid[1], {px, py});
    // The place that continues the row is tested with the part's position added. If it fails the
    // test, the pad goes to the pointer instead.
    if (!inWorkspace(int64_t(at[0]) + getField(c.data(), CompRec::x), int64_t(at[1]) + getField(c.data(), CompRec::y),
                     int64_t(at[0]) + getField(c.data(), CompRec::x), int64_t(at[1]) + getField(c.data(), CompRec::y)))
        at = {px, py};
    appendPadCopy(s.data(), pad, at);
    putFootprint(fp, s);
    return n + 1;
}

// Returns 0 when the command is not handled here and 1 when it was carried out, failed or was
// refused with a message. The held pin is noted first, because openPadEdit drops that pin's level.
int padEditCommand(int command) {
    const PickedPin held = pickedPin();
    const EngineWindow* w = win();
    if (!held.comp || AltGetDepth() == 0)
        return 0;
    if (preferences().ALLOW_COMP_EDITS != 1) {
        UStatusBeepTimed(2, placement::placerText(52671));
        return 1;
    }
    if (!w || w->tool != tool::Component2) {
        UStatusBeepTimed(2, placement::placerText(52672));
        return 1;
    }
    int done = 0;
    switch (command) {
    case cmd::Rotate:
        done = rotatePadInEdit(held.comp, held.pin);
        break;
    case cmd::Delete:
        done = deletePadInEdit(held.comp, held.pin);
        break;
    case cmd::Add:
        done = addPadInEdit(held.comp, held.pin) > 0;
        break;
    default:
        return 0;
    }
    if (done)
        placeCommit(false);
    // Clears what a failed edit leaves behind, since openPadEdit may have opened a level before
    // the operation gave up.
    while (AltGetDepth() > 0)
        AltPop(0);
    engine().toolCallback = nullptr;
    host().invalidateView();
    return 1;
}

} // namespace pcb::place

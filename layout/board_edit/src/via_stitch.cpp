// Via stitching of copper areas and drawn boxes.
#include "pcb/board_edit/via_stitch.h"

#include "conn_buffer.h"
#include "pcb/board_edit/pin_net.h"

#include "pcb/commands.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/pour_fill.h"
#include "pcb/program_ini.h"
#include "pcb/quad_tree.h"
#include "pcb/route/route_attempt.h"
#include "pcb/route/route_mode.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"

#include <cmath>
#include <vector>

namespace pcb {

using namespace boardedit;
using boarddb::CompRec;
using boarddb::DbKind;
using boarddb::LevRec;
using boarddb::ObsRec;
using boarddb::SymPad;
using boarddb::SymRec;

namespace {

// Any one of these bits in a layer's flags is enough to rule the layer out in usableFreeVia.
constexpr int16_t kUnusableLayer = 0x36;
// Counted in pitch cells, not vias. Exactly 2000 cells still run without asking.
constexpr int64_t kSizeQuestionAbove = 2000;
// The follow setting found when the tool started. MenuInit fills it before turning follow on, and
// Cancel puts it back.
int savedFollow = 0;

// A footprint passes when it carries the free via flag, has a pad, and its first pad's padstack is
// defined on at least one usable layer. The ids are range-checked before they are used for a
// lookup, so 0 (no footprint chosen) gives false.
bool usableFreeVia(int fp) {
    DbRec h;
    DbGet(&h);
    if (fp < 1 || fp > h.footprintCount)
        return false;
    Record s(SymRec::bufferSize, 0);
    SymGet(fp, s.data());
    if (!(getField(s.data(), SymRec::flags) & boarddb::SymFlagFreeVia) || getField(s.data(), SymRec::padCount) < 1)
        return false;
    const int ps = getField(element(s.data(), SymRec::pads, 0), SymPad::padstack);
    if (ps < 1 || ps > h.padstackCount)
        return false;
    for (int layer = 1; layer <= h.layerCount; ++layer) {
        uint8_t l[LevRec::size];
        LevGet(layer, l);
        if (!(getField(l, LevRec::flags) & kUnusableLayer) && ThruIsDefined(ps, layer))
            return true;
    }
    return false;
}

void info(const std::string& text) {
    if (!batchRun())
        UMessageInfo(text);
}

bool routeMode() {
    const EngineWindow* w = engine().currentWindow;
    return w && w->mode == ModeRoute;
}

// The new free vias above `oldCount` that have no net yet.
std::vector<int> newFreeVias(int oldCount) {
    // Relies on new components getting ids above the old count: with oldCount 40 and 43 components
    // now, only 41 to 43 are examined. Vias whose pin 1 already holds a net are left out, so the
    // result shrinks once nets are assigned.
    std::vector<int> out;
    DbRec h;
    DbGet(&h);
    for (int id = oldCount + 1; id <= h.compCount; ++id) {
        Record c = componentRecord(id);
        if ((getField(c.data(), CompRec::kindFlags) & boarddb::CompKindFreeVia) && pinHeldNet(id, 1) == 0)
            out.push_back(id);
    }
    return out;
}

// Deletes the vias in an edit level of its own and keeps that level. It finds only vias without a
// net, so a level that gave them nets must be discarded first.
void dropNewVias(int oldCount) {
    AltPush();
    for (const int id : newFreeVias(oldCount)) {
        Record c = componentRecord(id);
        putFlagged(DbKind::Comp, id, c.data(), kAltViewDelete);
    }
    AltPop(1);
}

} // namespace

// Rounds to the nearest multiple of g, with halves going away from zero: for g = 10, 15 becomes 20
// and -15 becomes -20. A grid of zero or less leaves the value alone. The sum is done in 64 bits
// so that adding the half step can't overflow.
int32_t stitchRound(int32_t v, int32_t g) {
    if (g <= 0 || v % g == 0)
        return v;
    const int64_t half = g / 2;
    const int64_t r = v >= 0 ? (int64_t(v) + half) / g * g : (int64_t(v) - half) / g * g;
    return int32_t(r);
}

// Repairs the settings in place and returns false with a message when no via footprint or net can
// be found. Some fields may already have changed by then, so stitchCommand passes a copy and
// stores it only on success.
bool stitchSettingsCheck(FreeViaMatrix& m, std::string& message) {
    m.lock = m.lock ? 1 : 0;
    m.peripheryOnly = m.peripheryOnly ? 1 : 0;
    DbRec h;
    DbGet(&h);
    if (!usableFreeVia(m.footprint)) {
        // A footprint that is flagged as a free via but can't be used is reported rather than
        // silently replaced. Only when the setting names no free via at all is the first usable
        // footprint taken.
        const bool given = m.footprint >= 1 && m.footprint <= h.footprintCount &&
                           (getField(footprintRecord(m.footprint).data(), SymRec::flags) & boarddb::SymFlagFreeVia);
        m.footprint = 0;
        if (!given)
            for (int fp = 1; fp <= h.footprintCount && !m.footprint; ++fp)
                if (usableFreeVia(fp))
                    m.footprint = int16_t(fp);
        if (!m.footprint) {
            message = "Unable to find usable free via.  Please define a free via padstack.";
            return false;
        }
    }
    if (m.net < 1 || m.net > h.netCount) {
        const int gnd = NetFind("GND");
        if (gnd <= 0) {
            message = "Net not defined for free via matrix.  Please use the \"Options --> Free Via Matrix "
                      "Settings...\" dialog to assign a net.";
            return false;
        }
        m.net = int16_t(gnd);
    }
    if (m.group < 0 || m.group > 100)
        m.group = 0;
    if (m.xPitch == 0 || m.yPitch == 0) {
        // A tenth of an inch in base units. At 1/60000 inch per unit this gives pitch 6000,
        // spacing 3000 and tolerance 1500. One zero pitch resets both pitches as well as the
        // spacing and tolerance.
        const int32_t tenth = int32_t(0.1 / h.inchesPerBase + 0.4999);
        m.xPitch = m.yPitch = tenth;
        m.spacing = tenth / 2;
        m.tolerance = tenth / 4;
    }
    return true;
}

int stitchPlaceholder() {
    info("UcFrViaStitch");
    return 1;
}

// The pick leaves the obstacle in a temporary edit level, which is dropped on each way out, so
// nothing stays held. Returns the obstacle's id, or 0 after telling the user why the area does not
// qualify; when nothing was picked it returns 0 silently.
int stitchPickArea() {
    AltPush();
    if (!obstaclePickNearest()) {
        edit::popAll(0);
        return 0;
    }
    const std::vector<int> picked = levelIds(DbKind::Obs);
    std::string message = "No net attached copper area found at selection point";
    if (!picked.empty()) {
        Record o(ObsRec::bufferSize, 0);
        AltGet(DbKind::Obs, picked.front(), o.data());
        const int kind = getField(o.data(), ObsRec::obsKind);
        const int net = getField(o.data(), ObsRec::net);
        if (kind == boarddb::ObsKindCopper && net > 0) {
            edit::popAll(0);
            return picked.front();
        }
        if (kind == boarddb::ObsKindCopperPour)
            message = "Please use area fill for copper pour.";
    }
    host().invalidateView();
    edit::popAll(0);
    UStatusBeepTimed(2, message);
    return 0;
}

// An area of 0 stitches the drawn box; a positive one is the id of a copper obstacle. Vias are
// placed and kept in one edit level, then given their net in a second. Returns 1 only when both
// steps finish.
int stitchFill(int area) {
    FreeViaMatrix& m = freeViaMatrix();
    DbRec h;
    DbGet(&h);
    int32_t x1, y1, x2, y2;
    if (area == 0) {
        if (!edit::dragBoxExists()) {
            edit::refuse("Draw a box or pick a copper area to stitch.");
            return 0;
        }
        const edit::Box b = edit::dragBox();
        // Each corner goes to the nearest via grid point, so the box may shrink or grow by up to
        // half a step.
        x1 = stitchRound(b.x1, h.viaGrid), y1 = stitchRound(b.y1, h.viaGrid);
        x2 = stitchRound(b.x2, h.viaGrid), y2 = stitchRound(b.y2, h.viaGrid);
    } else {
        if (area < 0 || area > h.obsCount) {
            edit::refuse("There is no such copper area.");
            return 0;
        }
        Record o(ObsRec::bufferSize, 0);
        UnionGet(DbKind::Obs, area, o.data());
        const int net = getField(o.data(), ObsRec::net);
        if (getField(o.data(), ObsRec::obsKind) != boarddb::ObsKindCopper || net <= 0 || net > h.netCount) {
            edit::refuse("Only a copper area of a net can be stitched.");
            return 0;
        }
        // This writes to the shared settings, so the area's net is still set there after the call
        // and a later box would use it.
        m.net = int16_t(net);
        const boarddb::RecBox e = ObsRec::extents;
        const int64_t g = h.viaGrid > 0 ? h.viaGrid : 1;
        // Integer division truncates toward zero, so negative values need their own branch. With g
        // = 100, down(-250) is -300 and up(-250) is -200, while 250 gives 200 and 300. The
        // rectangle therefore encloses the area's extents instead of cutting into them.
        auto down = [g](int64_t v) { return int32_t((v >= 0 ? v / g : -((-v + g - 1) / g)) * g); };
        auto up = [g](int64_t v) { return int32_t((v >= 0 ? (v + g - 1) / g : -((-v) / g)) * g); };
        x1 = down(getField(o.data(), e.left())), y1 = down(getField(o.data(), e.bottom()));
        x2 = up(getField(o.data(), e.right())), y2 = up(getField(o.data(), e.top()));
    }
    if (m.xPitch <= 0 || m.yPitch <= 0) {
        edit::refuse("The free via matrix has no pitch.");
        return 0;
    }
    // Only an estimate of the work: 60000 by 30000 at a pitch of 1000 makes 1800 cells and raises
    // no question. The product is formed in 64 bits.
    const int64_t cells = ((int64_t(y2) - y1) / m.yPitch) * ((int64_t(x2) - x1) / m.xPitch);
    if (cells > kSizeQuestionAbove &&
        !UAskOkCancel("This operation may take a few minutes.  Press OK to continue or Cancel to create a smaller area."))
        return 0;
    // Taken before anything is placed; it is the mark by which newFreeVias and dropNewVias tell
    // the new vias from older components.
    const int oldCount = h.compCount;
    edit::popAll(0);
    AskInterruptReset();
    AltPush();
    edit::cursor(1);
    if (ViaArrayFill(x1, y1, x2, y2, area) == 0) {
        AltPop(0);
        edit::cursor(3);
        UStatusShow("No free via was placed.");
        return 0;
    }
    AltPop(1);
    AltPush();
    for (const int id : newFreeVias(oldCount)) {
        Record c = componentRecord(id);
        // Held plainly: this store's entry flag 0x10 would mean a creation.
        putFlagged(DbKind::Comp, id, c.data(), 0);
    }
    // Walks a list of ids taken before the loop, so connecting pins does not disturb the
    // iteration. Entries marked for deletion get no net.
    for (const int id : levelIds(DbKind::Comp)) {
        if (entryFlags(DbKind::Comp, id) & kAltViewDelete)
            continue;
        NetConnectPin(id, 1, m.net);
        if (AskInterrupt()) {
            // The order matters: discarding this level takes the nets off again, and only vias
            // without a net are found and deleted by dropNewVias.
            AltPop(0);
            dropNewVias(oldCount);
            edit::cursor(3);
            UStatusShow("Via stitching interrupted; no via was added.");
            return 0;
        }
    }
    host().notifyPanes(cmd::Refresh);
    // The pours the new vias stand in are filled again around them at the next paint, and the
    // vias are drawn now: without both they stayed under the old fill until the board was
    // opened again.
    PourDropForEdits();
    PaintAlt();
    AltPop(1);
    if (routeMode())
        UrResetLists();
    else
        MzQTreeClose();
    host().invalidateView();
    edit::cursor(3);
    return 1;
}

// Returns 1 for commands it has handled and 0 for those it leaves alone.
int stitchToolCallback(int command) {
    switch (command) {
    case cmd::PointerMoved:
        USetCursor(0);
        return 1;
    case cmd::BoxPick:
        if (routeMode())
            UrObjValidate(0);
        stitchFill(0);
        edit::setFollow(1);
        return 1;
    case cmd::Pick:
        if (routeMode())
            UrObjValidate(0);
        // A result of 0 needs no message here, and must not reach stitchFill, where 0 means the
        // drawn box.
        if (const int area = stitchPickArea())
            stitchFill(area);
        return 1;
    case cmd::Cancel:
        edit::setFollow(savedFollow);
        edit::removeCallback();
        return 1;
    case cmd::MenuInit:
        UStatusShow("Select Copper Area obstacle or draw area selection box");
        savedFollow = edit::follow();
        edit::setFollow(1);
        return 1;
    case cmd::ContextMenu:
        host().contextMenuAdd(cmd::Undo);
        return 1;
    default:
        return 0;
    }
}

// A box that is already drawn is stitched at once. Otherwise the tool is installed and waits for a
// box or a pick.
int stitchCommand() {
    FreeViaMatrix m = freeViaMatrix();
    std::string message;
    if (!stitchSettingsCheck(m, message)) {
        info(message);
        return 1;
    }
    freeViaMatrix() = m;
    if (edit::dragBoxExists()) {
        stitchFill(0);
        return 1;
    }
    edit::installCallback(stitchToolCallback);
    stitchToolCallback(cmd::MenuInit);
    return 1;
}

} // namespace pcb

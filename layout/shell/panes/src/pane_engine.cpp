// The panes' way into the engine and the working set.
#include "pcb/panes/pane_engine.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/draw/zoom.h"
#include "pcb/engine_state.h"
#include "pcb/footprints/pick_list.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_edit.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/error_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <set>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Four zeros stand for an empty box, so no separate flag is kept. The members run x1, x2, y1, y2,
// while add takes its corners as x1, y1, x2, y2.
struct Box {
    int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    bool empty() const { return x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0; }
    void add(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2) {
        // An all-zero rectangle counts as having no extents. A single point exactly at the origin
        // is therefore not added either.
        if (ax1 == 0 && ax2 == 0 && ay1 == 0 && ay2 == 0)
            return;
        // The first rectangle replaces the zeros. Merged with them, a span of 100 to 200 would
        // become 0 to 200.
        if (empty()) {
            *this = {ax1, ax2, ay1, ay2};
            return;
        }
        x1 = std::min({x1, ax1, ax2});
        x2 = std::max({x2, ax1, ax2});
        y1 = std::min({y1, ay1, ay2});
        y2 = std::max({y2, ay1, ay2});
    }
};

// Set by noteEditsPending and cleared by whichever comes first, commitPendingEdits or a reset that
// finds a view.
bool pendingEdits = false;
// Held but not owned: it is never freed here, and a non-null pointer is what marks the footprint
// editor as active.
fp::PickList* footprintPicks = nullptr;

} // namespace

// Passing null ends the editor's active state.
void setFootprintEditor(fp::PickList* pickList) {
    footprintPicks = pickList;
}

bool FpEditActive() {
    return footprintPicks != nullptr;
}

fp::PickList* FpPickList() {
    return footprintPicks;
}

// Each caller keeps its own flag, so a switch is reported once to each of them. The flag is
// updated by the call, which makes a second call return false.
bool footprintEditorSwitched(bool& seen) {
    if (FpEditActive() == seen)
        return false;
    seen = FpEditActive();
    return true;
}

void noteEditsPending() {
    pendingEdits = true;
}

// Without a frame or an open design the mark stays set, and a later call can still commit.
void commitPendingEdits() {
    CMainFrame* f = UGetMainFrame();
    if (!pendingEdits || !f || !designOpen())
        return;
    // Cleared before the commit, so a call arriving from within it does not commit again.
    pendingEdits = false;
    f->commitEdit();
    UInvalidateViews();
}

bool shownAsSelected(uint16_t flags) {
    return (flags & (kAltViewNew | kAltViewCreatedToo)) == 0;
}

// Walks the entries from the highest position down to 1, and not at all without a design. The
// record passed on lives only for that call and must be copied to be kept.
void forSelectedComponents(const std::function<void(int32_t, const uint8_t*)>& each) {
    AltView v{};
    for (int32_t p = designOpen() ? AltGetMax() : 0; p > 0; --p) {
        if (!GetAltView(p, &v) || v.kind != DbKind::Comp || !shownAsSelected(v.flags))
            continue;
        uint8_t rec[CompRec::size] = {};
        AltGet(DbKind::Comp, v.id, rec);
        each(v.tag, rec);
    }
}

// Brings the engine to a neutral state for a pane: cancels the running command, settles the levels
// and selects the tool. A non-zero keepEdits keeps the levels' changes. Without a view it returns
// null before touching anything, pending edits included.
CPCBEditorScalableView* ResetEngineForPane(int keepEdits, int tool) {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view)
        return nullptr;
    EngineCommand bracket(*view);
    // Edits noted by another pane are kept too, even if the caller has none of its own.
    keepEdits = keepEdits || pendingEdits;
    pendingEdits = false;
    const int depth = designOpen() ? AltGetDepth() : 0;
    f->host().keyPressedSincePoll(PollKey::Escape);
    f->engineCalls().initMenu(CmdCancel);
    if (designOpen()) {
        // All levels are popped, with their edits kept or discarded, and the same number is
        // pushed. At depth 2 the caller finds depth 2 again, but has to put its own entries in.
        while (AltGetDepth() > 0)
            AltPop(keepEdits ? 1 : 0);
        for (int i = 0; i < depth; ++i)
            AltPush();
    }
    // Nothing held: the footprint editor's picked pads go too.
    if (footprintPicks && (!designOpen() || AltGetMax() == 0))
        footprintPicks->clear();
    struct ToolRow {
        int tool, command;
    };
    static constexpr ToolRow tools[] = {
        {seltool::Tracks, seltool::Tracks},       {seltool::Components, seltool::ComponentsCommand},
        {seltool::Padstacks, seltool::Padstacks}, {seltool::Texts, seltool::TextsCommand},
        {seltool::Shapes, seltool::Shapes},       {seltool::Errors, seltool::Errors}};
    // The command is sent only when the current window has a different tool. A tool missing from
    // the table, such as -1, changes nothing.
    for (const ToolRow& r : tools)
        if (r.tool == tool && engine().currentWindow && engine().currentWindow->tool != tool)
            f->engineCalls().initMenu(r.command);
    return view;
}

// Positions start at 1, so 0 means there is no such entry. The search runs downward and returns
// the highest match.
int32_t findAltEntry(int32_t kind, int32_t id) {
    AltView v{};
    for (int32_t p = AltGetMax(); p > 0; --p)
        if (GetAltView(p, &v) && v.kind == kind && v.id == id)
            return p;
    return 0;
}

CPCBEditorScalableView* activeView() {
    CMainFrame* f = UGetMainFrame();
    return f ? f->getActiveView() : nullptr;
}

int WorkingSetAddComponent(int16_t componentId, int16_t tagWord) {
    uint8_t rec[CompRec::size] = {};
    // A non-zero result ends the call with nothing added. Otherwise the record just read is the
    // one stored in the new entry.
    if (AltGet(DbKind::Comp, componentId, rec))
        return 0;
    const int32_t position = AltPut(DbKind::Comp, componentId, 0, rec);
    AltView v{};
    // AltPut takes no flags, so the entry is loaded back, marked, given the caller's tag and
    // stored again.
    AltLoad(position, &v, rec);
    v.flags |= 0x04;
    v.tag = tagWord;
    AltStore(&v, rec);
    return 1;
}

namespace {

// The places of the pads using the padstack on the placed parts, inside the design's extents.
void addPadstackPads(int padstack, const DbRec& h, Box& box) {
    std::vector<uint8_t> sym(size_t{SymRec::bufferSize}), placed(size_t{SymRec::bufferSize});
    uint8_t comp[CompRec::size];
    for (int fp = 1; fp <= h.footprintCount; ++fp) {
        SymGet(fp, sym.data());
        const int pads = getField(sym.data(), SymRec::padCount);
        if ((getField(sym.data(), SymRec::flags) & 0x10) || pads <= 0)
            continue;
        // Looks for a use in the footprint first, so the components are walked only where a pad
        // can match.
        bool uses = false;
        for (int i = 0; i < pads && !uses; ++i)
            uses = getField(element(sym.data(), SymRec::pads, i), SymPad::padstack) == padstack;
        if (!uses)
            continue;
        for (int c = CompSymNext(0, fp); c > 0; c = CompSymNext(c, fp)) {
            CompGet(c, comp);
            // A fresh copy for each component, because the translation changes the pads in place;
            // reusing the buffer would add one part's placement to the next.
            placed = sym;
            SymTranslateAllPads(comp, placed.data());
            for (int i = 0; i < pads; ++i) {
                const uint8_t* pad = element(placed.data(), SymRec::pads, i);
                if (getField(pad, SymPad::padstack) != padstack)
                    continue;
                const int32_t x = getField(pad, SymPad::x), y = getField(pad, SymPad::y);
                if (x >= h.minX && x <= h.maxX && y >= h.minY && y <= h.maxY)
                    box.add(x, y, x, y);
            }
        }
    }
}

} // namespace

// Centres the view on the entries' common box and keeps its present size. Entries marked for
// deletion do not count.
void ZoomToWorkingSet(int footprintShift) {
    CMainFrame* f = UGetMainFrame();
    CPCBEditorScalableView* view = f ? f->getActiveView() : nullptr;
    if (!view || !designOpen())
        return;
    EngineCommand bracket(*view);
    DbRec h;
    DbGet(&h);
    Box box;
    // One buffer serves the component, text and error records in turn, so each is read out before
    // the next is loaded.
    std::vector<uint8_t> rec(4096);
    AltView v{};
    for (int32_t p = AltGetMax(); p > 0; --p) {
        if (!GetAltView(p, &v) || (v.flags & kAltViewDelete))
            continue;
        if (v.kind == DbKind::Comp) {
            AltGet(DbKind::Comp, v.id, rec.data());
            const RecBox e = CompRec::extents;
            box.add(getField(rec.data(), e.left()), getField(rec.data(), e.bottom()),
                    getField(rec.data(), e.right()), getField(rec.data(), e.top()));
        } else if (v.kind == DbKind::Text) {
            AltGet(DbKind::Text, v.id, rec.data());
            // A negative owner is a component number with its sign changed: -12 means component
            // 12. Such a text is rotated with its component before its extents are read, and only
            // in this buffer.
            const int16_t owner = getField(rec.data(), TextRec::owner);
            if (owner < 0) {
                uint8_t comp[CompRec::size] = {};
                AltGet(DbKind::Comp, -owner, comp);
                TextRotate(rec.data(), getField(comp, CompRec::x), getField(comp, CompRec::y),
                           getField(comp, CompRec::rotation));
            }
            const RecBox e = TextRec::extents;
            box.add(getField(rec.data(), e.left()), getField(rec.data(), e.bottom()),
                    getField(rec.data(), e.right()), getField(rec.data(), e.top()));
        } else if (v.kind == DbKind::Thru) {
            addPadstackPads(v.id, h, box);
        } else if (v.kind == DbKind::Error) {
            AltGet(DbKind::Error, v.id, rec.data());
            const int32_t x = getField(rec.data(), ErrorRec::x), y = getField(rec.data(), ErrorRec::y);
            box.add(x, y, x, y);
        }
    }
    if (box.empty())
        return;
    // The difference is taken in 64 bits because the span from -2000000000 to 2000000000 does not
    // fit in 32. A box from 100 to 300 gives 200.
    int64_t x = int64_t(box.x1) + (int64_t(box.x2) - box.x1) / 2;
    int64_t y = int64_t(box.y1) + (int64_t(box.y2) - box.y1) / 2;
    // The shift applies only when asked for and when the footprint view is the active one.
    if (footprintShift && f->getActiveView() == f->getFootprintView()) {
        x += h.boardShift[0];
        y += h.boardShift[1];
    }
    const ViewRequest now = viewRequest();
    ZoomTo(int32_t(std::clamp<int64_t>(x, INT32_MIN + 1, INT32_MAX - 1)),
           int32_t(std::clamp<int64_t>(y, INT32_MIN + 1, INT32_MAX - 1)), now.width, now.height);
}

void LogRename(int32_t kind, int32_t id, int32_t uid, int32_t oldName, int32_t code, int32_t extra) {
    uint8_t attr[AttrRec::size] = {};
    // An object renamed before keeps its record, even when its first name was none (name 0).
    const bool exists = AltGetAttr(AttrKeyFlagged3, kind, id, 0, attr) != 0 ||
                        AttrGet(AttrKeyFlagged3, kind, id, 0, attr) != 0;
    // The old name is stored only for the first rename: after A to B and B to C the record still
    // holds A.
    if (!exists) {
        std::fill(std::begin(attr), std::end(attr), uint8_t(0));
        setField(attr, AttrRec::key, AttrKeyFlagged3);
        setField(attr, AttrRec::majorKind, uint8_t(kind));
        setField(attr, AttrRec::minorKind, uint8_t(code));
        setField(attr, AttrRec::text, oldName);
        setField(attr, RecField<int32_t>{AttrRec::reserved12.offset}, uid);
    }
    setField(attr, AttrRec::majorId, int16_t(id));
    setField(attr, AttrRec::minorId, int16_t(0));
    setField(attr, AttrRec::number, extra);
    AltPut(DbKind::Attr, id, 0, attr);
    // The header is read just before it is written back, so only the flag differs.
    DbRec h;
    DbGet(&h);
    h.flags |= DbFlagAttrKey3;
    DbPut(&h);
}

// Returns the active window's tool, and its flags through stateWord, which may be null. Without a
// view both are 0.
int GetActiveViewInfo(int* stateWord) {
    CPCBEditorScalableView* view = activeView();
    if (stateWord)
        *stateWord = 0;
    if (!view)
        return 0;
    EngineCommand bracket(*view);
    if (stateWord)
        *stateWord = view->engineWindow().flags;
    return view->engineWindow().tool;
}

void validateRouterObjects(CPCBEditorScalableView* view) {
    // The router's lists matter only in route mode; elsewhere the check would hold the program
    // for its status message on a design without routing layers at every selection.
    const auto validate = [] {
        if (engine().currentWindow && engine().currentWindow->mode == ModeRoute)
            UrObjValidate(0);
    };
    // With a view the check runs inside that view's bracket; a null view checks whatever window is
    // current.
    if (view) {
        EngineCommand bracket(*view);
        validate();
    } else {
        validate();
    }
}

} // namespace pcb::panes

// The text tool: picks, new texts, copies, drags, turns, mirrors, layers and deletions.
#include "pcb/edit/text_tool.h"

#include "pcb/edit/art_mode.h"
#include "pcb/edit/dimension_tool.h"
#include "pcb/edit/edit_context.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/select_next_gather.h"

#include "pcb/angle_text.h"
#include "pcb/commands.h"
#include "pcb/draw/colour_tables.h"
#include "pcb/draw/painters.h"
#include "pcb/draw/view_paint.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"
#include "pcb/program_ini.h"
#include "pcb/route/object_list.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/geometry.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace pcb {

using namespace boarddb;
using namespace edit;

namespace texttool {

using TextBytes = std::vector<uint8_t>;
// Snapped pointer position up to which the held texts have already been moved. Each drag applies
// the difference from here, so every path that starts holding texts has to set it first, or the
// first drag would make them jump.
Point lastPointer;
// Number of the component whose outline is lit at present, 0 for none. textHighlightOwner alone
// changes it.
int16_t ownerLit = 0;

TextBytes blankText() {
    return TextBytes(size_t(TextRec::size));
}

// The length is bounded by maxLength, so a string that fills its field without a terminating zero
// is still read correctly.
std::string stringOf(const uint8_t* t) {
    const char* s = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
    return std::string(s, strnlen(s, TextRec::maxLength));
}

bool textInDimensionTool() {
    const EngineWindow* w = window();
    return w && w->tool == tool::Dimension;
}

struct TextPlacement {
    int32_t x = 0, y = 0;
    int rotation = 0;
};

// A caller that needs more than the placement passes its own buffer `c` of CompRec::size bytes and
// gets the whole component record in it; forEachText hands that record on to TextExpand.
TextPlacement compPlacement(int comp, uint8_t* c = nullptr) {
    uint8_t buffer[CompRec::size];
    uint8_t* r = c ? c : buffer;
    AltGet(DbKind::Comp, comp, r);
    return {getField(r, CompRec::x), getField(r, CompRec::y), getField(r, CompRec::rotation)};
}

// A pickable text: its id, the component that places it (0 for board texts) and its copy as
// drawn on the board (expanded, placed, with board extents).
struct TextCandidate {
    int id = 0;
    int comp = 0;
    TextBytes copy;
};

// The texts that may be picked; `forCollect` takes footprint texts at their stored places and
// expands component texts in the footprint editor too.
template <class Visit> void forEachText(bool skipHeld, bool forCollect, Visit visit) {
    const DbRec h = header();
    TextBytes t = blankText();
    uint8_t c[CompRec::size];
    for (int id = 1; id <= h.textCount; ++id) {
        // Held texts are left out so that a repeated pick at the same place reaches another text
        // instead of the one already in hand.
        if (skipHeld && depth() > 0 && AltFind(DbKind::Text, id) != 0)
            continue;
        TextGet(id, t.data());
        if (textInDimensionTool() && !(getField(t.data(), TextRec::flags) & DimTextFlag))
            continue;
        if (stringOf(t.data()) == " ")
            continue;
        // The sign of the owner tells the kind: 0 is a board text, -5 belongs to component 5, and
        // 5 belongs to footprint 5.
        const int owner = getField(t.data(), TextRec::owner);
        TextCandidate cand{id, 0, t};
        if (owner < 0) {
            const int comp = -owner;
            if (comp > h.compCount)
                continue;
            const TextPlacement p = compPlacement(comp, c);
            // Expansion works on the copy only. `t` keeps the stored record, whose text type is
            // still needed for the blank test below.
            if (!footprintEditor() || forCollect)
                TextExpand(cand.copy.data(), c, 0);
            const std::string s = stringOf(cand.copy.data());
            if ((getField(t.data(), TextRec::textType) == TextTypeAttribute && s == " ") ||
                (forCollect && (s.empty() || s == " ")))
                continue;
            // The order matters: expansion can change the string and with it the size, so the box
            // is computed afresh in the component's own frame, and only then are position and box
            // carried to the board.
            TextCalcMinMax(cand.copy.data());
            TextRotate(cand.copy.data(), p.x, p.y, p.rotation);
            cand.comp = comp;
        } else if (owner > 0) {
            if (forCollect) {
                cand.comp = 0;
            } else {
                if (!footprintEditor())
                    continue;
                // A footprint has no place on the board of its own, so the first component found
                // using it supplies the placement. Without such a component the text cannot be
                // picked.
                const int comp = CompSymNext(0, owner);
                if (comp == 0)
                    continue;
                const TextPlacement p = compPlacement(comp, c);
                TextCalcMinMax(cand.copy.data());
                TextRotate(cand.copy.data(), p.x, p.y, p.rotation);
                cand.comp = comp;
            }
        }
        if (!LevIsVisible(getField(cand.copy.data(), TextRec::layer), 0) || !TextPickValid(cand.copy.data()))
            continue;
        // The candidate is passed as a mutable reference and the visitor may move from it, since a
        // new one is built for each text.
        visit(cand);
    }
}

void textErase() {
    artHighlightSelection(4);
}

void textHighlight() {
    artHighlightSelection(3);
}

// Returns copies of the entries rather than references, so callers can store or add entries while
// they walk the result. Texts marked for deletion are left out.
std::vector<Entry> selectedTexts() {
    std::vector<Entry> out;
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Text && (e.view.flags & EntrySelected) && !(e.view.flags & kAltViewDelete))
            out.push_back(e);
    return out;
}

// Only the first pick opens a level. Later picks join the open one, so that one finish or cancel
// covers them all.
void openLevelForPick() {
    if (depth() > 0)
        return;
    endObjectHighlight();
    AltPush();
}

// Names the text only when it is the single entry held; otherwise the prompt is cleared. For a
// component text it also lights the owner, which callers must put out again through
// textHighlightOwner(0).
void setPromptFor(int id, int comp) {
    if (entries().size() != 1) {
        prompt("");
        return;
    }
    TextBytes t = blankText();
    AltGet(DbKind::Text, id, t.data());
    std::string line = fill(text(51790), {stringOf(t.data())});
    if (comp > 0) {
        textHighlightOwner(comp);
        uint8_t c[CompRec::size];
        AltGet(DbKind::Comp, comp, c);
        line += format("(\"%s\") ", NameStr(getField(c, CompRec::name)));
    }
    prompt(line);
}

// Puts a copy of a text into the working set as selected, held by its part `comp` (0 for none).
int32_t holdTextCopy(int id, int comp, const TextBytes& t) {
    const int32_t pos = AltPut(DbKind::Text, id, comp, t.data());
    AltView v{};
    TextBytes stored = load(pos, &v);
    v.flags |= EntrySelected;
    // The component number kept in the view is what later steps test: non-zero means that the
    // position is relative to that component and must be handled in its frame, zero means board
    // coordinates.
    v.value = int16_t(comp);
    AltStore(&v, stored.data());
    if (textInDimensionTool())
        dimSelectWhole(t.data(), DbKind::Text);
    PaintAltLast();
    return pos;
}

// Puts a stored text into the working set as selected.
int32_t holdText(int id, int comp) {
    TextBytes t = blankText();
    AltGet(DbKind::Text, id, t.data());
    return holdTextCopy(id, comp, t);
}

// New texts carry numbers above the stored count until they are committed, so both have to be
// considered. With 12 stored texts and a new one held as 13 the result is 13, and the next new
// text becomes 14.
int highestHeldText() {
    int id = header().textCount;
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Text)
            id = std::max<int>(id, e.view.id);
    return id;
}

bool textNameTaken(const char* name) {
    return TextFind(name) != 0;
}

// The common box of the selected board texts.
struct Extents {
    // Kept in 64 bits because rotateText adds and subtracts several of these edges before
    // narrowing the result. The initial values remain when no board text is selected, and the
    // callers then do not use them.
    int64_t left = INT32_MAX, bottom = INT32_MAX, right = 0, top = 0;
};

Extents selectionExtents() {
    Extents e;
    bool any = false;
    for (const Entry& s : selectedTexts()) {
        AltView v{};
        const TextBytes t = load(s.position, &v);
        // Component texts are skipped because turning and mirroring do not move them about the
        // common box.
        if (v.value != 0)
            continue;
        const DbBox b = getBox(t.data(), TextRec::extents);
        if (!any) {
            e = {b.left, b.bottom, b.right, b.top};
            any = true;
            continue;
        }
        e.left = std::min<int64_t>(e.left, b.left);
        e.bottom = std::min<int64_t>(e.bottom, b.bottom);
        e.right = std::max<int64_t>(e.right, b.right);
        e.top = std::max<int64_t>(e.top, b.top);
    }
    return e;
}

// Both limits are exclusive: a coordinate of 1073741824 (2 to the 30th) or its negative is already
// outside.
bool textInWorkspace(int64_t v) {
    return v > -(int64_t(1) << 30) && v < (int64_t(1) << 30);
}

// Runs a change on every selected text in a level of its own; a position outside the workspace
// undoes it with a message.
template <class Change> bool changeTexts(Change change) {
    // The separate level makes the change all or nothing. If the third of five texts ends outside,
    // AltPop(0) drops the two already stored as well; AltPop(1) keeps the changes once every text
    // has passed.
    AltPush();
    for (const Entry& s : selectedTexts()) {
        AltView v{};
        TextBytes t = load(s.position, &v);
        change(t, v);
        if (!textInWorkspace(getField(t.data(), TextRec::x)) ||
            !textInWorkspace(getField(t.data(), TextRec::y))) {
            AltPop(0);
            refuse("The text would leave the workspace; it stays where it was.");
            return false;
        }
        AltStore(&v, t.data());
    }
    AltPop(1);
    return true;
}

void cancelEdit() {
    // The highlights are taken off while the working set still exists, because popAll(0) then
    // discards the entries they are drawn from.
    textErase();
    textHighlightOwner(0);
    PaintOriginal();
    popAll(0);
    cursor(2);
    prompt("");
    UStatusLineUpdate();
    setFollow(1);
    removeCallback();
}

} // namespace texttool

using namespace texttool;

int32_t textPickDistance(const void* t) {
    const Point p = pointerRaw();
    const DbBox b = getBox(t, TextRec::extents);
    const int layer = window() ? window()->layer : 1;
    // The layer difference is added to the distance, so among equally near texts the one closest
    // to the current layer wins. With layer 1 current, texts on layers 1 and 3 at distance 10
    // score 10 and 12.
    const int64_t d = int64_t(DistPointRect(p.x, p.y, b.left, b.bottom, b.right, b.top)) +
                      std::abs(int(getField(t, TextRec::layer)) - layer);
    // The cap lies one below the 0x7FFFFFFF that textPickNearest starts from, so even the farthest
    // text still compares as nearer than no text.
    return int32_t(std::min<int64_t>(d, 0x7FFFFFFE));
}

// The first text entry decides for the whole set. Finishing, copying and deleting take different
// paths depending on this answer.
int textFirstIsNew() {
    for (const Entry& e : entries())
        if (e.view.kind == DbKind::Text)
            return (e.view.flags & (kAltViewNew | kAltViewCreatedToo)) ? 1 : 0;
    return 0;
}

int textPickNearest() {
    openLevelForPick();
    const int32_t tolerance = pickTolerance();
    std::optional<TextCandidate> best;
    int32_t bestDistance = 0x7FFFFFFF;
    forEachText(true, false, [&](TextCandidate& c) {
        const int32_t d = textPickDistance(c.copy.data());
        // The strict comparison lets the lower id win a tie.
        if (d < bestDistance) {
            bestDistance = d;
            best = std::move(c);
        }
    });
    if (!best || bestDistance > tolerance) {
        prompt("");
        // A failed pick closes the level only if nothing is in it; when texts are already held
        // from earlier picks, they stay held.
        if (entries().empty())
            AltPop(0);
        return 0;
    }
    // The stored record is held, not the candidate's copy. That copy has its string expanded and
    // its position turned to the board, and committing it would overwrite the text with those
    // values.
    holdText(best->id, best->comp);
    SendProbe(DbKind::Text, best->id, 0);
    setPromptFor(best->id, best->comp);
    const int layer = getField(best->copy.data(), TextRec::layer);
    // A text may lie on a layer numbered above the layer count; such a layer is not made current.
    if (layer <= header().layerCount)
        SetCurrentLayer(layer);
    UStatusLineUpdate();
    lastPointer = pointerSnapped();
    return 1;
}

int textSelectInBox() {
    openLevelForPick();
    if (depth() == 0)
        AltPush();
    const Box box = dragBox();
    std::vector<std::pair<int, int>> taken;
    forEachText(false, false, [&](TextCandidate& c) {
        const DbBox b = getBox(c.copy.data(), TextRec::extents);
        // A text is taken as soon as its box touches the drag box, not only when it lies inside.
        // With a drag box from x 100 to 200, a text from 190 to 260 is taken, and so is one
        // starting exactly at 200.
        if (b.right < box.x1 || b.left > box.x2 || b.top < box.y1 || b.bottom > box.y2)
            return;
        taken.emplace_back(c.id, c.comp);
    });
    for (const auto& [id, comp] : taken)
        holdText(id, comp);
    if (taken.empty()) {
        if (entries().empty())
            AltPop(0);
        UBeep();
        return 0;
    }
    lastPointer = pointerSnapped();
    SendProbe(DbKind::Text, taken.front().first, 0);
    return 1;
}

int textCollectNear() {
    const int32_t reach = selectNextReach();
    int found = 0;
    // Candidates are gathered with footprint texts at their stored places. The layer difference in
    // textPickDistance counts against the reach here too.
    forEachText(true, true, [&](TextCandidate& c) {
        const int32_t d = textPickDistance(c.copy.data());
        if (d > reach)
            return;
        SelectNextEntry e;
        e.id = uint16_t(c.id);
        e.distance = d;
        found |= SelectNextAdd(e, ListTexts);
    });
    return found;
}

void textSelectById(int id) {
    const EngineWindow* w = window();
    if (!w || w->tool != tool::Text || id < 1 || id > header().textCount)
        return;
    openLevelForPick();
    if (depth() == 0)
        AltPush();
    TextBytes t = blankText();
    AltGet(DbKind::Text, id, t.data());
    const int owner = getField(t.data(), TextRec::owner);
    const int comp = owner < 0 ? -owner : 0;
    // The chosen text is brought to the pointer instead of staying where it is stored, so that it
    // follows from there with lastPointer set to the same point.
    const Point p = pointerSnapped();
    int32_t nx = p.x, ny = p.y;
    if (comp) {
        const TextPlacement pl = compPlacement(comp);
        int32_t rx = p.x - pl.x, ry = p.y - pl.y;
        // A full turn is 21600 units. The pointer's offset from the component is turned by the
        // rest of the turn to undo the component's rotation: for a component at 5400 the offset is
        // turned by 16200. Zero is kept as zero rather than a full turn.
        ArcRotate(&rx, &ry, int16_t(pl.rotation == 0 ? 0 : 21600 - pl.rotation));
        nx = rx, ny = ry;
    }
    const int32_t dx = nx - getField(t.data(), TextRec::x), dy = ny - getField(t.data(), TextRec::y);
    setField(t.data(), TextRec::x, nx);
    setField(t.data(), TextRec::y, ny);
    // The box is shifted by the same amount as the position, which keeps the two in step without
    // measuring the text again.
    DbBox b = getBox(t.data(), TextRec::extents);
    b = {b.left + dx, b.bottom + dy, b.right + dx, b.top + dy};
    setBox(t.data(), TextRec::extents, b);
    holdTextCopy(id, comp, t);
    SendProbe(DbKind::Text, id, 0);
    setPromptFor(id, comp);
    const int layer = getField(t.data(), TextRec::layer);
    if (layer <= header().layerCount)
        SetCurrentLayer(layer);
    UStatusLineUpdate();
    lastPointer = p;
    textHighlight();
    installCallback(textToolCallback);
}

int textCreate() {
    const DbRec h = header();
    if (footprintEditor() && h.footprintCount == 0) {
        if (!batch())
            UMessageInfo("No footprint. Please select a footprint or create a new one.");
        return 0;
    }
    // Every refusal comes before AltPush, so a return of 0 leaves no level open and the caller has
    // nothing to undo.
    if (!roomFor(DbKind::Text, 1))
        return 0;
    TextBytes t = blankText();
    const int id = highestHeldText() + 1;
    DbDefault(DbKind::Text, t.data(), id);
    setField(t.data(), TextRec::strokeWidth, inchesToBase(0.01));
    setField(t.data(), TextRec::height, inchesToBase(0.075));
    setField(t.data(), TextRec::textType, TextTypeFree);
    const Point p = pointerSnapped();
    setField(t.data(), TextRec::x, p.x);
    setField(t.data(), TextRec::y, p.y);
    setField(t.data(), TextRec::layer, uint8_t(window() ? window()->layer : 1));
    setField(t.data(), TextRec::owner, int16_t(0));
    const std::string name = uniqueName(NameStr(getField(t.data(), TextRec::name)), textNameTaken);
    setField(t.data(), TextRec::name, int32_t(NameCreate(name.c_str())));
    // Needs the height, stroke width and position set above, so it comes after them and before the
    // record is put into the working set.
    TextCalcMinMax(t.data());
    lastPointer = p;
    AltPush();
    const int32_t pos = AltPut(DbKind::Text, id, 0, t.data());
    // The new mark is what textFirstIsNew looks for; it makes a later Delete cancel the text
    // instead of flagging a stored one.
    setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
    setFollow(1);
    return 1;
}

void textCopySelected() {
    const std::vector<Entry> held = entries();
    // Room for all copies is checked before anything is changed, so a full database leaves the
    // selection as it was.
    if (!roomFor(DbKind::Text, int(std::count_if(held.begin(), held.end(), [](const Entry& e) {
                     return e.view.kind == DbKind::Text && !(e.view.flags & kAltViewDelete);
                 }))))
        return;
    // Taken before the commit below, because it marks where the freshly stored texts begin. With
    // 12 stored and 2 new ones held, finishing raises the count to 14; texts 13 and 14 are then
    // copied as 15 and 16.
    const int before = header().textCount;
    bool copied = false;
    if (textFirstIsNew()) {
        textFinishEdit();
        AltPush();
        TextBytes t = blankText();
        for (int id = before + 1; id <= header().textCount; ++id) {
            TextGet(id, t.data());
            const std::string name = uniqueName(std::to_string(before), textNameTaken);
            setField(t.data(), TextRec::name, int32_t(NameCreate(name.c_str())));
            // The copy must not share the unique id of its source, so it is cleared here and in
            // the other branch.
            setField(t.data(), TextRec::uid, 0);
            const int newId = highestHeldText() + 1;
            const int32_t pos = AltPut(DbKind::Text, newId, 0, t.data());
            setEntryFlags(pos, kAltViewNew | EntrySelected, 0);
            copied = true;
        }
        // textFinishEdit has removed the callback, so it is installed again for the copies now in
        // hand.
        installCallback(textToolCallback);
    } else {
        PaintOriginal();
        // The loop runs over a snapshot, so copies added on the way are not copied themselves.
        for (const Entry& e : selectedTexts()) {
            if (e.view.flags & kAltViewNew)
                continue;
            AltView v{};
            TextBytes t = load(e.position, &v);
            const std::string name = uniqueName(std::to_string(before), textNameTaken);
            setField(t.data(), TextRec::name, int32_t(NameCreate(name.c_str())));
            setField(t.data(), TextRec::uid, 0);
            // The original stays; the copy is a new text under a new number.
            holdCopyInPlaceOf(DbKind::Text, highestHeldText() + 1, v.tag, t, v, e.position);
            copied = true;
        }
    }
    if (!copied) {
        UBeep();
        return;
    }
    lastPointer = pointerSnapped();
    setFollow(1);
    textHighlight();
}

void textDragSelected() {
    const Point p = pointerSnapped();
    const int32_t dx = p.x - lastPointer.x, dy = p.y - lastPointer.y;
    if (dx == 0 && dy == 0)
        return;
    if (!changeTexts([&](TextBytes& t, AltView& v) {
            int32_t tx = dx, ty = dy;
            // The position of a component text is relative to its component, so the pointer's
            // movement is turned back by the component's rotation before it is added.
            if (v.value != 0) {
                const TextPlacement pl = compPlacement(v.value);
                ArcRotate(&tx, &ty, int16_t(pl.rotation == 0 ? 0 : 21600 - pl.rotation));
            }
            setField(t.data(), TextRec::x, getField(t.data(), TextRec::x) + tx);
            setField(t.data(), TextRec::y, getField(t.data(), TextRec::y) + ty);
            DbBox b = getBox(t.data(), TextRec::extents);
            setBox(t.data(), TextRec::extents, {b.left + dx, b.bottom + dy, b.right + dx, b.top + dy});
        }))
        return;
    // Advanced only after an accepted move. After a refusal the next difference still spans the
    // whole way from the last good place, so the texts catch up with the pointer.
    lastPointer = p;
}

void rotateText() {
    if (depth() > 1)
        AltPop(1);
    // Measured once before any text changes, so that all texts turn about the same point and keep
    // their arrangement.
    const Extents e = selectionExtents();
    changeTexts([&](TextBytes& t, AltView& v) {
        setField(t.data(), TextRec::rotation, RotateByIncrement(getField(t.data(), TextRec::rotation)));
        if (v.value != 0)
            return;
        // Turned about (left + half the box's height, its vertical middle): the position and
        // the box turn a quarter.
        const int64_t x = getField(t.data(), TextRec::x), y = getField(t.data(), TextRec::y);
        // The lower left corner of the common box stays in place. For a box from (100, 200) to
        // (300, 240), a text at (100, 200) goes to (100 + 240 - 200, 200 + 100 - 100) = (140,
        // 200).
        setField(t.data(), TextRec::x, int32_t(e.left + e.top - y));
        setField(t.data(), TextRec::y, int32_t(e.bottom + x - e.left));
        // The old top edge becomes the left one and the old right edge the top one. The box from
        // (100, 200) to (300, 240) becomes (100, 200) to (140, 400), so 200 by 40 turns into 40 by
        // 200.
        const DbBox b = getBox(t.data(), TextRec::extents);
        setBox(t.data(), TextRec::extents,
               {int32_t(e.left + e.top - b.top), int32_t(b.left - e.left + e.bottom),
                int32_t(e.left + e.top - b.bottom), int32_t(b.right - e.left + e.bottom)});
    });
    AltPush();
}

void mirrorAllText(int toOtherSide) {
    if (depth() > 1)
        AltPop(1);
    const Extents e = selectionExtents();
    changeTexts([&](TextBytes& t, AltView& v) {
        // Saved before MirrorText, so that a plain mirror can put the text back on its layer while
        // a flip keeps the layer MirrorText leaves.
        const uint8_t layer = getField(t.data(), TextRec::layer);
        MirrorText(t.data(), 0);
        if (!toOtherSide)
            setField(t.data(), TextRec::layer, layer);
        if (v.value != 0)
            return;
        // The position mirrored across the selection's box in the text's own frame.
        const int rot = getField(t.data(), TextRec::rotation);
        // Offsets are turned into the text's frame, reflected along its reading direction and
        // turned back. At rotation 0 in a box from x 100 to 300, x 120 becomes 280 and y stays; at
        // 5400 the reflection acts on y instead, so in a box from y 200 to 240, y 210 becomes 230.
        const double a = -rot * 3.141592653589793 / 10800, ca = std::cos(a), sa = std::sin(a);
        const double w = double(e.right - e.left), hgt = double(e.top - e.bottom);
        const double dx = double(getField(t.data(), TextRec::x)) - double(e.left);
        const double dy = double(getField(t.data(), TextRec::y)) - double(e.bottom);
        const double wx = w * ca - hgt * sa;
        double lx = dx * ca - dy * sa;
        const double ly = dx * sa + dy * ca;
        lx = wx - lx;
        const double bx = lx * ca + ly * sa, by = -lx * sa + ly * ca;
        setField(t.data(), TextRec::x, int32_t(std::lround(double(e.left) + bx)));
        setField(t.data(), TextRec::y, int32_t(std::lround(double(e.bottom) + by)));
        // The box is computed anew from the mirrored record and its new position, so this has to
        // follow both assignments.
        TextCalcMinMax(t.data());
    });
    AltPush();
}

void textSetLayer(int layer) {
    textErase();
    popAbove1(1);
    changeTexts([&](TextBytes& t, AltView&) { setField(t.data(), TextRec::layer, uint8_t(layer)); });
    textHighlight();
    if (layer <= header().layerCount)
        SetCurrentLayer(layer);
    UStatusLineUpdate();
}

void textFinishEdit() {
    if (depth() < 1)
        return;
    textErase();
    textHighlightOwner(0);
    DrawAlt(ModeNormal);
    popAbove1(1);
    // Has to be asked before the levels are popped, since the answer comes from the entries in the
    // working set.
    if (window() && window()->mode == ModeRoute && textFirstIsNew())
        UrObjListReset();
    UNotifyPanes(cmd::Refresh);
    AltPop(1);
    popAll(1);
    cursor(2);
    removeCallback();
    prompt("");
    UStatusLineUpdate();
    setFollow(1);
}

void textHighlightOwner(int component) {
    const DbRec h = header();
    const auto paint = [&](int comp, int mode) {
        std::vector<uint8_t> o(size_t{ObsRec::bufferSize});
        for (int id = ObsCompFirst(comp); id != 0; id = ObsNext(id)) {
            ObsGet(id, o.data());
            const int kind = getField(o.data(), ObsRec::obsKind);
            if (kind != ObsKindDetail && kind != ObsKindComponentOutline)
                continue;
            // Changed only in the local copy handed to the painter; nothing is written back. The
            // negative number marks a component as owner, as it does for texts.
            setField(o.data(), ObsRec::owner, int16_t(-comp));
            PaintObs(o.data(), mode, 1);
        }
    };
    if (component != 0) {
        if (component < 1 || component > h.compCount)
            return;
        // Only one component is lit at a time, so the previous one is erased and repainted
        // normally first. The check against the count avoids painting a component number that no
        // longer exists.
        if (ownerLit != 0 && ownerLit != component && ownerLit <= h.compCount) {
            paint(ownerLit, ModeErase);
            paint(ownerLit, ModeNormal);
        }
        ownerLit = int16_t(component);
        paint(component, ModeHighlight);
        return;
    }
    if (ownerLit != 0 && ownerLit <= h.compCount) {
        paint(ownerLit, ModeErase);
        paint(ownerLit, ModeNormal);
    }
    ownerLit = 0;
}

int textToolCallback(int command) {
    // Without an open level there is nothing to edit, so the callback removes itself and reports
    // the command as not handled.
    if (depth() < 1) {
        removeCallback();
        return 0;
    }
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        UStatusLineUpdate();
        if (follow()) {
            textErase();
            textDragSelected();
            textHighlight();
        } else {
            // The position is tracked even while the texts do not follow, so that they do not jump
            // when following is switched on.
            lastPointer = pointerSnapped();
        }
        return 1;
    case cmd::Pick:
        textFinishEdit();
        return 1;
    case cmd::PickAdd:
        textErase();
        textHighlightOwner(0);
        lastPointer = pointerSnapped();
        textPickNearest();
        textHighlight();
        return 1;
    case cmd::Cancel:
        cancelEdit();
        return 1;
    case cmd::RedrawTemp:
        textHighlight();
        return 1;
    case cmd::Finish:
    case cmd::Properties:
        textErase();
        textHighlightOwner(0);
        // Declining the dialog abandons the edit only when the texts are not following the
        // pointer; while they follow, they stay in hand and are highlighted again.
        if (textEditDialog() != 1 && follow() == 0) {
            cancelEdit();
            return 1;
        }
        textHighlight();
        return 1;
    case cmd::EraseTemp:
        textErase();
        return 1;
    case cmd::FollowPointer:
        installCallback(textToolCallback);
        return 1;
    case cmd::ContextMenu:
        for (const int c : {cmd::Properties, cmd::Add, cmd::Delete, 0, cmd::Rotate, cmd::Mirror, cmd::Flip,
                            cmd::DropToggle, cmd::Undo})
            host().contextMenuAdd(c);
        return 1;
    case cmd::Mirror:
    case cmd::Flip:
        textErase();
        textHighlightOwner(0);
        mirrorAllText(command == cmd::Flip);
        textHighlight();
        return 1;
    case cmd::Rotate:
        textErase();
        textHighlightOwner(0);
        rotateText();
        textHighlight();
        return 1;
    case cmd::Add:
        textErase();
        textHighlightOwner(0);
        textCopySelected();
        return 1;
    case cmd::Delete:
        textErase();
        textHighlightOwner(0);
        // A new text is not stored yet, so dropping the working set is enough. Stored texts are
        // flagged, and the commit in textFinishEdit carries the deletion out.
        if (textFirstIsNew()) {
            cancelEdit();
        } else {
            AltSetFlag(kAltViewDelete);
            textFinishEdit();
        }
        resetPickListsAfterDelete();
        return 1;
    default:
        return 0;
    }
}

int TextSelectTool(int command) {
    if (otherToolTook(command, textToolCallback))
        return 1;
    EngineWindow* w = window();
    if (!w)
        return 0;
    switch (command) {
    case cmd::PointerMoved:
        cursor(3);
        UStatusLineUpdate();
        return 1;
    case cmd::BoxPick:
        UCancelTool();
        if (textSelectInBox()) {
            textHighlight();
            installCallback(textToolCallback);
        }
        return 1;
    case cmd::Pick:
    case cmd::PickAdd: {
        UCancelTool();
        // On this path textSelectById installs the callback and draws the highlight itself, so
        // neither is done here.
        if (selectNextPick()) {
            return pickFirstCandidate(ListTexts, textSelectById);
        }
        if (!textPickNearest())
            return 0;
        textHighlight();
        installCallback(textToolCallback);
        return 1;
    }
    case cmd::MenuInit:
    case cmd::GridChanged:
        useShapeGrid(*w);
        return 1;
    case cmd::Finish:
    case cmd::Properties:
    case cmd::Mirror:
    case cmd::Rotate:
    case cmd::Flip:
    case cmd::Delete:
        // With nothing held, these commands first pick the text under the pointer and then act on
        // it through the callback, so one keystroke does both.
        if (depth() == 0 && !textPickNearest()) {
            UBeep();
            return 1;
        }
        installCallback(textToolCallback);
        textToolCallback(cmd::FollowPointer);
        return textToolCallback(command);
    case cmd::ContextMenu:
        if (w->tool == tool::Text) {
            host().contextMenuAdd(0);
            host().contextMenuAdd(cmd::AddKind);
            host().contextMenuAdd(0);
        }
        host().contextMenuAdd(cmd::Undo);
        return 1;
    case cmd::Add:
        UCancelTool();
        if (!textCreate())
            return 1;
        if (textEditDialog() == 1) {
            textHighlight();
            installCallback(textToolCallback);
        } else {
            // textCreate has left a level holding the new text, and it is discarded here when the
            // dialog is declined.
            popAll(0);
        }
        return 1;
    default:
        break;
    }
    // The layer number is the offset from the first key, so FirstLayerKey + 2 puts the held texts
    // on layer 2. With nothing held the command is passed on as not handled.
    if (command >= cmd::FirstLayerKey && command <= cmd::FirstLayerKey + header().layerCount) {
        if (depth() == 0)
            return 0;
        textSetLayer(command - cmd::FirstLayerKey);
        // Texts that do not follow the pointer are committed at once; following ones stay in hand
        // on their new layer.
        if (!follow())
            textFinishEdit();
        return 1;
    }
    return 0;
}

} // namespace pcb

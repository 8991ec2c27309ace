// The padstacks pane.
#include "pcb/panes/padstacks_pane.h"

#include "pcb/panes/library_rows.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"
#include "pcb/shell/scalable_view.h"

#include "pcb/board_edit/padstack_commands.h"
#include "pcb/commands.h"
#include "pcb/edit/edit_context.h"
#include "pcb/selection.h"

#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/strings.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Toolbar and options-menu commands.
constexpr int AddCopy = 33262, Delete = 33084, SaveToLibrary = 33277, ConcealUnused = 33273,
              AutoRegenerate = 33316, CopyLayer = 33185;
constexpr int RegenerateAll = 32868, ComponentsRefill = 33768;
constexpr uint8_t NoConnectionBit = ThruPadOff;
// Indexed by column minus NonPlated, so the order is that of the four check box columns and not of
// the bit values: Non-Plated is 0x02 and Testpoint 0x01.
const int16_t flagBits[4] = {0x02, 0x01, 0x04, 0x08};

// The place in the list is the column index used by buildRow and writeBack. The field numbers
// matter as well: writeBack hands them to applyPadGeometry, which knows 773 to 776. They do not
// follow the order of the columns, as 778 stands before 771.
std::vector<SheetColumn> padstackColumns() {
    return {{766, "Padstack Name", 120}, {767, "Non-Plated", 80}, {768, "Testpoint", 110},
            {769, "Large Thermal", 110}, {770, "Flood Over", 110}, {778, "Layer", 90},
            {771, "Shape", 64},          {772, "Rotation", 64},   {773, "Width", 64},
            {774, "Height", 64},         {775, "X Offset", 64},   {776, "Y Offset", 64},
            {777, "No Connection", 90}};
}

using Padstack = std::vector<uint8_t>;

Padstack readPadstack(int16_t id) {
    Padstack t(size_t(ThruRec::size), 0);
    AltGet(DbKind::Thru, id, t.data());
    return t;
}

// Reads the header anew at each call, so a count taken after an engine command can be compared
// with one taken before it.
DbRec header() {
    DbRec h;
    DbGet(&h);
    return h;
}

// One less than the slots, because layer rows count from 1 and writeBack uses that number directly
// as the pad slot. The largest layer row is then the last valid slot.
int layerCount() {
    return std::clamp<int>(header().layerCount, 0, ThruRec::layerSlots - 1);
}

SheetCell emptyCell(int field) {
    SheetCell c = textCell(field, 3, "");
    c.allowEdit = false;
    return c;
}

// Shapes with a single size. applyPadGeometry gives them equal width and height and refuses an
// offset.
bool symmetric(int shape) {
    return shape == ThruShapeRound || shape == ThruShapeSquare || shape == ThruShapeThermal ||
           shape == ThruShapeAnnular;
}

// The padstacks something uses: the pads of the footprints components stand on (the source
// footprint of a part's copy), and the vias of connections.
std::set<int> padstacksInUse() {
    const DbRec h = header();
    // Footprints are gathered in a set first, so a footprint shared by many components has its
    // large record read once.
    std::set<int> footprints, used;
    for (int c = 1; c <= h.compCount; ++c) {
        uint8_t rec[CompRec::size] = {};
        AltGet(DbKind::Comp, c, rec);
        int f = getField(rec, CompRec::footprint);
        if (f >= 1 && f <= h.footprintCount) {
            uint8_t head[SymRec::storedHeadSize] = {};
            SymGetHeader(f, head);
            // Only an original within the footprint range replaces the copy; with any other value
            // the component's own footprint is the one counted.
            if (const int original = getField(head, SymRec::original); original >= 1 && original <= h.footprintCount)
                f = original;
            footprints.insert(f);
        }
    }
    std::vector<uint8_t> sym(size_t(SymRec::bufferSize), 0);
    for (const int f : footprints) {
        AltGet(DbKind::Sym, f, sym.data());
        // Footprints with this flag add no padstacks here, and addPadstackPads skips them in the
        // same way.
        if (getField(sym.data(), SymRec::flags) & 0x10)
            continue;
        const int pads = std::clamp<int>(getField(sym.data(), SymRec::padCount), 0, SymRec::maxPads);
        // Numbers go into the set as the pads hold them. A 0 among them has no effect, since fill
        // asks only for ids from 1.
        for (int p = 0; p < pads; ++p)
            used.insert(getField(element(sym.data(), SymRec::pads, p), SymPad::padstack));
    }
    std::vector<uint8_t> conn(size_t(ConnRec::bufferSize), 0);
    for (int k = 1; k <= h.connCount; ++k) {
        AltGet(DbKind::Conn, k, conn.data());
        const int n = std::clamp<int>(getField(conn.data(), ConnRec::cornerCount), 0, ConnRec::maxCorners);
        for (int i = 0; i < n; ++i)
            if (const int via = getField(element(conn.data(), ConnRec::corners, i), ConnCorner::via); via != 0)
                used.insert(via);
    }
    return used;
}

// The caller keeps the result in a block of its own, so the bracket ends with that block. Without
// an active view the result is null and the command runs unbracketed.
std::unique_ptr<EngineCommand> bracketActiveView() {
    CPCBEditorScalableView* view = activeView();
    return view ? std::make_unique<EngineCommand>(*view) : nullptr;
}

} // namespace

// The four extents are distances from the pad's origin to its left, bottom, right and top edges.
// Extents 30, 20, 50, 20 give width 80, height 40, x offset 10 and y offset 0. The sums are formed
// in 64 bits so that two large extents do not overflow while being added.
PadGeometry padGeometry(const uint8_t* pad) {
    const int64_t e0 = getField(pad, ThruPad::extent(0)), e1 = getField(pad, ThruPad::extent(1)),
                  e2 = getField(pad, ThruPad::extent(2)), e3 = getField(pad, ThruPad::extent(3));
    return {int32_t(e0 + e2), int32_t(e1 + e3), int32_t((e2 - e0) / 2), int32_t((e3 - e1) / 2)};
}

// Returns 0 when the value is accepted and otherwise the number of the message to show. The pad is
// written only after every check has passed, so a refusal leaves it as it was. A field other than
// the four returns 0 and changes nothing.
int applyPadGeometry(uint8_t* pad, int field, int32_t v) {
    const PadGeometry g = padGeometry(pad);
    int64_t w = g.width, h = g.height, x = g.xOffset, y = g.yOffset;
    const int shape = getField(pad, ThruPad::shape);
    switch (field) {
    case 773:
        // The width is raised to 0 while a symmetric shape passes the raw value on to the height.
        // Typing -5 on a round pad is therefore refused as 56931, and on a non-symmetric pad with
        // a shape the width of 0 is refused as 56977.
        w = std::max(v, 0);
        if (symmetric(shape))
            h = v;
        break;
    case 774:
        h = std::max(v, 0);
        if (symmetric(shape))
            w = v;
        break;
    case 775:
        x = v;
        break;
    case 776:
        y = v;
        break;
    default:
        return 0;
    }
    if (h < 0)
        return 56931;
    if (w < 0)
        return 56933;
    // A typed size has already set both sides alike, so this is reached by an offset edit on a pad
    // whose stored sides differ.
    if (symmetric(shape) && h != w)
        return 56939;
    if (symmetric(shape) && (x != 0 || y != 0))
        return 56938;
    // The origin must lie strictly inside the pad. A width of 80 takes offsets from -39 to 39,
    // while 40 would bring one extent down to 0 and is refused. Both offset tests are skipped at
    // width 0, which the size test below deals with.
    if (w != 0 && !(-w < 2 * x && 2 * x < w))
        return 56956;
    if (w != 0 && !(-h < 2 * y && 2 * y < h))
        return 56951;
    // Shape 0 may have no size; the other shapes need both sides.
    if (shape != 0 && (w == 0 || h == 0))
        return 56977;
    // The reverse of padGeometry: width 100, height 40, x offset 10 and y offset 0 give extents
    // 40, 20, 60, 20.
    const int64_t e[4] = {(w - 2 * x) / 2, (h - 2 * y) / 2, (w + 2 * x) / 2, (h + 2 * y) / 2};
    // All four are tested in 64 bits before the first is narrowed and stored, so the pad is never
    // left half changed.
    for (const int64_t value : e)
        if (value < INT32_MIN || value > INT32_MAX)
            return 56956;
    for (int i = 0; i < 4; ++i)
        setField(pad, ThruPad::extent(i), int32_t(e[i]));
    return 0;
}

// Tries the layer name, then the nickname, then the library, and takes the first positive number.
// The final 0 means none was found; it equals no layer row, as those start at 1, so no edit then
// counts as a drill edit.
int drillLayer() {
    if (const int l = LevFind("DRLDWG"); l > 0)
        return l;
    if (const int l = LevNickFind("DRD"); l > 0)
        return l;
    return std::max(0, int(LevLibFind("DRLDWG")));
}

CPadstacksPane::CPadstacksPane() : SpreadsheetPane(padstackColumns()) {}

int CPadstacksPane::recordKind() const {
    return DbKind::Thru;
}

int CPadstacksPane::recordCount(const DbRec& h) const {
    return h.padstackCount;
}

// The selection holds row positions, so it is emptied together with the rows. Callers that want a
// selection afterwards have to set it again.
void CPadstacksPane::fill() {
    rows_.clear();
    selected_.clear();
    notified_.clear();
    padstackCount_ = 0;
    if (designOpen()) {
        const DbRec h = header();
        // The full count is kept even when unused padstacks are concealed, because onCommand
        // compares it with the header to notice added or deleted padstacks.
        padstackCount_ = h.padstackCount;
        const std::set<int> used = concealUnused ? padstacksInUse() : std::set<int>{};
        const int layers = layerCount();
        // The test id > 0 stops the 16-bit counter when it wraps after 32767.
        for (int16_t id = 1; id > 0 && id <= padstackCount_; ++id) {
            if (concealUnused && !used.count(id))
                continue;
            appendRowGroup(id, layers);
        }
    }
    // From here on a row's position says nothing about its id, so rows are looked up by id and
    // sub.
    sortRows();
    editsMade = 0;
    changed();
}

void CPadstacksPane::buildRow(int16_t id, SheetRow& row) {
    PadstackRow p;
    const Padstack t = readPadstack(id);
    FillPadstackRows(p, t.data());
    auto& c = row.cells;
    c.clear();
    // The blanks put a cell in each column before the assignments by index, and they are what
    // remains when a layer row has no layer in the record.
    for (const SheetColumn& col : columns_)
        c.push_back(emptyCell(col.field));
    if (row.sub == 0) {
        c[Name] = textCell(766, 4, p.name.value);
        for (int i = 0; i < 4; ++i)
            c[size_t(NonPlated + i)] = checkCell(767 + i, p.flags[i].value);
    } else if (size_t(row.sub) <= p.layers.size()) {
        // The row with sub 1 shows layers[0], yet the same row edits pad slot 1 of the record in
        // writeBack. The two indexes differ by one on purpose of their containers and must not be
        // interchanged.
        const PadstackLayerRow& l = p.layers[size_t(row.sub - 1)];
        c[Layer] = textCell(778, 4, l.layer.value);
        c[Layer].allowEdit = false;
        c[Shape] = textCell(771, 4, l.shape.value, CellList::PinShapes);
        c[Rotation] = rotationCell(772, l.value.value);
        c[Width] = coordCell(773, false, l.width.value);
        c[Height] = coordCell(774, false, l.height.value);
        c[XOffset] = coordCell(775, true, l.xOffset.value);
        c[YOffset] = coordCell(776, true, l.yOffset.value);
        c[NoConnection] = checkCell(777, l.flag.value);
    }
}

// Rebuilds the whole group, heading and layers, from one padstack's record.
void CPadstacksPane::refreshPadstack(int16_t id) {
    for (SheetRow& r : rows_)
        if (r.id == id)
            buildRow(id, r);
}

void CPadstacksPane::refreshSelectedPadstacks() {
    // The ids are collected first, so a padstack with several selected rows is rebuilt once.
    std::set<int16_t> ids;
    for (const size_t r : selected_)
        ids.insert(rows_[r].id);
    for (const int16_t id : ids)
        refreshPadstack(id);
}

// Makes the working set match the grid: the reset settles the old levels, then one entry goes in
// per selected padstack. Calls during a refresh or a command are turned away, because those change
// the selection or the levels themselves.
void CPadstacksPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    // A non-zero edit count makes the reset keep the open levels instead of discarding them, so it
    // has to be passed before it is cleared.
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Padstacks);
    editsMade = 0;
    if (selected_.empty()) {
        // With nothing selected no level should stay open, and the reset has just pushed back as
        // many as it popped.
        while (AltGetDepth() > 0)
            AltPop(0);
    } else {
        if (AltGetDepth() == 0)
            AltPush();
        // Per padstack: its own row or every layer row selected is the whole padstack (tag 0),
        // one layer row that layer, several layer rows -1.
        std::map<int16_t, std::set<int>> chosen;
        for (const size_t r : selected_)
            chosen[rows_[r].id].insert(rows_[r].sub);
        const int layers = layerCount();
        for (const auto& [id, subs] : chosen) {
            int tag = -1;
            // This test comes before the single-row one for a reason: on a design with one layer,
            // that layer's row is every layer and gives tag 0, not 1. With three layers, row 2
            // alone gives 2, rows 1 and 3 give -1, and all three give 0.
            if (subs.count(0) || int(subs.size()) == layers)
                tag = 0;
            else if (subs.size() == 1)
                tag = *subs.begin();
            // The record goes in with its present contents; the entry and its tag are what express
            // the selection.
            const Padstack t = readPadstack(id);
            AltPut(DbKind::Thru, id, tag, t.data());
        }
        validateRouterObjects(view);
        // Of several selected rows the one lowest in the grid is probed.
        const SheetRow& focus = rows_[*selected_.rbegin()];
        SendProbe(DbKind::Thru, focus.id, focus.sub);
    }
    // With an empty working set this finds no box and leaves the view where it is.
    ZoomToWorkingSet(0);
    UInvalidateViews();
    guards.selection = false;
}

void CPadstacksPane::onCommand(int command) {
    if (command != cmd::Refresh || guards.edit || guards.selection)
        return;
    ++mirrors;
    guards.refresh = true;
    // The footprint editor works on its library's design: the rows are that design's padstacks
    // while it is open, the board's again after.
    const bool switched = footprintEditorSwitched(editorSeen_);
    // The switch was read ahead of this condition because reading it also updates editorSeen_.
    // Inside the condition it could be skipped, and the next refresh would report the switch late.
    if (!designOpen() || switched || header().padstackCount != padstackCount_)
        fill();
    // The rows selected so far are rebuilt here and the newly selected ones after mirrorSelection,
    // so both show the current records.
    refreshSelectedPadstacks();
    // The padstacks to show selected: those the working set holds (their rows as the tag says),
    // and those of the pads of the selected parts (of the picked pin with the pin tool).
    std::set<size_t> now;
    // A padstack without a row, such as a concealed one, adds nothing.
    const auto selectRow = [&](int16_t id, int sub) {
        for (size_t r = 0; r < rows_.size(); ++r)
            if (rows_[r].id == id && rows_[r].sub == sub)
                now.insert(r);
    };
    const bool pins = GetActiveViewInfo(nullptr) == seltool::Pins;
    AltView v{};
    std::vector<uint8_t> sym(size_t(SymRec::bufferSize), 0);
    for (int32_t p = designOpen() ? AltGetMax() : 0; p > 0; --p) {
        if (!GetAltView(p, &v) || !shownAsSelected(v.flags))
            continue;
        if (v.kind == DbKind::Thru) {
            // Tag 3 selects layer row 3. Tag 0 for the whole padstack and -1 for several layers
            // both show on the heading row.
            selectRow(v.id, v.tag > 0 ? v.tag : 0);
            continue;
        }
        if (v.kind != DbKind::Comp || v.id <= 0)
            continue;
        uint8_t rec[CompRec::size] = {};
        AltGet(DbKind::Comp, v.id, rec);
        // A component without a valid footprint number has no pads to follow.
        const int16_t f = getField(rec, CompRec::footprint);
        if (f < 1 || f > header().footprintCount)
            continue;
        AltGet(DbKind::Sym, f, sym.data());
        const int pads = std::clamp<int>(getField(sym.data(), SymRec::padCount), 0, SymRec::maxPads);
        // With the pin tool the entry's tag is the pin number, counted from 1, and only that pad's
        // padstack is shown. With another tool all pads of the part count.
        for (int i = 1; i <= pads; ++i)
            if (!pins || v.tag == i)
                selectRow(getField(element(sym.data(), SymRec::pads, i - 1), SymPad::padstack), 0);
    }
    mirrorSelection(now);
    refreshSelectedPadstacks();
    guards.refresh = false;
    changed();
}

// Matches the mask against the names shown on heading rows. The refresh guard holds back any push
// during setSelection, so the explicit call below does it once; a mask without a match empties the
// selection.
void CPadstacksPane::find(const std::string& mask) {
    guards.refresh = true;
    std::set<size_t> found;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].sub == 0 && LstrWildMatch(rows_[r].cells[Name].text.c_str(), mask.c_str()))
            found.insert(r);
    setSelection(std::move(found));
    guards.refresh = false;
    onGridSelectionChanged();
    changed();
}

// Applies one typed cell to the selected rows and returns whether it was accepted. The edit guard
// keeps out a second edit and any Refresh until the end.
bool CPadstacksPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count || !designOpen())
        return false;
    guards.edit = true;
    const int drill = drillLayer();
    bool drillEdited = false, testpointChanged = false;
    const auto editRow = [&](const SheetRow& row, Padstack& padstack) {
        uint8_t* t = padstack.data();
        uint8_t* pad = row.sub > 0 ? element(t, ThruRec::pads, row.sub) : nullptr;
        bool valid = true;
        switch (column) {
        case Name: {
            const std::string name = upperCased(trimmedRight(typed.text));
            // An unchanged name leaves the case early, so it creates no name and logs no rename.
            const std::string old = nameText(getField(t, ThruRec::name));
            if (name == old)
                break;
            if (!objectNameAcceptable(name, "A padstack name")) {
                valid = false;
            } else if (const int32_t other = ThruFind(name.c_str()); other > 0 && other != row.id) {
                errorBox("A padstack named " + name + " already exists.");
                valid = false;
            } else {
                // Read before the field is overwritten, because LogRename needs the former name
                // number.
                const int32_t oldId = getField(t, ThruRec::name);
                setField(t, ThruRec::name, int32_t(NameCreate(name.c_str())));
                LogRename(DbKind::Thru, row.id, getField(t, ThruRec::uid), oldId, 21, 0);
            }
            break;
        }
        case NonPlated:
        case Testpoint:
        case LargeThermal:
        case FloodOver: {
            // Only this column's bit changes: flags 0x05 with Non-Plated checked become 0x07.
            const int16_t bit = flagBits[column - NonPlated];
            const int16_t f = getField(t, ThruRec::flags);
            setField(t, ThruRec::flags, int16_t(typed.check ? (f | bit) : (f & ~bit)));
            testpointChanged = testpointChanged || column == Testpoint;
            break;
        }
        case Shape: {
            std::string text = trimmedRight(typed.text);
            int shape = -1;
            // The typed text is matched without regard to case, and the list's own spelling is
            // what gets translated to a shape number. A shape still at -1 means no name matched.
            for (const std::string& n : padShapeNames())
                if (upperCased(n) == upperCased(text))
                    shape = PadShapeFromName(n);
            if (shape < 0) {
                errorBox("\"" + text + "\" is not a pad shape.");
                valid = false;
                break;
            }
            setField(pad, ThruPad::shape, uint8_t(shape));
            // Settled over all four extents before any is written. One zero extent gives the pad
            // 1500 on each side, that is 3000 by 3000 without offset, so a new shape always has a
            // size; shape 0 clears them instead, and a pad with four non-zero extents keeps them.
            bool zero = false;
            for (int i = 0; i < 4; ++i)
                zero = zero || getField(pad, ThruPad::extent(i)) == 0;
            for (int i = 0; i < 4; ++i)
                if (shape == 0)
                    setField(pad, ThruPad::extent(i), 0);
                else if (zero)
                    setField(pad, ThruPad::extent(i), 1500);
            break;
        }
        case Rotation:
            // A rotation out of range is brought to the nearest limit without a message: 30000
            // becomes 21600, which also fits the 16-bit field.
            setField(pad, ThruPad::rotation, int16_t(std::clamp(typed.value, -21600, 21600)));
            break;
        case NoConnection: {
            const uint8_t f = getField(pad, ThruPad::flags);
            setField(pad, ThruPad::flags, uint8_t(typed.check ? (f | NoConnectionBit) : (f & ~NoConnectionBit)));
            break;
        }
        case Width:
        case Height:
        case XOffset:
        case YOffset:
            // A non-zero result is both the refusal and the number of its message.
            if (const int refused = applyPadGeometry(pad, columns_[size_t(column)].field, typed.value)) {
                errorBox(padstackMessage(refused));
                valid = false;
            } else if (row.sub == drill && (column == Width || column == Height)) {
                // Only a size on the drill layer sets this; an offset there does not lead to a
                // regeneration.
                drillEdited = true;
            }
            break;
        default:
            break;
        }
        return valid;
    };
    // The selection's tag (which rows of it are selected) is kept.
    const auto put = [](int16_t id, const Padstack& t) {
        AltView v{};
        // Writing tag 0 regardless would turn a selected layer into the whole padstack at the next
        // refresh. Tag 0 is used only when the padstack has no entry yet.
        const int32_t at = findAltEntry(DbKind::Thru, id);
        AltPut(DbKind::Thru, id, at > 0 && GetAltView(at, &v) ? v.tag : 0, t.data());
    };
    // All or nothing: a refusal keeps every selected padstack as it was.
    const bool done = editSelectedRecords(column, {readPadstack, editRow, put});
    if (done) {
        // The free-via table follows the padstacks' kinds (a via made a test point, or back)
        // at every change, through the selection's level.
        if (!edit::footprintEditor())
            FrViaSetupDatabase();
        keepCellEdit();
        CMainFrame* frame = UGetMainFrame();
        if (frame && autoRegenerate && drillEdited) {
            // The drill sizes count in every output: installed now and the design regenerated.
            frame->commitEdit();
            // Nothing of this pane's edits is open after the commit, so the reset in
            // onGridSelectionChanged must not count them again.
            editsMade = 0;
            if (!edit::footprintEditor())
                FrViaSetupDatabase();
            ++regenerations;
            frame->onMessage(WM_COMMAND_MESSAGE, RegenerateAll, 0);
            guards.edit = false;
            onGridSelectionChanged();
        }
        // The components pane is told only about test point changes, and only when it has a
        // receiver registered.
        if (frame && testpointChanged)
            if (const CMainFrame::PaneReceiver& components = frame->pane(Pane::Components))
                components(ComponentsRefill, 0, 0);
    }
    guards.edit = false;
    // Also runs after a refusal, putting the stored values back in place of the typed one.
    refreshSelectedPadstacks();
    changed();
    return done;
}

std::vector<PaneCommand> CPadstacksPane::commands() const {
    return {{AddCopy, "Add/Copy Padstack"},
            {Delete, "Delete Padstack"},
            {SaveToLibrary, "Save to Padstack Library"},
            {ConcealUnused, "Conceal Unused", true},
            {AutoRegenerate, "Auto-Regenerate Data", true},
            {CopyLayer, "Copy Layer", true}};
}

// Copying a layer and saving to the library act on the seated selection, so they need a selected
// row; the other commands need only an open design.
bool CPadstacksPane::commandEnabled(int id) {
    switch (id) {
    // Delete Padstack stays enabled: with no row selected it deletes nothing.
    case CopyLayer:
    case SaveToLibrary:
        return designOpen() && !selected_.empty();
    default:
        return designOpen();
    }
}

bool CPadstacksPane::commandChecked(int id) const {
    return (id == ConcealUnused && concealUnused) || (id == AutoRegenerate && autoRegenerate);
}

void CPadstacksPane::runCommand(int id) {
    if (!designOpen())
        return;
    switch (id) {
    case AddCopy:
        addOrCopy();
        break;
    case Delete:
        deleteFirstSelected();
        break;
    case SaveToLibrary:
        engineCommand(cmd::SavePadstacksToLibrary);
        break;
    case CopyLayer:
        engineCommand(cmd::CopyPadstackLayer);
        break;
    case ConcealUnused:
        // The setting takes effect in fill, hence the refill, which also empties the grid's
        // selection.
        concealUnused = !concealUnused;
        fill();
        break;
    case AutoRegenerate:
        // Read at the next accepted drill size edit; switching it on regenerates nothing by
        // itself.
        autoRegenerate = !autoRegenerate;
        break;
    default:
        break;
    }
}

void CPadstacksPane::addOrCopy() {
    // The selection (with any edit still open) is seated first, so the copy takes what shows.
    onGridSelectionChanged();
    // Set after the selection has been seated, because onGridSelectionChanged returns at once
    // while this guard is on.
    guards.command = true;
    const int before = header().padstackCount;
    {
        const auto bracket = bracketActiveView();
        AddOrCopyPadstack();
    }
    UInvalidateViews();
    editsMade = 0;
    const int after = header().padstackCount;
    // A new padstack is used by nothing yet: it shows whatever the concealing says.
    if (after > before && concealUnused) {
        concealUnused = false;
    }
    fill();
    // Released before the new row is selected, so that the selection change is not turned away.
    guards.command = false;
    // A new padstack takes the highest id: from 12 to 13 padstacks, the heading row of 13 is
    // selected. If none was added the loop does not start and the grid stays without a selection.
    for (size_t r = 0; after > before && r < rows_.size(); ++r)
        if (rows_[r].id == after && rows_[r].sub == 0) {
            setSelection({r});
            break;
        }
}

// Deletes one item even when several rows are selected, the topmost in the grid: the whole
// padstack for a heading row, one layer for a layer row.
void CPadstacksPane::deleteFirstSelected() {
    if (selected_.empty())
        return;
    const SheetRow row = rows_[*selected_.begin()];
    guards.command = true;
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Padstacks);
    editsMade = 0;
    {
        const std::unique_ptr<EngineCommand> bracket = view ? std::make_unique<EngineCommand>(*view) : nullptr;
        // The depth is noted, the levels are dropped, and a single level is built that holds
        // nothing but the chosen item, so the delete flag cannot reach the rest of the selection.
        const int depth = AltGetDepth();
        while (AltGetDepth() > 0)
            AltPop(0);
        AltPush();
        const Padstack t = readPadstack(row.id);
        // The tag carries the choice: 0 for the padstack, otherwise the layer number.
        AltPut(DbKind::Thru, row.id, row.sub, t.data());
        const int answer = row.sub == 0 ? ConfirmDeletePadstack() : ConfirmDeletePadstackLayer();
        if (answer == 1)
            AltSetFlag(kAltViewDelete | 0x4);
        // Only the answer 1 keeps the level and with it the deletion; any other answer discards
        // it. The former number of levels is then pushed again, without their entries.
        AltPop(answer == 1 ? 1 : 0);
        for (int i = 0; i < depth; ++i)
            AltPush();
    }
    UInvalidateViews();
    fill();
    guards.command = false;
}

void CPadstacksPane::engineCommand(int command) {
    // The selection is seated (and an open edit installed) before the engine takes it.
    onGridSelectionChanged();
    // As in addOrCopy, this comes after the seating, which the guard would block.
    guards.command = true;
    {
        const auto bracket = bracketActiveView();
        PadstackCommand(command);
    }
    guards.command = false;
    if (command == cmd::CopyPadstackLayer) {
        fill();
        UInvalidateViews();
    } else {
        // The library save discards the selection's level: it is put back as the grid shows it.
        onGridSelectionChanged();
    }
}

} // namespace pcb::panes

// The footprints pane.
#include "pcb/panes/footprints_pane.h"
#include "pcb/board_edit/footprint_edit.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"
#include "pcb/footprints/pick_list.h"
#include "pcb/selection.h"
#include "pcb/shell/scalable_view.h"
#include "pcb/messages.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/names.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/thru_rec.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// Pad flags of the columns.
constexpr uint16_t ExitAny = 0x0001, ExitLong = 0x0002, PreferThermalBit = 0x0040, ForceThermalBit = 0x0080,
                   ViaUnderBit = 0x0100;

// Shows footprints and their pads as grouped rows, a header row with sub 0 followed by pad rows
// with sub 1 upwards, and carries selections and edits between the grid and the edit store. Cells
// are built from a footprint's current copy, and typed values go back through the row editor in
// writeBack. Adding, copying and deleting all pass through footprintEdit, which ends by refilling
// the grid, so row positions and references taken before it must not be used afterwards. The
// guards flags tell the handlers which activity is under way, so that a refresh, a selection and
// an edit do not set each other off.
std::vector<SheetColumn> footprintColumns() {
    return {{657, "Footprint", 120},     {658, "Pad", 56},         {659, "Ins. Origin X", 80},
            {702, "Ins. Origin Y", 80},  {660, "Padstack Name", 96}, {661, "Exit Rule", 64},
            {662, "X Location", 64},     {663, "Y Location", 64},  {664, "Via Under", 64},
            {703, "Prefer Thermal", 130}, {704, "Force Thermal", 120}};
}

using Footprint = std::vector<uint8_t>;

// The footprint's current copy (the open levels' first).
Footprint readFootprint(int16_t id) {
    Footprint f(size_t{SymRec::bufferSize});
    AltGet(DbKind::Sym, id, f.data());
    return f;
}

int padCount(const Footprint& f) {
    // The stored count is forced into 0 to maxPads, so loops over pads stay within the record even
    // if the field holds something else.
    return std::clamp<int>(getField(f.data(), SymRec::padCount), 0, SymRec::maxPads);
}

// Pads are numbered from 1 here while element counts from 0, so pad 1 is element 0. The index is
// not checked: callers keep it between 1 and padCount.
uint8_t* pad(Footprint& f, int index) {
    return element(f.data(), SymRec::pads, index - 1);
}
const uint8_t* pad(const Footprint& f, int index) {
    return element(f.data(), SymRec::pads, index - 1);
}

// A pad without a valid padstack number shows an empty cell. The " [Local]" suffix is in the form
// SetPadPadstackFromText parses, so the shown text can be entered again unchanged.
std::string padstackText(int16_t padstack) {
    const DbRec h = designHeader();
    if (padstack < 1 || padstack > h.padstackCount)
        return {};
    std::vector<uint8_t> t(size_t{ThruRec::size});
    AltGet(DbKind::Thru, padstack, t.data());
    return nameText(getField(t.data(), ThruRec::name)) + " [Local]";
}

std::string exitRuleText(uint16_t flags) {
    // Any takes precedence over Long: flags 0x0003 read as "Any", 0x0002 as "Long", and neither
    // bit as "Std".
    return (flags & ExitAny) ? "Any" : (flags & ExitLong) ? "Long" : "Std";
}

std::string trimmed(const std::string& s) {
    size_t b = 0;
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // can hold.
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    return trimmedRight(s.substr(b));
}

// Pads moved or added: the connections at them are repaired when the design is next checked.
void markGeometryChanged() {
    DbRec h = designHeader();
    h.flags = uint16_t(h.flags | DbRepairConn);
    DbPut(&h);
}

SheetCell emptyCell(int field) {
    SheetCell c = textCell(field, 3, "");
    c.allowEdit = false;
    return c;
}

// The other flag bits are kept. The result tells whether the record really changed.
bool setBit(uint8_t* p, uint16_t bit, bool on) {
    const uint16_t before = uint16_t(getField(p, SymPad::flags));
    const uint16_t after = on ? uint16_t(before | bit) : uint16_t(before & ~bit);
    setField(p, SymPad::flags, int16_t(after));
    return after != before;
}

// The components that use the footprint or a copy derived from it (their current copies).
template <class F> void forComponentsOn(int16_t footprint, F each) {
    const DbRec h = designHeader();
    // The test c > 0 ends the loop if the 16-bit counter wraps, which would otherwise happen with
    // a count of 32767.
    for (int16_t c = 1; c > 0 && c <= h.compCount; ++c) {
        uint8_t rec[CompRec::size] = {};
        AltGet(DbKind::Comp, c, rec);
        int16_t f = getField(rec, CompRec::footprint);
        // A component may sit on a derived copy, in which case the copy's original field is
        // compared instead. A component on footprint 12 whose original is 5 is therefore visited
        // for 5 as well as for 12. Only one step back is followed, and the range is checked before
        // the header is read.
        if (f != footprint && f > 0 && f <= h.footprintCount) {
            uint8_t head[SymRec::storedHeadSize] = {};
            SymGetHeader(f, head);
            f = getField(head, SymRec::original);
        }
        if (f == footprint)
            each(c, rec);
    }
}

// Adds the pad, as the footprint holds it, to the footprint editor's pick list.
void pickPad(fp::PickList& picks, int16_t footprint, int index) {
    const Footprint f = readFootprint(footprint);
    // A pad number outside the current copy is dropped without adding anything to the list.
    if (index < 1 || index > padCount(f))
        return;
    const uint8_t* p = pad(f, index);
    fp::PickedPad picked;
    picked.number = uint16_t(index);
    picked.name = uint32_t(getField(p, SymPad::pinName));
    picked.x = getField(p, SymPad::x);
    picked.y = getField(p, SymPad::y);
    picks.add(picked);
}

} // namespace

// Accepts "NAME", "NAME [Local]" or "NAME [library]" and stores the padstack's number in the pad.
// When it returns false the footprint buffer is untouched, so the caller can report the text and
// carry on with the old padstack.
bool SetPadPadstackFromText(uint8_t* footprint, int padIndex, const std::string& text) {
    std::string name = text, library;
    // For "VIA20 [Local]" the split gives "VIA20 " and "Local"; the blanks are trimmed afterwards.
    // A missing closing bracket is tolerated, and the rest of the text is then the library.
    if (const size_t open = text.find('['); open != std::string::npos) {
        name = text.substr(0, open);
        library = text.substr(open + 1);
        if (const size_t close = library.find(']'); close != std::string::npos)
            library.resize(close);
    }
    name = trimmed(name);
    library = trimmed(library);
    if (name.empty() || padIndex < 1 || padIndex > getField(footprint, SymRec::padCount))
        return false;
    int32_t id = 0;
    // A named library is loaded from directly, without looking in the design first. "Local" is
    // matched exactly, including its case.
    if (!library.empty() && library != "Local") {
        id = DbLoadThru(name.c_str(), library.c_str());
    } else {
        id = ThruFind(name.c_str());
        // The name is tried as typed and then in upper case. Only a text that named no library
        // goes on to DbLoadThru; "[Local]" restricts the search to the design.
        if (id <= 0)
            id = ThruFind(upperCased(name).c_str());
        if (id <= 0 && library.empty())
            id = DbLoadThru(name.c_str(), "");
    }
    // The pad's field is 16 bits wide, so a larger number is refused instead of being cut short.
    if (id <= 0 || id > INT16_MAX)
        return false;
    setField(element(footprint, SymRec::pads, padIndex - 1), SymPad::padstack, int16_t(id));
    return true;
}

CFootprintsPane::CFootprintsPane() : SpreadsheetPane(footprintColumns()) {}

int CFootprintsPane::recordKind() const {
    return DbKind::Sym;
}

int CFootprintsPane::recordCount(const DbRec& h) const {
    return h.footprintCount;
}

void CFootprintsPane::fill() {
    // The count is remembered so that a later refresh can tell whether footprints came or went. A
    // closed design counts as 0, which empties the grid.
    footprintCount_ = designOpen() ? designHeader().footprintCount : 0;
    // The footprint editor shows every pad; the design's footprints show collapsed.
    const auto pads = [](int16_t id) { return padCount(readFootprint(id)); };
    fillGroups(footprintCount_, pads, !editorMode_);
}

void CFootprintsPane::buildRow(int16_t id, SheetRow& row) {
    const Footprint f = readFootprint(id);
    auto& c = row.cells;
    c.clear();
    // Each column first gets a blank read-only cell, so a header row has nothing to edit in the
    // pad columns and a pad row nothing in the footprint columns. The cells that apply are then
    // replaced by index.
    for (const SheetColumn& col : columns_)
        c.push_back(emptyCell(col.field));
    if (row.sub == 0) {
        c[Name] = textCell(657, 4, nameText(getField(f.data(), SymRec::name)));
        c[OriginX] = coordCell(659, true, getField(f.data(), SymRec::originX));
        c[OriginY] = coordCell(702, true, getField(f.data(), SymRec::originY));
    } else if (row.sub <= padCount(f)) {
        const uint8_t* p = pad(f, row.sub);
        const uint16_t flags = uint16_t(getField(p, SymPad::flags));
        c[Pad] = textCell(658, 4, nameText(getField(p, SymPad::pinName)));
        c[Padstack] = textCell(660, 4, padstackText(getField(p, SymPad::padstack)), CellList::Padstacks);
        c[ExitRule] = textCell(661, 4, exitRuleText(flags));
        c[X] = coordCell(662, true, getField(p, SymPad::x));
        c[Y] = coordCell(663, true, getField(p, SymPad::y));
        c[ViaUnder] = checkCell(664, flags & ViaUnderBit);
        c[PreferThermal] = checkCell(703, flags & PreferThermalBit);
        c[ForceThermal] = checkCell(704, flags & ForceThermalBit);
    }
    // A part's copy is edited here; the design's own footprints in the footprint editor.
    const bool enabled = editorMode_ || getField(f.data(), SymRec::original) != 0;
    // All cells of a row get the same state, which is what lets rowEnabled look at the first cell
    // alone.
    for (SheetCell& cell : c)
        cell.enabled = enabled;
}

// Rebuilds one footprint's rows in place when its pad count is unchanged. It relies on the rows of
// a footprint standing next to each other, since it takes the run from the first matching row to
// the first with another id.
void CFootprintsPane::refreshFootprint(int16_t id) {
    const auto first = std::find_if(rows_.begin(), rows_.end(), [&](const SheetRow& r) { return r.id == id; });
    if (first == rows_.end())
        return;
    auto last = first;
    while (last != rows_.end() && last->id == id)
        ++last;
    const int now = padCount(readFootprint(id));
    // One row of the run is the header: 9 rows mean 8 pads shown.
    const int shown = int(last - first) - 1;
    if (shown != now) {
        // A pad added or removed: the rows after it move, and so does the selection.
        fill();
        return;
    }
    for (auto r = first; r != last; ++r)
        buildRow(id, *r);
}

void CFootprintsPane::refreshSelectedFootprints() {
    // The ids are collected before anything is refreshed, because refreshFootprint may refill the
    // grid and change the rows that selected_ refers to. The set also makes a footprint with
    // several selected pads refresh once.
    std::set<int16_t> ids;
    for (const size_t r : selected_)
        ids.insert(rows_[r].id);
    for (const int16_t id : ids)
        refreshFootprint(id);
}

void CFootprintsPane::onCommand(int command) {
    // A refresh that arrives during the pane's own edit or selection push is ignored; writeBack
    // refreshes the rows itself.
    if (command != cmd::Refresh || guards.edit || guards.selection)
        return;
    followFootprintEditor();
    ++mirrors;
    guards.refresh = true;
    // A different number of footprints calls for a full refill; otherwise only the footprints with
    // selected rows are read again.
    if (!designOpen() || designHeader().footprintCount != footprintCount_)
        fill();
    refreshSelectedFootprints();
    std::set<size_t> now;
    const bool pins = GetActiveViewInfo(nullptr) == seltool::Pins;
    forSelectedComponents([&](int32_t tag, const uint8_t* rec) {
        const int16_t f = getField(rec, CompRec::footprint);
        // Under the pins tool a positive tag is the pin number and selects that pad's row; in
        // other cases pin 0 selects the footprint's header row.
        const int16_t pin = pins && tag > 0 ? int16_t(tag) : 0;
        if (const int r = rowOf(f, pin); r >= 0) {
            now.insert(size_t(r));
            // The group is opened, as a pad row inside a collapsed footprint would not be seen.
            if (pin > 0)
                setCollapsed(f, false);
        }
    });
    mirrorSelection(now);
    guards.refresh = false;
    changed();
}

void CFootprintsPane::onGridSelectionChanged() {
    // Changes made while the pane mirrors the engine's selection, or while a pane command refills
    // the grid, must not be pushed back.
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Components);
    editsMade = 0;
    const int tool = GetActiveViewInfo(nullptr);
    // Read after the reset, since the tool decides what may be added: components or pins. Under
    // another tool, nothing is pushed.
    if (view && (tool == seltool::Components || tool == seltool::Pins)) {
        int added = 0, probePin = 0;
        int16_t taken = 0;
        fp::PickList* picks = editorMode_ ? FpPickList() : nullptr;
        if (!selected_.empty()) {
            if (AltGetDepth() == 0)
                AltPush();
            for (const size_t r : selected_) {
                const int16_t f = rows_[r].id, pin = rows_[r].sub;
                // Only the first selected pad is probed, however many are selected.
                if (pin > 0 && probePin == 0)
                    probePin = pin;
                if (f == taken && pin == 0)
                    continue;
                taken = f;
                forComponentsOn(f, [&](int16_t c, const uint8_t*) {
                    // Under the pins tool a header row adds no components, because it names no
                    // pin. Under the components tool pin 0 is passed on for a header row.
                    if (tool == seltool::Components || pin > 0)
                        added += WorkingSetAddComponent(c, pin);
                });
                // The pick list exists only in editor mode; a pad already in it is not added
                // twice.
                if (picks && pin > 0 && !picks->contains(uint16_t(pin)))
                    pickPad(*picks, f, pin);
            }
        }
        // Nothing was added, for instance because no component uses the footprint. The levels are
        // replaced by one fresh level, so that no earlier selection remains in force.
        if (!added) {
            AltDiscardAll();
            AltPush();
        }
        validateRouterObjects(view);
        // The picked pad is shown in the schematic too.
        if (added && probePin > 0) {
            // The bracket spans the probe and closes at the end of this block, before the zoom.
            EngineCommand bracket(*view);
            SendProbe(DbKind::Sym, taken, probePin);
        }
        ZoomToWorkingSet(0);
        UInvalidateViews();
    }
    guards.selection = false;
}

// Applies one typed value to the selected rows through editRow, which changes a footprint buffer
// and returns false to refuse the value. The edit guard stays set until the rows have been read
// again, so a refresh command in between is ignored.
bool CFootprintsPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    bool geometry = false;
    // Names given out during this edit. With two footprints selected, the first takes the typed
    // name and the second is refused, whether or not SymFind already knows it.
    std::set<std::string> newNames;
    const auto editRow = [&](const SheetRow& row, Footprint& f) {
        // Null for a header row or a pad number beyond the record, so the pad cases depend on the
        // edit reaching them with a pad row.
        uint8_t* p = row.sub > 0 && row.sub <= padCount(f) ? pad(f, row.sub) : nullptr;
        bool valid = true;
        switch (column) {
        case Name: {
            const std::string name = upperCased(typed.text);
            const int32_t other = SymFind(name.c_str());
            if (!objectNameAcceptable(name, "A footprint name")) {
                valid = false;
            } else if ((other > 0 && other != row.id) || newNames.count(name)) {
                errorBox("A footprint named " + name + " already exists.");
                valid = false;
            } else if (name != nameText(getField(f.data(), SymRec::name))) {
                // The old name is read before the field is overwritten, because LogRename needs
                // it. A name that is the same after upper-casing is accepted without creating or
                // logging anything.
                const int32_t old = getField(f.data(), SymRec::name);
                setField(f.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
                LogRename(DbKind::Sym, row.id, getField(f.data(), SymRec::uid), old, 21, 0);
                newNames.insert(name);
            }
            break;
        }
        case OriginX:
            setField(f.data(), SymRec::originX, typed.value);
            geometry = true;
            break;
        case OriginY:
            setField(f.data(), SymRec::originY, typed.value);
            geometry = true;
            break;
        case Pad: {
            const std::string name = trimmedRight(typed.text);
            if (name.empty()) {
                errorBox("A pad needs a pin name.");
                valid = false;
                break;
            }
            if (!objectNameAcceptable(name, "A pin name")) {
                valid = false;
                break;
            }
            // The pad itself is left out, so retyping its own name is accepted. Unlike footprint
            // names, pin names are not upper-cased, and "a1" and "A1" count as different.
            for (int i = 1; i <= padCount(f); ++i)
                if (i != row.sub && nameText(getField(pad(f, i), SymPad::pinName)) == name) {
                    errorBox("The footprint already has a pad named " + name + ".");
                    valid = false;
                }
            if (valid && name != nameText(getField(p, SymPad::pinName))) {
                const int32_t old = getField(p, SymPad::pinName);
                setField(p, SymPad::pinName, int32_t(NameCreate(name.c_str())));
                LogRename(DbKind::Sym, row.id, getField(f.data(), SymRec::uid), old, 23, row.sub);
            }
            break;
        }
        case Padstack:
            if (!SetPadPadstackFromText(f.data(), row.sub, typed.text)) {
                errorBox("There is no padstack " + trimmed(typed.text) + " in the design or the padstack libraries.");
                valid = false;
            }
            break;
        case ExitRule: {
            const std::string rule = upperCased(trimmedRight(typed.text));
            if (rule != "ANY" && rule != "LONG" && rule != "STD") {
                errorBox("The exit rule is Std, Long or Any.");
                valid = false;
                break;
            }
            // Both bits are written each time, so at most one remains set: "LONG" clears Any, and
            // "STD" clears both.
            setBit(p, ExitAny, rule == "ANY");
            setBit(p, ExitLong, rule == "LONG");
            break;
        }
        case X:
            setField(p, SymPad::x, typed.value);
            geometry = true;
            break;
        case Y:
            setField(p, SymPad::y, typed.value);
            geometry = true;
            break;
        case ViaUnder:
            setBit(p, ViaUnderBit, typed.check);
            break;
        case PreferThermal:
            setBit(p, PreferThermalBit, typed.check);
            break;
        case ForceThermal:
            setBit(p, ForceThermalBit, typed.check);
            break;
        default:
            break;
        }
        return valid;
    };
    const bool done = editSelectedRecords(column, {readFootprint, editRow, {}});
    if (done) {
        // Only origins and pad positions set this flag, and connections are marked for repair only
        // when the edit went through.
        if (geometry)
            markGeometryChanged();
        keepCellEdit();
    }
    // Runs after a refused edit too, so that the cells show what the records hold and not the
    // rejected text.
    refreshSelectedFootprints();
    guards.edit = false;
    return done;
}

std::vector<PaneCommand> CFootprintsPane::commands() const {
    return {{ui::PaneAddFootprint, "Add Footprint"},
            {ui::PaneCopyPin, "Copy Pin"},
            {ui::PaneDeleteFootprint, "Delete Footprint(Pin)"}};
}

namespace {

bool rowEnabled(const SheetRow& r) {
    return !r.cells.empty() && r.cells[0].enabled;
}

} // namespace

// Counts only enabled rows, so a selected pad of a read-only footprint leaves pads at 0 and Copy
// Pin disabled.
bool CFootprintsPane::commandEnabled(int id) {
    size_t pads = 0, enabled = 0, enabledFootprints = 0;
    for (const size_t r : selected_)
        if (rowEnabled(rows_[r])) {
            ++enabled;
            pads += rows_[r].sub > 0;
            enabledFootprints += rows_[r].sub == 0;
        }
    switch (id) {
    case ui::PaneAddFootprint:
        return !editorMode_ && !(selected_.size() == 1 && pads == 1);
    case ui::PaneCopyPin:
        return selected_.size() == 1 && pads == 1;
    case ui::PaneDeleteFootprint:
        if (selected_.empty())
            return false;
        // In editor mode only pads may be deleted: one selected header row disables the command.
        // In the design a footprint or its pads will do, as long as one selected row is enabled.
        return editorMode_ ? enabled > 0 && enabledFootprints == 0 : enabled > 0;
    default:
        return true;
    }
}

void CFootprintsPane::runCommand(int id) {
    switch (id) {
    case ui::PaneAddFootprint:
        addFootprint();
        break;
    case ui::PaneCopyPin:
        copyPin();
        break;
    case ui::PaneDeleteFootprint:
        deleteSelected();
        break;
    default:
        break;
    }
}

// To be called only after an edit that was kept; footprintEdit skips it when the engine returns 0,
// so a failed command adds no undo step.
void CFootprintsPane::installCommand() {
    // One undo step; the other panes and the views are told.
    noteEditsPending();
    commitPendingEdits();
}

// Copies or deletes a whole footprint when pads is empty, and otherwise the given pads. The result
// is the engine's own and is 0 when there is no view or nothing was done.
int CFootprintsPane::footprintEdit(int16_t footprint, const std::set<int>& pads, bool copy) {
    guards.command = true;
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, seltool::Components);
    editsMade = 0;
    int kept = 0;
    if (view) {
        EngineCommand bracket(*view);
        AltDiscardAll();
        // The footprint held as the engine's copy and delete take it: the entry's value is the
        // pad (0 the whole footprint, -1 the pads marked in the record).
        AltPush();
        Footprint f = readFootprint(footprint);
        int value = 0;
        // The set {3} gives value 3. The set {3, 4} gives -1, and pads 3 and 4 are marked in the
        // buffer, which must happen before AltPut stores it.
        if (pads.size() == 1) {
            value = *pads.begin();
        } else if (!pads.empty()) {
            value = -1;
            for (const int p : pads)
                if (p >= 1 && p <= padCount(f))
                    setField(pad(f, p), SymPad::flags, uint16_t(getField(pad(f, p), SymPad::flags) | SymPadSelected));
        }
        // FootprintCopy and FootprintDelete take no arguments, so the value must be stored in the
        // entry before either is called.
        const int32_t at = AltPut(DbKind::Sym, footprint, 0, f.data());
        AltView v{};
        GetAltView(at, &v);
        v.value = int16_t(value);
        AltStore(&v, f.data());
        kept = copy ? FootprintCopy() : FootprintDelete();
        // The entry was only a means of passing the choice to the engine and is dropped before the
        // command is installed.
        AltDiscardAll();
    }
    if (kept)
        installCommand();
    // Refills the grid even if nothing was kept, while the command guard is still set.
    fill();
    guards.command = false;
    return kept;
}

bool CFootprintsPane::addFootprint() {
    if (!designOpen())
        return false;
    std::vector<int16_t> sources;
    // Comparing with the last id is enough to drop repeats, as a footprint's rows are adjacent:
    // selected rows of 5, 5 and 7 give 5 and 7. The ids are gathered first because each
    // footprintEdit refills the rows.
    for (const size_t r : selected_)
        if (rowEnabled(rows_[r]) && (sources.empty() || sources.back() != rows_[r].id))
            sources.push_back(rows_[r].id);
    if (sources.empty())
        return false;
    int16_t last = 0;
    for (const int16_t source : sources)
        if (footprintEdit(source, {}, true))
            last = int16_t(designHeader().footprintCount);
    if (!last)
        return false;
    // The new footprint shows selected, with its pads.
    setCollapsed(last, false);
    // Searched from the end, where the highest footprint number is expected. The count-down form
    // also stops correctly at row 0 with an unsigned index.
    for (size_t r = rows_.size(); r-- > 0;)
        if (rows_[r].id == last && rows_[r].sub == 0) {
            setSelection({r});
            break;
        }
    return true;
}

bool CFootprintsPane::copyPin() {
    if (!designOpen() || selected_.size() != 1)
        return false;
    // A copy of the row, not a reference, since footprintEdit refills rows_ before source is used
    // again.
    const SheetRow source = rows_[*selected_.begin()];
    if (source.sub < 1 || !rowEnabled(source))
        return false;
    if (!footprintEdit(source.id, {source.sub}, true))
        return false;
    // The new pad is taken to be the last one: copying a pad of an 8-pad footprint selects pad 9.
    const int n = padCount(readFootprint(source.id));
    setCollapsed(source.id, false);
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r].id == source.id && rows_[r].sub == n)
            setSelection({r});
    return true;
}

bool CFootprintsPane::deleteSelected() {
    if (!designOpen())
        return false;
    std::map<int16_t, std::set<int>> pads; // by footprint; an empty set: the whole footprint
    for (const size_t r : selected_) {
        const SheetRow& row = rows_[r];
        if (!rowEnabled(row))
            continue;
        // A selected header row outweighs its pads in either order: it replaces pads already
        // gathered, and pads that come later are skipped once 0 is in the set.
        if (row.sub == 0 && !editorMode_)
            pads[row.id] = {0};
        else if (!pads.count(row.id) || !pads[row.id].count(0))
            pads[row.id].insert(row.sub);
    }
    bool any = false;
    // From the highest footprint down, so that a deletion leaves the others' numbers alone.
    for (auto it = pads.rbegin(); it != pads.rend(); ++it) {
        std::set<int> which = it->second;
        // Taking out the 0 turns {0} into the empty set, which footprintEdit reads as the whole
        // footprint.
        which.erase(0);
        // The call stands before || so that it runs for every footprint, even after one has
        // succeeded.
        any = footprintEdit(it->first, which, false) || any;
    }
    return any;
}

} // namespace pcb::panes

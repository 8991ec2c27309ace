// The packages pane.
#include "pcb/panes/packages_pane.h"

#include "pcb/panes/library_rows.h"
#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/part_fields.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/commands.h"

#include "boarddb/comp_rec.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <set>
#include <vector>

namespace pcb::panes {

using namespace boarddb;

namespace {

// A column's place in this list is its index: buildRow fills cells through Name, SamePartOnly and
// the rest, and writeBack switches on the same values. A column moved or inserted here has to move
// there too.
std::vector<SheetColumn> packageColumns() {
    return {{672, "Package", 120},  {718, "Same part only", 80}, {673, "Pin Number", 80}, {674, "Gate Name", 80},
            {675, "Gate Group", 80}, {676, "Pin Name", 80},      {677, "Pin Group", 80},  {678, "Pin Type", 80}};
}

std::vector<uint8_t> readPackage(int16_t id) {
    std::vector<uint8_t> p(size_t{PackRec::bufferSize});
    AltGet(DbKind::Pack, id, p.data());
    return p;
}

// The stored count is forced into 0 to maxPins before it sizes the row group or bounds a pin
// index, so a record holding -1 gives no pin rows instead of an index outside the pins.
int pinCount(const std::vector<uint8_t>& p) {
    return std::clamp<int>(getField(p.data(), PackRec::pinCount), 0, PackRec::maxPins);
}

// Stands in the columns that do not apply to a row: the heading row keeps it under the pin
// columns, a pin row under the name and the same-part box.
SheetCell blank(int field) {
    SheetCell c = textCell(field, 3, "");
    c.allowEdit = false;
    return c;
}

} // namespace

CPackagesPane::CPackagesPane() : SpreadsheetPane(packageColumns()) {}

int CPackagesPane::recordKind() const {
    return DbKind::Pack;
}

int CPackagesPane::recordCount(const DbRec& h) const {
    return h.packageCount;
}

void CPackagesPane::fill() {
    // Packages show collapsed after a fill.
    const int n = designOpen() && !editorMode_ ? designHeader().packageCount : 0;
    // Tells how many pin rows go under a package. The package itself is row sub 0 and its pins are
    // subs 1 to this count.
    const auto pins = [](int16_t id) { return pinCount(readPackage(id)); };
    fillGroups(n, pins, true);
}

void CPackagesPane::buildRow(int16_t id, SheetRow& row) {
    const std::vector<uint8_t> p = readPackage(id);
    PackageRow pr;
    FillPackageRows(pr, p.data());
    auto& c = row.cells;
    c.clear();
    // Each column gets a cell first, because the code below assigns by index. A pin row beyond the
    // pins the record now has stays blank.
    for (const SheetColumn& col : columns_)
        c.push_back(blank(col.field));
    if (row.sub == 0) {
        c[Name] = textCell(672, 4, pr.name.value);
        c[SamePartOnly] = checkCell(718, pr.sameFlag.value);
    } else if (size_t(row.sub) <= pr.pins.size()) {
        // Subs count from 1 and pins from 0, so the row with sub 3 shows pins[2].
        const PackagePinRow& pin = pr.pins[size_t(row.sub - 1)];
        c[PinNumber] = numberCell(673, 1, pin.index.value);
        c[PinNumber].allowEdit = false;
        c[GateName] = textCell(674, 3, pin.number.value);
        c[GateGroup] = numberCell(675, 2, pin.gate.value);
        c[PinName] = textCell(676, 4, pin.name.value);
        c[PinGroup] = numberCell(677, 2, pin.group.value);
        c[PinType] = textCell(678, 4, pin.type.value);
    }
}

// A Refresh that arrives while this pane is itself editing or pushing its selection is dropped,
// since it would rebuild rows that the running method still indexes.
void CPackagesPane::onCommand(int command) {
    if (command != cmd::Refresh || guards.edit || guards.selection)
        return;
    followFootprintEditor();
    ++mirrors;
    // Keeps onGridSelectionChanged from sending the mirrored selection back into the working set.
    guards.refresh = true;
    if (!designOpen() || (rows_.empty() && designHeader().packageCount > 0))
        fill();
    std::set<size_t> now;
    // Components lead to the heading row of their package. The set folds duplicates, so ten
    // selected parts of one package select one row, and a package without a row is skipped.
    forSelectedComponents([&](int32_t, const uint8_t* c) {
        if (const int r = rowOf(getField(c, CompRec::package), 0); r >= 0)
            now.insert(size_t(r));
    });
    mirrorSelection(now);
    guards.refresh = false;
    changed();
}

void CPackagesPane::onGridSelectionChanged() {
    if (!designOpen() || guards.refresh || guards.command)
        return;
    ++pushes;
    guards.selection = true;
    // Tool -1 matches no entry of the reset's tool table, so the user's tool stays as it is. The
    // edit count is passed before it is cleared because it decides whether the open levels are
    // kept or discarded.
    CPCBEditorScalableView* view = ResetEngineForPane(editsMade, -1);
    editsMade = 0;
    if (view && GetActiveViewInfo(nullptr) == seltool::Components) {
        // The reset pushes back as many levels as it popped, so a new one is needed only when
        // there were none.
        if (!selected_.empty() && AltGetDepth() == 0)
            AltPush();
        // Heading and pin rows of one package count once here, and a component is then looked up
        // by its package number.
        std::set<int16_t> packages;
        for (const size_t r : selected_)
            packages.insert(rows_[r].id);
        const int n = designHeader().compCount;
        // The test c > 0 ends the loop when the 16-bit counter wraps: with 32767 components the
        // step after the last gives -32768, which would otherwise still be below n.
        for (int16_t c = 1; !packages.empty() && c > 0 && c <= n; ++c) {
            uint8_t rec[CompRec::size] = {};
            AltGet(DbKind::Comp, c, rec);
            if (packages.count(getField(rec, CompRec::package)))
                WorkingSetAddComponent(c, 0);
        }
        validateRouterObjects(view);
        ZoomToWorkingSet(0);
        UInvalidateViews();
    }
    guards.selection = false;
}

bool CPackagesPane::writeBack(size_t, int column, const SheetCell& typed, const SheetCell&) {
    if (guards.edit || column < 0 || column >= Count)
        return false;
    guards.edit = true;
    // Changes one package record in memory for one selected row. Returning false refuses the typed
    // value, and the message has been shown by then.
    const auto editRow = [&](const SheetRow& row, std::vector<uint8_t>& p) {
        uint8_t* pin =
            row.sub > 0 && row.sub <= pinCount(p) ? element(p.data(), PackRec::pins, row.sub - 1) : nullptr;
        bool valid = true;
        const std::string text = trimmedRight(typed.text);
        switch (column) {
        case Name: {
            const std::string name = upperCased(text);
            // Names are compared in upper case. Finding the edited package itself under the name
            // is no clash, so its own name can be typed again.
            const int32_t other = PackFind(name.c_str());
            if (!objectNameAcceptable(name, "A package name")) {
                valid = false;
            } else if (other > 0 && other != row.id) {
                errorBox("A package named " + name + " already exists.");
                valid = false;
            } else {
                setField(p.data(), PackRec::name, int32_t(NameCreate(name.c_str())));
            }
            break;
        }
        case SamePartOnly: {
            // The other bits of the flags word are carried over unchanged.
            const int16_t flags = getField(p.data(), PackRec::flags);
            setField(p.data(), PackRec::flags,
                     int16_t(typed.check ? flags | PackFlagWithinComponent : flags & ~PackFlagWithinComponent));
            break;
        }
        case GateName:
            // An emptied cell stores name number 0 and creates no name.
            setField(pin, PackPin::gateName, text.empty() ? 0 : int32_t(NameCreate(text.c_str())));
            break;
        case GateGroup:
        case PinGroup:
            // The limits are those of the fields written below. Without the check a gate group of
            // 256 would be cut to 0 in its single byte.
            if (typed.value < 0 || typed.value > (column == GateGroup ? 255 : 32767)) {
                errorBox(std::string("The ") + (column == GateGroup ? "gate group lies between 0 and 255."
                                                                     : "pin group lies between 0 and 32767."));
                valid = false;
            } else if (column == GateGroup) {
                setField(pin, PackPin::gateGroup, uint8_t(typed.value));
            } else {
                setField(pin, PackPin::pinGroup, int16_t(typed.value));
            }
            break;
        case PinName:
            if (!objectNameAcceptable(text, "A pin name"))
                valid = false;
            else
                setField(pin, PackPin::pinName, int32_t(NameCreate(text.c_str())));
            break;
        case PinType: {
            static const std::pair<const char*, uint8_t> types[] = {
                {"SOURCE", 0x01}, {"LOAD", 0x02}, {"TERMINATOR", 0x04}, {"NONE", 0x00}};
            const auto t = std::find_if(std::begin(types), std::end(types),
                                        [&](const auto& e) { return upperCased(text) == e.first; });
            if (t == std::end(types)) {
                errorBox("The pin type is Source, Load, Terminator or None.");
                valid = false;
                break;
            }
            // Only the low three bits hold the type. A kind of 0x09 set to LOAD becomes 0x08 |
            // 0x02 = 0x0A, and NONE just clears the three bits.
            const uint8_t kind = getField(pin, PackPin::pinKind);
            setField(pin, PackPin::pinKind, uint8_t((kind & ~0x07) | t->second));
            break;
        }
        default:
            break;
        }
        return valid;
    };
    // Kept in the selection's level until the next push, a click out of the pane or a save.
    const bool done = editSelectedRecords(column, {readPackage, editRow, {}});
    if (done)
        keepCellEdit();
    // The rows are rebuilt after a refusal as well, which replaces the typed text with the value
    // in the record.
    for (const size_t r : selected_)
        buildRow(rows_[r].id, rows_[r]);
    changed();
    // Cleared after changed(), so a Refresh arriving during that call is still ignored.
    guards.edit = false;
    return done;
}

} // namespace pcb::panes

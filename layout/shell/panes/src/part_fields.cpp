// The part, via and test point fields and their edits.
#include "pcb/panes/part_fields.h"

#include "pcb/panes/pane_engine.h"
#include "pcb/panes/pane_messages.h"
#include "pcb/panes/pin_fields.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace pcb::panes {

using namespace boarddb;

// Reads the header anew on each call, so the datum and the record counts are those the database
// holds at that moment. A copy kept across edits can go stale.
DbRec designHeader() {
    DbRec h;
    DbGet(&h);
    return h;
}

// Id 0 stands for no name and gives an empty string without a lookup.
std::string nameText(int32_t id) {
    return id ? NameStr(NameId(id)) : std::string();
}

std::string trimmedRight(std::string s) {
    // The cast matters: std::isspace is undefined for a negative char, which bytes above 127
    // become where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

namespace {

bool nameAcceptable(const std::string& name) {
    return objectNameAcceptable(name, "A reference designator");
}

// Writes the state word only if the bit really flips, and never sets changed back to false, so one
// changed flag can gather the result of several edits.
void setFlag(uint8_t* rec, uint16_t bit, bool on, bool& changed) {
    const uint16_t before = getField(rec, CompRec::state);
    const uint16_t after = on ? uint16_t(before | bit) : uint16_t(before & ~bit);
    if (after != before) {
        setField(rec, CompRec::state, after);
        changed = true;
    }
}

void rename(SheetCell& value, uint8_t* rec, int16_t id, bool& changed, bool& accepted) {
    const std::string name = upperCased(value.text);
    // An empty name is refused without a message; for other bad names nameAcceptable has already
    // shown the reason.
    if (name.empty() || !nameAcceptable(name)) {
        accepted = false;
        return;
    }
    const int32_t other = CompFind(name.c_str());
    // The part's own id is let through, so a lookup that finds the part itself is not taken for a
    // duplicate.
    if (other > 0 && other != id) {
        errorBox("A part with this Reference Designation already exists.");
        accepted = false;
        return;
    }
    const NameId old = NameId(getField(rec, CompRec::name));
    // Both sides are compared in upper case, so typing R1 over a stored r1 counts as no change and
    // logs nothing.
    if (upperCased(NameStr(old)) == name)
        return;
    setField(rec, CompRec::name, int32_t(NameCreate(name.c_str())));
    // The log needs the former name id, which is why old is read before the record is overwritten.
    LogRename(DbKind::Comp, id, getField(rec, CompRec::uid), int32_t(old), 21, 0);
    changed = true;
    // Hands the upper-case form back to the caller, so the cell agrees with the stored name.
    value.text = name;
}

void position(SheetCell& value, uint8_t* rec, bool isX, bool& changed, bool& accepted) {
    const DbRec h = designHeader();
    // Cells hold positions relative to the datum, records hold absolute ones: with datumX 1000, an
    // entry of 250 is stored as 1250. The sum is made in 64 bits so that it cannot wrap before the
    // range test below.
    const int64_t target = int64_t(value.value) + (isX ? h.datumX : h.datumY);
    // Beyond this the database's extents and distances would overflow.
    constexpr int64_t limit = int64_t(1) << 30;
    if (target < -limit || target > limit) {
        errorBox("The position lies outside the range of the design.");
        accepted = false;
        return;
    }
    const RecField<int32_t> f = isX ? CompRec::x : CompRec::y;
    // Comes before the fixed and locked tests, so entering the present position again on a fixed
    // part raises neither a message nor a question.
    if (getField(rec, f) == int32_t(target))
        return;
    const uint16_t state = getField(rec, CompRec::state);
    if (state & CompStateFixed) {
        errorBox("This part is fixed, and cannot be moved");
        accepted = false;
        return;
    }
    // A fixed part is refused outright, while a locked one may still move if the user agrees. The
    // lock bit itself stays set.
    if ((state & CompStateLocked) && !askYes("This part is locked, override?")) {
        accepted = false;
        return;
    }
    setField(rec, f, int32_t(target));
    changed = true;
}

} // namespace

// The parameter what opens the message, so it must read as the subject of a sentence. An empty
// name passes; a caller that needs a name must test for that itself, as rename does.
bool objectNameAcceptable(const std::string& name, const std::string& what) {
    if (name.size() > MaxNameLength) {
        errorBox("The name is longer than " + std::to_string(MaxNameLength) + " characters.");
        return false;
    }
    for (const char c : name)
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)) ||
            c == '"') {
            errorBox(what + " may not contain blanks, quotes or control characters.");
            return false;
        }
    return true;
}

std::string upperCased(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Both bounds are inclusive. On failure it shows the message and clears accepted, but on success
// it leaves accepted alone, so an earlier refusal survives.
bool valueInRange(int64_t v, int64_t lo, int64_t hi, const std::string& message, bool& accepted) {
    if (v >= lo && v <= hi)
        return true;
    errorBox(message);
    accepted = false;
    return false;
}

bool layerFromName(const std::string& name, int32_t& layer, bool& accepted) {
    const DbRec h = designHeader();
    // Layer 0 is a real choice only when spelled "Global Layer". If LevFind returns 0 for another
    // name, -1 goes to the range test instead and is refused. The output is written even on
    // failure, so callers must look at the return value before using layer.
    layer = name == "Global Layer" ? 0 : LevFind(name.c_str());
    // A name that is no layer would put the object on every layer.
    return valueInRange(layer == 0 && name != "Global Layer" ? -1 : layer, 0, h.layerCount,
                        "There is no layer named \"" + name + "\".", accepted);
}

// Free vias and test points are kept as component records and differ from parts by these kind
// flags.
bool isViaRow(const uint8_t* rec) {
    return (getField(rec, CompRec::kindFlags) & (CompKindFreeVia | CompKindTestPoint)) != 0;
}

std::string footprintName(int16_t footprint) {
    const DbRec h = designHeader();
    if (footprint <= 0 || footprint > h.footprintCount)
        return {};
    uint8_t head[64] = {};
    SymGetHeader(footprint, head);
    const int16_t original = getField(head, SymRec::original);
    // A footprint that refers to an original shows the original's name. The reference is followed
    // one step only, and an original outside the stored range is ignored, which leaves the
    // footprint's own name.
    if (original > 0 && original <= h.footprintCount)
        SymGetHeader(original, head);
    return NameStr(NameId(getField(head, SymRec::name)));
}

void FillPartRow(const uint8_t* rec, PartRow& row) {
    const DbRec h = designHeader();
    row.refDes = {NameStr(NameId(getField(rec, CompRec::name))), false};
    row.footprint = {footprintName(getField(rec, CompRec::footprint)), false};
    // Package and cluster numbers are checked against the header counts before the lookup. For 0
    // or a number out of range the row's cell is left as the caller passed it.
    if (const int16_t p = getField(rec, CompRec::package); p > 0 && p <= h.packageCount) {
        uint8_t head[64] = {};
        PackGetHeader(p, head);
        row.package = {NameStr(NameId(getField(head, PackRec::name))), false};
    }
    row.value = {NameStr(NameId(getField(rec, CompRec::value))), false};
    if (const int16_t c = getField(rec, CompRec::cluster); c > 0 && c <= h.compCount) {
        uint8_t master[CompRec::size] = {};
        CompGet(c, master);
        row.cluster = {NameStr(NameId(getField(master, CompRec::name))), false};
    }
    // The reverse of the sum in position: a stored x of 1250 with datumX 1000 shows as 250.
    row.x = {getField(rec, CompRec::x) - h.datumX, false};
    row.y = {getField(rec, CompRec::y) - h.datumY, false};
    row.rotation = {getField(rec, CompRec::rotation), false};
    row.group = {getField(rec, CompRec::group), false};
    const uint16_t s = getField(rec, CompRec::state);
    row.fixed = {(s & CompStateFixed) != 0, false};
    row.locked = {(s & CompStateLocked) != 0, false};
    row.key = {(s & CompStateKey) != 0, false};
    row.notInNetlist = {(s & CompStateNonElectric) != 0, false};
    // These two cells are the opposite of their bits: the box is ticked while the disabling or
    // freezing bit is clear. partFlagBit reports the same inversion for the way back.
    row.allowRouting = {(s & CompStateDisabled) == 0, false};
    row.allowRename = {(s & CompStateNameFrozen) == 0, false};
    row.bottom = {(s & CompStateMirrored) != 0, false};
}

// Folds b into a cell by cell. A field added to PartRow has to be added here as well as in
// FillPartRow, or a merged row keeps the first part's value for it.
void MergePartRow(PartRow& a, const PartRow& b) {
    mergeField(a.refDes, b.refDes);
    mergeField(a.footprint, b.footprint);
    mergeField(a.package, b.package);
    mergeField(a.value, b.value);
    mergeField(a.cluster, b.cluster);
    mergeField(a.x, b.x);
    mergeField(a.y, b.y);
    mergeField(a.rotation, b.rotation);
    mergeField(a.group, b.group);
    mergeField(a.fixed, b.fixed);
    mergeField(a.locked, b.locked);
    mergeField(a.key, b.key);
    mergeField(a.notInNetlist, b.notInNetlist);
    mergeField(a.allowRouting, b.allowRouting);
    mergeField(a.allowRename, b.allowRename);
    mergeField(a.bottom, b.bottom);
}

// Returns 0 for a field that is not a flag, which ApplyPartField takes as nothing to do. The
// inverted pointer may be null; otherwise it is written for unknown fields too, as false.
uint16_t partFlagBit(int field, bool* inverted) {
    if (inverted)
        *inverted = field == partfield::AllowRouting || field == partfield::AllowRename;
    switch (field) {
    case partfield::Fixed:
        return CompStateFixed;
    case partfield::Locked:
        return CompStateLocked;
    case partfield::Key:
        return CompStateKey;
    case partfield::NotInNetlist:
        return CompStateNonElectric;
    case partfield::AllowRouting:
        return CompStateDisabled;
    case partfield::AllowRename:
        return CompStateNameFrozen;
    default:
        return 0;
    }
}

// Edits the caller's rec buffer and does not store it; a net change is the exception, as
// EditPinNet works on the connections directly. The flags move one way only, changed to true and
// accepted to false, so the caller must set them up first.
void ApplyPartField(int field, SheetCell& value, uint8_t* rec, int16_t id, bool& changed, bool& accepted) {
    switch (field) {
    case partfield::RefDes:
    case 248: // test point name
    case 255: // via name
        rename(value, rec, id, changed, accepted);
        return;
    case partfield::Package: {
        const std::string name = upperCased(value.text);
        // An empty cell or a dash takes the part out of its package by storing number 0, which
        // FillPartRow shows as no package.
        if (name.empty() || name == "-") {
            setField(rec, CompRec::package, int16_t(0));
            changed = true;
            return;
        }
        const int32_t p = PackFind(name.c_str());
        if (p <= 0) {
            errorBox("Please enter a valid package name.");
            accepted = false;
            return;
        }
        setField(rec, CompRec::package, int16_t(p));
        changed = true;
        return;
    }
    case partfield::Value:
        if (value.text.size() > MaxNameLength) {
            errorBox("The value is longer than " + std::to_string(MaxNameLength) + " characters.");
            accepted = false;
            return;
        }
        // Empty, "0" and "-" all store name id 0, so no name is created for them. Other text keeps
        // its case, unlike designators and package names.
        setField(rec, CompRec::value,
                 int32_t(value.text.empty() || value.text == "0" || value.text == "-"
                             ? 0
                             : NameCreate(value.text.c_str())));
        changed = true;
        return;
    case partfield::Cluster: {
        const std::string name = upperCased(value.text);
        if (!name.empty() && name != "-") {
            // A cluster is known by the designator of a component, so the name is looked up among
            // the components and the number found is what the record stores.
            const int32_t c = CompFind(name.c_str());
            if (c <= 0) {
                errorBox("Please enter a valid cluster ID.");
                accepted = false;
                return;
            }
            if (c != getField(rec, CompRec::cluster))
                setField(rec, CompRec::cluster, int16_t(c));
        }
        changed = true;
        return;
    }
    case partfield::X:
    case 252:
    case 259:
        position(value, rec, true, changed, accepted);
        return;
    case partfield::Y:
    case 253:
    case 260:
        position(value, rec, false, changed, accepted);
        return;
    case partfield::Rotation: {
        // A full turn is 21600, that is 360 times 60. The remainder of a negative number is
        // negative in C++, hence the added turn: -5400 gives 16200, and 27000 gives 5400. The
        // result is at most 21599, which fits the 16-bit field.
        const int32_t minutes = ((value.value % 21600) + 21600) % 21600;
        if (getField(rec, CompRec::rotation) != minutes) {
            setField(rec, CompRec::rotation, int16_t(minutes));
            changed = true;
        }
        return;
    }
    case partfield::Group:
    case 251:
    case 258:
        // Groups are 16-bit numbers up to 32000 in the record; a larger one is refused rather
        // than cut to another group.
        if (!valueInRange(value.value, 0, 32000, "Please enter a group number from 0 to 32000.", accepted))
            return;
        if (getField(rec, CompRec::group) != value.value) {
            setField(rec, CompRec::group, int16_t(value.value));
            changed = true;
        }
        return;
    case 250: // a test point's net, and the components pane's net column
    case 257: // a via's net
        // On an ordinary part's row the edit is ignored without a message, since its pins may lie
        // on different nets. A via or test point is addressed as pin 1.
        if (isViaRow(rec))
            EditPinNet(value.text, id, 1, changed, accepted);
        return;
    case 254:
    case 261:
        setFlag(rec, CompStateLocked, value.check, changed);
        return;
    default:
        break;
    }
    // The flag fields end here. For the inverted ones a tick clears the bit: ticking AllowRouting
    // clears CompStateDisabled. A field without a bit changes nothing and is not refused.
    bool inverted = false;
    if (const uint16_t bit = partFlagBit(field, &inverted))
        setFlag(rec, bit, inverted ? !value.check : value.check, changed);
}

} // namespace pcb::panes

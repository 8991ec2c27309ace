/*
 * Edits the properties of the components held in the working set and supplies helpers for their
 * names, clusters, footprints and property numbers. Opening the dialog fills the boxes and enables
 * those that the mask and the number of parts allow; OK later reads only enabled boxes. It gathers
 * the input first, then changes the records inside one edit level that is committed or dropped as
 * a whole. A library footprint meant to replace the design's own waits in a further level beneath,
 * which browsing leaves open until OK, Cancel or another pick closes it.
 */
#include "pcb/dialogs/component_properties.h"

#include "field_text.h"
#include "held_parts.h"
#include "part_attributes.h"
#include "shape_records.h"

#include "pcb/angle_text.h"
#include "pcb/commands.h"
#include "pcb/dialog_items.h"
#include "pcb/engine_state.h"
#include "pcb/board_edit/conn_repair.h"
#include "pcb/board_edit/footprint_change.h"
#include "pcb/board_edit/footprint_pick.h"
#include "pcb/dialogs/free_via_dialog.h"
#include "pcb/dialogs/print_plot.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"
#include "boarddb/errors.h"
#include "boarddb/footprints.h"
#include "boarddb/ini.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/units.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>
#include <strings.h>

namespace pcb::dialogs {

using namespace boarddb;

using CompBytes = std::vector<uint8_t>;

// Returns a working copy; changes to it reach the store only through AltPut.
CompBytes heldRecord(int16_t id) {
    CompBytes c(size_t(CompRec::size), 0);
    AltGet(DbKind::Comp, id, c.data());
    return c;
}

// Id 0 stands for no name and gives an empty string.
std::string nameOf(int32_t id) {
    return id ? NameStr(NameId(id)) : std::string();
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Turns text relative to the datum into an absolute position: text worth 500 base units with the
// datum at 2000 gives 2500. INT32_MAX from the conversion counts as unreadable. The sum is made in
// 64 bits so that it cannot overflow before the check against plus or minus 2^30.
std::optional<int32_t> coordinateOf(const std::string& text, int32_t datum) {
    const int32_t v = UiUnitsToBase(text.c_str(), 1);
    constexpr int64_t limit = int64_t(1) << 30;
    const int64_t at = int64_t(v) + datum;
    if (v == INT32_MAX || at < -limit || at > limit)
        return std::nullopt;
    return int32_t(at);
}

// Three outcomes: true with `group` set, true with it untouched for an empty field, so that the
// parts keep their groups, and false with the message in `refusal`.
bool groupOf(const std::string& text, std::optional<int16_t>& group, std::string& refusal) {
    int n = 0;
    switch (readIntField(text, 0, 32000, n)) {
    case IntField::Empty:
        return true;
    case IntField::Refused:
        refusal = intRangeMessage(0, 32000);
        return false;
    case IntField::Taken:
        break;
    }
    group = int16_t(n);
    return true;
}

namespace {

void setState(uint8_t* rec, uint16_t bit, bool on) {
    const uint16_t s = getField(rec, CompRec::state);
    setField(rec, CompRec::state, on ? uint16_t(s | bit) : uint16_t(s & ~bit));
}

// A private footprint follows its component's new name ("<base>_<name>").
void renamePrivateFootprint(const uint8_t* rec, const std::string& newName) {
    const int16_t fp = getField(rec, CompRec::footprint);
    const int16_t base = baseFootprintOf(fp);
    // A footprint that is its own base is no private copy and keeps its name.
    if (fp <= 0 || base == fp)
        return;
    std::vector<uint8_t> sym(size_t(SymRec::bufferSize), 0);
    AltGet(DbKind::Sym, fp, sym.data());
    // A copy of "SO8" for a part renamed to "U7" becomes "SO8_U7".
    const std::string name = footprintNameOf(base) + "_" + newName;
    if (name.size() > MaxShapeNameLength)
        return; // the store keeps no longer name; the copy keeps the one it has
    setField(sym.data(), SymRec::name, int32_t(NameCreate(name.c_str())));
    AltPut(DbKind::Sym, fp, 0, sym.data());
}

} // namespace

// Moves a component that lies on or outside the header's minimum and maximum bounds to the grid
// point at or below their centre. One strictly inside stays where it is, and without a current
// window nothing moves.
void CompCenterInView(int16_t comp) {
    if (!engine().currentWindow)
        return;
    const DbRec h = designHeader();
    CompBytes rec = heldRecord(comp);
    uint8_t* c = rec.data();
    const int32_t x = getField(c, CompRec::x), y = getField(c, CompRec::y);
    if (x > h.minX && x < h.maxX && y > h.minY && y < h.maxY)
        return;
    // Rounds down to a multiple of the grid for negative values too, where % alone would give a
    // negative remainder: -130 on a grid of 50 becomes -150. A grid of zero or less leaves the
    // value as it is.
    const auto onGrid = [](int64_t v, int32_t g) { return g > 0 ? int32_t(v - ((v % g) + g) % g) : int32_t(v); };
    const int32_t cx = onGrid((int64_t(h.minX) + h.maxX) / 2, h.displayGrid[0]);
    const int32_t cy = onGrid((int64_t(h.minY) + h.maxY) / 2, h.displayGrid[1]);
    const int32_t dx = cx - x, dy = cy - y;
    setField(c, CompRec::x, cx);
    setField(c, CompRec::y, cy);
    // The stored extents are absolute, so they take the same shift as the position.
    DbBox b = getBox(c, CompRec::extents);
    b.left += dx, b.right += dx, b.bottom += dy, b.top += dy;
    setBox(c, CompRec::extents, b);
    AltPut(DbKind::Comp, comp, 0, c);
}

// Lists each component of the working set once, in order of first appearance. The same component
// may occur in several entries: a "new" flag from any of them sticks, and a delete entry removes
// it from the list. With no edit level open the list is empty.
std::vector<HeldComponent> heldComponents() {
    std::vector<HeldComponent> out;
    if (AltGetDepth() < 1)
        return out;
    for (int32_t p = 1, n = AltGetMax(); p <= n; ++p) {
        AltView v{};
        if (GetAltView(p, &v) != p || v.kind != DbKind::Comp)
            continue;
        const auto it = std::find_if(out.begin(), out.end(), [&](const HeldComponent& h) { return h.id == v.id; });
        const bool isNew = (v.flags & (kAltViewNew | kAltViewCreatedToo)) != 0;
        if (v.flags & kAltViewDelete) {
            if (it != out.end())
                out.erase(it);
        } else if (it == out.end()) {
            out.push_back({v.id, isNew});
        } else {
            it->isNew = it->isNew || isNew;
        }
    }
    return out;
}

// Gives the footprint that a private copy was made from, or the id itself when it names no valid
// original. Ids out of range come back unchanged, so callers can compare two results directly even
// when a part has no footprint yet.
int16_t baseFootprintOf(int16_t footprint) {
    const DbRec h = designHeader();
    if (footprint <= 0 || footprint > h.footprintCount)
        return footprint;
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(footprint, head);
    const int16_t from = getField(head, SymRec::original);
    return from > 0 && from <= h.footprintCount ? from : footprint;
}

std::string footprintNameOf(int16_t footprint) {
    const DbRec h = designHeader();
    if (footprint <= 0 || footprint > h.footprintCount)
        return {};
    uint8_t head[SymRec::storedHeadSize] = {};
    SymGetHeader(footprint, head);
    return nameOf(getField(head, SymRec::name));
}

// Works out the cluster for `comp` and sets it in the caller's `rec`, which the caller must still
// store. Records of other components touched on the way are stored here. A cluster number outside
// the design's components means leaving the cluster.
void CompSetCluster(int16_t cluster, int16_t comp, uint8_t* rec) {
    const DbRec h = designHeader();
    int16_t result = 0;
    if (cluster > 0 && cluster <= h.compCount) {
        CompBytes master = heldRecord(cluster);
        const int16_t of = getField(master.data(), CompRec::cluster);
        // A component named as master but in no cluster yet is marked as leading itself. When it
        // is `comp`, the caller's record carries that mark, so no second copy is stored.
        if (of == 0 && cluster != comp) {
            setField(master.data(), CompRec::cluster, cluster);
            AltPut(DbKind::Comp, cluster, 0, master.data());
        }
        // Naming an ordinary member joins its cluster: if part 7 belongs to the cluster led by 3,
        // choosing 7 gives 3.
        result = of > 0 && of <= h.compCount ? of : cluster;
    } else if (getField(rec, CompRec::cluster) == comp) {
        // The master leaves: the first other member leads the rest.
        int16_t next = 0;
        for (int16_t id = 1; id <= h.compCount; ++id) {
            if (id == comp)
                continue;
            CompBytes member = heldRecord(id);
            if (getField(member.data(), CompRec::cluster) != comp)
                continue;
            // If master 4 leaves members 6 and 9, both get 6, so 6 becomes its own master.
            if (next == 0)
                next = id;
            setField(member.data(), CompRec::cluster, next);
            AltPut(DbKind::Comp, id, 0, member.data());
        }
    }
    setField(rec, CompRec::cluster, result);
}

// Finds the number of a property. VALUE and COMPHEIGHT have built-in numbers and other names start
// at 0; a SYMATTR entry of the same name overrides this with 0 to 500. An empty entry gives 0,
// while an unusable one is logged and leaves the starting number.
int PropertyNumber(const std::string& name) {
    int number = name == "VALUE" ? 3 : name == "COMPHEIGHT" ? 121 : 0;
    std::vector<IniEntry> entries(static_cast<size_t>(IniSectionMax));
    ComIniGetProfileSection("SYMATTR", entries.data());
    // The first element carries the number of entries for the whole section.
    for (int32_t i = 0; i < entries[0].count; ++i) {
        const IniEntry& e = entries[size_t(i)];
        if (!e.key || name != e.key)
            continue;
        const std::string value = e.value ? e.value : "";
        int n = 0;
        // The digit test also refuses signs: "120" is taken, "+5" is logged as no integer and
        // "501" as out of range.
        if (value.empty())
            number = 0;
        else if (!wholeNumber(value, n) || value.find_first_not_of("0123456789") != std::string::npos)
            LogStrStr("Property value must be an integer: ", value.c_str());
        else if (n > 500)
            LogStrStr("Property value out-of-range: ", value.c_str());
        else
            number = n;
        // Leaves only the loop, so that the section is still freed below.
        break;
    }
    ComIniFreeProfileSection(entries.data());
    return number;
}

int CompHeightNumber() {
    return PropertyNumber("COMPHEIGHT");
}

void CAddComponentDlg::OnInitDialog() {
    held_ = heldComponents();
    // One new part is enough to treat the whole run as adding, which lifts the caller's mask to
    // all properties.
    adding_ = std::any_of(held_.begin(), held_.end(), [](const HeldComponent& c) { return c.isNew; });
    if (adding_) {
        mask_ = compmask::All;
        for (const HeldComponent& k : held_)
            if (k.isNew)
                CompCenterInView(k.id);
    }
    picked_ = 0;
    // The pick is state shared with the footprint browser; a leftover mode would make a later step
    // pop a level that this dialog never opened.
    footprintPick() = {};
    // Needs at least one held component, which CompDialogRun makes sure of before it creates the
    // dialog.
    const CompBytes first = heldRecord(held_.front().id);
    const uint8_t* c = first.data();
    const DbRec h = designHeader();
    const bool all = has(compmask::All), one = single();

    // Base footprints are compared, so private copies of one footprint count as equal. A mix, or a
    // mask without the footprint bit, closes both the box and the browser.
    footprintMixed_ = !has(compmask::Footprint);
    for (const HeldComponent& k : held_)
        if (baseFootprintOf(getField(heldRecord(k.id).data(), CompRec::footprint)) !=
            baseFootprintOf(getField(c, CompRec::footprint)))
            footprintMixed_ = true;

    const std::string name = nameOf(getField(c, CompRec::name));
    controls.setText(CpRefDes, one && all ? name
                                          : one ? textWith(57493, name) : textWith(57492, std::to_string(held_.size())));
    controls.enable(CpRefDes, one && all);

    const int16_t package = getField(c, CompRec::package);
    // A part with a package shows the package's name, which cannot be edited here; only a part
    // without one offers its own part name for editing.
    if (package > 0 && package <= h.packageCount && one && has(compmask::PartType)) {
        uint8_t head[64] = {};
        PackGetHeader(package, head);
        controls.setText(CpPartType, nameOf(getField(head, PackRec::name)));
    } else if (one && all) {
        controls.setText(CpPartType, nameOf(getField(c, CompRec::partName)));
    }
    controls.enable(CpPartType, one && all && package <= 0);
    controls.setText(CpValue, one && all ? nameOf(getField(c, CompRec::value)) : "");
    controls.enable(CpValue, one && all);

    shownFootprint_ = adding_ ? "-" : footprintNameOf(baseFootprintOf(getField(c, CompRec::footprint)));
    controls.setText(CpFootprint, footprintMixed_ ? "" : shownFootprint_);
    controls.enable(CpFootprint, !footprintMixed_);
    controls.enable(CpBrowse, !footprintMixed_);

    const bool at = one && has(compmask::Position);
    // The shown texts are remembered so that OK can tell an untouched box from a typed one.
    // Reading a rounded text back could otherwise shift the part slightly.
    shownX_ = at ? lengthText(getField(c, CompRec::x) - h.datumX) : "";
    shownY_ = at ? lengthText(getField(c, CompRec::y) - h.datumY) : "";
    controls.setText(CpX, shownX_);
    controls.setText(CpY, shownY_);
    controls.setText(CpGroup, at ? std::to_string(getField(c, CompRec::group)) : "");
    const int16_t cluster = getField(c, CompRec::cluster);
    controls.setText(CpCluster, !at ? "" : cluster > 0 && cluster <= h.compCount
                                               ? nameOf(getField(heldRecord(cluster).data(), CompRec::name))
                                               : "-");
    for (const int id : {CpX, CpY, CpGroup, CpCluster})
        controls.enable(id, at);
    const bool turn = one && has(compmask::Rotation);
    controls.setText(CpRotation, turn ? FormatRotation(getField(c, CompRec::rotation)) : "");
    controls.enable(CpRotation, turn);

    const uint16_t s = getField(c, CompRec::state);
    controls.check(CpFixed, s & CompStateFixed);
    controls.check(CpLocked, s & CompStateLocked);
    controls.check(CpKey, s & CompStateKey);
    controls.check(CpNotInNetlist, s & CompStateNonElectric);
    // This box and the rename box show the opposite of their state bits; apply() turns them round
    // again when it stores them.
    controls.check(CpAllowRouting, !(s & CompStateDisabled));
    controls.check(CpAllowRename, !(s & CompStateNameFrozen));
    for (const int id : {CpFixed, CpLocked, CpKey, CpNotInNetlist, CpAllowRename})
        controls.enable(id, one && has(compmask::Options));
    controls.enable(CpAllowRouting, one && has(compmask::Routing));
}

void CAddComponentDlg::OnCommand(int id) {
    if (id != CpBrowse || footprintMixed_)
        return;
    std::string preset = adding_ ? "" : shownFootprint_;
    // A pick that replaced the design's footprint left a level open; a second pick starts over.
    if (picked_ && footprintPick().mode == 1)
        AltPop(0);
    picked_ = 0;
    footprintPick() = {};
    const int fp = FootprintSelect(preset);
    // Without a pick the box keeps its text, and since picked_ is now 0, OK goes by that text.
    if (fp > 0) {
        picked_ = fp;
        controls.setText(CpFootprint, footprintNameOf(fp));
    }
}

bool CAddComponentDlg::OnCancel() {
    // Only a pick in mode 1 has opened a level; popping in other cases would drop the level that
    // holds the components.
    if (picked_ && footprintPick().mode == 1)
        AltPop(0); // the library's footprint does not replace the design's
    picked_ = 0;
    return true;
}

bool CAddComponentDlg::OnOK() {
    // After a refusal picked_ and its open level stay, so OK can be tried again or Cancel can
    // still drop them.
    if (!apply())
        return false;
    picked_ = 0;
    return true;
}

// Works in two phases. Until AltPush the boxes are only read into local values, where an unset
// optional means leave as it is, so a refusal there needs no undoing. After it, each way out must
// close the level, by fail() or by the commit at the end.
bool CAddComponentDlg::apply() {
    const DbRec h = designHeader();
    const bool all = has(compmask::All), one = single();
    const auto refuse = [&](int, const std::string& text) {
        host().information(text);
        return false;
    };

    // The footprint: picked, typed, or as it was.
    int footprint = picked_;
    bool footprintChanged = picked_ > 0;
    // A pick from the browser outranks the text in the box.
    if (!picked_ && controls.enabled(CpFootprint)) {
        const std::string text = trimmed(controls.text(CpFootprint));
        // While adding, an empty box or "-" passes only if each new part already has a footprint.
        if (adding_ && (text.empty() || text == "-")) {
            for (const HeldComponent& k : held_)
                if (k.isNew && getField(heldRecord(k.id).data(), CompRec::footprint) <= 0)
                    return refuse(CpFootprint, dialogText(57480));
        } else if (!text.empty()) {
            if (text[0] == '-')
                return refuse(CpFootprint, "A footprint name must be specified.");
            // The name is tried as typed and then in upper case, so "so8" also finds "SO8".
            footprint = SymFind(text.c_str());
            if (footprint <= 0)
                footprint = SymFind(upperCased(text).c_str());
            if (footprint <= 0)
                return refuse(CpFootprint, "Cannot find '" + text + "'. Please use the browser.");
            // Typing the shown name in another case is no change and does not replace anything.
            footprintChanged = !sameIgnoringCase(text, shownFootprint_);
        }
    }

    // A disabled box was not offered, so it leaves each component's switch as it is.
    const auto box = [&](int id) { return controls.enabled(id) ? int(controls.checked(id)) : -1; };
    // Each value is 1 for checked, 0 for cleared and -1 for not offered.
    const int fixed = box(CpFixed), locked = box(CpLocked), key = box(CpKey), netless = box(CpNotInNetlist),
              routing = box(CpAllowRouting), rename = box(CpAllowRename);

    std::optional<int32_t> x, y;
    std::optional<int16_t> rotation, group;
    std::optional<int16_t> cluster;
    if (controls.enabled(CpX)) {
        for (const auto& [id, shown, datum, message, out] :
             {std::tuple{CpX, &shownX_, h.datumX, 57483, &x}, std::tuple{CpY, &shownY_, h.datumY, 57484, &y}}) {
            const std::string text = trimmed(controls.text(id));
            if (text.empty() || text == *shown)
                continue; // as shown: the exact position stays
            *out = coordinateOf(text, datum);
            if (!*out)
                return refuse(id, dialogText(message));
        }
    }
    if (controls.enabled(CpRotation)) {
        const std::string text = trimmed(controls.text(CpRotation));
        int16_t minutes = 0;
        if (!text.empty()) {
            if (!ParseRotation(text, minutes))
                return false; // the parser said why
            rotation = minutes;
        }
    }
    if (std::string why; controls.enabled(CpGroup) && !groupOf(controls.text(CpGroup), group, why))
        return refuse(CpGroup, why);
    if (controls.enabled(CpCluster)) {
        const std::string text = upperCased(trimmed(controls.text(CpCluster)));
        if (text == "-") {
            // Zero means leave the cluster, unlike the unset value that an empty box gives.
            cluster = int16_t(0);
        } else if (!text.empty()) {
            const int32_t master = CompFind(text.c_str());
            if (master <= 0 || master > h.compCount)
                return refuse(CpCluster, dialogText(57486));
            cluster = int16_t(master);
        }
    }
    std::optional<std::string> partType, value, refDes;
    if (controls.enabled(CpPartType)) {
        std::string text = trimmed(controls.text(CpPartType));
        // Only the first word counts: "LM358 DIP" gives "LM358".
        text = text.substr(0, text.find(' '));
        if (!text.empty())
            partType = text;
    }
    if (controls.enabled(CpValue)) {
        const std::string text = trimmed(controls.text(CpValue));
        if (!text.empty() && text != "-")
            value = text;
    }
    for (const std::optional<std::string>* t : {&partType, &value})
        if (*t && (*t)->size() > MaxShapeNameLength)
            return refuse(CpValue, "A name may have at most 255 characters.");
    if (controls.enabled(CpRefDes)) {
        const std::string text = upperCased(trimmed(controls.text(CpRefDes)));
        if (text.empty() || text.size() > MaxShapeNameLength || text.find_first_of(" \"\t") != std::string::npos)
            return refuse(CpRefDes, "A reference designator is 1 to 255 characters without blanks or quotes.");
        refDes = text;
    }

    // One level over the held components (and over the level a replacing pick left open).
    AltPush();
    // Drops the changes made to all components so far, not just the current one. An empty text
    // refuses without a message.
    const auto fail = [&](int, const std::string& text) {
        AltPop(0);
        if (!text.empty())
            host().information(text);
        return false;
    };
    bool clusterChanged = false;
    for (const HeldComponent& k : held_) {
        CompBytes rec = heldRecord(k.id);
        uint8_t* c = rec.data();
        const std::string name = nameOf(getField(c, CompRec::name));
        if (one && all && refDes && *refDes != upperCased(name)) {
            // Finding the component itself is no clash; another one with that name refuses the
            // edit.
            const int32_t other = CompFind(refDes->c_str());
            if (other > 0 && other != k.id)
                return fail(CpRefDes, dialogText(57487));
            if (!k.isNew) {
                // Must come before the new name is set, because the old one is read from the
                // record here.
                logRename(DbKind::Comp, k.id, getField(c, CompRec::uid), getField(c, CompRec::name));
                renamePrivateFootprint(c, *refDes);
            }
            setField(c, CompRec::name, int32_t(NameCreate(refDes->c_str())));
        }
        // "0" and "-" both clear the part type. For the value only "0" does, since "-" was already
        // read as no entry.
        if (partType)
            setField(c, CompRec::partName, int32_t(*partType == "0" || *partType == "-" ? 0 : NameCreate(partType->c_str())));
        if (value) {
            const int32_t v = *value == "0" ? 0 : int32_t(NameCreate(value->c_str()));
            setField(c, CompRec::value, v);
            putPartValue(k.id, v);
            rewritePartHeight(k.id);
        }
        if (cluster && *cluster != getField(c, CompRec::cluster)) {
            // Changes only this working copy, which the AltPut below stores; the flag puts off
            // CompRecalc until the edit is committed.
            CompSetCluster(*cluster, k.id, c);
            clusterChanged = true;
        }
        bool moved = false;
        for (const auto& [field, to] : {std::pair{CompRec::x, x}, std::pair{CompRec::y, y}})
            if (to && *to != getField(c, field)) {
                setField(c, field, *to);
                moved = true;
            }
        if (rotation && *rotation != getField(c, CompRec::rotation)) {
            setField(c, CompRec::rotation, *rotation);
            moved = true;
        }
        if (group)
            setField(c, CompRec::group, *group);
        const uint16_t before = getField(c, CompRec::state);
        if (moved && !adding_) {
            // Judged by the state before this edit. A fixed part may move only if its box was
            // offered and cleared in the same OK; both 1 and -1 refuse.
            if ((before & CompStateFixed) && fixed != 0)
                return fail(CpX, textWith(57488, name));
            // A locked part that stays locked, or whose box was not offered, needs a yes; a no
            // drops the whole edit.
            if ((before & CompStateLocked) && locked != 0 && !host().askYesNo(textWith(57489, name)))
                return fail(CpX, "");
        }
        for (const auto& [bit, on] : {std::pair{CompStateFixed, fixed}, std::pair{CompStateLocked, locked},
                                      std::pair{CompStateKey, key}, std::pair{CompStateNonElectric, netless}})
            if (on >= 0)
                setState(c, bit, on == 1);
        if (rename >= 0)
            setState(c, CompStateNameFrozen, rename == 0);
        if (routing >= 0)
            setState(c, CompStateDisabled, routing == 0);
        // A part without a footprint takes the one named even if the text was not changed. A part
        // on a private copy of footprint 12 has base 12, so naming 12 again replaces nothing.
        const bool newFootprint = footprint > 0 && (footprintChanged || getField(c, CompRec::footprint) <= 0) &&
                                  baseFootprintOf(getField(c, CompRec::footprint)) != footprint;
        if (newFootprint && k.isNew) {
            // A part being added is not in the design yet: it takes its own copy of the
            // footprint here, as a part copied under the pointer does.
            const int own = CompPrivateFootprint(k.id, nameOf(getField(c, CompRec::name)), footprint);
            if (own <= 0)
                return fail(CpFootprint, "The footprint cannot be copied for the new part.");
            setField(c, CompRec::footprint, int16_t(own));
            CompIsOffBoard(c);
        }
        // Stored before the replacement below, which gets only the id and so has to find the
        // edited record in the store.
        AltPut(DbKind::Comp, k.id, 0, c);
        if (newFootprint && !k.isNew && !CompReplaceFootprint(k.id, footprint))
            return fail(CpFootprint, "");
    }
    // Runs once after the held parts are done; a negative result undoes their changes too.
    if (picked_ && footprintPick().mode == 1 && FootprintReplaceEverywhere(baseFootprintOf(int16_t(picked_)), picked_) < 0)
        return fail(CpFootprint, "");
    // Comes before the commit, so that what it repairs belongs to the same edit.
    RepairAltCompConns();
    AltPop(1);
    // Levels close from the inside out: the edit's own first, then the one the pick left open
    // beneath it.
    if (picked_ && footprintPick().mode == 1)
        AltPop(1); // the replaced footprint is kept with the edit
    if (clusterChanged)
        CompRecalc();
    return true;
}

// Returns cancel without a design or a held component. Free vias and test points are components
// too, but have their own dialog, so they are sorted out before this one is built.
int CompDialogRun(LayoutDialogHost& host, int mask) {
    if (!designOpen() || heldComponents().empty())
        return ResultCancel;
    if (FrViaDialogKind() != 0 || holdsOnlyFreeViasOrTestPoints())
        return FrViaDialogRun(host);
    CAddComponentDlg dialog(host, mask);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs

// performLateFixups: the steps a design takes after its records were read.
#include "files/late_fixups.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/design_files.h"
#include "boarddb/error_rec.h"
#include "boarddb/errors.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/ini.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/mirror.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "files/owned_objects.h"
#include "frame/record_modules.h"
#include "records/footprints_internal.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace boarddb::files {
namespace {

// Brings a loaded design up to current conventions by rewriting its records in the active
// database, in the order performLateFixups sets. Footprint graphics are first copied to the
// components that use them, then components get footprints of their own, and later steps work out
// values, sides and heights from attributes and pads. The steps hand results on only through the
// stored records, so each relies on what earlier ones put there. An owner field ties a graphic to
// its owner: positive for a footprint, negative for a component, 0 for neither. The counting
// functions apply the same tests without changing anything.
constexpr int32_t kObjectLimit = 31800;
// Either bit is enough to keep a component out of the private footprints and the side test, and to
// let removeFreeViaComponents delete it.
constexpr uint16_t kCompKindFlags = CompKindFreeVia | CompKindTestPoint;
// Obstacle kinds the fix-ups rewrite: copper areas of older files become detail lines.
constexpr uint8_t kObsKindOldArea = 2;
constexpr uint8_t kObsKindOldDetail = 6;
constexpr uint8_t kObsKindDetail = 7;
constexpr uint8_t kObsKindFreeTrack = 0;
// In outlines of this kind the width field carries the component's height, which
// heightsFromAttributes fills in.
constexpr uint8_t kObsKindPlaceOutline = ObsKindComponentOutline;
constexpr uint8_t kTextTypeValueLabel = 5;
constexpr uint8_t kTextTypeValue = 7;
constexpr uint8_t kErrorFlagTransient = 0x4;
constexpr int16_t kLevFlagNoPads = LevFlagNoReference4;
// The report item every report carries once: hidden objects of every kind.
constexpr uint8_t kReportItemClass = 5;
constexpr uint8_t kReportItemKind = 20;
constexpr uint32_t kReportItemValue = 0xF0000000u;

// Gives a zero-filled buffer for records whose length varies, such as footprints with their pads
// and obstacles with their corners. It is on the heap, so several can be held at once.
std::vector<uint8_t> unionBuffer() {
    return std::vector<uint8_t>(size_t(UnionBufferSize));
}

// Reads only the stored head, which spares fetching all the pads. The result is the id of the
// footprint this one was copied from, or 0 when it is not a copy.
int32_t footprintOriginal(int32_t fp) {
    uint8_t head[SymRec::storedHeadSize];
    SymGetHeader(fp, head);
    return getField(head, SymRec::original);
}

// Components by footprint id, built once per step.
std::vector<std::vector<int32_t>> componentsByFootprint();

// The components of each footprint, built when a step first asks: most boards have no graphic
// owned by a footprint, and their steps never do. The steps change no component's footprint.
class FootprintUsers {
public:
    // The users of footprint `fp`, or null when it lies outside the table.
    const std::vector<int32_t>* of(int32_t fp) {
        if (fp < 1 || fp > activeHeader().footprintCount)
            return nullptr;
        // An empty vector means not built yet. Once built it has at least the slot for id 0, so a
        // design without footprints does not trigger a rebuild at each call.
        if (users_.empty())
            users_ = componentsByFootprint();
        // The table keeps the size it had when it was built, while the header's footprint count is
        // read afresh, so the index is checked against both.
        return size_t(fp) < users_.size() ? &users_[size_t(fp)] : nullptr;
    }

private:
    // Indexed by footprint id, with slot 0 unused. It is never rebuilt, so pointers handed out
    // stay valid as long as this object lives.
    std::vector<std::vector<int32_t>> users_;
};

std::vector<std::vector<int32_t>> componentsByFootprint() {
    std::vector<std::vector<int32_t>> users(size_t(activeHeader().footprintCount) + 1);
    uint8_t c[CompRec::size];
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        const int32_t fp = getField(c, CompRec::footprint);
        // A component without a footprint has 0 here and belongs to no list, and an id beyond the
        // table is left out rather than indexed.
        if (fp >= 1 && size_t(fp) < users.size())
            users[size_t(fp)].push_back(id);
    }
    return users;
}

void oldFileSettings() {
    DbRec& h = activeHeader();
    const int16_t switches[10] = {1, 1, 1, 0, 1, 0, 1, 1, 1, 0};
    std::memcpy(h.fanoutSwitches, switches, sizeof switches);
    // Converts 0.3 inch to base units, rounded to the nearest: with 0.00001 inches per base unit
    // it gives 30000.
    h.fanoutSetting1034 = int32_t(0.3 / h.inchesPerBase + 0.49999);
    std::vector<uint8_t> source = unionBuffer(), copy = unionBuffer();
    uint8_t c[CompRec::size];
    for (int32_t id = 1, n = h.compCount; id <= n; ++id) {
        CompGet(id, c);
        const int32_t fp = getField(c, CompRec::footprint);
        // Only mirrored components matter, because an unmirrored copy has the same origin as its
        // source.
        if (!(getField(c, CompRec::state) & CompStateMirrored) || fp == 0)
            continue;
        const int32_t original = footprintOriginal(fp);
        if (original == 0)
            continue;
        SymGet(original, source.data());
        SymGet(fp, copy.data());
        // Mirroring flips x and leaves y, so a source origin of (120, 40) becomes (-120, 40) in
        // the copy. The values come from the source each time, so doing it twice for a shared copy
        // changes nothing.
        setField(copy.data(), SymRec::originX, -getField(source.data(), SymRec::originX));
        setField(copy.data(), SymRec::originY, getField(source.data(), SymRec::originY));
        SymPut(fp, copy.data());
    }
}

// Corners are compared pair by pair in stored order, so the same shape begun at another corner
// counts as different. Owner, net and flags play no part in the result.
bool sameOutline(const uint8_t* a, const uint8_t* b) {
    if (getField(a, ObsRec::obsKind) != getField(b, ObsRec::obsKind) ||
        getField(a, ObsRec::width) != getField(b, ObsRec::width) ||
        getField(a, ObsRec::layer) != getField(b, ObsRec::layer) ||
        getField(a, ObsRec::cornerCount) != getField(b, ObsRec::cornerCount))
        return false;
    for (int32_t i = 0, n = getField(a, ObsRec::cornerCount); i < n; ++i) {
        const uint8_t* ca = element(a, ObsRec::corners, i);
        const uint8_t* cb = element(b, ObsRec::corners, i);
        if (getField(ca, ObsCorner::x) != getField(cb, ObsCorner::x) ||
            getField(ca, ObsCorner::y) != getField(cb, ObsCorner::y))
            return false;
    }
    return true;
}

// Among a component's obstacles, of each outline the first found from the highest id down
// stays. Only the component's own list is looked at.
void removeDuplicateOutlines(int32_t comp) {
    std::vector<uint8_t> a = unionBuffer(), b = unionBuffer();
    for (bool again = true; again;) {
        again = false;
        // The list is fetched anew in each pass, since the ids from the pass before may no longer
        // name the same obstacles. Every further pass follows a deletion, so the loop ends.
        std::vector<int32_t> ids = ownedIds(DbKind::Obs, -comp);
        // With ids 9, 7 and 4, where 9 and 4 are alike, 9 is met first and 4 is the one deleted.
        std::sort(ids.rbegin(), ids.rend());
        for (size_t i = 0; i < ids.size() && !again; ++i) {
            UnionGet(DbKind::Obs, ids[i], a.data());
            for (size_t j = i + 1; j < ids.size(); ++j) {
                UnionGet(DbKind::Obs, ids[j], b.data());
                if (sameOutline(a.data(), b.data())) {
                    // The deletion moves the last obstacle into the gap: the ids are read again.
                    UnionDelete(DbKind::Obs, ids[j]);
                    again = true;
                    break;
                }
            }
        }
    }
}

// The components among `comps` that lack an object identical to the footprint's record.
std::vector<int32_t> componentsLacking(int32_t kind, const uint8_t* record,
                                       const std::vector<int32_t>& comps) {
    // Only the record's own length is copied, because the caller's buffer may be just that long,
    // as it is for texts. The rest is then filled with zeros up to the full buffer size.
    std::vector<uint8_t> copy(record, record + DbSizeOf(kind, record));
    copy.resize(size_t(UnionBufferSize));
    const RecField<int16_t> owner = kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
    std::vector<int32_t> missing;
    for (int32_t comp : comps) {
        // An identical object differs from the footprint's only in its owner, so the owner is
        // switched to each component in turn before the search.
        setField(copy.data(), owner, int16_t(-comp));
        if (findSameObject(kind, copy.data()) == 0)
            missing.push_back(comp);
    }
    return missing;
}

// Copies a footprint's obstacle or text to the components that use the footprint and lack an
// identical one. The copies needed are counted first: when they would carry the kind beyond its
// table, none is made (the footprint keeps its graphic) and the load goes on with a log line,
// so that a design that was saved always loads.
void copyToUsers(int32_t kind, const uint8_t* record, const std::vector<int32_t>& comps) {
    const std::vector<int32_t> missing = componentsLacking(kind, record, comps);
    // The limit itself may be reached but not passed: with 31990 records, 10 copies are made,
    // while 15 would give 32005 and none is made. The sum is 64-bit, so it cannot overflow.
    if (rec::kindCount(kind) + int64_t(missing.size()) > kObjectTableLimit) {
        LogStrStr(kind == DbKind::Obs
                      ? "Footprint obstacle not copied to its components (obstacle table full):"
                      : "Footprint text not copied to its components (text table full):",
                  std::to_string(missing.size()).c_str());
        return;
    }
    for (int32_t comp : missing)
        copyObjectToOwner(kind, record, -comp);
}

} // namespace

// Gives a caller the number of copies without making them, using the same componentsLacking test
// as copyToUsers. An unusable kind counts as 0.
int64_t footprintCopiesOnLoad(int32_t kind) {
    if (!kindUsable(kind))
        return 0;
    const auto users = componentsByFootprint();
    const RecField<int16_t> owner = kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
    std::vector<uint8_t> r = unionBuffer();
    int64_t copies = 0;
    for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id) {
        UnionGet(kind, id, r.data());
        const int32_t fp = getField(r.data(), owner);
        // Graphics of a footprint that is itself a copy are not counted, since spreading deletes
        // those instead of copying them.
        if (fp > 0 && size_t(fp) < users.size() && footprintOriginal(fp) == 0)
            copies += int64_t(componentsLacking(kind, r.data(), users[size_t(fp)]).size());
    }
    return copies;
}

namespace {

void spreadFootprintObstacles() {
    if (!kindUsable(DbKind::Obs))
        return;
    FootprintUsers users;
    std::vector<uint8_t> r = unionBuffer();
    // Going down means that the obstacle a deletion moves into the gap has already been handled.
    // Copies made on the way have a negative owner, so meeting one would have no effect.
    for (int32_t id = rec::kindCount(DbKind::Obs); id >= 1; --id) {
        // One turn can remove several obstacles. If id 50 of 50 is deleted and three duplicates go
        // with it, 46 remain, and the next id, 49, is brought back to 46.
        if (id > rec::kindCount(DbKind::Obs))
            id = rec::kindCount(DbKind::Obs);
        // The table may have been emptied by the last deletions, which makes the adjusted id 0.
        if (id < 1)
            break;
        UnionGet(DbKind::Obs, id, r.data());
        const int32_t owner = getField(r.data(), ObsRec::owner);
        const uint8_t kind = getField(r.data(), ObsRec::obsKind);
        if (kind == kObsKindOldDetail || kind == kObsKindOldArea) {
            // The buffer is changed along with the stored record, so the copies made further down
            // carry the new kind too.
            setField(r.data(), ObsRec::obsKind, owner != 0 ? kObsKindDetail : kObsKindFreeTrack);
            UnionPut(DbKind::Obs, id, r.data());
        }
        const std::vector<int32_t>* comps = owner > 0 ? users.of(owner) : nullptr;
        if (!comps)
            continue;
        // A copied footprint gives up its graphic, and its components are then cleared of outlines
        // they hold twice. A footprint that is not a copy keeps its graphic and hands it to its
        // users.
        if (footprintOriginal(owner) > 0) {
            UnionDelete(DbKind::Obs, id);
            for (int32_t comp : *comps)
                removeDuplicateOutlines(comp);
        } else if (rec::kindCount(DbKind::Obs) < kObjectLimit) {
            // Spreading starts only below 31800 obstacles, but a single footprint graphic may
            // still take the table past that, up to the 32000 that copyToUsers enforces.
            copyToUsers(DbKind::Obs, r.data(), *comps);
        }
    }
}

void spreadFootprintTexts() {
    if (!kindUsable(DbKind::Text))
        return;
    FootprintUsers users;
    uint8_t t[TextRec::size];
    bool warned = false;
    for (int32_t id = rec::kindCount(DbKind::Text); id >= 1; --id) {
        if (id > rec::kindCount(DbKind::Text))
            id = rec::kindCount(DbKind::Text);
        if (id < 1)
            break;
        // Tested on every turn because the copies made in this loop can bring the table to the
        // limit; the flag keeps the message to one per load.
        if (!warned && rec::kindCount(DbKind::Text) >= kObjectLimit) {
            warned = true;
            notify("Database",
                   "Warning: Near database text limit.  Some text may not appear in database.  "
                   "Suggestion: Delete either the silkscreen or assembly layer comp text to free up space.");
        }
        UnionGet(DbKind::Text, id, t);
        const int32_t owner = getField(t, TextRec::owner);
        // Free texts and those of components need no spreading. The count is read again for each
        // text, so the pass takes up again if deletions bring it below the limit.
        if (owner <= 0 || rec::kindCount(DbKind::Text) >= kObjectLimit)
            continue;
        const std::vector<int32_t>* comps = users.of(owner);
        if (!comps)
            continue;
        if (footprintOriginal(owner) > 0)
            UnionDelete(DbKind::Text, id);
        else
            copyToUsers(DbKind::Text, t, *comps);
    }
}

// Whether the load gives the component a footprint of its own.
bool wantsPrivateFootprint(const uint8_t* c) {
    const int32_t fp = getField(c, CompRec::footprint);
    return fp != 0 && !(getField(c, CompRec::kindFlags) & kCompKindFlags) && footprintOriginal(fp) == 0;
}

} // namespace

// Counts one copy for each qualifying component, even when it is the sole user of its footprint:
// three components on one footprint need three copies.
int32_t privateFootprintsOnLoad() {
    uint8_t c[CompRec::size];
    int32_t copies = 0;
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        copies += wantsPrivateFootprint(c) ? 1 : 0;
    }
    return copies;
}

namespace {

// Every component gets a copy of its footprint of its own. The copies are counted first: when
// they would pass the footprint table, none is made (the components keep the footprints they
// share, as the design had them) and the load goes on with a log line, so that a design that was
// saved always loads.
void privateFootprints() {
    const int32_t copies = privateFootprintsOnLoad();
    // Checked before the first copy is made, so that a design never ends up with some components
    // converted and others not.
    if (activeHeader().footprintCount + copies > rec::symTableReach()) {
        LogStrStr("Components keep their shared footprints (footprint table full):",
                  std::to_string(copies).c_str());
        return;
    }
    uint8_t c[CompRec::size];
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        if (!wantsPrivateFootprint(c))
            continue;
        const int32_t copy =
            rec::symCopyForComponent(getField(c, CompRec::footprint), getField(c, CompRec::name));
        setField(c, CompRec::footprint, int16_t(copy));
        const bool mirrored = getField(c, CompRec::state) & CompStateMirrored;
        if (mirrored) {
            const int16_t r = getField(c, CompRec::rotation);
            // Negates the rotation modulo 21600: 5400 becomes 16200, while 0 stays 0 instead of
            // turning into 21600.
            setField(c, CompRec::rotation, int16_t(r == 0 ? 0 : 21600 - r));
            setField(c, CompRec::state, uint16_t(getField(c, CompRec::state) & ~CompStateMirrored));
        }
        // The component is stored with its new footprint and the mirrored bit cleared before
        // MirrorComp runs, because that call is given just the id and not this buffer.
        CompPut(id, c);
        if (mirrored)
            MirrorComp(id, 0);
    }
}

// The value is no part of what a put derives, and every component is put again after the
// fix-ups (storeComponentsAgain): it is set in the stored record.
void valuesFromAttributes() {
    // The SYMATTR section may give the attribute another number; 3 serves when it has no usable
    // entry.
    const int32_t number = symAttrNumber("VALUE", 3);
    uint8_t a[AttrRec::size];
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        if (AttrGet(AttrKeyUser, DbKind::Comp, id, number, a) != 1)
            continue;
        // The attribute's text is a name id and is taken over as it is. Components without the
        // attribute keep the value they had.
        setField(static_cast<uint8_t*>(CompGetPtr(id)), CompRec::value, getField(a, AttrRec::text));
    }
}

void valueTexts() {
    if (!kindUsable(DbKind::Text))
        return;
    uint8_t t[TextRec::size];
    for (int32_t id = 1, n = rec::kindCount(DbKind::Text); id <= n; ++id) {
        UnionGet(DbKind::Text, id, t);
        const char* s = reinterpret_cast<const char*>(bytesAt(t, TextRec::text));
        // Both the type and the wording must match, in upper or lower case. A label of this type
        // with other text keeps its type.
        if (getField(t, TextRec::textType) == kTextTypeValueLabel &&
            (strcasecmp(s, "&Value") == 0 || strcasecmp(s, "Value") == 0)) {
            setField(t, TextRec::textType, kTextTypeValue);
            UnionPut(DbKind::Text, id, t);
        }
    }
}

// Writes each component back unchanged for the sake of the work CompPut does, which records of a
// full save went in without. It has to come after the steps that change footprints and values.
void storeComponentsAgain() {
    uint8_t c[CompRec::size];
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        CompPut(id, c);
    }
}

// The board side of a component from the layers its single-layer pads are on.
void sidesFromPads() {
    const int32_t layers = activeHeader().layerCount;
    std::vector<bool> counts(size_t(layers) + 1, false);
    uint8_t lev[LevRec::size];
    for (int32_t l = 1; l <= layers; ++l) {
        LevGet(l, lev);
        // Layers carrying the flag are left out of the pad count, so a pad there neither gives a
        // component its side nor makes a single-layer padstack look like one on several layers.
        counts[size_t(l)] = !(getField(lev, LevRec::flags) & kLevFlagNoPads);
    }
    // NameFind gives 0 for a name the design lacks. The comparisons below rule out 0, so a layer
    // with no nickname is not mistaken for TOP or BOT.
    const NameId top = NameFind("TOP"), bottom = NameFind("BOT");
    std::vector<uint8_t> sym = unionBuffer();
    uint8_t c[CompRec::size], pad[ThruPad::size];
    // The layer a padstack alone has a pad on (only) and on how many it has one (found), worked
    // out once for each padstack the board's pads use; -1 not yet.
    const int32_t padstacks = activeHeader().padstackCount;
    std::vector<std::pair<int32_t, int32_t>> sides(size_t(std::max(padstacks, 0)) + 1, {-1, -1});
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        const int32_t fp = getField(c, CompRec::footprint);
        if (fp == 0 || (getField(c, CompRec::kindFlags) & kCompKindFlags))
            continue;
        SymGet(fp, sym.data());
        int32_t side = 0;
        bool agree = true;
        for (int32_t i = 0, m = getField(sym.data(), SymRec::padCount); i < m && agree; ++i) {
            const int32_t thru = getField(element(sym.data(), SymRec::pads, i), SymPad::padstack);
            // A padstack number outside the table has no slot in the cache, so its layers are gone
            // through each time it occurs.
            const bool known = thru >= 1 && thru <= padstacks && sides[size_t(thru)].second >= 0;
            int32_t only = known ? sides[size_t(thru)].first : 0, found = known ? sides[size_t(thru)].second : 0;
            for (int32_t l = 1; l <= layers && !known; ++l) {
                if (!counts[size_t(l)])
                    continue;
                ThruGetLev(thru, l, pad);
                if (getField(pad, ThruPad::shape) != ThruShapeNone) {
                    only = l;
                    ++found;
                }
            }
            if (!known && thru >= 1 && thru <= padstacks)
                sides[size_t(thru)] = {only, found};
            // A pad on several layers, such as a through pad, or on none says nothing about the
            // side and is passed over.
            if (found != 1)
                continue;
            // Pads on two different single layers leave the side undecided. The loop stops and the
            // component keeps its state.
            if (side != 0 && side != only)
                agree = false;
            side = only;
        }
        if (!agree || side == 0)
            continue;
        LevGet(side, lev);
        const NameId nick = NameId(getField(lev, LevRec::nickname));
        const uint16_t state = getField(c, CompRec::state);
        uint16_t now = state;
        // Only the state bit changes here; nothing is mirrored. A component whose pads are all on
        // a layer named neither TOP nor BOT keeps the bit it has.
        if (nick == bottom && bottom != 0)
            now = uint16_t(state | CompStateMirrored);
        else if (nick == top && top != 0)
            now = uint16_t(state & ~CompStateMirrored);
        // Storing only real changes spares a CompPut for every component already on the right
        // side.
        if (now != state) {
            setField(c, CompRec::state, now);
            CompPut(id, c);
        }
    }
}

void heightsFromAttributes() {
    if (!kindUsable(DbKind::Obs))
        return;
    const int32_t number = symAttrNumber("COMPHEIGHT", 121);
    const DbRec& h = activeHeader();
    // Base units for one unit of the attribute. For a design that is not metric this is a
    // thousandth of an inch: 0.00001 inches per base unit gives 100000 per inch, hence 100. The
    // division by 1000 is done in integers.
    const double factor = (h.flags & DbFlagMetric) ? double(h.resolution) * 1000
                                                   : double(int32_t(1 / h.inchesPerBase + 0.4999) / 1000);
    std::vector<uint8_t> r = unionBuffer();
    uint8_t a[AttrRec::size];
    for (int32_t id = 1, n = rec::kindCount(DbKind::Obs); id <= n; ++id) {
        UnionGet(DbKind::Obs, id, r.data());
        const int32_t owner = getField(r.data(), ObsRec::owner);
        // Only outlines owned by a component qualify, and the negated owner is then the
        // component's id. Running after the spreading lets outlines just copied from footprints
        // get a height as well.
        if (getField(r.data(), ObsRec::obsKind) != kObsKindPlaceOutline || owner >= 0)
            continue;
        if (AttrGet(AttrKeyUser, DbKind::Comp, -owner, number, a) == 1) {
            // atof reads the leading number and ignores what follows, so "62.5 mil" with a factor
            // of 100 gives 6250. Text without a leading number gives 0.
            const double v = std::atof(NameStr(NameId(getField(a, AttrRec::text)))) * factor;
            // A negative height is stored as 0, and others are rounded to the nearest base unit.
            setField(r.data(), ObsRec::width, v < 0 ? 0 : int32_t(v + 0.4999));
        }
        // The outline is put again even when the component has no height attribute; its width is
        // then unchanged.
        UnionPut(DbKind::Obs, id, r.data());
    }
}

void dropTransientErrors() {
    // The kind must also offer an erase operation, since all this step does is delete.
    if (!kindUsable(DbKind::Error) || !rec::kindAccess(DbKind::Error).erase)
        return;
    uint8_t e[ErrorRec::size];
    // Starts from the last id so that a deletion does not disturb the ids still to be visited.
    for (int32_t id = rec::kindCount(DbKind::Error); id >= 1; --id) {
        UnionGet(DbKind::Error, id, e);
        if (getField(e, ErrorRec::flags) & kErrorFlagTransient)
            UnionDelete(DbKind::Error, id);
    }
}

void freeViasToSourceFootprints() {
    bool switched = false;
    uint8_t c[CompRec::size];
    const auto isCopy = [](int32_t fp) { return fp != 0 && footprintOriginal(fp) != 0; };
    for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
        CompGet(id, c);
        const int32_t fp = getField(c, CompRec::footprint);
        if (!(getField(c, CompRec::kindFlags) & kCompKindFlags) || !isCopy(fp))
            continue;
        // Goes back one step, to the footprint the copy was made from. CompPut follows at once, so
        // that the user lists built below see the change.
        setField(c, CompRec::footprint, int16_t(footprintOriginal(fp)));
        CompPut(id, c);
        switched = true;
    }
    // When no component was switched, no copy has lost its user here, and the footprint table is
    // left as it is.
    if (!switched)
        return;
    // Built only after the switching; an earlier list would still show the copies as used, and
    // none would be deleted.
    const auto users = componentsByFootprint();
    std::vector<uint8_t> sym = unionBuffer();
    for (int32_t fp = activeHeader().footprintCount; fp >= 1; --fp) {
        SymGet(fp, sym.data());
        if (!isCopy(fp) || !(getField(sym.data(), SymRec::flags) & kSymKindFlags))
            continue;
        // A copy that some component still uses is reported and kept, because deleting it would
        // leave that component without its footprint.
        if (size_t(fp) < users.size() && !users[size_t(fp)].empty())
            ComErrExpect(21823);
        else
            SymDelete(fp);
    }
}

void reportHiddenItems() {
    if (!kindUsable(DbKind::Rpt))
        return;
    uint8_t r[ReportRec::size];
    for (int32_t id = 1, n = rec::kindCount(DbKind::Rpt); id <= n; ++id) {
        UnionGet(DbKind::Rpt, id, r);
        const int32_t items = getField(r, ReportRec::colourCount);
        // A report without items is left alone, and one at the maximum has no free slot for
        // another.
        if (items < 1 || items >= ReportRec::maxColours)
            continue;
        bool present = false;
        for (int32_t k = 0; k < items && !present; ++k) {
            const uint8_t* item = element(r, ReportRec::colours, k);
            // Class and kind alone decide, so an item with another layer or colour counts as
            // present and is not replaced.
            present = getField(item, ColorRec::objectClass) == kReportItemClass &&
                      getField(item, ColorRec::subKind) == kReportItemKind;
        }
        if (present)
            continue;
        // The index equals the old count, which is the first free slot: with 4 items the new one
        // goes to index 4 and the count becomes 5. Clearing the slot first removes anything left
        // in it.
        uint8_t* item = element(r, ReportRec::colours, items);
        std::memset(item, 0, ColorRec::size);
        setField(item, ColorRec::objectClass, kReportItemClass);
        setField(item, ColorRec::subKind, kReportItemKind);
        setField(item, ColorRec::layer, ColorRec::everyLayer);
        setField(item, ColorRec::value, kReportItemValue);
        setField(r, ReportRec::colourCount, int16_t(items + 1));
        UnionPut(DbKind::Rpt, id, r);
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> iniSection(const char* section) {
    std::vector<IniEntry> entries(static_cast<size_t>(IniSectionMax));
    std::vector<std::pair<std::string, std::string>> out;
    ComIniGetProfileSection(section, entries.data());
    // The number of entries is held in the first one. Keys and values are copied into strings here
    // because the section is freed right after the loop.
    for (int32_t i = 0; i < entries[0].count; ++i)
        out.emplace_back(entries[size_t(i)].key, entries[size_t(i)].value);
    ComIniFreeProfileSection(entries.data());
    return out;
}

int32_t symAttrNumber(const char* key, int32_t fallback) {
    // The first entry whose key matches, in upper or lower case, decides; later ones with the same
    // key are not looked at.
    for (const auto& [k, value] : iniSection("SYMATTR")) {
        if (strcasecmp(k.c_str(), key) != 0)
            continue;
        int32_t n = 0;
        size_t i = 0;
        // Stops as soon as the number passes 500, which keeps long digit strings from overflowing:
        // "50012" ends at 5001.
        for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && n <= 500; ++i)
            n = n * 10 + (value[i] - '0');
        // Logged, but digits before the stray character still count: "12a" gives 12, while "abc"
        // has none and gives the fallback.
        if (i < value.size() && !(value[i] >= '0' && value[i] <= '9'))
            LogStrStr("Property value must be an integer: ", value.c_str());
        if (n > 500) {
            LogStrStr("Property value out-of-range: ", value.c_str());
            return fallback;
        }
        return i == 0 ? fallback : n;
    }
    return fallback;
}

void removeFreeViaComponents() {
    uint8_t c[CompRec::size];
    // Components are deleted before the footprints, so that those they refer to are not taken away
    // from under them.
    for (int32_t id = activeHeader().compCount; id >= 1; --id) {
        CompGet(id, c);
        if (getField(c, CompRec::kindFlags) & kCompKindFlags)
            CompDelete(id);
    }
    std::vector<uint8_t> sym = unionBuffer();
    for (int32_t fp = activeHeader().footprintCount; fp >= 1; --fp) {
        SymGet(fp, sym.data());
        if (getField(sym.data(), SymRec::flags) & kSymKindFlags)
            SymDelete(fp);
    }
}

void performLateFixups(uint16_t flags, const LateFixupFile& file) {
    if (!(flags & DbLoadParts))
        return;
    // Old means before version 7, or version 7 with a minor number of 0 or less.
    const bool old =
        file.major < DesignVersionV7Major || (file.major == DesignVersionV7Major && file.minor <= 0);
    // Comes before privateFootprints so that it meets only the copies the file brought, and before
    // sidesFromPads can change the mirrored bits it tests.
    if (old)
        oldFileSettings();
    // Must precede privateFootprints: while components still share a footprint its graphics can be
    // copied to all of them, whereas those of a copy are deleted. A merge skips the spreading.
    if (!(flags & DbLoadMerge)) {
        spreadFootprintObstacles();
        spreadFootprintTexts();
    }
    privateFootprints();
    if (file.fullSave)
        valuesFromAttributes();
    valueTexts();
    storeComponentsAgain();
    // Reads the pads of the footprint each component has by now, so it follows the private copies
    // and their mirroring.
    sidesFromPads();
    heightsFromAttributes();
    dropTransientErrors();
    if (file.major < kKindFlagsMajor)
        freeViasToSourceFootprints();
    // Free vias and test points of a board are the user's: only designs of the older kind,
    // which kept them otherwise, lose their free-via components here.
    if (old)
        removeFreeViaComponents();
    reportHiddenItems();
    // Comes last, when the steps above have finished adding and deleting objects.
    repairUniqueIds();
}

} // namespace boarddb::files

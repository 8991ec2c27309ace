// B's obstacles, texts, attributes and pin maps written into board A: the free obstacles and
// texts of a second design (switch x), the obstacles and texts of the components and footprints
// the merge added, B's attributes with their owners translated, and B's pin maps.
#include "eco_merge_parts.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/libraries.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/pin_map.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_kinds.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::DbRecordKind;
using boarddb::element;
using boarddb::getField;
using boarddb::kindNo;
using boarddb::setField;

// Attribute keys the merge treats apart.
constexpr uint8_t AttrKeyNetlistPath = 13;  // of the design: the netlist the board was updated from
constexpr uint8_t AttrKeyKeptOnOverride = 25; // a component attribute switch v leaves as it is
constexpr uint8_t AttrKeyUnits = 27;          // of the design: its base units
constexpr uint8_t AttrOwnerDesign = 22;

// Names made for the free objects of a second design.
constexpr char FreeObjectPrefix[] = "DXF_";
// Longest name in characters without the terminator; the buffer in freeObjectName is larger by 8.
constexpr int32_t ObjectNameMax = 255;
// The widest characters a text may have, per cent.
constexpr int32_t TextCharWidthMax = 1000;

// Moves a coordinate pair by (dx, dy), leaving the unused-coordinate mark as it is.
void movePair(uint8_t* rec, const boarddb::RecField<int32_t>& x, const boarddb::RecField<int32_t>& y, int32_t dx,
              int32_t dy) {
    // Each coordinate is tested on its own, so a pair with one unused half still has the other
    // moved. The sum is formed in 64 bits so that it cannot overflow before it is narrowed. With
    // dx 600, an x of 250 becomes 850.
    if (getField(rec, x) != boarddb::ObsUnusedCoordinate)
        setField(rec, x, int32_t(int64_t(getField(rec, x)) + dx));
    if (getField(rec, y) != boarddb::ObsUnusedCoordinate)
        setField(rec, y, int32_t(int64_t(getField(rec, y)) + dy));
}

void moveBox(uint8_t* rec, const boarddb::RecBox& box, int32_t dx, int32_t dy) {
    movePair(rec, box.left(), box.bottom(), dx, dy);
    movePair(rec, box.right(), box.top(), dx, dy);
}

// "DXF_" and B's name, made unique among A's objects of the kind.
NameId freeObjectName(int32_t bName, int32_t (*find)(const char*)) {
    char name[ObjectNameMax + 8] = {};
    std::string text = std::string(FreeObjectPrefix) + ecoNameText(bName);
    // The prefix counts towards the limit: a B name of 255 characters loses its last four. The
    // buffer starts zeroed, so the copied text stays terminated.
    if (text.size() > size_t(ObjectNameMax))
        text.resize(size_t(ObjectNameMax));
    std::memcpy(name, text.data(), text.size());
    // NameIncr alters the name in place until A has no object called that. The guard ends the loop
    // after 100000 attempts even if a free name was not found.
    for (int guard = 0; find(name) > 0 && guard < 100000; ++guard)
        NameIncr(name, ObjectNameMax);
    return NameCreate(name);
}

// Pairs B's obstacles (texts) with A's: by unique id with switch u, then by name.
std::vector<bool> pairedObjects(const EcoJobState& job, const std::vector<Record>& records,
                                int32_t (*findUid)(int32_t), int32_t (*find)(const char*)) {
    // Texts pass through here too and are read with the obstacle record's uid and name fields, so
    // both record kinds must hold those two fields at the same place.
    std::vector<bool> paired(records.size(), false);
    // An A object can be claimed once only. If two B objects share a name that A has once, the
    // first is paired and the second counts as new.
    std::vector<int32_t> taken;
    const auto take = [&](size_t i, int32_t a) {
        if (a <= 0 || std::find(taken.begin(), taken.end(), a) != taken.end())
            return;
        taken.push_back(a);
        paired[i] = true;
    };
    // The unique id pass covers all records before any name is tried, so a match by id cannot be
    // lost to an earlier record that merely has the same name.
    if (job.sw.matchUid)
        for (size_t i = 0; i < records.size(); ++i)
            if (const int32_t uid = getField(records[i].data(), boarddb::ObsRec::uid); uid > 0)
                take(i, findUid(uid));
    for (size_t i = 0; i < records.size(); ++i)
        if (!paired[i])
            take(i, find(ecoNameText(getField(records[i].data(), boarddb::ObsRec::name)).c_str()));
    return paired;
}

// The result has the full buffer size whatever the length of B's record: a shorter one is padded
// with zeros, a longer one cut.
std::vector<uint8_t> obstacleBuffer(const Record& b) {
    std::vector<uint8_t> rec(size_t(boarddb::ObsRec::bufferSize), 0);
    std::copy_n(b.begin(), std::min(b.size(), rec.size()), rec.begin());
    return rec;
}

std::vector<uint8_t> textBuffer(const Record& b) {
    std::vector<uint8_t> rec(size_t(boarddb::TextRec::size), 0);
    std::copy_n(b.begin(), std::min(b.size(), rec.size()), rec.begin());
    return rec;
}

void mergeFreeObstacles(EcoJobState& job, int32_t dx, int32_t dy) {
    const auto& obstacles = job.b.obstacles;
    // Pairing is settled before anything is added, so objects created in the loop below cannot be
    // taken for partners of later ones.
    const std::vector<bool> paired = pairedObjects(job, obstacles, ObsFindUID, ObsFind);
    for (size_t i = 0; i < obstacles.size() && !job.trail.obstacleLimit; ++i) {
        const uint8_t* b = obstacles[i].data();
        // A nonzero owner means the obstacle belongs to a component or footprint; those are
        // handled by EcoMergeOwnedObjects in the normal merge, not here.
        if (paired[i] || getField(b, boarddb::ObsRec::owner) != 0 ||
            (getField(b, boarddb::ObsRec::flags) & boarddb::ObsFlagNotCopied))
            continue;
        const std::string nameText = ecoNameText(getField(b, boarddb::ObsRec::name));
        const char* name = nameText.c_str();
        // Only -1 is turned away. An obstacle on B's layer 0 gets 0 again and is added.
        const int32_t layer = EcoLayerOfB(job, getField(b, boarddb::ObsRec::layer));
        if (layer < 0) {
            job.report.line(ecoFormat("Warning: obs %s is on a layer file A lacks; not added\n", name));
            continue;
        }
        job.report.line(ecoFormat("Adding obs %s\n", name));
        std::vector<uint8_t> rec = obstacleBuffer(obstacles[i]);
        setField(rec.data(), boarddb::ObsRec::uid, std::max(getField(b, boarddb::ObsRec::uid), 0));
        setField(rec.data(), boarddb::ObsRec::layer, uint8_t(layer));
        // MergeAB returns in this mode without merging nets, so B's net number would have no
        // meaning in A.
        setField(rec.data(), boarddb::ObsRec::net, boarddb::ObsRec::noNet);
        moveBox(rec.data(), boarddb::ObsRec::extents, dx, dy);
        // The count comes from B unchecked and is limited here for the loop's sake.
        // EcoCreateObstacle then refuses a record whose own count lies outside 1 to maxCorners.
        const int32_t corners =
            std::clamp<int32_t>(getField(b, boarddb::ObsRec::cornerCount), 0, boarddb::ObsRec::maxCorners + 1);
        for (int32_t c = 0; c < corners; ++c)
            movePair(element(rec.data(), boarddb::ObsRec::corners, c), boarddb::ObsCorner::x, boarddb::ObsCorner::y,
                     dx, dy);
        setField(rec.data(), boarddb::ObsRec::name,
                 int32_t(freeObjectName(getField(b, boarddb::ObsRec::name), ObsFind)));
        EcoCreateObstacle(job, rec);
    }
}

// Takes the same steps as mergeFreeObstacles, but a text has an anchor point instead of corners
// and has no net to clear.
void mergeFreeTexts(EcoJobState& job, int32_t dx, int32_t dy) {
    const auto& texts = job.b.texts;
    const std::vector<bool> paired = pairedObjects(job, texts, TextFindUID, TextFind);
    for (size_t i = 0; i < texts.size() && !job.trail.textLimit; ++i) {
        const uint8_t* b = texts[i].data();
        if (paired[i] || getField(b, boarddb::TextRec::owner) != 0 ||
            (getField(b, boarddb::TextRec::flags) & boarddb::TextFlagNoExtents))
            continue;
        const std::string nameText = ecoNameText(getField(b, boarddb::TextRec::name));
        const char* name = nameText.c_str();
        const int32_t layer = EcoLayerOfB(job, getField(b, boarddb::TextRec::layer));
        if (layer < 0) {
            job.report.line(ecoFormat("Warning: txt %s is on a layer file A lacks; not added\n", name));
            continue;
        }
        job.report.line(ecoFormat("Adding txt %s\n", name));
        std::vector<uint8_t> rec = textBuffer(texts[i]);
        setField(rec.data(), boarddb::TextRec::uid, std::max(getField(b, boarddb::TextRec::uid), 0));
        setField(rec.data(), boarddb::TextRec::layer, uint8_t(layer));
        moveBox(rec.data(), boarddb::TextRec::extents, dx, dy);
        // The anchor is stored apart from the extents and has to move by the same distance, or the
        // text would no longer lie in its box.
        movePair(rec.data(), boarddb::TextRec::x, boarddb::TextRec::y, dx, dy);
        setField(rec.data(), boarddb::TextRec::name,
                 int32_t(freeObjectName(getField(b, boarddb::TextRec::name), TextFind)));
        EcoCreateText(job, rec);
    }
}

// The owners in A of B's obstacles and texts that came with the merge: minus the A component
// for a B component the merge added, the A footprint for an added B footprint.
struct AddedOwners {
    std::vector<int32_t> components, footprints; // index: B number; 0 when not added

    // If B's component 3 was added as A's 12, components[3] holds -12, and an object with owner -3
    // gets owner -12. If B's footprint 2 was added as A's 9, footprints[2] holds 9. Objects that
    // were merely paired keep 0, so their obstacles and texts are not brought in again.
    explicit AddedOwners(const EcoJobState& job)
        : components(job.b.components.size() + 1, 0), footprints(job.b.footprints.size() + 1, 0) {
        for (const int32_t b : job.trail.addedComponents)
            if (b > 0 && size_t(b) < components.size())
                components[size_t(b)] = -job.maps.components.a(b);
        for (const int32_t b : job.trail.addedFootprints)
            if (b > 0 && size_t(b) < footprints.size())
                footprints[size_t(b)] = job.maps.footprints.a(b);
    }
    // 0 when the owner was not added by this merge.
    int32_t of(int16_t bOwner) const {
        // The sign picks the table, and the size test keeps a stray owner number in B from reading
        // past its end. Owner 0, a free object, falls through to 0.
        if (bOwner < 0 && size_t(-bOwner) < components.size())
            return components[size_t(-bOwner)];
        if (bOwner > 0 && size_t(bOwner) < footprints.size())
            return footprints[size_t(bOwner)];
        return 0;
    }
};

// Whether BoardDb takes the record as it stands; a record of B that it would refuse is damaged.
bool obstacleFits(const uint8_t* r) {
    // The header is read anew for each record, so the layer and net limits are those of the board
    // at this moment, including nets just merged. Callers must therefore have translated layer and
    // net to A's numbers before.
    DbRec a{};
    DbGet(&a);
    const int32_t corners = getField(r, boarddb::ObsRec::cornerCount);
    return corners >= 1 && corners <= boarddb::ObsRec::maxCorners && getField(r, boarddb::ObsRec::layer) <= a.layerCount &&
           getField(r, boarddb::ObsRec::width) >= 0 && getField(r, boarddb::ObsRec::net) <= a.netCount;
}

bool textFits(const uint8_t* r) {
    DbRec a{};
    DbGet(&a);
    // The width is a percentage from 1 to 1000: 100 passes, 0 and 1001 are refused.
    const int32_t charWidth = getField(r, boarddb::TextRec::charWidth);
    return getField(r, boarddb::TextRec::textType) <= boarddb::TextTypeAny &&
           getField(r, boarddb::TextRec::strokeWidth) >= 0 && getField(r, boarddb::TextRec::height) >= 0 &&
           getField(r, boarddb::TextRec::radius) >= 0 && getField(r, boarddb::TextRec::layer) <= a.layerCount &&
           charWidth >= 1 && charWidth <= TextCharWidthMax;
}

} // namespace

// Both merge paths create their obstacles through here, so the limit and the damage check apply to
// each. A return of 0 means nothing was stored. The caller's buffer may be enlarged, but its
// contents are kept.
int32_t EcoCreateObstacle(EcoJobState& job, std::vector<uint8_t>& record) {
    if (job.trail.obstacleLimit)
        return 0;
    record.resize(std::max(record.size(), size_t(boarddb::ObsRec::bufferSize)), 0);
    // The check comes before ObsCreate, so that a refused record does not leave an empty obstacle
    // on the board.
    if (!obstacleFits(record.data())) {
        job.report.error(ecoFormat("ERROR: FILE-B obstacle %s is damaged\n",
                                   ecoNameText(getField(record.data(), boarddb::ObsRec::name)).c_str()));
        return 0;
    }
    const int32_t id = ObsCreate();
    // The obstacle that reaches the limit is still written below and its id returned. The flag
    // makes later calls return 0 at once, so the warning appears a single time.
    if (id >= ObstacleIdLimit) {
        job.report.line("Warning: Obstacle limit reached.  Unable to add any more obstacles to database.\n");
        job.trail.obstacleLimit = true;
    }
    ObsPut(id, record.data());
    return id;
}

// Works as EcoCreateObstacle does, with a limit flag of its own: running out of texts does not
// stop obstacles, nor the reverse.
int32_t EcoCreateText(EcoJobState& job, std::vector<uint8_t>& record) {
    if (job.trail.textLimit)
        return 0;
    record.resize(std::max(record.size(), size_t(boarddb::TextRec::size)), 0);
    if (!textFits(record.data())) {
        job.report.error(ecoFormat("ERROR: FILE-B text %s is damaged\n",
                                   ecoNameText(getField(record.data(), boarddb::TextRec::name)).c_str()));
        return 0;
    }
    const int32_t id = TextCreate();
    // As with obstacles, the text that reaches the limit is still stored; only the following ones
    // are turned away.
    if (id >= TextIdLimit) {
        job.report.line("Warning: Text limit reached.  Unable to add any more text to database.\n");
        job.trail.textLimit = true;
    }
    TextPut(id, record.data());
    return id;
}

void EcoMergeFreeObjects(EcoJobState& job) {
    DbRec a{};
    DbGet(&a);
    // The offset lays B's datum on A's. With A's datum x at 1000 and B's at 400, dx is 600, so a
    // point 50 right of B's datum lands 50 right of A's.
    const int32_t dx = int32_t(int64_t(a.datumX) - job.b.header.datumX);
    const int32_t dy = int32_t(int64_t(a.datumY) - job.b.header.datumY);
    mergeFreeObstacles(job, dx, dy);
    mergeFreeTexts(job, dx, dy);
}

// Runs after the components, footprints and nets were merged, because it needs the lists of added
// owners and the net pairs. Names are kept as B has them, without the prefix free objects get.
void EcoMergeOwnedObjects(EcoJobState& job) {
    if (job.trail.addedComponents.empty() && job.trail.addedFootprints.empty())
        return;
    const AddedOwners added(job);
    for (const Record& b : job.b.obstacles) {
        const int16_t bOwner = getField(b.data(), boarddb::ObsRec::owner);
        const int32_t owner = added.of(bOwner);
        const int32_t layer = EcoLayerOfB(job, getField(b.data(), boarddb::ObsRec::layer));
        // Obstacles of owners not added by this merge, and those on a layer A lacks, are passed
        // over without a report line.
        if (!owner || layer < 0 || job.trail.obstacleLimit)
            continue;
        std::vector<uint8_t> rec = obstacleBuffer(b);
        setField(rec.data(), boarddb::ObsRec::owner, int16_t(owner));
        setField(rec.data(), boarddb::ObsRec::layer, uint8_t(layer));
        const int32_t net = job.maps.nets.a(getField(b.data(), boarddb::ObsRec::net));
        // A net that has no counterpart in A leaves the obstacle without a net instead of with a
        // number that means another net in A.
        setField(rec.data(), boarddb::ObsRec::net, net > 0 ? int16_t(net) : boarddb::ObsRec::noNet);
        setField(rec.data(), boarddb::ObsRec::uid, std::max(getField(rec.data(), boarddb::ObsRec::uid), 0));
        // The component's own copy of its footprint may have brought the same obstacle.
        if (ObsFindSame(1, 0, rec.data(), 0) > 0)
            continue;
        job.report.line(ecoFormat(bOwner < 0 ? "Adding comp obstacles %s\n" : "Adding sym obstacles %s\n",
                                  ecoNameText(getField(b.data(), boarddb::ObsRec::name)).c_str()));
        EcoCreateObstacle(job, rec);
    }
    for (const Record& b : job.b.texts) {
        const int16_t bOwner = getField(b.data(), boarddb::TextRec::owner);
        const int32_t owner = added.of(bOwner);
        const int32_t layer = EcoLayerOfB(job, getField(b.data(), boarddb::TextRec::layer));
        if (!owner || layer < 0 || job.trail.textLimit)
            continue;
        std::vector<uint8_t> rec = textBuffer(b);
        setField(rec.data(), boarddb::TextRec::owner, int16_t(owner));
        setField(rec.data(), boarddb::TextRec::layer, uint8_t(layer));
        setField(rec.data(), boarddb::TextRec::uid, std::max(getField(rec.data(), boarddb::TextRec::uid), 0));
        // This check is made on the translated record, since owner and layer must be A's for an
        // equal text in A to be recognised.
        if (TextFindSame(1, 0, rec.data(), 0) > 0)
            continue;
        job.report.line(ecoFormat(bOwner < 0 ? "Adding comp texts %s\n" : "Adding sym texts %s\n",
                                  ecoNameText(getField(b.data(), boarddb::TextRec::name)).c_str()));
        EcoCreateText(job, rec);
    }
}

// With override, old values are cleared first and B's then written over them. Without it, B's
// attributes only fill gaps, and for components and nets only on those new to A.
void EcoMergeAttributes(EcoJobState& job) {
    const int32_t compKind = kindNo(DbRecordKind::Comp);
    const int32_t netKind = kindNo(DbRecordKind::Net);
    uint8_t rec[boarddb::AttrRec::size];
    if (job.sw.overrideAttributes) {
        // B's values replace A's: A's component and net values are cleared first.
        std::vector<std::array<uint8_t, boarddb::AttrRec::size>> cleared;
        for (const int32_t kind : {compKind, netKind}) {
            // In attribute mode only net attributes are written below, so clearing component
            // values here would lose them with nothing to take their place.
            if (kind == compKind && job.sw.attributeMode)
                continue;
            AttrSearch(0, kind, 0, 0);
            while (AttrNext(rec) == 1) {
                // The exemption holds for components only; a net attribute with the same key
                // number is cleared.
                if (kind == compKind && getField(rec, boarddb::AttrRec::key) == AttrKeyKeptOnOverride)
                    continue;
                // Records are gathered first and written after both searches are over, so no
                // AttrPut happens while AttrNext is still stepping through the attributes.
                std::array<uint8_t, boarddb::AttrRec::size> copy{};
                std::copy_n(rec, boarddb::AttrRec::size, copy.begin());
                cleared.push_back(copy);
            }
        }
        for (auto& a : cleared) {
            setField(a.data(), boarddb::AttrRec::text, 0);
            setField(a.data(), boarddb::AttrRec::number, 0);
            AttrPut(a.data());
        }
    }
    const std::vector<int32_t> nicknames = EcoLayerNicknames();
    uint8_t have[boarddb::AttrRec::size];
    // Asked once before the loop, so the answer reflects A as it was and not a path the loop
    // itself has written.
    const bool aNamesNetlist = AttrGet(AttrKeyNetlistPath, AttrOwnerDesign, 0, 0, have) == 1;
    const std::string pathB = job.fileB;
    for (size_t i = job.b.attributes.size(); i-- > 0;) {
        std::copy_n(job.b.attributes[i].data(), boarddb::AttrRec::size, rec);
        const uint8_t key = getField(rec, boarddb::AttrRec::key);
        const uint8_t kind = getField(rec, boarddb::AttrRec::majorKind);
        if (job.sw.attributeMode && kind != netKind)
            continue;
        // A keeps its own units: B's were read in B's base units, which may not be A's.
        if (key == AttrKeyUnits)
            continue;
        // When A already names a netlist, B's entry is passed over unless its text is exactly the
        // path of file B.
        if (key == AttrKeyNetlistPath && kind == AttrOwnerDesign && aNamesNetlist &&
            pathB != ecoNameText(getField(rec, boarddb::AttrRec::text)))
            continue;
        const int16_t bOwner = getField(rec, boarddb::AttrRec::majorId);
        int32_t owner = bOwner;
        // The count of components or nets A had before the merge. Owners numbered above it are
        // new: with 40 components before, 41 was added and 12 was there already.
        int32_t before = 0;
        if (kind == compKind) {
            owner = job.maps.components.a(bOwner);
            before = job.trail.aCompCountBefore;
        } else if (kind == netKind) {
            owner = job.maps.nets.a(bOwner);
            before = job.aNetCountBefore;
        }
        // Only component and net owners are translated; attributes of other kinds keep the owner
        // number they have in B.
        if ((kind == compKind || kind == netKind) && owner <= 0)
            continue; // its owner did not come into A
        setField(rec, boarddb::AttrRec::majorId, int16_t(owner));
        // For these keys the minor id is a layer nickname index. If index 2 stands for layer 5,
        // the minor id 2 becomes 5; an index without a layer stays as it is. This has to precede
        // the AttrGet below, which searches by the minor id.
        if (key == boarddb::AttrKeyNetLayer12 || key == boarddb::AttrKeyNetLayer16 ||
            key == boarddb::AttrKeyNetLayerWidth) {
            const int32_t nick = getField(rec, boarddb::AttrRec::minorId);
            if (nick >= 1 && size_t(nick) < nicknames.size() && nicknames[size_t(nick)] > 0)
                setField(rec, boarddb::AttrRec::minorId, int16_t(nicknames[size_t(nick)]));
        }
        if (!job.sw.overrideAttributes) {
            if (AttrGet(key, kind, owner, getField(rec, boarddb::AttrRec::minorId), have) == 1)
                continue;
            // An owner A had before gets nothing new from B, even where A has no such attribute;
            // changing those takes the override switch.
            if ((kind == compKind || kind == netKind) && owner <= before)
                continue;
        }
        AttrPut(rec);
        const int32_t value = getField(rec, boarddb::AttrRec::text);
        // The value is written first and checked afterwards. If the named footprint is neither on
        // the board nor loadable, a second AttrPut under the same key and owner empties it.
        if (key == boarddb::AttrKeyAlternateFootprint && owner > 0 && value > 0) {
            std::string footprint = ecoNameText(value);
            for (char& c : footprint)
                c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            // The library is tried only when the board lacks the footprint, so a successful check
            // may itself load a footprint into A.
            if (!footprint.empty() && SymFind(footprint.c_str()) <= 0 && DbLoadSym(footprint.c_str(), "") <= 0) {
                setField(rec, boarddb::AttrRec::text, 0);
                std::fill_n(rec + boarddb::AttrRec::reserved12.offset, size_t(boarddb::AttrRec::reserved12.size), uint8_t(0));
                setField(rec, boarddb::AttrRec::number, 0);
                AttrPut(rec);
            }
        }
    }
}

void EcoMergePinMaps(EcoJobState& job) {
    // An entry without a component's unique id names no pin of the board.
    for (size_t i = job.b.pinMaps.size(); i-- > 0;)
        if (getField(job.b.pinMaps[i].data(), boarddb::PinMapRec::componentUid) > 0)
            PinMapPut(job.b.pinMaps[i].data());
}

void EcoDeleteMarkedObjects(const EcoJobState& job) {
    // Without a mark set during the run, the scan over all obstacles and texts is saved.
    if (!job.trail.markedForDeletion)
        return;
    DbRec a{};
    DbGet(&a);
    std::vector<uint8_t> rec(size_t{boarddb::ObsRec::bufferSize});
    // Ids are walked from the top down, so those still to be visited are lower than the one just
    // deleted and the count read beforehand stays usable.
    for (int32_t id = a.obsCount; id >= 1; --id) {
        ObsGet(id, rec.data());
        if (getField(rec.data(), boarddb::ObsRec::flags) & ObsFlagDeleteAfterEco)
            ObsDelete(id);
    }
    uint8_t text[boarddb::TextRec::size];
    for (int32_t id = a.textCount; id >= 1; --id) {
        TextGet(id, text);
        if (getField(text, boarddb::TextRec::flags) & TextFlagDeleteAfterEco)
            TextDelete(id);
    }
}

} // namespace ecoeditor

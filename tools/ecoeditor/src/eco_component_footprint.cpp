// What a component's footprint brings with it in the merge: the connections to pins a smaller
// footprint lacks, the component's own copy of a library footprint with the footprint's
// obstacles and texts, and turning a component over to the other side of the board.
#include "eco_merge_parts.h"

#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/footprints.h"
#include "boarddb/mirror.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacles.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/texts.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>

namespace ecoeditor {
namespace {

using boarddb::getField;
using boarddb::setField;

constexpr int32_t FullTurn = 21600; // arc minutes
constexpr size_t FootprintNameMax = 255;
// Components that stand for vias keep the shared footprint.
constexpr uint16_t CompKindViaLike = boarddb::CompKindFreeVia | boarddb::CompKindTestPoint;

std::string footprintText(int32_t nameId) {
    return ecoNameText(nameId);
}

// Without a footprint the record stays all zeros, so callers read an original of 0 and a name id
// of 0 instead of leftover bytes.
std::vector<uint8_t> footprintHead(int32_t footprint) {
    std::vector<uint8_t> head(size_t(boarddb::SymRec::sizeFor(0)) + 64, 0);
    if (footprint > 0)
        SymGetHeader(footprint, head.data());
    return head;
}

// The footprint a footprint derives from, or itself when it is an original.
int32_t baseOf(int32_t footprint) {
    // One step back is enough for the copies made here, because EcoOwnFootprintCopy makes no copy
    // of a footprint that already has an original.
    const int16_t original = getField(footprintHead(footprint).data(), boarddb::SymRec::original);
    return original > 0 ? original : footprint;
}

// A rotation of 0 stays 0 instead of becoming 21600, which keeps the result below a full turn. A
// quarter turn of 5400 becomes 16200.
int16_t turnedOver(int16_t rotation) {
    return int16_t(rotation == 0 ? 0 : FullTurn - rotation);
}

std::string componentText(int32_t component) {
    if (component <= 0)
        return "";
    uint8_t c[boarddb::CompRec::size];
    CompGet(component, c);
    return footprintText(getField(c, boarddb::CompRec::name));
}

// Marks what the component owns now: the deletion step removes it after the merge.
void markOwnedForDeletion(EcoJobState& job, int32_t component) {
    // The ids are gathered before any record is written back, so the walk along the list never
    // runs over records being changed.
    std::vector<int32_t> obstacles, texts;
    std::vector<uint8_t> rec(size_t{boarddb::ObsRec::bufferSize});
    for (int32_t id = ObsCompFirst(component); id > 0; id = ObsNext(id)) {
        ObsGet(id, rec.data());
        // A component's objects carry its number negated as owner, a footprint's objects the plain
        // number. The first record with another owner ends the component's run.
        if (getField(rec.data(), boarddb::ObsRec::owner) != -component)
            break;
        obstacles.push_back(id);
    }
    // The mark is kept for the whole job: once one component had something to delete, a later one
    // with nothing must not clear it.
    job.trail.markedForDeletion = job.trail.markedForDeletion || !obstacles.empty();
    for (const int32_t id : obstacles) {
        ObsGet(id, rec.data());
        setField(rec.data(), boarddb::ObsRec::flags,
                 int16_t(getField(rec.data(), boarddb::ObsRec::flags) | ObsFlagDeleteAfterEco));
        ObsPut(id, rec.data());
    }
    uint8_t text[boarddb::TextRec::size];
    for (int32_t id = TextCompFirst(component); id > 0; id = TextNext(id)) {
        TextGet(id, text);
        if (getField(text, boarddb::TextRec::owner) != -component)
            break;
        texts.push_back(id);
    }
    job.trail.markedForDeletion = job.trail.markedForDeletion || !texts.empty();
    for (const int32_t id : texts) {
        TextGet(id, text);
        setField(text, boarddb::TextRec::flags,
                 uint8_t(getField(text, boarddb::TextRec::flags) | TextFlagDeleteAfterEco));
        TextPut(id, text);
    }
}

// The footprint's obstacles and texts become the component's own.
void copyFootprintObjects(EcoJobState& job, int32_t footprint, int32_t component) {
    // EcoCreateObstacle adds records, so the list is read to its end first; otherwise the walk
    // could meet the new copies.
    std::vector<int32_t> ids;
    for (int32_t id = ObsSymFirst(footprint); id > 0; id = ObsNext(id))
        ids.push_back(id);
    for (const int32_t id : ids) {
        std::vector<uint8_t> rec(size_t(boarddb::ObsRec::bufferSize), 0);
        ObsGet(id, rec.data());
        if (getField(rec.data(), boarddb::ObsRec::owner) != footprint ||
            (getField(rec.data(), boarddb::ObsRec::flags) & boarddb::ObsFlagNotCopied))
            continue;
        // The negated number makes the copy the component's, so the copy for component 12 has
        // owner -12. Name and unique id are cleared because they belong to the footprint's object,
        // and two objects must not share one id.
        setField(rec.data(), boarddb::ObsRec::owner, int16_t(-component));
        setField(rec.data(), boarddb::ObsRec::name, -1);
        setField(rec.data(), boarddb::ObsRec::uid, 0);
        EcoCreateObstacle(job, rec);
    }
    ids.clear();
    for (int32_t id = TextSymFirst(footprint); id > 0; id = TextNext(id))
        ids.push_back(id);
    for (const int32_t id : ids) {
        std::vector<uint8_t> rec(size_t(boarddb::TextRec::size), 0);
        TextGet(id, rec.data());
        if (getField(rec.data(), boarddb::TextRec::owner) != footprint ||
            (getField(rec.data(), boarddb::TextRec::flags) & boarddb::TextFlagNoExtents))
            continue;
        setField(rec.data(), boarddb::TextRec::owner, int16_t(-component));
        setField(rec.data(), boarddb::TextRec::name, -1);
        setField(rec.data(), boarddb::TextRec::uid, 0);
        EcoCreateText(job, rec);
    }
}

// A copy of the library footprint named after it with the suffix, deriving from it.
int32_t newCopy(int32_t footprint, const std::string& suffix) {
    std::vector<uint8_t> sym(size_t(boarddb::SymRec::bufferSize), 0);
    SymGet(footprint, sym.data());
    // Footprint DIP14 with suffix _U5 gives DIP14_U5. When the whole is too long, the end is cut,
    // and so the suffix suffers first.
    std::string name = footprintText(getField(sym.data(), boarddb::SymRec::name)) + suffix;
    if (name.size() > FootprintNameMax)
        name.resize(FootprintNameMax);
    setField(sym.data(), boarddb::SymRec::name, int32_t(NameCreate(name.c_str())));
    setField(sym.data(), boarddb::SymRec::uid, 0);
    // This link marks the footprint as a copy. It stops EcoOwnFootprintCopy from copying it again
    // and lets baseOf lead back to the library footprint.
    setField(sym.data(), boarddb::SymRec::original, int16_t(footprint));
    const int32_t copy = SymCreate();
    SymPut(copy, sym.data());
    return copy;
}

} // namespace

// Compares the names of the base footprints without regard to case, so DIP14_U5 and DIP14_SHARED
// count as the same when both derive from DIP14. An empty name matches nothing, not even another
// empty one.
bool EcoSameBaseFootprint(int32_t a, int32_t b) {
    const std::string nameA = footprintText(getField(footprintHead(baseOf(a)).data(), boarddb::SymRec::name));
    const std::string nameB = footprintText(getField(footprintHead(baseOf(b)).data(), boarddb::SymRec::name));
    return !nameA.empty() && strcasecmp(nameA.c_str(), nameB.c_str()) == 0;
}

// Deletes each connection of the component that ends on a pin above the new footprint's pad count.
// Going from 16 pads to 14 loses pins 15 and 16. When the count does not drop, pins within the old
// count are all kept.
void EcoDropLostPins(EcoJobState& job, int32_t component, int32_t oldFootprint, int32_t newFootprint) {
    const int32_t oldPads = SymPads(oldFootprint);
    const int32_t newPads = SymPads(newFootprint);
    DbRec a{};
    DbGet(&a);
    std::vector<uint8_t> conn(size_t{boarddb::ConnRec::bufferSize});
    bool announced = false;
    // Walking down keeps the ids still to be visited below the one deleted, so a higher record
    // that moves into the gap is not skipped.
    for (int32_t id = a.connCount; id >= 1; --id) {
        ConnGet(id, conn.data());
        const int32_t fromComp = getField(conn.data(), boarddb::ConnRec::fromComp);
        const int32_t toComp = getField(conn.data(), boarddb::ConnRec::toComp);
        const int32_t fromPin = getField(conn.data(), boarddb::ConnRec::fromPin);
        const int32_t toPin = getField(conn.data(), boarddb::ConnRec::toPin);
        const bool lostFrom = fromComp == component && fromPin > newPads;
        const bool lostTo = toComp == component && toPin > newPads;
        if (!lostFrom && !lostTo)
            continue;
        const int32_t other = lostFrom ? toComp : fromComp;
        // A connection with nothing at its other end is deleted without a line. The heading waits
        // for the first connection worth reporting and is written once.
        if (other > 0) {
            if (!announced) {
                announced = true;
                job.report.line(ecoFormat(
                    "Component %s has changed footprints:\nfrom  %s\nto    %s\n",
                    componentText(component).c_str(),
                    footprintText(getField(footprintHead(oldFootprint).data(), boarddb::SymRec::name))
                        .c_str(),
                    footprintText(getField(footprintHead(newFootprint).data(), boarddb::SymRec::name))
                        .c_str()));
                job.report.line(ecoFormat("and the pincount has dropped from %d pins to %d pins.\n",
                                          int(oldPads), int(newPads)));
            }
            job.report.line(ecoFormat("Deleting connection from %s.%d  to  %s.%d\n",
                                      componentText(fromComp).c_str(), int(fromPin),
                                      componentText(toComp).c_str(), int(toPin)));
        }
        ConnDelete(id);
    }
}

// Gives the component its own or a shared copy of its library footprint and puts the footprint's
// obstacles and texts under the component. The side it ends on is its present side, changed over
// when flip is set: a mirrored component with flip ends on top. The component is stored on every
// path that makes a copy or has a flip to carry out.
void EcoOwnFootprintCopy(EcoJobState& job, int32_t component, bool existed, bool flip) {
    uint8_t c[boarddb::CompRec::size];
    CompGet(component, c);
    const int32_t footprint = getField(c, boarddb::CompRec::footprint);
    // No footprint, a via-like component or a footprint that is already a copy means nothing to
    // copy, but a requested flip still has to happen.
    if (footprint <= 0 || (getField(c, boarddb::CompRec::kindFlags) & CompKindViaLike) ||
        getField(footprintHead(footprint).data(), boarddb::SymRec::original) != 0) {
        if (flip)
            EcoPutComponent(component, c, true);
        return;
    }
    // The marking comes before the copying, because the new objects have the same owner and would
    // otherwise be marked for deletion too.
    if (existed)
        markOwnedForDeletion(job, component);
    // The side the component ends on.
    const bool bottom = (getField(c, boarddb::CompRec::state) & boarddb::CompStateMirrored) != flip;
    int32_t copy = 0;
    bool turnedAlready = false; // a shared copy for the bottom side was turned over by its first user
    if (job.trail.shareFootprintCopies) {
        // The side is part of the key, so top and bottom components never share a copy.
        const auto found = job.trail.sharedCopies.find({footprint, bottom});
        if (found != job.trail.sharedCopies.end()) {
            copy = found->second;
            turnedAlready = bottom;
        }
    }
    if (!copy) {
        // Beyond the table the component keeps the library footprint; the job fails anyway.
        if (!EcoFootprintFits(job)) {
            if (flip)
                EcoPutComponent(component, c, true);
            return;
        }
        copy = newCopy(footprint, job.trail.shareFootprintCopies
                                      ? std::string(bottom ? "_SHARED_BOTTOM" : "_SHARED")
                                      : "_" + footprintText(getField(c, boarddb::CompRec::name)));
        if (job.trail.shareFootprintCopies)
            job.trail.sharedCopies[{footprint, bottom}] = copy;
    }
    // This runs even when the copy is shared, since obstacles and texts belong to each component.
    // They are taken from the library footprint, not from the copy.
    copyFootprintObjects(job, footprint, component);
    // The record must name the copy before it is stored, so that the turn below acts on the copy
    // and leaves the library footprint as it is.
    setField(c, boarddb::CompRec::footprint, int16_t(copy));
    // The copy is made as the library draws it, on the top side: a component on the bottom
    // side turns it over. Turning a component over turns its footprint too, so a shared copy
    // that its first user turned over is turned back after each later one.
    setField(c, boarddb::CompRec::state,
             uint16_t(getField(c, boarddb::CompRec::state) & ~boarddb::CompStateMirrored));
    EcoPutComponent(component, c, bottom);
    if (turnedAlready)
        MirrorSym(copy, 0);
}

// Brings group numbers above the component count back into range, taking the lowest unused ones.
// With five components in groups 1, 1, 3, 9 and 9, group 9 becomes 2. Numbers up to the count, 0
// included, stay as they are.
void EcoRenumberGroups() {
    DbRec a{};
    DbGet(&a);
    const int32_t count = a.compCount;
    std::vector<bool> used(size_t(std::max(count, 0)) + 1, false);
    uint8_t c[boarddb::CompRec::size];
    for (int32_t id = 1; id <= count; ++id) {
        CompGet(id, c);
        if (const int32_t g = getField(c, boarddb::CompRec::group); g >= 1 && g <= count)
            used[size_t(g)] = true;
    }
    // Remembers the new number for each old one, so components that shared a group still share it
    // afterwards.
    std::map<int32_t, int16_t> moved;
    int32_t lowest = 1;
    for (int32_t id = 1; id <= count; ++id) {
        CompGet(id, c);
        const int32_t g = getField(c, boarddb::CompRec::group);
        if (g <= count)
            continue;
        auto it = moved.find(g);
        if (it == moved.end()) {
            // Numbers below lowest are known to be taken, so the search goes on from there and
            // never starts over.
            while (lowest <= count && used[size_t(lowest)])
                ++lowest;
            // There can't be more different groups than components, so a free number is at hand; 0
            // covers the case without one.
            const int16_t now = lowest <= count ? int16_t(lowest) : int16_t(0);
            if (now)
                used[size_t(now)] = true;
            it = moved.emplace(g, now).first;
        }
        setField(c, boarddb::CompRec::group, it->second);
        CompPut(id, c);
    }
}

// Stores the record, then turns the component over if asked. The rotation is changed in the
// caller's buffer as well. The store must come first, since MirrorComp gets only the id and works
// on what the board holds.
void EcoPutComponent(int32_t component, uint8_t* record, bool flip) {
    if (flip)
        setField(record, boarddb::CompRec::rotation,
                 turnedOver(getField(record, boarddb::CompRec::rotation)));
    CompPut(component, record);
    if (flip)
        MirrorComp(component, 0);
}

} // namespace ecoeditor

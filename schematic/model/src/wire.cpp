/*
 * Implements wires and their segments: file lines, net name checks, and joining with what they
 * touch on a page. A segment enters a page through joinInPage, which finds or makes its wire, lets
 * it meet parts and buses, and then merges it with the page's wires. The line reader and writer
 * work on any copper, with the wire methods as thin callers. Junctions tie a wire to its partners,
 * and the name and pin lookups walk them.
 */
#include "capture/wire.h"

#include "capture/attr_list.h"
#include "capture/bus_names.h"
#include "capture/epart.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/page_store.h"
#include "capture/pin_inst.h"
#include "capture/symdef.h"
#include "capture/zfile.h"

#include "copper_support.h"
#include "line_scan.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace capture {

namespace {

// The cast matters: isspace is undefined for negative char values, which bytes above 127 can be.
// Null counts as having no white space.
bool hasWhiteSpace(const char* text) {
    for (const char* p = text; p && *p; ++p)
        if (std::isspace(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

// The side of a junction that holds an item of the given id; -1 when neither does.
int sideOf(const junction& j, const schitem* item) {
    // Matching goes by id, so a different object with the same id counts as the item.
    for (int s = 0; s < 2; ++s)
        if (j.conn[s].item && item && j.conn[s].item->id == item->id)
            return s;
    return -1;
}

} // namespace

// ---- page membership ----

schitem* wire::makeDeletedTwin(pageStore* pgArg) {
    return delWire::makeFor(pgArg, this);
}

// ---- file lines ----

int writeCopperLines(copper& c, zfile& file, char keyword) {
    // Writes the id line, the attributes, then the live segments with the labeled one first. The
    // first nonzero code from a write ends the work and is returned; copper without content is
    // refused before anything is written.
    if (c.isEmpty())
        return itemerr::emptyCopper;
    const unsigned long itemId = c.id;
    if (int rc = file.printf("%c %lu%s", keyword, itemId, "\n"))
        return rc;
    if (int rc = c.attrs->write(file, 0))
        return rc;
    segment* labeled = c.labeledSegment && c.holdsLive(c.labeledSegment) ? c.labeledSegment : nullptr;
    if (labeled) {
        if (int rc = labeled->writeLine(&file))
            return rc;
        // Taken out for the loop below, which would otherwise write it a second time.
        c.segments.remove(labeled);
    }
    int result = 0;
    for (segment* s : c.liveSegments())
        if ((result = s->writeLine(&file)) != 0)
            break;
    // Put back even when a write failed, or the copper would lose its labeled segment. It now
    // stands at the front of the list.
    if (labeled)
        c.segments.prepend(labeled);
    return result;
}

int wire::writeLine(zfile* file) {
    return file ? writeCopperLines(*this, *file, 'w') : itemerr::dataCorruption;
}

// Returns the first line that is not a segment, for the caller to go on with. Null may also mean
// that no line was left, so status is what tells an error.
char* readCopperLines(copper& c, zfile* file, char* line, int size, int* status) {
    if (status)
        *status = 0;
    unsigned long itemId = 0;
    // The keyword is skipped and not counted, so "w 42" gives a result of 1 and the id 42.
    if (!file || !line || std::sscanf(line, "%*s %lu", &itemId) != 1) {
        if (status)
            *status = itemerr::invalidCopperFormat;
        return nullptr;
    }
    c.id = static_cast<uint32_t>(itemId);
    int32_t err = 0;
    line = c.attrs->readLines(*file, nextLine(*file, line, size), size, err, afDeletable);
    if (err) {
        if (status)
            *status = err;
        return nullptr;
    }
    while (line && line[0] == 's') {
        segment* s = c.newSegment(zpoint{});
        s->owner = &c;
        int segmentStatus = 0;
        char* next = s->readLine(file, line, size, &segmentStatus);
        if (segmentStatus != 0) {
            // The rejected segment is detached from the copper before it is deleted; segments read
            // earlier stay in it.
            s->owner = nullptr;
            delete s;
            if (status)
                *status = segmentStatus;
            return nullptr;
        }
        // Added only once its line has been read without error.
        c.addSegment(s);
        line = next;
    }
    return line;
}

char* wire::readLine(zfile* file, char* line, int size, int* status) {
    return readCopperLines(*this, file, line, size, status);
}

int wire::writeExtraLines(zfile* file, const jconnArray*) {
    if (!file)
        return itemerr::dataCorruption;
    const unsigned long itemId = id;
    return file->printf("+ w %lu%s", itemId, "\n");
}

// ---- meeting other items ----

copper* wire::absorbWire(pageStore* pgArg, copper* other, list2p* deleted) {
    // Absorbing nothing, or itself, leaves the wire as it is. Otherwise the content moves over
    // first, and only then is the other copper taken off the page and retired.
    if (!other || other == this)
        return this;
    absorbCopper(pgArg, other, deleted);
    if (pgArg)
        other->removeFromPage(pgArg, deleted);
    retireItem(pgArg, deleted, other);
    return this;
}

copper* wire::meetWire(copper* other, pageStore* pgArg, list2p* deleted) {
    // The call is turned round: the other copper does the joining, given this wire and its live
    // segments.
    return other ? other->joinAtEnds(this, liveSegments(), pgArg, deleted) : nullptr;
}

copper* wire::meetBus(copper* other, pageStore* pgArg, list2p* deleted) {
    return other ? other->joinAtEnds(this, liveSegments(), pgArg, deleted) : nullptr;
}

int wire::connectTo(schitem* item, pageStore* pgArg, list2p* deleted) {
    return connectItem(item, pgArg, deleted, false);
}

// The wire takes side 1 without a pin and the item side 0 with its pin. The two names play no part
// for a wire.
void wire::mapBusMembers(pageStore* pgArg, junction* j, schitem* item, const char*, const char*,
                         int32_t pin) {
    if (!j)
        return;
    j->setConnection(1, this, -1, -1);
    j->setConnection(0, item, pin, -1);
    j->addToPage(pgArg, nullptr);
}

// ---- names ----

int wire::applyNetName(const char* name, pageStore* pgArg) {
    // Only checks the name and stores nothing: 0 means acceptable, and so does an empty name.
    if (!name || !*name)
        return 0;
    if (std::strchr(name, ' '))
        return itemerr::badWireLabel;
    // A wire carries one signal, so the name must stand for exactly one member.
    const int members = busMemberCount(name);
    if (members > 1)
        return itemerr::wireLabelManySignals;
    if (members < 1)
        return itemerr::badWireLabel;
    bool named = false;
    for (junction* j : junctionList()) {
        const schitem* partner = j->otherItem(this);
        // A junction of the wire with itself says nothing about the name.
        if (!partner || partner->id == id)
            continue;
        int flag = 0;
        const char* partnerName = partner->getPinName(-1, &flag);
        if (!partnerName || !*partnerName)
            continue;
        // Each partner that has a name must contain this one as a member; a single mismatch
        // rejects it.
        if (findBusMember(partnerName, name) == -1)
            return itemerr::wireNotInBus;
        named = true;
    }
    // Use elsewhere on the page is checked only when no partner has confirmed the name.
    if (!named && pgArg && pgArg->labelInUse(this, name))
        return itemerr::labelInUse;
    // Plain spaces were refused above, so this catches tabs and other white space.
    if (hasWhiteSpace(name))
        return itemerr::labelWithSpaces;
    return 0;
}

// Returns 1 and fills out when a pin is found; otherwise out stays untouched. On equal distance
// the earlier junction wins.
int wire::nearestDevicePinTo(const zpoint& p, junctionPin& out) const {
    int found = 0;
    int32_t best = 0;
    for (junction* j : junctionList()) {
        for (const junctionSide& side : j->conn) {
            auto* part = dynamic_cast<epart*>(side.item);
            const int32_t pin = side.members ? side.members->firstPin() : -1;
            // strchr also matches the terminator, so a symbol whose type letter is zero is passed
            // over as well.
            if (!part || pin < 0 || !part->symbol || std::strchr("ecdinov", part->symbol->typeLetter))
                continue;
            // Widened before subtracting, so that coordinates far apart do not overflow.
            const int32_t d = intHypot64(int64_t(j->position.x) - p.x, int64_t(j->position.y) - p.y);
            if (found && d >= best)
                continue;
            found = 1;
            best = d;
            out.item = part;
            out.pin = pin;
            out.member = -1;
        }
    }
    return found;
}

int wire::nearestDevicePin(const zpoint& p, pageStore*) {
    junctionPin out;
    return nearestDevicePinTo(p, out);
}

// The first junction with a 'p' part decides the result; later ones are not tried, even if this
// one yields no name.
char* wire::netlistName(char* buffer, int size, int* error) {
    if (error)
        *error = 0;
    for (junction* j : junctionList()) {
        const int s = sideOf(*j, this);
        if (s < 0)
            continue;
        auto* part = dynamic_cast<epart*>(j->conn[1 - s].item);
        if (!part || !part->symbol || part->symbol->typeLetter != 'p')
            continue;
        const char* view = part->symbol->defaultView();
        // A default view that does not start with '*' gives no name but the crossProbeHint code.
        if (view && view[0] != '*') {
            if (error)
                *error = itemerr::crossProbeHint;
            return nullptr;
        }
        const char* pkgref = part->attrs ? part->attrs->valueOfKind(akPKGREF) : nullptr;
        const int32_t pin = j->conn[1 - s].members ? j->conn[1 - s].members->firstPin() : -1;
        const char* pinName = part->pinDisplayName(pin);
        if (!pkgref || !*pkgref || !pinName || !*pinName || !buffer)
            return nullptr;
        // The format's own length leaves room to spare: "U12" and "7" need 9 + 3 + 1 = 13, while
        // "NET U12.7" takes 10 with its terminator.
        const size_t needed = std::strlen("NET %s.%s") + std::strlen(pkgref) + std::strlen(pinName);
        if (size <= 0 || static_cast<size_t>(size) < needed)
            return nullptr;
        std::snprintf(buffer, static_cast<size_t>(size), "NET %s.%s", pkgref, pinName);
        return buffer;
    }
    return nullptr;
}

// ---- wire segments ----

schitem* wireseg::clone() const {
    auto* copy = new wireseg;
    copy->copySegmentFields(*this, true);
    // The copy must not share its source's id, since items are matched by id.
    copy->id = 0;
    return copy;
}

segment* wireseg::cloneSegment() const {
    auto* copy = new wireseg(&position);
    copy->setEnd(end);
    copy->homeCopper = homeCopper;
    return copy;
}

segment* wireseg::cloneForPage(pageStore* pgArg) {
    // Held by a unique_ptr so that the early return frees it when copyFrom fails.
    auto copy = std::make_unique<wireseg>();
    if (copy->schitem::copyFrom(pgArg, this) != 0)
        return nullptr;
    copy->setEnd(end);
    return copy.release();
}

schitem* wireseg::makeDeletedTwin(pageStore* pgArg) {
    // The twin stands for the whole owning wire, not for this segment alone.
    return owner ? delWire::makeFor(pgArg, owner) : nullptr;
}

char* wireseg::netlistName(char* buffer, int size, int* error) {
    return owner ? owner->netlistName(buffer, size, error) : nullptr;
}

int wireseg::validate(void* context) const {
    return segment::validate(context);
}

// Returns 1, with the segment flagged as removed, when it has no length or there is no page;
// otherwise 0.
int wireseg::joinInPage(pageStore* pgArg, list2p* deleted) {
    if (isZeroLength() || !pgArg) {
        setFlag(itemflag::removed);
        return 1;
    }
    wire* w = reuseOrMakeCopper<wire>(*this, *pgArg, deleted);

    for (pageItemList* list : std::initializer_list<pageItemList*>{&pgArg->parts, &pgArg->ports,
                                                                   &pgArg->viewPoints, &pgArg->markers})
        forEachLiveItem(*list, [&](schitem* item) {
            if (auto* part = dynamic_cast<epart*>(item))
                part->meetWire(w, pgArg, deleted);
        });

    // Buses through either end meet each other once the wire has met every bus.
    std::vector<copper*> atStart;
    std::vector<copper*> atEnd;
    bool visitEnded = false;
    forEachLiveItemGrowing(pgArg->buses, [&](schitem* item) {
        copper* b = item->getCopper();
        if (!b)
            return true;
        // A superseded bus is skipped if the page has its current version; without one the visit
        // stops.
        if (isOlderVersion(b, pgArg)) {
            if (b->currentVersion(pgArg))
                return true;
            visitEnded = true;
            return false;
        }
        if (b->segmentAt(position))
            atStart.push_back(b);
        if (b->segmentAt(end))
            atEnd.push_back(b);
        w->meetWire(b, pgArg, deleted);
        return true;
    });
    if (visitEnded)
        return 0;
    for (std::vector<copper*>* group : {&atStart, &atEnd}) {
        if (group->size() < 2)
            continue;
        copper* first = group->front();
        // The result of each meeting goes on to the next: with A, B and C, A meets B and whichever
        // remains meets C. Buses removed by an earlier meeting, also one at the other end, are
        // passed over.
        for (size_t i = 1; i < group->size(); ++i) {
            if (first->hasFlag(itemflag::removed) || (*group)[i]->hasFlag(itemflag::removed))
                continue;
            if (copper* r = first->meetWire((*group)[i], pgArg, deleted))
                first = r;
        }
    }

    copper* survivor = pgArg->mergeWire(w, deleted);
    if (survivor && homeCopper && homeCopper->getAncestor())
        survivor->setAncestor(homeCopper->getAncestor());
    // No survivor means that w itself stays, so it has to be registered here.
    if (!survivor)
        w->registerWithPage(pgArg);
    // The merge can leave a self junction where two of the wire's segments now only meet end
    // to end (a run drawn back through a corner): its dot goes, as a bus's does.
    copper* settled = survivor ? survivor : w;
    if (!settled->hasFlag(itemflag::removed)) {
        settled->updateJunctionVisibility(pgArg);
        settled->collectJunctions(nullptr);
    }
    return 0;
}

} // namespace capture

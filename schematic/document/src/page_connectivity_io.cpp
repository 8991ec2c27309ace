// Reading and writing a page's wires, buses and junctions, and binding the junctions read to
// their items once the page is read.

#include "capture/attr_list.h"
#include "capture/bus.h"
#include "capture/bus_names.h"
#include "capture/copper_points.h"
#include "capture/epart.h"
#include "capture/item_strings.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page.h"
#include "capture/port.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/wire.h"
#include "capture/zfile.h"

#include <initializer_list>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace capture {

namespace {

using itemsById = std::unordered_map<uint32_t, schitem*>;

// The live items of the lists by id; the first of each id wins, as a walk in list order finds.
itemsById indexById(std::initializer_list<const pageItemList*> lists) {
    itemsById out;
    for (const pageItemList* list : lists) {
        constPageItemListIter it(list);
        for (const schitem* item = it.first(1); item; item = it.next(1))
            out.emplace(item->id, const_cast<schitem*>(item));
    }
    return out;
}

schitem* lookUp(const itemsById& items, uint32_t itemId) {
    const auto found = items.find(itemId);
    return found == items.end() ? nullptr : found->second;
}

// Why a pin side could not be bound, with the pin name for the message. It is used only when a
// culprit item is known; other failures are reported as a plain invalidConnection.
struct droppedJunction {
    int code = itemerr::invalidConnection;
    std::string detail;
};

// The position in the bus's name of a member record: the member it names, or, for a record
// naming none, the k-th member when that is the empty one of a name such as "A,,B"; -1 when the
// bus carries no such member.
int32_t busMemberOfRecord(const char* busName, const std::string& record, int k) {
    if (!record.empty())
        return findBusMember(busName, record.c_str());
    // The buffer starts non-empty so that only a name really written as empty counts. For "A,,B",
    // k = 1 yields an empty member and returns 1, while k = 0 yields "A" and returns -1.
    char member[2] = "x";
    return busMemberName(busName, k, member, sizeof member) && member[0] == '\0' ? k : -1;
}

} // namespace

// Reads one wire or bus and returns the line after it. Failure is told by *error and not by the
// null alone, because a null from the item's reader with status 0 is passed on as it is.
char* page::readCopperItem(zfile& file, char* line, int size, int* error) {
    if (error)
        *error = 0;
    if (!line || (line[0] != 'w' && line[0] != 'b')) {
        if (error)
            *error = itemerr::invalidCopperFormat;
        return nullptr;
    }
    std::unique_ptr<copper> c;
    if (line[0] == 'w')
        c = std::make_unique<wire>();
    else
        c = std::make_unique<bus>();
    int status = 0;
    // readLine reuses the buffer for the following line, so the text is copied first for the
    // report on an empty item.
    std::string first = line;
    while (!first.empty() && (first.back() == '\n' || first.back() == '\r'))
        first.pop_back();
    char* next = c->readLine(&file, line, size, &status);
    if (status != 0) {
        if (error)
            *error = status;
        return nullptr;
    }
    if (c->isEmpty()) {
        // A wire or bus without segments could never be written again: it is reported and left
        // out, and the page reads on.
        registerItemStrings();
        logErrHandler::report(itemerr::emptyCopper, first.c_str(),
                              owner ? owner->instanceLocation() : nullptr, pageNumber(), 0, 0,
                              owner ? owner->getMessageLog() : nullptr, false);
        return next;
    }
    // Up to here an early return destroys the item; from here on the page holds it.
    copper* placed = c.release();
    placed->registerNewWithPage(this);
    stampUndoLevel(placed);
    return next;
}

// Takes consecutive 'j' lines and returns the first other line. The sides still hold only item ids
// and names; connectAfterLoad turns them into pointers and indices. On an error the junctions read
// before the bad one stay on the page.
char* page::readJunctionSection(zfile& file, char* line, int size, int* error) {
    if (error)
        *error = 0;
    while (line && line[0] == 'j') {
        auto j = std::make_unique<junction>();
        int status = 0;
        char* next = j->readLine(&file, line, size, &status);
        if (status != 0) {
            registerItemStrings();
            logErrHandler::report(status, j->readError.c_str(), owner ? owner->instanceLocation() : nullptr,
                                  pageNumber(), j->position.x, j->position.y,
                                  owner ? owner->getMessageLog() : nullptr);
            if (error)
                *error = status;
            return nullptr;
        }
        junction* read = j.release();
        junctions.append(read);
        // Numbers the junctions in the order they stand in the file.
        read->pageOrder = nextJunctionOrder++;
        stampUndoLevel(read);
        line = next;
    }
    return line;
}

// Binds both sides of each live junction to their items, drops the junctions that do not fit, puts
// the affected items on the page again and finally decides the dots. It needs all item lists read,
// because sides are looked up by id. The result is 0, or invalidConnection once any junction was
// dropped; the precise pin errors appear only in the log.
int page::connectAfterLoad(list2p* fixups) {
    registerItemStrings();
    // Each group of side kinds searches its own index, so a wire and a part with equal ids are not
    // confused. Within this one, parts win over view points and markers.
    const itemsById pinItems = indexById({&parts, &viewPoints, &markers});
    const itemsById portItems = indexById({&ports});
    const itemsById wireItems = indexById({&wires});
    const itemsById busItems = indexById({&buses});
    int result = 0;
    bool dropped = false;
    std::vector<copper*> reevaluate;

    // The junctions are collected first because the loop below removes and deletes some of them,
    // which would upset a walk along the list itself.
    std::vector<junction*> all;
    for (list2pNode* n = junctions.items.head; n; n = n->next)
        if (isLiveAt(static_cast<schitem*>(n->item), this, false))
            all.push_back(static_cast<junction*>(n->item));

    for (junction* j : all) {
        droppedJunction failure;
        bool invalid = false;
        schitem* culprit = nullptr;
        for (int s = 0; s < 2 && !invalid; ++s) {
            junctionSide& side = j->conn[s];
            // Built aside and moved into the side only when it is bound completely.
            auto members = std::make_unique<jconnArray>();
            const int pairs = side.names ? side.names->entryCount() : 0;
            schitem* item = nullptr;
            switch (side.kind) {
            case 'p':
            case 'i':
            case 'P':
                item = lookUp(pinItems, side.itemId);
                break;
            case 's':
            case 'S':
                item = lookUp(portItems, side.itemId);
                break;
            case 'w':
                item = lookUp(wireItems, side.itemId);
                break;
            case 'b':
                item = lookUp(busItems, side.itemId);
                break;
            // A side of any other kind is left unbound, with a null entry per name pair. The
            // junction stays valid, and the continue goes on to its other side.
            default:
                for (int k = 0; k < pairs; ++k)
                    members->appendPtr(nullptr);
                side.item = nullptr;
                side.members = std::move(members);
                side.names.reset();
                continue;
            }
            // The id names no live item of the expected kind. There is no culprit to put on the
            // page again, so the report is the general one.
            if (!item) {
                invalid = true;
                break;
            }
            // Set before the checks, so that the clean-up of a dropped junction also reaches the
            // item of the side that failed.
            side.item = item;
            // With both sides on one wire or bus, the junction must enter that item's list only
            // once.
            const bool sameAsFirst = s == 1 && j->conn[0].item == item;
            if (side.kind == 'p' || side.kind == 'i' || side.kind == 'P') {
                auto* part = dynamic_cast<epart*>(item);
                // The first pair names the pin for the whole side; the later pairs differ only in
                // their member.
                const jconnNames* first = pairs > 0 ? side.names->names(0) : nullptr;
                const std::string pinName = first && first->hasFirst ? first->first : std::string();
                const int index = part ? part->pinIndexByName(j, pinName.c_str()) : -1;
                if (index < 0) {
                    failure = {itemerr::pinNotFound, pinName};
                    culprit = item;
                    invalid = true;
                    break;
                }
                int atPoint = -1;
                // The name must exist, a pin must lie at the junction's position, and both must be
                // the same pin. If the name leads to index 2 but the pin found there has index 5,
                // the junction is dropped as pinRenamed.
                if (!part->pinAtPoint(j->position, &atPoint)) {
                    failure = {itemerr::pinMoved, pinName};
                    culprit = item;
                    invalid = true;
                    break;
                }
                if (atPoint != index) {
                    failure = {itemerr::pinRenamed, pinName};
                    culprit = item;
                    invalid = true;
                    break;
                }
                const char* symbolPin = part->symbol ? part->symbol->pinAt(index, nullptr, nullptr) : nullptr;
                for (int k = 0; k < pairs; ++k) {
                    const jconnNames* pair = side.names->names(k);
                    // Sides of kind 'p' and 'i' keep -1, no member. For 'P' the k-th pair means
                    // member k, unless it carries a second name and the pin name has no leading
                    // star; then the name decides.
                    int32_t member = -1;
                    if (side.kind == 'P') {
                        member = k;
                        if (!startsWithStar(pinName.c_str()) && pair && pair->hasSecond)
                            member = findBusMember(symbolPin, pair->second.c_str());
                    }
                    members->appendEntry(index, member);
                }
            } else if (side.kind == 's' || side.kind == 'S') {
                if (auto* p = dynamic_cast<epart*>(item))
                    p->attachJunction(j);
                const attribute* label = item->attrs ? item->attrs->findByKind(akLABEL) : nullptr;
                for (int k = 0; k < pairs; ++k) {
                    const jconnNames* pair = side.names->names(k);
                    int32_t member = -1;
                    if (side.kind == 'S') {
                        // The position in the record is the fallback: a second name found in the
                        // label replaces it, and one that the label does not hold leaves k.
                        member = k;
                        if (label && pair && pair->hasSecond) {
                            const int found = findBusMember(label->value().c_str(), pair->second.c_str());
                            if (found >= 0)
                                member = found;
                        }
                    }
                    members->appendEntry(0, member);
                }
            } else if (side.kind == 'w') {
                if (!sameAsFirst)
                    item->addJunction(j);
                // A wire side gets exactly one entry, without pin or member, whatever the number
                // of pairs.
                members->appendEntry(-1, -1);
            } else {
                const char* busName = item->getPinName(-1, nullptr);
                for (int k = 0; k < pairs; ++k) {
                    const jconnNames* pair = side.names->names(k);
                    int32_t member = -1;
                    if (pair && pair->hasSecond) {
                        // Unlike a port, a bus gives no fallback: a named member that the bus does
                        // not carry, or a bus without a name, invalidates the junction. A pair
                        // without a second name keeps -1.
                        member = busName ? busMemberOfRecord(busName, pair->second, k) : -1;
                        if (member < 0) {
                            invalid = true;
                            break;
                        }
                    }
                    members->appendEntry(-1, member);
                }
                // The break above left only the loop over the pairs; this one leaves the loop over
                // the sides, before the bus learns of the junction.
                if (invalid)
                    break;
                if (!sameAsFirst)
                    item->addJunction(j);
            }
            side.members = std::move(members);
            // The indices in members now stand for the names, which are no longer needed.
            side.names.reset();
        }
        if (!invalid)
            continue;

        if (culprit) {
            const char* symbolName = culprit->getSymbol() ? culprit->getSymbol()->name() : "";
            char text[256];
            std::snprintf(text, sizeof text, "pin %s on symbol %s", failure.detail.c_str(), symbolName);
            logErrHandler::report(failure.code, text, owner ? owner->instanceLocation() : nullptr, pageNumber(),
                                  j->position.x, j->position.y, owner ? owner->getMessageLog() : nullptr);
            // Several junctions can fail on one part, which is to be put on the page again only
            // once.
            if (fixups && !fixups->contains(culprit))
                fixups->append(culprit);
        } else {
            logErrHandler::report(itemerr::invalidConnection, nullptr,
                                  owner ? owner->instanceLocation() : nullptr, pageNumber(), j->position.x,
                                  j->position.y, owner ? owner->getMessageLog() : nullptr);
        }
        result = itemerr::invalidConnection;
        dropped = true;
        // The junction leaves the page's list and the list of each item already bound before it is
        // deleted; otherwise those lists would keep a dangling pointer. Wires and buses it touched
        // are remembered once each, as their junctions' visibility has to be worked out again.
        junctions.remove(j);
        for (junctionSide& side : j->conn) {
            if (!side.item)
                continue;
            if (copper* c = side.item->getCopper())
                if (std::find(reevaluate.begin(), reevaluate.end(), c) == reevaluate.end())
                    reevaluate.push_back(c);
            if (jnlist* theirs = side.item->getJunctions())
                theirs->remove(j);
            side.item = nullptr;
        }
        delete j;
    }

    if (dropped) {
        // Covers the items the caller had already put into fixups as well as the culprits added
        // above. Without a dropped junction, or without a list, nothing is put on the page again.
        for (list2pNode* n = fixups ? fixups->head : nullptr; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->item);
            list2p scratch;
            item->removeFromPage(this, &scratch);
            item->addToPage(this, &scratch);
            keepAllDeleted(scratch);
            const char* name = item->attrs ? item->attrs->valueOfKind(akREFDES) : nullptr;
            if (!name && item->attrs)
                name = item->attrs->valueOfKind(akLABEL);
            logErrHandler::report(itemerr::reconnecting, name ? name : "",
                                  owner ? owner->instanceLocation() : nullptr, pageNumber(), item->position.x,
                                  item->position.y, owner ? owner->getMessageLog() : nullptr);
        }
        // This follows the loop above so that it sees the final connections. The flag is read
        // through the stored pointer, so a copper removed meanwhile must still exist here.
        for (copper* c : reevaluate)
            if (!c->hasFlag(itemflag::removed))
                c->updateJunctionVisibility(this);
    }
    // Nothing on the page changes while the dots are decided: each copper's points are indexed
    // once, not scanned for every junction.
    const copperPointCache points;
    // Walks the page's list afresh, since the array collected at the start may hold deleted
    // junctions and lacks any added since.
    for (list2pNode* n = junctions.items.head; n; n = n->next)
        if (isLiveAt(static_cast<schitem*>(n->item), this, false))
            static_cast<junction*>(n->item)->updateDot();
    return result;
}

} // namespace capture

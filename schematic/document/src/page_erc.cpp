// The page's electrical rule checks: connections the netlister cannot represent (unlabeled or
// badly labeled ports and buses, signals mismatches, signal order differences, wires and pins
// carrying several signals where one is expected, stacked parts, buses joined directly). They
// work on the resolved junction ends and change nothing on the page.

#include "capture/bus_names.h"
#include "capture/copper.h"
#include "capture/epart.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/name_checks.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_strings.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"

#include <cstdio>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace capture {

namespace {

// What one check found; its result code.
struct ercTally {
    bool error = false;
    bool warning = false;
    // An error outranks a warning: with both flags set the result is ercerr::errors, and a check
    // that found nothing gives 0.
    int result() const { return error ? ercerr::errors : warning ? ercerr::warnings : 0; }
};

// Logs the findings of one check and marks them in that check's tally. The constructor registers
// the page strings first, because plain() and formatted() look their text up by code.
class ercReporter {
public:
    explicit ercReporter(page& pg) : pg_(pg) { registerPageStrings(); }

    void report(ercTally& tally, int code, bool warning, const std::string& text, const zpoint& at) {
        (warning ? tally.warning : tally.error) = true;
        // A page without an owner is still reported, with a null location and a null log.
        schematic* sch = pg_.owner;
        logErrHandler::reportText(code, text, sch ? sch->instanceLocation() : nullptr, pg_.pageNumber(), at.x, at.y,
                                  sch ? sch->getMessageLog() : nullptr, warning);
    }
    // The code's text, then a blank and the extra text when there is one.
    void plain(ercTally& tally, int code, bool warning, const char* extra, const zpoint& at) {
        std::string text = resText(code);
        if (extra && *extra) {
            text += ' ';
            text += extra;
        }
        report(tally, code, warning, text, at);
    }
    // The code's text with its "%s" places filled.
    void formatted(ercTally& tally, int code, bool warning, const std::string& a, const std::string& b,
                   const zpoint& at) {
        std::string text = resText(code);
        // The values go in one at a time, each at the first "%s" still in the text. A text with a
        // single place leaves the second value unused.
        for (const std::string* value : {&a, &b}) {
            size_t place = text.find("%s");
            if (place == std::string::npos)
                break;
            text.replace(place, 2, *value);
        }
        report(tally, code, warning, text, at);
    }

private:
    page& pg_;
};

const char* orEmpty(const char* text) {
    return text ? text : "";
}

char symbolTypeOf(const schitem* item) {
    const symdef* sym = item ? item->getSymbol() : nullptr;
    return sym ? sym->typeLetter : 0;
}

bool isPinItem(const schitem* item) {
    return dynamic_cast<const epart*>(item) != nullptr;
}

bool isCopperItem(const schitem* item) {
    return dynamic_cast<const copper*>(item) != nullptr;
}

// The live junctions of an item (its pins' for a part or port, its own for a wire or bus).
std::vector<const junction*> junctionsOf(const schitem* item, const page& pg) {
    std::vector<const junction*> out;
    const jnlist* list = item->getJunctionsConst();
    if (!list)
        return out;
    for (const list2pNode* n = list->items.head; n; n = n->next) {
        const auto* j = static_cast<const junction*>(n->item);
        if (j && isLiveAt(j, &pg, false))
            out.push_back(j);
    }
    return out;
}

// The side of the junction that holds the item (matched by id), or -1.
int sideOf(const junction& j, const schitem* item) {
    // Side 0 is tried first, so an item that sits on both ends is found there. Callers reach the
    // opposite end as 1 - side and must test for -1 before that, since it would give index 2.
    for (int s = 0; s < 2; ++s)
        if (j.conn[s].item && item && j.conn[s].item->id == item->id)
            return s;
    return -1;
}

int pairsAtOtherEnd(const junction& j, const schitem* item) {
    int side = sideOf(j, item);
    return side < 0 ? 0 : j.conn[1 - side].entryCount();
}

int pairsAtOwnEnd(const junction& j, const schitem* item) {
    int side = sideOf(j, item);
    return side < 0 ? 0 : j.conn[side].entryCount();
}

bool wholeAtOtherEnd(const junction& j, const schitem* item) {
    int side = sideOf(j, item);
    if (side < 0 || j.conn[1 - side].entryCount() != 1)
        return false;
    const jconnEntry* e = j.conn[1 - side].members->entry(0);
    return e && e->member < 0;
}

std::string baseNameOf(const char* label) {
    char buffer[1024] = "";
    busBaseName(orEmpty(label), buffer, sizeof buffer);
    return buffer;
}

template <class Fn> void forVisible(const pageItemList& list, Fn fn) {
    constPageItemListIter it(&list);
    for (const schitem* item = it.first(1); item; item = it.next(1))
        fn(item);
}

} // namespace

// Checks each visible bus in stages: label, then connections, then every junction against the item
// at its other end. A return inside the lambda ends the work on that bus only, while the tally and
// joinedPairs carry on across all buses.
int page::checkBuses() {
    ercReporter reporter(*this);
    ercTally tally;
    std::set<std::pair<uint32_t, uint32_t>> joinedPairs;
    forVisible(buses, [&](const schitem* b) {
        const char* label = b->getPinName(-1, nullptr);
        std::vector<const junction*> joins = junctionsOf(b, *this);
        // An empty label counts as 0 signals. A bus with neither label nor junctions passes both
        // label tests and is reported only as unconnected, a warning.
        int signals = label && *label ? busMemberCount(label) : 0;
        if ((!label || !*label) && !joins.empty()) {
            reporter.plain(tally, ercerr::unlabeledBus, false, nullptr, b->position);
            return;
        }
        if (label && *label && signals <= 0) {
            reporter.plain(tally, ercerr::badBusLabel, false, label, b->position);
            return;
        }
        if (joins.empty()) {
            reporter.plain(tally, ercerr::busUnconnected, true, label, b->position);
            return;
        }
        for (const junction* j : joins) {
            const schitem* other = j->otherItem(b);
            if (!other)
                continue;
            int otherPairs = pairsAtOtherEnd(*j, b);
            if (isPinItem(other)) {
                int compared = otherPairs;
                bool passes = false;
                // A one-signal bus is compared with the width of the pin's name instead of the
                // number of pairs, since a single pair can sit on a pin that carries several
                // signals. If the lookup with pin -1 finds no pin, it is repeated with pin 0.
                if (signals == 1) {
                    junctionPin found{};
                    int r = j->findConnection({const_cast<schitem*>(b), -1, -1}, found);
                    if (r != 1 || found.pin < 0)
                        r = j->findConnection({const_cast<schitem*>(b), 0, -1}, found);
                    const char* pinName = r == 1 ? other->getPinName(found.pin, nullptr) : nullptr;
                    if (pinName && startsWithStar(pinName))
                        passes = true;
                    else
                        compared = busMemberCount(orEmpty(pinName));
                }
                // For example, a bus of 8 signals with 4 pairs on a pin item is reported, unless
                // that item's symbol has the letter 'e'.
                if (!passes && symbolTypeOf(other) != 'e' && compared != signals)
                    reporter.plain(tally, ercerr::widthDiffers, false, label, j->position);
                continue;
            }
            if (!isCopperItem(other))
                continue;
            const char* otherLabel = other->getPinName(-1, nullptr);
            bool otherIsBus = buses.contains(other);
            // A bus met as a whole (its one entry names no member) stands for all its signals.
            if (otherIsBus && otherPairs == 1 && wholeAtOtherEnd(*j, b) && otherLabel && *otherLabel)
                otherPairs = busMemberCount(otherLabel);
            auto joinedDirectly = [&] {
                // The smaller id goes first, so buses 7 and 3 give the key (3, 7) from either
                // side. The pair is reported once, although both buses are visited and may share
                // several junctions.
                auto key = std::minmax(b->id, other->id);
                if (joinedPairs.insert(key).second)
                    reporter.formatted(tally, ercerr::busesJoined, true, baseNameOf(label), baseNameOf(otherLabel),
                                       j->position);
            };
            if (otherPairs != 1) {
                // The wider label goes first in the subset test. With 8 signals here and 4 pairs
                // there, the other label must be a subset of this one; with 16 pairs there, the
                // roles are swapped. A missing other label counts as no subset.
                bool subset = otherLabel && *otherLabel &&
                              (otherPairs < signals ? isBusSubset(label, otherLabel) : isBusSubset(otherLabel, label));
                if (!subset)
                    joinedDirectly();
            } else if (otherLabel && *otherLabel) {
                if (findBusMember(label, otherLabel) >= 0)
                    continue;
                // A bus at the other end with no pairs on this side is treated as two buses
                // touching, not as a wire with a wrong name, so it gets the warning and not the
                // error.
                if (otherIsBus && pairsAtOwnEnd(*j, b) == 0)
                    joinedDirectly();
                else
                    reporter.plain(tally, ercerr::wireNotInBus, false, otherLabel, j->position);
            } else {
                reporter.plain(tally, ercerr::unlabeledWireOnBus, false, nullptr, j->position);
            }
        }
    });
    return tally.result();
}

// Checks each visible port: its label, whether it is connected, then at each junction the width
// against pin items or the signal order against wires and buses. A bad label ends the port's
// check, because the later steps need its signal count.
int page::checkPorts() {
    ercReporter reporter(*this);
    ercTally tally;
    forVisible(ports, [&](const schitem* p) {
        const char* label = p->getPinName(0, nullptr);
        if (!label || !*label) {
            reporter.plain(tally, ercerr::unlabeledPort, false, nullptr, p->position);
            return;
        }
        int signals = busMemberCount(label);
        if (signals <= 0) {
            reporter.plain(tally, ercerr::portLabelFormat, false, label, p->position);
            return;
        }
        std::vector<const junction*> joins = junctionsOf(p, *this);
        if (joins.empty()) {
            reporter.formatted(tally, ercerr::portUnconnected, true, label, "", p->position);
            return;
        }
        for (const junction* j : joins) {
            const schitem* other = j->otherItem(p);
            if (!other)
                continue;
            int otherPairs = pairsAtOtherEnd(*j, p);
            if (isPinItem(other)) {
                if (symbolTypeOf(other) != 'e' && otherPairs != signals) {
                    const char* name = dynamic_cast<const copper*>(other) ? nullptr
                                       : ports.contains(other)            ? other->getPinName(0, nullptr)
                                                                          : nullptr;
                    reporter.plain(tally, ercerr::widthDiffers, false, name, p->position);
                }
                continue;
            }
            const char* otherLabel = other->getPinName(-1, nullptr);
            // Order is compared just for labels of the same base name, case ignored, and of equal
            // width above 1. Anything else is passed over without a finding.
            if (!otherLabel || !*otherLabel || otherPairs <= 1 || otherPairs != signals ||
                strcasecmp(baseNameOf(label).c_str(), baseNameOf(otherLabel).c_str()) != 0)
                continue;
            // Members are compared place by place: a port listing A0, A1 against a bus listing A1,
            // A0 differs at k = 0. The first difference ends the loop, so a junction gets one
            // warning however many places differ.
            for (int k = 0; k < signals; ++k) {
                char mine[100] = "";
                char theirs[100] = "";
                if (!busMemberName(label, k, mine, sizeof mine) || !busMemberName(otherLabel, k, theirs, sizeof theirs) ||
                    compareMemberNames(mine, theirs) != 0) {
                    reporter.plain(tally, ercerr::signalOrder, true, otherLabel, j->position);
                    break;
                }
            }
        }
    });
    return tally.result();
}

int page::checkParts() {
    ercReporter reporter(*this);
    ercTally tally;
    // The first warning or the first code of a part's own pin check, whichever came first.
    int result = 0;
    // Shared by all parts: a junction between two parts turns up in both junction lists but is
    // examined only from the part visited first.
    std::set<const junction*> seen;
    forVisible(parts, [&](const schitem* p) {
        const std::vector<const junction*> joins = junctionsOf(p, *this);
        for (const junction* j : joins) {
            if (!seen.insert(j).second)
                continue;
            const schitem* other = j->otherItem(p);
            if (!other)
                continue;
            // Symbols are compared by pointer, and position, mirroring and rotation must agree
            // too, so two parts that merely touch at a pin are not taken for a stacked pair.
            if (other->getSymbol() && other->getSymbol() == p->getSymbol() && other->position.x == p->position.x &&
                other->position.y == p->position.y && other->getMirror() == p->getMirror() &&
                other->getRotation() == p->getRotation()) {
                reporter.plain(tally, ercerr::partsOverlying, true, nullptr, j->position);
                // The part's other junctions are passed over, here and when the part beneath
                // reaches them, so a stacked pair is reported once.
                seen.insert(joins.begin(), joins.end());
                break;
            }
            if (!isPinItem(other))
                continue;
            char otherType = symbolTypeOf(other);
            if (otherType == 'e' || otherType == 'g' || otherType == 'h' || otherType == 'o')
                continue;
            junctionPin there{}, here{};
            // Each lookup answers with the opposite end: asking from p fills there with the other
            // item's pin, and asking from other fills here with p's pin. Swapping them would read
            // each name from the wrong part.
            if (j->findConnection({const_cast<schitem*>(p), -1, -1}, there) != 1 ||
                j->findConnection({const_cast<schitem*>(other), -1, -1}, here) != 1)
                continue;
            const char* otherPin = other->getPinName(there.pin, nullptr);
            const char* ownPin = p->getPinName(here.pin, nullptr);
            if (!otherPin || !ownPin || startsWithStar(otherPin) || startsWithStar(ownPin))
                continue;
            // The test is an exclusive or: member 2 on one end and -1 on the other is reported
            // even if both pin names stand for equally many signals. If both or neither name a
            // member, the signal counts decide.
            bool oneNamesASignal = (there.member >= 0) != (here.member >= 0);
            if (oneNamesASignal || busMemberCount(otherPin) != busMemberCount(ownPin))
                reporter.plain(tally, ercerr::singleOnMultiPin, true, nullptr, j->position);
        }
        // Taken before the part's own pin check, so a junction warning on this part comes ahead of
        // whatever code that check returns.
        if (tally.warning && !result)
            result = ercerr::warnings;
        int own = const_cast<schitem*>(p)->reconcilePinConnections(owner ? owner->getMessageLog() : nullptr, this);
        if (own && !result)
            result = own;
    });
    return tally.error ? ercerr::errors : result;
}

int page::checkWires() {
    ercReporter reporter(*this);
    ercTally tally;
    forVisible(wires, [&](const schitem* w) {
        const char* label = w->getPinName(-1, nullptr);
        for (const junction* j : junctionsOf(w, *this)) {
            junctionPin found{};
            int r = j->findConnection({const_cast<schitem*>(w), -1, -1}, found);
            // An answer of -1 is judged by the wire's own label, which must then name no more than
            // one signal. An answer of 1 is judged by the name of the pin found, which is held to
            // the same limit.
            if (r == -1) {
                if (label && busMemberCount(label) > 1)
                    reporter.plain(tally, ercerr::wireManySignals, false, label, j->position);
                continue;
            }
            if (r != 1 || !found.item || !isPinItem(found.item) || symbolTypeOf(found.item) == 'e')
                continue;
            const char* pinName = found.item->getPinName(found.pin, nullptr);
            if (pinName && busMemberCount(pinName) > 1)
                reporter.plain(tally, ercerr::wireOnMultiPin, false, nullptr, j->position);
        }
    });
    return tally.result();
}

// All five checks have run before a result is looked at, so an error in the first does not keep
// the findings of the others out of the log.
int page::checkElectricalRules() {
    // The hidden-pin pass: a hidden pin that names no net would float in every netlist, so it is
    // reported (2937) with the findings of the four checks and counts as an error.
    auto checkHiddenPins = [this] {
        std::vector<std::string> globalNets;
        return collectInterfaceNets(&globalNets, nullptr, nullptr, 0) ? ercerr::errors : 0;
    };
    // A braced list runs the checks in the order written.
    const int results[] = {checkBuses(), checkPorts(), checkParts(), checkWires(), checkHiddenPins()};
    int first = 0;
    // An error anywhere wins, otherwise the first nonzero code is returned: 0, warnings, 0, 0,
    // errors gives errors.
    for (int r : results) {
        if (r == ercerr::errors)
            return ercerr::errors;
        if (r && !first)
            first = r;
    }
    return first;
}

} // namespace capture

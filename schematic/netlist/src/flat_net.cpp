/*
 * Keeps the flat nets: their names, pins and attributes, the merging of one net into another, and
 * the list that owns them. A merged net is not destroyed; absorb empties it, marks it and leaves a
 * forward pointer, which netLink follows to the survivor. Name changes are passed to the list's
 * name index, which findOrCreate relies on. Markers split the list by serial number, so that nets
 * which absorbed others before a marker can be collected, and purging moves merged nets aside
 * while their addresses stay good.
 */
#include "capture/netlist/flat_net.h"

#include "capture/netlist/name_rules.h"
#include "capture/netlist/netlist_log.h"
#include "capture/netlist/netlist_status.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace capture {

namespace {

bool holdsName(const std::vector<std::string>& list, const std::string& name) {
    for (const std::string& n : list)
        if (sameName(n, name))
            return true;
    return false;
}

void insertNetName(std::vector<std::string>& list, const std::string& name) {
    // A name without a dot goes to the front, unless the first name starts with '$'. Adding "CLK"
    // to {"A.CLK"} gives {"CLK", "A.CLK"}, while adding it to {"$X"} appends it. The order matters
    // because outputName usually takes the first name.
    if (!list.empty() && name.find('.') == std::string::npos && list.front()[0] != '$')
        list.insert(list.begin(), name);
    else
        list.push_back(name);
}

// Both separators count, so "top/a.clk" has 2 levels.
int hierarchyLevels(const std::string& name) {
    return static_cast<int>(std::count_if(name.begin(), name.end(), [](char c) { return c == '.' || c == '/'; }));
}

bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

// Returns 0 only for a name the net already holds as global. Names with a colon and the two tie
// names return 1 although they are not stored; a tie name just sets its flag.
int flatNet::addGlobalName(const std::string& name) {
    if (name.find(':') != std::string::npos)
        return 1;
    if (sameName(name, "$D_HI")) {
        flags |= netflag::tiedHi;
        return 1;
    }
    if (sameName(name, "$D_LO")) {
        flags |= netflag::tiedLo;
        return 1;
    }
    if (holdsName(globalNames, name))
        return 0;
    insertNetName(globalNames, name);
    namesChanged();
    return 1;
}

int flatNet::addLabel(const std::string& name) {
    if (name.find(':') != std::string::npos)
        return 1;
    // A label that repeats a global name is refused, but addGlobalName does not look at the
    // labels, so adding the label first and the global name second leaves the name in both lists.
    if (holdsName(labels, name) || holdsName(globalNames, name))
        return 0;
    insertNetName(labels, name);
    namesChanged();
    return 1;
}

void flatNet::namesChanged() {
    if (list_)
        list_->names_.changed(this);
}

bool flatNet::hasGlobalName(const std::string& name) const { return holdsName(globalNames, name); }
bool flatNet::hasLabel(const std::string& name) const { return holdsName(labels, name); }

// Moves names, pin entries and refs into this net and leaves `other` as an empty, forwarding
// entry. Pin counts, attributes and the preferred name of `other` are not taken over.
void flatNet::absorb(flatNet& other) {
    if (&other == this)
        return;
    // The index is told while `other` still holds its names, as the lists are cleared further
    // down.
    if (other.hasNames())
        other.namesChanged();
    // Going through the add methods drops duplicates and reports each new name to the index.
    for (const std::string& n : other.globalNames)
        addGlobalName(n);
    for (const std::string& n : other.labels)
        addLabel(n);
    other.globalNames.clear();
    other.labels.clear();
    // Entries are appended without a duplicate test. The pin index of this net is not touched;
    // addPinEntry catches up with the added entries later.
    pinEntries.insert(pinEntries.end(), other.pinEntries.begin(), other.pinEntries.end());
    other.pinEntries.clear();
    other.pinIndex_.reset();
    // Splicing moves the list nodes without copying. The refs' own links are not rewritten here,
    // and the forward pointer set next leads from the old net to this one.
    members.splice(members.end(), other.members);
    other.forward = this;
    flags |= other.flags & (netflag::tiedHi | netflag::tiedLo | netflag::noConnect);
    other.flags |= netflag::merged;
    // The lowest item id wins and a negative id means none yet: 12 here and 7 in `other` gives 7,
    // together with the pin index that belongs to it.
    if (other.minItemId >= 0 && (minItemId < 0 || other.minItemId < minItemId)) {
        minItemId = other.minItemId;
        minPinIndex = other.minPinIndex;
    }
    // The flag shows that the net is already noted, so a net absorbing several others is noted
    // once until takeAbsorbedBefore clears the flag.
    if (!(flags & netflag::absorbed) && list_)
        list_->noteAbsorbed(this);
    flags |= netflag::absorbed;
}

void flatNet::noteItem(int itemId, int pinIndex) {
    // On an equal id the earlier pin index stays, because only a strictly lower id replaces the
    // held one.
    if (minItemId < 0 || (itemId >= 0 && itemId < minItemId)) {
        minItemId = itemId;
        minPinIndex = pinIndex;
    }
}

void flatNet::setPreferredName(const std::string& name) {
    flags |= netflag::preferred;
    // The first name stays unless a later one starts with '$': "CLK" then "RST" keeps "CLK", and a
    // following "$X" replaces it.
    if (!preferredName || (!name.empty() && name[0] == '$'))
        preferredName = name;
}

// Picks the name in a fixed order: the default for a net without names, then "0", the preferred
// name, a global name, a label, and the default again if nothing fits. The first answer is cached,
// so later calls return it whatever default they pass and whatever names were added since.
const std::string& flatNet::outputName(const std::string& defaultName, bool* usedDefault) {
    if (usedDefault)
        *usedDefault = false;
    if (outputNameCache)
        return *outputNameCache;
    auto take = [&](const std::string& n, bool isDefault) -> const std::string& {
        if (usedDefault)
            *usedDefault = isDefault;
        outputNameCache = n;
        return *outputNameCache;
    };
    if (!hasNames())
        return take(defaultName, true);
    if (hasGlobalName("0"))
        return take("0", false);
    if ((flags & netflag::preferred) && preferredName && preferredName->find(':') == std::string::npos)
        return take(*preferredName, false);
    const std::string* global = nullptr;
    // Without fpgaPins the first name without a colon wins. With it the name with the fewest
    // levels wins, the earlier one on a tie: {"a/b/clk", "a/clk"} gives "a/clk" with the flag and
    // "a/b/clk" without.
    for (const std::string& n : globalNames)
        if (n.find(':') == std::string::npos && (!global || ((flags & netflag::fpgaPins) &&
                                                             hierarchyLevels(n) < hierarchyLevels(*global)))) {
            global = &n;
            if (!(flags & netflag::fpgaPins))
                break;
        }
    const std::string* label = nullptr;
    for (const std::string& n : labels)
        if (n.find(':') == std::string::npos && (!label || ((flags & netflag::fpgaPins) &&
                                                            hierarchyLevels(n) < hierarchyLevels(*label)))) {
            label = &n;
            if (!(flags & netflag::fpgaPins))
                break;
        }
    // The label needs strictly fewer levels to beat the global name, so a tie goes to the global
    // name.
    if ((flags & netflag::fpgaPins) && global && label)
        return take(hierarchyLevels(*label) < hierarchyLevels(*global) ? *label : *global, false);
    if (global)
        return take(*global, false);
    if (label)
        return take(*label, false);
    return take(defaultName, true);
}

std::string flatNet::displayName() const {
    if (flags & netflag::tiedHi)
        return "$D_HI";
    if (flags & netflag::tiedLo)
        return "$D_LO";
    return storedName();
}

std::string flatNet::generatedName() const {
    if (hasNames())
        return storedName();
    // The item id is padded to four digits: path "A/", item 42 and pin 3 give "A/$N_0042-3".
    return formatMessage("%s%s%04ld-%d", path.c_str(), "$N_", static_cast<long>(minItemId), minPinIndex);
}

bool flatNet::isBoundary() const {
    if (flags & netflag::preferred)
        return true;
    // Counts how many of the three pin kinds the net touches; two or more make it a boundary.
    int classes = ((flags & netflag::packagedPin) ? 1 : 0) + ((flags & netflag::pldPins) ? 1 : 0) +
                  ((flags & netflag::fpgaPins) ? 1 : 0);
    return classes > 1;
}

// The order of the tests decides. Other pins outrank everything, and ties are looked at last: one
// output on a tied net gives 6, but two outputs on it give 4.
int flatNet::driveClass() const {
    if (otherPins > 0)
        return 3;
    if (outputPins == 0)
        return bidirPins == 0 ? 1 : 2;
    if (outputPins > 1)
        return 4;
    if (bidirPins > 0)
        return 5;
    if (flags & (netflag::tiedHi | netflag::tiedLo))
        return 6;
    return 0;
}

void flatNet::addSortedPin(const std::string& partName, const std::string& pinName) {
    std::string entry = partName + ":" + pinName;
    // Finds the first entry that is not less, ignoring case, so the list stays sorted. Equal
    // entries are kept, the newest in front.
    auto at = std::find_if(sortedPins.begin(), sortedPins.end(),
                           [&](const std::string& s) { return !lessNoCase(s, entry); });
    sortedPins.insert(at, std::move(entry));
}

namespace {

// A pin entry as the index knows it, made in `key`: both names in lower case, the part's length
// first.
std::string_view pinEntryKey(std::string& key, const std::string& partName, const std::string& pinName) {
    // The length keeps different splits apart: "AB" with "C" gives "2:abc", while "A" with "BC"
    // gives "1:abc". The returned view points into `key` and holds only until `key` is next
    // changed.
    key = std::to_string(partName.size());
    key += ':';
    for (const std::string* text : {&partName, &pinName})
        for (char c : *text)
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// Returns null when the part and pin pair is already listed, ignoring case, and the new entry
// otherwise. Both ways of searching apply the same rule.
const flatNet::pinEntry* flatNet::addPinEntry(const std::string& partName, const std::string& pinName,
                                              const flatPart* part) {
    constexpr size_t kIndexedFrom = 16; // a short list is searched
    if (pinEntries.size() < kIndexedFrom) {
        for (const pinEntry& e : pinEntries)
            if (sameName(e.partName, partName) && sameName(e.pinName, pinName))
                return nullptr;
    } else {
        // A list shorter than the indexed count has lost entries, so the index is started afresh.
        if (!pinIndex_ || pinEntries.size() < pinIndex_->indexed)
            pinIndex_ = std::make_unique<pinEntryIndex>();
        pinEntryIndex& index = *pinIndex_;
        // Catches up with entries added without the index, such as the first 16 or those appended
        // by absorb.
        for (; index.indexed < pinEntries.size(); ++index.indexed)
            index.keys.tryEmplace(
                pinEntryKey(index.key, pinEntries[index.indexed].partName, pinEntries[index.indexed].pinName),
                true);
        if (!index.keys.tryEmplace(pinEntryKey(index.key, partName, pinName), true).second)
            return nullptr;
        // Counts the key just inserted, so that `indexed` equals the list size again after the
        // push below.
        ++index.indexed;
    }
    pinEntries.push_back({partName, pinName, part});
    return &pinEntries.back();
}

const flatAttr* flatNet::attribute(const std::string& name) const {
    if (!attributes)
        return nullptr;
    for (const flatAttr& a : *attributes)
        if (sameName(a.name, name))
            return &a;
    return nullptr;
}

void flatNet::addAttribute(const std::string& name, const std::string& value) {
    if (!attributes)
        attributes = std::make_unique<std::vector<flatAttr>>();
    attributes->emplace_back(name, value);
}

// Moves the attributes of the refs onto the net. The first value found for a name stays; a
// different later value is reported and dropped, and the result becomes a warning.
int flatNet::collectAttributes() {
    if (!attributes)
        attributes = std::make_unique<std::vector<flatAttr>>();
    int result = 0;
    for (netRef* r : members) {
        if (!r->attributes)
            continue;
        for (flatAttr& a : *r->attributes) {
            // Looked up anew for each attribute, since the push below can move the vector's
            // elements.
            const flatAttr* have = attribute(a.name);
            if (!have) {
                attributes->push_back(std::move(a));
                continue;
            }
            // A missing value counts as empty, so it does not conflict with "".
            std::string newValue = a.value.value_or("");
            std::string oldValue = have->value.value_or("");
            if (newValue != oldValue) {
                std::string name = hasNames() ? storedName() : std::string("<unnamed>");
                if (outputNameCache)
                    name = *outputNameCache;
                netlistLog::instance().warningText(
                    nlcode::netAttributeConflict,
                    formatMessage("Net: %s Attribute %s=%s conflicts with %s=%s", name.c_str(), a.name.c_str(),
                                  newValue.c_str(), have->name.c_str(), oldValue.c_str())
                        .c_str(),
                    -1, -1);
                result = nlcode::warnings;
            }
        }
        // Emptied so that another call does not bring the same attributes, or the same conflicts,
        // again.
        r->attributes->clear();
    }
    return result;
}

std::string netRef::netName() const { return net ? net->displayName() : std::string("???"); }
std::string netRef::generatedName() const { return net ? net->generatedName() : std::string(); }

void netRef::noteItem(int itemId, int pinIndex) {
    if (net)
        net->noteItem(itemId, pinIndex);
}

void netRef::absorb(flatNet* other, int itemId, int pinIndex) {
    if (!net || !other)
        return;
    // Noted on `other` first, so that absorb carries the id over if it is the lowest.
    other->noteItem(itemId, pinIndex);
    net->absorb(*other);
}

void netRef::absorbNet(netRef& other, int itemId, int pinIndex) { absorb(other.net, itemId, pinIndex); }

int netRef::addGlobalName(const std::string& name) { return net ? net->addGlobalName(name) : 0; }
int netRef::addLabel(const std::string& name) { return net ? net->addLabel(name) : 0; }

void netRef::copyAttributes(const std::vector<flatAttr>& wireAttributes) {
    if (wireAttributes.empty())
        return;
    if (!attributes)
        attributes = std::make_unique<std::vector<flatAttr>>();
    // An attribute already present keeps its value. The test runs against the growing list, so
    // repeats within wireAttributes are dropped too.
    for (const flatAttr& a : wireAttributes) {
        if (sameName(a.name, "LABEL"))
            continue;
        bool present = std::any_of(attributes->begin(), attributes->end(),
                                   [&](const flatAttr& b) { return sameName(a.name, b.name); });
        if (!present)
            attributes->push_back(a);
    }
}

// Nets are handed out from fixed-size blocks, so adding one never moves another and raw pointers
// stay good. Serials rise in list order, which the searches and sorts below rely on.
flatNet* netList::takeNet() {
    if (usedInBlock_ == kNetsPerBlock) {
        blocks_.push_back(std::make_unique<flatNet[]>(kNetsPerBlock));
        usedInBlock_ = 0;
    }
    flatNet* n = &blocks_.back()[usedInBlock_++];
    n->list_ = this;
    n->serial = ++serials_;
    return n;
}

flatNet* netList::newNet() {
    nets_.push_back(takeNet());
    return nets_.back();
}

std::unique_ptr<netRef> netList::newNetWithRef() {
    auto ref = std::make_unique<netRef>();
    ref->net = newNet();
    ref->net->members.push_back(ref.get());
    return ref;
}

// Tries the remembered net, then the name index, and creates a net only if both fail.
flatNet* netList::findOrCreate(const std::string& name) {
    std::string key = netNameIndex::folded(name);
    auto known = byGlobalName_.find(key);
    if (known != byGlobalName_.end()) {
        // The remembered net may have been merged since, so the link is followed to its survivor,
        // which must still be live and hold the name.
        flatNet* holder = netLink(known->second).get();
        if (holder && holder->isLive() && holder->hasGlobalName(name)) {
            known->second = holder;
            return holder;
        }
    }
    // The first live net in list order that holds the name.
    flatNet* first = nullptr;
    if (const std::vector<flatNet*>* holders = names_.globalHolders(name, nets_))
        for (flatNet* n : *holders)
            if ((!first || n->serial < first->serial) && n->hasGlobalName(name))
                first = n;
    if (first) {
        byGlobalName_[key] = first;
        return first;
    }
    flatNet* net = newNet();
    net->addGlobalName(name);
    byGlobalName_[key] = net;
    return net;
}

netList::position netList::addMarker() {
    nets_.push_back(takeNet());
    nets_.back()->flags = netflag::marker;
    lastMarker_ = nets_.back()->serial;
    // Everything noted so far now lies before the new marker, so both groups become one.
    absorbedBefore_.insert(absorbedBefore_.end(), absorbedAfter_.begin(), absorbedAfter_.end());
    absorbedAfter_.clear();
    return std::prev(nets_.end());
}

void netList::noteAbsorbed(flatNet* n) {
    (n->serial < lastMarker_ ? absorbedBefore_ : absorbedAfter_).push_back(n);
}

std::vector<flatNet*> netList::takeAbsorbedBefore(position marker) {
    // Before another marker than the last, the nets are found by a walk.
    std::vector<flatNet*> taken;
    // The two lists are split at the last marker only, so they can't answer for an earlier one.
    if ((*marker)->serial != lastMarker_) {
        for (auto it = nets_.begin(); it != marker; ++it)
            if ((*it)->isLive() && ((*it)->flags & netflag::absorbed)) {
                (*it)->flags &= ~netflag::absorbed;
                taken.push_back(*it);
            }
        return taken;
    }
    // A net may be listed here although the walk above has already taken it. The flag decides: it
    // is cleared on taking, so such an entry, or a repeated one, is skipped.
    for (flatNet* n : absorbedBefore_)
        if (n->isLive() && (n->flags & netflag::absorbed)) {
            n->flags &= ~netflag::absorbed;
            taken.push_back(n);
        }
    absorbedBefore_.clear();
    // Sorting by serial gives the same order as the walk.
    std::sort(taken.begin(), taken.end(), [](const flatNet* a, const flatNet* b) { return a->serial < b->serial; });
    return taken;
}

int netList::liveCount(position from) const {
    int n = 0;
    for (auto it = from; it != nets_.end(); ++it)
        if ((*it)->isLive())
            ++n;
    return n;
}

void netList::purgeMerged() {
    purgeMergedFrom(nets_.begin());
}

void netList::purgeMergedAfter(position from) {
    // `from` itself is not purged and must be a real position, not the end.
    purgeMergedFrom(std::next(from));
}

void netList::purgeMergedFrom(position first) {
    for (auto it = first; it != nets_.end();) {
        // The iterator moves on before the splice, which puts the node into purged_. The net is
        // not destroyed there, so its forward pointer can still be followed.
        auto here = it++;
        if ((*here)->flags & netflag::merged)
            purged_.splice(purged_.end(), nets_, here);
    }
}

flatNet* netLink::get() const {
    flatNet* n = net_;
    if (!n || !n->forward)
        return n;
    while (n->forward)
        n = n->forward;
    // Shorten the chain for the next reader.
    for (flatNet* step = net_; step->forward && step->forward != n;) {
        flatNet* next = step->forward;
        step->forward = n;
        step = next;
    }
    net_ = n;
    return n;
}

} // namespace capture

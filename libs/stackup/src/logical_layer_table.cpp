// The layer table: loading, the editor's changes (release, allocate, names) and the lookups.
// Writing it into the design is layer_renumbering.cpp.
#include "stackup/logical_layer_table.h"

#include "active_db.h"
#include "stackup/stack_comp.h"
#include "stackup/stackup_errors.h"

#include "boarddb/layers.h"
#include "boarddb/names.h"
#include "boarddb/record_field.h"

#include <algorithm>
#include <strings.h>
#include <utility>

namespace stackup {
namespace {

using boarddb::getField;
using boarddb::LevRec;

// A layer counts as copper when it has either of these two bits; load, release and allocate all
// rest on that test.
constexpr int16_t CopperBits = boarddb::LevFlagRouting | boarddb::LevFlagPlane;
constexpr int16_t TableBits = CopperBits | boarddb::LevFlagNoReference20; // 0x23
constexpr int16_t UnusedBit = boarddb::LevFlagNoReference20;
constexpr int16_t DocumentationBits = 0x1C;

bool copper(const LogicalLayer& e) {
    return (e.layerFlags & CopperBits) != 0;
}

LogicalLayer entryOf(int32_t lev) {
    uint8_t r[LevRec::size];
    LevGet(lev, r);
    LogicalLayer e;
    e.name = NameStr(NameId(getField(r, LevRec::name)));
    e.nickName = NameStr(NameId(getField(r, LevRec::nickname)));
    e.layerFlags = getField(r, LevRec::flags);
    e.oldNumber = int16_t(lev);
    return e;
}

} // namespace

// Reads every layer of the design into entries_ and then numbers the entries. Entry order is the
// layers with a table bit, the bottom copper last among them, then documentation layers, then the
// remainder; newNumber is handed out afterwards by kind, so entry order and number order differ.
void LogicalLayerTable::load(uint8_t db) {
    const ActiveDb active(db);
    entries_.clear();
    DbRec h;
    DbGet(&h);
    // The clamp keeps the loops on layer numbers from 1 to maxLayers even if the record holds a
    // negative or larger count.
    const int32_t n = std::clamp<int32_t>(h.layerCount, 0, LevRec::maxLayers);
    std::vector<LogicalLayer> held;
    // Indexed by layer number, so slot 0 stays unused.
    std::vector<bool> taken(size_t(n) + 1, false);
    for (int32_t lev = 1; lev <= n; ++lev) {
        LogicalLayer e = entryOf(lev);
        if (!(e.layerFlags & TableBits))
            continue;
        taken[size_t(lev)] = true;
        // The bottom copper is held back so that it follows the other table layers in entries_,
        // whatever its old number.
        if (strcasecmp(e.nickName.c_str(), "BOT") == 0) {
            e.kind = KindBottomCopper;
            held.push_back(e);
            continue;
        }
        // The nickname decides before the flags, and plane before routing, so a layer with both
        // copper bits becomes a plane.
        if (e.nickName == "TOP")
            e.kind = KindTopCopper;
        else if (e.layerFlags & boarddb::LevFlagPlane)
            e.kind = KindPlane;
        else if (e.layerFlags & boarddb::LevFlagRouting)
            e.kind = KindInnerSignal;
        else
            e.kind = KindUnusedLayer;
        entries_.push_back(e);
    }
    entries_.insert(entries_.end(), held.begin(), held.end());
    // Documentation layers, then every other layer: each layer of the design has an entry, so
    // the new numbers are the old ones in another order and no layer is numbered twice.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t lev = 1; lev <= n; ++lev) {
            if (taken[size_t(lev)])
                continue;
            LogicalLayer e = entryOf(lev);
            if (pass == 0 && !(e.layerFlags & DocumentationBits))
                continue;
            e.kind = KindDocumentation;
            taken[size_t(lev)] = true;
            entries_.push_back(e);
        }
    // Top 1, bottom 2, the other copper layers from 3, then the unused layers, then the rest.
    // A design without a layer nicknamed TOP (or BOT) numbers from 1 all the same, so that the
    // layers keep forming one run of numbers.
    int16_t next = 1;
    // With TOP, one plane, BOT, one unused layer and one documentation layer, the new numbers are
    // 1, 3, 2, 4 and 5.
    for (int32_t kind : {KindTopCopper, KindBottomCopper})
        for (LogicalLayer& e : entries_)
            if (e.kind == kind)
                e.newNumber = next++;
    for (LogicalLayer& e : entries_)
        if (copper(e) && e.kind != KindTopCopper && e.kind != KindBottomCopper)
            e.newNumber = next++;
    // The number just after the last copper layer, which the first unused layer gets next. With
    // top, bottom and two inner layers it is 5. release and allocate move this border by one and
    // must keep it exact.
    nextFree_ = next;
    for (LogicalLayer& e : entries_)
        if (!copper(e) && (e.layerFlags & UnusedBit) && e.kind != KindDocumentation)
            e.newNumber = next++;
    for (LogicalLayer& e : entries_)
        if (e.kind == KindDocumentation)
            e.newNumber = next++;
    // The cut comes after the numbering, so the entries that stay keep the numbers they got in the
    // full table.
    if (entries_.size() > capacity)
        entries_.resize(capacity);
}

// The match is exact, including case, and the first entry wins. The pointer goes into entries_, so
// it does not outlive the next load.
const LogicalLayer* LogicalLayerTable::find(const std::string& nick) const {
    for (const LogicalLayer& e : entries_)
        if (e.nickName == nick)
            return &e;
    return nullptr;
}

LogicalLayer* LogicalLayerTable::find(const std::string& nick) {
    return const_cast<LogicalLayer*>(std::as_const(*this).find(nick));
}

// More than a lookup: a copper layer that is found is also marked used, so nextEnabled will no
// longer return it.
LogicalLayer& LogicalLayerTable::findByNick(const std::string& nick) {
    if (nick.empty())
        throw NO_NICK_NAME{};
    LogicalLayer* e = find(nick);
    if (!e)
        throw NO_MACTHING_LAYER_IN_REPOS{};
    if (copper(*e))
        e->used = 0xFF;
    return *e;
}

// Marks what it returns, so repeated calls walk through the unused-so-far copper layers in entry
// order until the exception ends the walk.
LogicalLayer& LogicalLayerTable::nextEnabled() {
    for (LogicalLayer& e : entries_)
        if (!e.used && copper(e)) {
            e.used = 0xFF;
            return e;
        }
    throw NO_ENABLED_LAYERS{};
}

void LogicalLayerTable::release(const std::string& nick) {
    if (nick.empty())
        throw NO_NICK_NAME{};
    LogicalLayer* r = find(nick);
    if (!r)
        return;
    r->used = 0;
    r->layerFlags = int16_t((r->layerFlags & ~CopperBits) | UnusedBit);
    r->kind = KindUnusedLayer;
    // Closes the gap the layer leaves. With copper numbers 1 to 5 and nextFree_ 6, releasing
    // number 3 turns 4 and 5 into 3 and 4, nextFree_ becomes 5 and the released layer takes 5,
    // where allocate looks first.
    for (LogicalLayer& e : entries_)
        if (copper(e) && e.newNumber > r->newNumber && e.newNumber < nextFree_)
            --e.newNumber;
    --nextFree_;
    r->newNumber = nextFree_;
}

void LogicalLayerTable::setLayerName(const std::string& nick, const std::string& name) {
    if (nick.empty())
        throw NO_NICK_NAME{};
    if (LogicalLayer* e = find(nick))
        e->name = name;
}

LogicalLayer& LogicalLayerTable::allocate(const std::string& referenceNick) {
    // Only the entry numbered nextFree_ qualifies, and its flags must be the unused bit and
    // nothing else.
    auto free = std::find_if(entries_.begin(), entries_.end(), [&](const LogicalLayer& e) {
        return !e.used && e.newNumber == nextFree_ && e.layerFlags == UnusedBit;
    });
    if (free == entries_.end() || free - entries_.begin() >= 15)
        throw ALL_LAYERS_USED{};
    free->used = 0xFF;
    const LogicalLayer& reference = findByNick(referenceNick);
    // The top's neighbour in number is the bottom with 2, so a layer placed after the top has to
    // start at 3.
    const int16_t p = reference.kind == KindTopCopper ? 2 : reference.newNumber;
    // Makes room after the reference. With reference 3, nextFree_ 6 and the free entry at 6,
    // layers 4 and 5 become 5 and 6, the free entry becomes 4 and nextFree_ 7. The entry still has
    // its unused flag; setKind is what gives it a copper bit.
    for (LogicalLayer& e : entries_)
        if (e.newNumber > p && e.newNumber < free->newNumber)
            ++e.newNumber;
    free->newNumber = int16_t(p + 1);
    ++nextFree_;
    return *free;
}

void LogicalLayerTable::setKind(LogicalLayer& e, int32_t kind) {
    e.kind = kind;
    e.kindChanged = 1;
    // Replaces the three table bits with exactly one copper bit and keeps the others. Every kind
    // but a plane becomes routing.
    e.layerFlags = int16_t((e.layerFlags & ~TableBits) |
                           (kind == KindPlane ? boarddb::LevFlagPlane : boarddb::LevFlagRouting));
}

bool LogicalLayerTable::hasName(const std::string& name) const {
    // Looks at the first 30 entries at most. Entries without a name are passed over, so an empty
    // name is never found.
    for (size_t i = 0; i < entries_.size() && i < 30; ++i)
        if (!entries_[i].name.empty() && entries_[i].name == name)
            return true;
    return false;
}

} // namespace stackup

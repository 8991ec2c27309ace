#include "capture/netlist/flat_records.h"

#include "capture/netlist/flat_part.h"
#include "capture/netlist/name_rules.h"

namespace capture {

pinNetTable::pinNetTable(const flatPart& block) : part_(&block) {
    for (const pinGroup& g : block.groups)
        for (const memberPin& m : g.members)
            pairs_.push_back({m.name, m.ref.get()});
}

netRef* pinNetTable::findNet(const std::string& name) const {
    for (const pair& p : pairs_)
        if (sameName(p.pinName, name))
            return p.ref;
    return nullptr;
}

size_t tripleSet::bucketOf(const triple& t) const {
    size_t h = static_cast<size_t>(static_cast<unsigned>(t.a)) * 1000003u;
    h ^= static_cast<size_t>(static_cast<unsigned>(t.b)) * 8191u;
    h ^= static_cast<size_t>(static_cast<unsigned>(t.c)) + 0x9e3779b9u + (h << 6) + (h >> 2);
    return h % buckets_.size();
}

void tripleSet::grow() {
    buckets_.assign(buckets_.empty() ? 64 : buckets_.size() * 2, {});
    for (size_t i = 0; i < order_.size(); ++i)
        buckets_[bucketOf(order_[i])].push_back(static_cast<int>(i));
}

bool tripleSet::contains(const triple& t) const {
    if (buckets_.empty())
        return false;
    for (int i : buckets_[bucketOf(t)])
        if (order_[static_cast<size_t>(i)] == t)
            return true;
    return false;
}

int tripleSet::appendUniqueTriple(const triple& t) {
    if (contains(t))
        return 0;
    if (order_.size() + 1 > buckets_.size() * 2)
        grow();
    order_.push_back(t);
    buckets_[bucketOf(t)].push_back(static_cast<int>(order_.size() - 1));
    return 1;
}

void tripleSet::clear() {
    order_.clear();
    buckets_.clear();
}

} // namespace capture

/*
 * Supports flattening with two small lookup structures. pinNetTable copies the pin names of a
 * block next to raw pointers to their net references, so the block must outlive the table.
 * tripleSet keeps triples in insertion order and finds duplicates through hash chains made of
 * indices into that order.
 */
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
    return h % heads_.size();
}

void tripleSet::grow() {
    heads_.assign(heads_.empty() ? 64 : heads_.size() * 2, -1);
    next_.assign(order_.size(), -1);
    for (size_t i = 0; i < order_.size(); ++i) {
        int& head = heads_[bucketOf(order_[i])];
        next_[i] = head;
        head = static_cast<int>(i);
    }
}

bool tripleSet::contains(const triple& t) const {
    // Without buckets the modulo in bucketOf would divide by zero.
    if (heads_.empty())
        return false;
    for (int i = heads_[bucketOf(t)]; i >= 0; i = next_[static_cast<size_t>(i)])
        if (order_[static_cast<size_t>(i)] == t)
            return true;
    return false;
}

int tripleSet::appendUniqueTriple(const triple& t) {
    if (contains(t))
        return 0;
    // Growth comes before the push, because grow sizes next_ from order_ and relinks what is
    // already there. An empty set gets 64 buckets; the 129th triple exceeds two per bucket and
    // doubles them to 128.
    if (order_.size() + 1 > heads_.size() * 2)
        grow();
    order_.push_back(t);
    int& head = heads_[bucketOf(t)];
    next_.push_back(head);
    head = static_cast<int>(order_.size() - 1);
    return 1;
}

void tripleSet::clear() {
    order_.clear();
    heads_.clear();
    next_.clear();
}

} // namespace capture

#include "mcr_frontier.h"

#include <algorithm>

namespace boarddb::rats {
namespace {

// std::*_heap keep the largest first: "after" puts the smallest key, then the first entered, on top.
bool after(const FrontierEntry& a, const FrontierEntry& b) {
    return a.key > b.key || (a.key == b.key && a.seq > b.seq);
}

} // namespace

void ClassFrontier::push(const FrontierEntry& e) {
    heap_.push_back(e);
    std::push_heap(heap_.begin(), heap_.end(), after);
}

FrontierEntry ClassFrontier::pop() {
    std::pop_heap(heap_.begin(), heap_.end(), after);
    const FrontierEntry e = heap_.back();
    heap_.pop_back();
    return e;
}

void ClassFrontier::merge(ClassFrontier& other) {
    if (other.heap_.size() > heap_.size())
        heap_.swap(other.heap_);
    // A few entries are pushed one by one; many are cheaper heaped again as a whole.
    if (other.heap_.size() * 8 < heap_.size()) {
        for (const FrontierEntry& e : other.heap_)
            push(e);
    } else {
        heap_.insert(heap_.end(), other.heap_.begin(), other.heap_.end());
        std::make_heap(heap_.begin(), heap_.end(), after);
    }
    other.clear();
}

void ClassFrontier::clear() {
    std::vector<FrontierEntry>().swap(heap_);
}

} // namespace boarddb::rats

// The candidate fronts of one subnet class while the minimum connections join the classes of a
// net: the class's pads, vias and free track ends, each with a lower bound of its squared
// distance to the copper of another class. The fronts of two classes are merged when the
// classes are, so a class that grows one neighbour at a time is never walked again.
#pragma once

#include "mcr_object.h"

#include <cstdint>
#include <vector>

namespace boarddb::rats {

struct FrontierEntry {
    double key;   // lower bound of the squared distance; exact when obj->nearObj is set
    uint32_t seq; // order of entry, which decides between equal keys
    McrObj* obj;
};

// A binary min-heap on (key, seq).
class ClassFrontier {
public:
    bool empty() const { return heap_.empty(); }
    size_t size() const { return heap_.size(); }
    const FrontierEntry& top() const { return heap_.front(); }
    void push(const FrontierEntry& e);
    FrontierEntry pop();
    // Takes every entry of the other frontier, leaving it empty.
    void merge(ClassFrontier& other);
    void clear();

private:
    std::vector<FrontierEntry> heap_;
};

} // namespace boarddb::rats

#pragma once
// What a copper holds at one point, which the number of its connections there is made of
// (`copper::connectionCountAt`, the count a junction's dot is decided by), gathered either by a
// scan of the copper's segments and junctions or from an index of its points. The index serves
// a pass that asks about every junction of a page while nothing on it changes (the dots of a
// page just read): a scan per junction made that pass grow with the square of a wire's taps.

#include "graphics/geometry.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <unordered_map>

namespace capture {

class copper;

struct copperPointFacts {
    static constexpr size_t none = std::numeric_limits<size_t>::max();
    bool inBox = false;           // the point lies in the copper's box
    int enders = 0;               // live segments with an end at the point
    size_t firstEnder = none;     // list position (among live segments) of the first of them
    size_t firstContainer = none; // ... of the first live segment through the point, ends included
    int junctions = 0;            // the copper's junctions at the point

    // 0 without a segment through the point; 2 when another segment than the first one through
    // it ends there, or more than one junction is there; else 1.
    int connectionCount() const;
};

// The facts by a scan of the copper's lists.
copperPointFacts scanPointFacts(const copper& c, const zpoint& p);

// While one lives on this thread, `copper::connectionCountAt` answers from an index of each
// copper's junction points, made at the copper's first question and kept until the object goes.
// Whoever makes it promises that no segment, junction or box of a copper it is asked about
// changes meanwhile; a point that is none of a copper's junction points is scanned.
class copperPointCache {
public:
    copperPointCache();
    ~copperPointCache();
    copperPointCache(const copperPointCache&) = delete;
    copperPointCache& operator=(const copperPointCache&) = delete;

    // The facts of the active cache for the copper's point; false when no cache is active or
    // the point is none of the copper's junction points.
    static bool lookUp(const copper& c, const zpoint& p, copperPointFacts& out);

    struct index;

private:
    std::unordered_map<const copper*, std::unique_ptr<index>> indexes_;
    copperPointCache* previous_;
};

} // namespace capture

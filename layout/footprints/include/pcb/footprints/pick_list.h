#pragma once
// The picked pads of the footprint being edited, ordered by pad number (equal numbers in the
// order they were added).

#include <cstdint>
#include <list>

namespace pcb::fp {

struct PickedPad {
    uint16_t number = 0; // the pad's index in its footprint, 1-based
    uint32_t name = 0;   // the pad's name id
    int32_t x = 0, y = 0;
    uint32_t word4 = 0, word5 = 0;
};

class PickList {
public:
    void add(const PickedPad& pad);
    void remove(uint16_t number); // the first entry of that number
    int count() const { return static_cast<int>(pads_.size()); }
    void clear() { pads_.clear(); }
    bool contains(uint16_t number) const;
    const std::list<PickedPad>& pads() const { return pads_; }

private:
    std::list<PickedPad> pads_;
};

} // namespace pcb::fp

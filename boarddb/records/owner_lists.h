// The owner lists of texts and obstacles: each object is owned by the board (owner 0), a
// footprint (owner n > 0) or one component (owner -n), and the objects of one owner form a
// chain through their slots, the most recently stored first. The heads are kept per footprint
// (index 0: the board) and per component.
#pragma once

#include "db_context.h"

#include <cstdint>
#include <vector>

namespace boarddb::rec {

// The fatal errors of one family's owner lists.
struct OwnerListCodes {
    int32_t badFootprint; // a footprint owner above the footprint count
    int32_t badComponent; // a component owner above the component count
    int32_t badId;        // unlinking an id outside the slot table
    int32_t walkTooLong;  // a chain longer than any table
    int32_t notInList;    // unlinking an id its owner's chain does not hold
};

class OwnerLists {
public:
    static constexpr int16_t kUnlinked = -1; // the link of a slot that is in no chain
    static constexpr int32_t kMaxWalk = 32000;

    // Empty heads for the current footprint and component counts.
    void reset(int32_t footprints, int32_t components) {
        symHeads_.assign(size_t(footprints) + 1, 0);
        compHeads_.assign(size_t(components) + 1, 0);
    }

    // The first object of an owner; 0 when its index lies beyond the heads.
    int32_t first(int32_t owner) const {
        const std::vector<int16_t>& heads = owner < 0 ? compHeads_ : symHeads_;
        const int64_t index = owner < 0 ? -int64_t(owner) : owner;
        return index < int64_t(heads.size()) ? heads[size_t(index)] : 0;
    }

    // Puts id at the head of its owner's chain; next(id) is the chain link of a slot.
    template <class Next> void link(int32_t id, int32_t owner, Next next, const OwnerListCodes& codes) {
        int16_t& head = linkHead(owner, codes);
        next(id) = head;
        head = int16_t(id);
    }

    // Takes id out of its owner's chain.
    template <class Next>
    void unlink(int32_t id, int32_t owner, int32_t slots, Next next, const OwnerListCodes& codes) {
        if (id < 1 || id > slots)
            fatal(codes.badId, id);
        // The owner may already be gone from the counts: its objects leave it while they follow
        // a renumbering of footprints or components.
        std::vector<int16_t>& heads = owner < 0 ? compHeads_ : symHeads_;
        const int64_t index = owner < 0 ? -int64_t(owner) : owner;
        if (index >= int64_t(heads.size()))
            fatal(codes.notInList, id);
        int16_t& head = heads[size_t(index)];
        if (head == id) {
            head = next(id);
            next(id) = kUnlinked;
            return;
        }
        int32_t walk = head;
        for (int32_t steps = 0; walk != 0; ++steps) {
            if (steps > kMaxWalk || walk < 1 || walk > slots)
                fatal(codes.walkTooLong, steps);
            if (next(walk) == id) {
                next(walk) = next(id);
                next(id) = kUnlinked;
                return;
            }
            walk = next(walk);
        }
        fatal(codes.notInList, id);
    }

private:
    // The head of an owner that must exist, the head arrays grown to the owner counts + 10 when
    // needed.
    int16_t& linkHead(int32_t owner, const OwnerListCodes& codes) {
        const DbRec& h = dbHeader();
        if (owner < 0) {
            if (-owner > h.compCount)
                fatal(codes.badComponent, -owner);
            if (size_t(-owner) >= compHeads_.size())
                compHeads_.resize(size_t(h.compCount) + 11, 0);
            return compHeads_[size_t(-owner)];
        }
        if (owner > h.footprintCount)
            fatal(codes.badFootprint, owner);
        if (size_t(owner) >= symHeads_.size())
            symHeads_.resize(size_t(h.footprintCount) + 11, 0);
        return symHeads_[size_t(owner)];
    }

    std::vector<int16_t> symHeads_;  // index 0 the board, n footprint n
    std::vector<int16_t> compHeads_; // index n component n
};

} // namespace boarddb::rec

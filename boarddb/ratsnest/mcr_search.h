// The nearest searches of the reconnect engine: which objects a search may find, where they are
// measured, and the ring protocol that ends a search once no unseen object can be nearer.
#pragma once

#include "mcr_object.h"

#include <cstdint>

namespace boarddb::rats {

class McrTree;
class McrBarrenCells;

enum class SearchRule {
    Floating,   // floating copper: any copper of another subnet, pads and vias at their centre
    Connection, // minimum connections: pads, vias and the free ends of tracks
    Daisy,      // daisy chains: pads of the roles in the mask
    AnyPad,     // the nearest-pad search: every object
};

struct SearchParams {
    SearchRule rule;
    uint32_t excluded = 0;         // subnet class that is not a candidate (0: none)
    bool excludeReachedVia = true; // Connection: pads whose chain reached a via are no targets
    uint32_t roleMask = 0;         // Daisy: the roles that qualify
    bool skipTaken = false;        // Daisy: taken pads do not qualify
};

// Whether o may be found by a minimum-connection search from a class other than `excluded`.
bool connectionCandidate(const McrObj* o, uint32_t excluded, bool excludeReachedVia);

// Searches the tree from the front's point (over the whole tree, or the square of half side
// limit when limit > 0) and stores the best object, its squared distance and the end that was
// measured in the front; the front's found object is null when nothing qualified. `barren`
// (of a run of searches with the same parameters, while the tree and the classes stay as they
// are) lets the search pass over what earlier ones found holds no candidate.
void nearestSearch(McrTree& tree, McrFront& f, const SearchParams& params, int64_t limit,
                   McrBarrenCells* barren = nullptr);

} // namespace boarddb::rats

#pragma once
// The routed length and via count of a board's connections, as the routing benchmarks report them.

#include <cstdint>
#include <span>

namespace tsn::bench {

struct RoutedFigures {
    double lengthMils = 0;  // summed length of the routed segments
    long vias = 0;          // corners that carry a via
};

// Over the given connection ids of the open design.
RoutedFigures routedFigures(std::span<const int32_t> connections);

// Over every connection of the open design.
RoutedFigures routedFigures();

}  // namespace tsn::bench

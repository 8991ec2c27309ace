#pragma once
// What the import's two files share.
#include "dxf_mapping.h"
#include "dxf_reader.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <string>

namespace dxfxchg {

// The mapping chosen for one entity.
struct MappedEntity {
    int32_t subtype = 0;
    uint16_t cls = 0;
    int32_t layer = 0;
    const MappingEntry* entry = nullptr;
};

// Where a component stands: its origin and its rotation in arc minutes.
struct ComponentFrame {
    int32_t x = 0, y = 0, rotation = 0;
    // A design point as an offset from the origin, turned back by the rotation, since the layout
    // turns a component's pads, outlines and texts by it.
    std::array<int32_t, 2> Local(int32_t px, int32_t py) const;
    // An offset (dx, dy) on the board turned back by the rotation.
    std::array<int32_t, 2> Unturned(double dx, double dy) const;
};
// The frame of a component record; the design's own frame for 0.
ComponentFrame FrameOf(int32_t comp);

// The component that entities of the current mapping belong to.
struct CurrentComponent {
    int32_t id = 0, footprint = 0, x = 0, y = 0, rotation = 0;
    ComponentFrame frame() const { return {id ? x : 0, id ? y : 0, id ? rotation : 0}; }
};
CurrentComponent& currentComponent();

void AttachComponent(const MappingEntry* entry);
void MakeMountingHole(int kind, double x, double y, double diameter);
void AddComponentPad(const MappedEntity& m, const DxfEntity& e, double scaleY);
void CompleteFootprints();
// The pad-ordering listing, a private temporary file of the run; none when it cannot be made.
std::FILE* ImportDebugListing();
void orderPads(std::vector<std::array<int32_t, 5>>& pads, std::FILE* listing);
void ResetComponentState();
// Refuses a record past the design's limit for its kind.
void CheckRoom(int32_t count, int32_t limit, const char* what);

} // namespace dxfxchg

// What the other record modules call in the colour rules and error markers modules.
#pragma once

#include <cstdint>

namespace boarddb::rec {

void colourInit();
void errorInit();

// The colour the rules give an object of the class (obstacles, texts) with its sub-kind on its
// layer: the last rule that applies, starting from hidden. Layer 0 in a rule means every layer.
uint32_t ruleColour(uint8_t objectClass, uint8_t anySubKind, uint8_t subKind, uint8_t layer);
// Whether the last rule that applies shows the object; none applies: not shown. Layer 255 in a
// rule means every layer here.
bool ruleShows(uint8_t objectClass, uint8_t anySubKind, uint8_t subKind, uint8_t layer);

// Markers on layer a move to layer b; markers on a deleted layer go.
void errorMarkersFollowLayer(int32_t a, int32_t b);
void errorMarkersDropLayer(int32_t layer);

} // namespace boarddb::rec

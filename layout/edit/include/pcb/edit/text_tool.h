#pragma once
// The text tool (34386): picks (nearest, by drag box, through Select Next), new texts, copies,
// drags, turns, mirrors, layer changes and deletions, each one level of the working set; and
// the collector that every selection tool calls for the texts under the pointer.

#include <cstdint>

namespace pcb {

int TextSelectTool(int command);
int textToolCallback(int command);

int textPickNearest();
int textSelectInBox();
int textCollectNear();
void textSelectById(int id);
int textCreate();
void textCopySelected();
void textDragSelected();
void rotateText();
void mirrorAllText(int toOtherSide);
void textSetLayer(int layer);
void textFinishEdit();
void textHighlightOwner(int component);
int textFirstIsNew();
// Distance from the pointer to the text's box plus the layer gap.
int32_t textPickDistance(const void* text);

} // namespace pcb

#pragma once
// The Options commands of the schematic editor: each runs its dialog on the settings in force
// and, after OK, stores what changed (configuration items; the design's setup flags). True when
// anything was stored, so that the editor redraws.

#include <string>

namespace capture {

class schematic;

// Display Options: grid, orthogonal, stay-on-grid, rubber band, cursor X/Y, text grid, snap to
// pin and its gravity. `unit` is the page's unit letter ('i' or 'm').
bool editDisplayOptions(char unit);
// Auto-Repeat: whether placing repeats and its two offsets.
bool editAutoRepeat(char unit);
// Auto Naming: reference designators, label increments, the label template and the first
// designator number; `nextLabel` (the editor's next automatic label) takes the template. The
// number is the next one of the design's name template counters (R?, U?): a changed one
// restarts every template there and becomes the start of new ones. Without a design it is not
// kept.
bool editAutoNaming(std::string& nextLabel, schematic* design);
// Restricted Operations: the connection set-up flags, also kept as the defaults of a new design.
// The two label switches belong to the schematic shown, the pin warnings and the stimulus
// switches to its root (`root` null: the schematic shown is its own root). True when a flag
// changed.
bool editRestrictedOperations(schematic* shown, schematic* root);

} // namespace capture

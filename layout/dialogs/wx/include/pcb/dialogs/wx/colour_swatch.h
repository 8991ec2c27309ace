#pragma once
// How a colour cell of a grid shows its colour, in the layout dialogs and the panes alike: a
// framed swatch, white with a cross for no colour.

#include <cstdint>
#include <optional>

class wxGridCellRenderer;

namespace pcb::dialogs::wxui {

// `colour` as stored (0x00BBGGRR); the grid owns what is returned.
wxGridCellRenderer* makeSwatchRenderer(std::optional<uint32_t> colour);

} // namespace pcb::dialogs::wxui

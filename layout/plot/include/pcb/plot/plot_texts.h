#pragma once
// Catalogue texts of the plots: the catalogue's own wording when it has the number, else ours.
#include <string>

namespace pcb {

std::string plotText(int id);

// Catalogue numbers the plots show.
inline constexpr int TextDrillChartTitle = 4361; // then the five headings 4362..4366
inline constexpr int TextDrillChartTotal = 4367;
inline constexpr int TextCannotCreateFile = 7161;

} // namespace pcb

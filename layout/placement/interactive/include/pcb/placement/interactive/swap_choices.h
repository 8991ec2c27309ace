#pragma once
// The choices a swap offers, shown while the swap waits for its partner: the candidate pins of a
// pin or gate swap, or the candidate parts of a component swap, painted in a drawing mode
// (5 highlights, 2 erases, 1 draws normally) with the pair lines (rubber bands) that end on them.
// Pair lines are drawn by inverting the view, so a line two candidates share must be drawn once:
// the choice-line table remembers the lines drawn in one showing.

#include "pcb/placement/pair_list.h"

#include <cstdint>
#include <vector>

namespace pcb::place {

inline constexpr int kMaxChoiceLines = 401;

// Takes out of the list every line the table holds already (in either direction) and adds the
// others to the table; lines beyond the table's 401 are taken out too (they are not drawn).
void UpCollectChoiceLines(placement::PairList& list);
// Empties the choice-line table; the lines it holds.
void clearChoiceLines();
const std::vector<placement::Pair>& choiceLines();

// The picked pin and the candidates of its pin or gate swap painted in the mode, with their pair
// lines (placement mode) and connections (route and artwork modes). The number of choices shown
// (the picked pin included); 0 without a picked pin.
int drawAllChoices(int mode);

// The parts a held part may swap places with: itself and every part of the same footprint and
// rotation that is neither locked nor fixed.
std::vector<int32_t> swapChoices(int32_t comp);
// Those parts painted in the mode with their pair lines; the number of choices.
int drawAllSwapChoices(int32_t comp, int mode);

} // namespace pcb::place

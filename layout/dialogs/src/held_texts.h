#pragma once
// The texts the working set holds for the text dialogs.
#include "boarddb/edit_store.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pcb::dialogs {

// The held texts (not deleted), each once with its latest entry, in the order they were first
// held: (entry position, view).
std::vector<std::pair<int32_t, AltView>> heldTexts();

} // namespace pcb::dialogs

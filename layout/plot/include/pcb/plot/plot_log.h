#pragma once
// What the plot code tells the user: errors through the engine's information box (written to
// the log in batch runs) and warnings to the layout log, both also kept in order so that a
// caller (a command-line tool, a test) can show or check them.

#include <string>
#include <string_view>
#include <vector>

namespace pcb {

void plotError(std::string_view text);
void plotWarning(std::string_view text);
// Everything reported since the last clear, errors and warnings in order.
const std::vector<std::string>& plotMessages();
void plotMessagesClear();

} // namespace pcb

#pragma once
// The texts the placer shows: the catalogue's when it has the message, else the placer's own
// wording of it.

#include <string>

namespace pcb::placement {

std::string placerText(int id);
// The text formatted with printf-style arguments (integers or C strings, as the message names).
std::string placerFormat(int id, ...);

} // namespace pcb::placement

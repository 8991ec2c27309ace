#pragma once
// The panes' and the properties bar's boxes: the program's error text with the error icon, and
// a question answered No when nobody is there to answer it.

#include <string>

namespace pcb::panes {

void errorBox(const std::string& text);
bool askYes(const std::string& text);

} // namespace pcb::panes

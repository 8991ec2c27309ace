#pragma once
// The panes' and the properties bar's boxes: the program's error text with the error icon, and
// the questions, answered No (Cancel) when nobody is there to answer them.

#include <string>

namespace pcb::panes {

void errorBox(const std::string& text);
bool askYes(const std::string& text);
// An OK/Cancel question; true for OK.
bool askOk(const std::string& text);

} // namespace pcb::panes

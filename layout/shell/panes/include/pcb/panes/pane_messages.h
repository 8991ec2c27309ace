#pragma once
// The panes' and the properties bar's boxes: the program's error text with the error icon, and
// the questions, answered No (Cancel) when nobody is there to answer them.

#include <string>

namespace pcb::panes {

void errorBox(const std::string& text);
bool askYes(const std::string& text);
// An OK/Cancel question; true for OK.
bool askOk(const std::string& text);
// A refusal told in the status bar with a beep. The engine's timed form holds the program for
// its seconds (a busy box and a loop polling for Escape); a click of a pane answers at once.
void statusRefusal(const std::string& text);

} // namespace pcb::panes

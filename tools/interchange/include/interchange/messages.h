#pragma once
// The texts of the conversion's numbered messages (the layout side's message numbers).

#include <string>

namespace interchange {

// The text of message `number`, or "Msg <number>" for one without a text.
std::string messageText(unsigned number);
// The text with its first "%d" replaced by a and its second by b.
std::string messageWithInts(unsigned number, int a, int b = 0);

} // namespace interchange

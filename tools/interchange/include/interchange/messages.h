#pragma once
// The texts of the conversion's numbered messages (the layout side's message numbers).

#include <string>

namespace interchange {

// The text of message `number`, or "Msg <number>" for one without a text.
std::string messageText(unsigned number);

} // namespace interchange

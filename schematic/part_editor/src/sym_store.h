#pragma once
// Storing an edited symbol into a library, shared by Save and by autosave; the questions the
// part editor's commands ask.

#include "platform/message_box.h"

#include <string>

namespace capture {

class symdef;
class symlib;

// The edited symbol (a copy apart from the library) stored under the name: the library's
// definition of that name takes its content, or a new one is made. 0 or a message number.
int putSymbolInto(symlib& library, symdef& edited, const std::string& name);

// The path with its extension replaced.
std::string libraryFileWith(const std::string& path, const char* extension);

// A question in a box with the part editor's caption of that number; a batch run answers
// `batch`.
platform::MbResult askBox(const std::string& text, int captionId, platform::MbButtons buttons,
                          platform::MbResult batch);

} // namespace capture

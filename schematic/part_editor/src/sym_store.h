#pragma once
// Storing an edited symbol into a library, shared by Save and by autosave.

#include <string>

namespace capture {

class symdef;
class symlib;

// The edited symbol (a copy apart from the library) stored under the name: the library's
// definition of that name takes its content, or a new one is made. 0 or a message number.
int putSymbolInto(symlib& library, symdef& edited, const std::string& name);

// The path with its extension replaced.
std::string libraryFileWith(const std::string& path, const char* extension);

} // namespace capture

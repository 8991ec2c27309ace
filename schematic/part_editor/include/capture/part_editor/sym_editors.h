#pragma once
// The part editors open in the program. The program keeps one part editor window: a library
// asked for while it is open goes to it (after its save questions) rather than to a second
// window that would find the library held. Every symEditor is listed while it lives.

#include <string>
#include <vector>

namespace capture {

class symEditor;

// The part editor whose library is the file (any spelling of its path), else null.
symEditor* findPartEditorForFile(const std::string& path);
// Whether a part editor has the library file open.
bool isLibraryOpenForEdit(const std::string& path);

namespace detail {
void listPartEditor(symEditor* editor);
void unlistPartEditor(symEditor* editor);
} // namespace detail

} // namespace capture

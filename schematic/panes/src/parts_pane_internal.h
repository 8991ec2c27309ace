#pragma once
// What the Parts pane's source files share: its texts and its message boxes.

#include "platform/message_box.h"

#include <string>

namespace capture {

class symEditor;

// The pane's texts in the string table (once).
void registerPaneStrings();
// A message box of the pane, captioned with the program's name.
platform::MbResult paneBox(const std::string& text, platform::MbButtons buttons, platform::MbIcon icon);
// A part editor with a library open.
bool editorHasLibrary(const symEditor* editor);

} // namespace capture

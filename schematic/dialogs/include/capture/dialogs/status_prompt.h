#pragma once
// The status-bar prompt of the program's window as the dialogs and wizard pages set it, by text
// or string-table id. The program installs where it goes; without a sink the text goes nowhere.

#include <functional>
#include <string>

namespace capture {

using statusPromptSink = std::function<void(const std::string& text)>;
// Installs the sink (an empty one removes it); answers the one it replaces.
statusPromptSink setStatusPromptSink(statusPromptSink sink);
void showStatusPrompt(const std::string& text);
// The string-table text of the id ("" when it has none).
void showStatusPromptId(int stringId);

} // namespace capture

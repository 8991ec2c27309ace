#pragma once
// The tool shell's window host over wxWidgets: the tool window with its status lines, the
// completion box and the file dialogs. Only the tools' programs link it; their engines never
// see the toolkit.

#include "toolshell/tool_host.h"

#include <memory>

namespace toolshell::ui {

// The window host, or null when there is no display to open windows on. With `showWindow`
// false (close when done) the tool window stays hidden; dialogs still appear.
std::unique_ptr<ToolHost> makeWindowHost(bool showWindow);

} // namespace toolshell::ui

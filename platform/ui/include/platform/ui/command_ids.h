#pragma once
// The toolkit's menu ids of the programs' command numbers. The toolkit takes menu ids below
// 0x7fff only; command numbers from 0x7000 up (the 32768 range and the framework's 57xxx) get
// ids of their own from 0x7000 on, in the order first asked, and events are turned back into
// command numbers.

namespace platform::ui {

int toolkitId(int command);
int commandOf(int toolkitId);

} // namespace platform::ui

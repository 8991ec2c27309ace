#pragma once
// The autosave interval: the setting (AUTOSAVE, minutes, 0 for never) and the program's count of
// minutes toward the next round are set together, by the Options dialog's Editor page and by
// Editor Configuration alike.

#include <functional>

namespace capture {

// The program's side, installed by the application (none in a batch run): restarts its count
// with the new interval; 0, or a message number when no timer can run it.
std::function<int(int minutes)>& autosaveIntervalHandler();

// Stores the interval and hands it to the program, so the next round comes a full interval
// later. When the program has no timer for it, autosave is off (the interval stored is 0) and
// the message number is answered; else 0.
int setAutosaveInterval(int minutes);

} // namespace capture

#pragma once
// The frame's editing switches: auto-repeat of placement, reference designator sequencing and
// wire label sequencing. A toggle inverts the value and its modified mark together, so a
// switch turned back before the program ends is not written to the configuration file.

#include "capture/commands.h"

#include <array>

namespace capture {

class cfgbool;

// The three switch commands.
inline constexpr std::array<int, 3> switchCommands{cmd::toggleAutoRepeat, cmd::toggleAutoRefDes,
                                                   cmd::toggleAutoWireLabels};

// The configuration item of a switch command, or null.
cfgbool* frameSwitchOf(int command);
// Inverts the switch; false when the command is no switch.
bool toggleFrameSwitch(int command);

} // namespace capture

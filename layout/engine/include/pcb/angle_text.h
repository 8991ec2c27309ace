#pragma once
// Angles as users type and read them: degrees, degrees and minutes ("45 30'"), decimal
// degrees, or minutes alone ("30'"), held as arc minutes (21600 to a turn); the rotation step
// of the rotate commands; and lengths in the display units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pcb {

// 1 with the angle, or 0 after an information message (50835 a character not allowed, 50886
// degrees out of range, 50887 minutes over 60, 50888 a minutes-only value over 21600).
int ParseRotation(std::string_view text, int16_t& minutes);
int ParseRotationReal(std::string_view text, double& minutes);
std::string FormatRotation(int16_t minutes);
// The next rotation by the design's increment (0: a quarter turn), snapped; computed in 32
// bits so that no step overflows.
int16_t RotateByIncrement(int16_t angle);
int RoundToInt(double value);

} // namespace pcb

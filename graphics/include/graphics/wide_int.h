#pragma once
// 128-bit integers for geometry products that can exceed 64 bits on large page coordinates.

namespace capture {
__extension__ typedef __int128 wide;
__extension__ typedef unsigned __int128 uwide;
} // namespace capture

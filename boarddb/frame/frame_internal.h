#pragma once
// Links between the frame's own modules that are not part of the exported interface.

#include <cstdint>

namespace boarddb {

bool heapsInitialised();
// Gives every page back and forgets the heaps; only the fatal path does this.
void heapShutdown();
// Closes the message catalogue and forgets its directory.
void langClose();
// The path of the catalogue that is open (empty when none).
const char* langPath();

} // namespace boarddb

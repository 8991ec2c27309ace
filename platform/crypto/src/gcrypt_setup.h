#pragma once
// libgcrypt must be initialised once per process before its first use.

namespace platform::crypto::detail {

// Initialises libgcrypt unless the program (or another library) already has; safe to call
// from several threads.
void ensureGcrypt();

} // namespace platform::crypto::detail

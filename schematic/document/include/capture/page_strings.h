#pragma once
// The string-table texts of the page's message numbers (pageerr in page.h) and of the extra
// texts its reports use.

namespace capture {

// Extra texts and captions of the page.
namespace pagetext {
inline constexpr int partBecamePort =
    28819; // "Symbol '%s' referenced by part '%s' changed from a part to port."
inline constexpr int portBecamePart =
    28820; // "Symbol '%s' referenced by port '%s' changed from a port to part."
inline constexpr int simulationOnly = 28807; // "SIMULATION ONLY PAGE"
} // namespace pagetext

// Registers the texts (once; later calls do nothing).
void registerPageStrings();

} // namespace capture

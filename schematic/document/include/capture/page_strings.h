#pragma once
// The string-table texts of the page's message numbers (pageerr in page.h) and of the extra
// texts its reports use.

#include "capture/item_strings.h"

namespace capture {

// Extra texts and captions of the page.
namespace pagetext {
inline constexpr int partBecamePort =
    28819; // "Symbol '%s' referenced by part '%s' changed from a part to port."
inline constexpr int portBecamePart =
    28820; // "Symbol '%s' referenced by port '%s' changed from a port to part."
inline constexpr int simulationOnly = 28807; // "SIMULATION ONLY PAGE"
} // namespace pagetext

// Findings of the page's electrical rule checks.
namespace ercerr {
inline constexpr int wireManySignals = itemerr::wireLabelManySignals; // error
inline constexpr int wireNotInBus = itemerr::wireNotInBus; // error
inline constexpr int badBusLabel = itemerr::badBusLabel; // error
inline constexpr int widthDiffers = 2836;      // error
inline constexpr int unlabeledPort = itemerr::unlabeledPort; // error
inline constexpr int errors = 2911;            // the result when any error was reported
inline constexpr int warnings = 2912;          // the result when only warnings were
inline constexpr int unlabeledBus = 2913;      // error
inline constexpr int portLabelFormat = 2914;   // error
inline constexpr int unlabeledWireOnBus = 2915; // error
inline constexpr int partsOverlying = 2916;    // warning
inline constexpr int busUnconnected = 2917;    // warning
inline constexpr int portUnconnected = 2918;   // warning, "%s" the label
inline constexpr int wireOnMultiPin = 2927;    // error
inline constexpr int singleOnMultiPin = 2933;  // warning
inline constexpr int busesJoined = 2934;       // warning, "%s" the two base names
inline constexpr int signalOrder = 2939;       // warning
} // namespace ercerr

// Registers the texts (once; later calls do nothing).
void registerPageStrings();

} // namespace capture

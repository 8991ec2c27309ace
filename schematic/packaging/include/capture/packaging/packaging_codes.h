#pragma once
// Message numbers of packaging (reference designators and gates) and the registration of their
// texts in the string table.

// The text of 2523: the part's REFDES, the other part's REFDES, the COMPONENT, and the library paths
// of the two package definitions.
#define PK_DIFFERENT_PACKAGES_TEXT "Part '%s' and '%s' are both '%s's but use different package definions (%s and %s)"

namespace capture::pkcode {

inline constexpr int duplicateGate = 2415;       // "Duplicate gate: "
inline constexpr int duplicateRefdes = 2416;     // "Duplicate reference designator:  "
inline constexpr int noAlphaBase = 2417;         // "Bad reference designator - no alpha base: "
inline constexpr int noRefTemplate = 2419;       // "No REF or REFDES attribute on the symbol definition: "
inline constexpr int improperRefdes = 2420;      // "Improper reference designator: "
inline constexpr int noGateType = 2422;          // "No GATETYPE attribute found. "
inline constexpr int improperGateType = 2424;    // "Improper GATETYPE. "
inline constexpr int noNumber = 2430;            // a designator without a number (no text: never shown)
inline constexpr int differentPackages = 2523;   // two gates of one device from different package definitions
inline constexpr int invalidGateType = 1023;     // the package has no such gate type
inline constexpr int noGatesDefined = 1037;      // the gate type names no gate

} // namespace capture::pkcode

namespace capture {

// Registers the texts of the numbers above (once per process).
void registerPackagingStrings();

} // namespace capture

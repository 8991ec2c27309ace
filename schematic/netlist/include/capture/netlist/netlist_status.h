#pragma once
// Status codes of a netlist run and the rule that merges them. Every step answers 0 or a message
// number; a run keeps one status and goes on, so that one run lists every problem.

namespace capture::nlcode {

inline constexpr int ok = 0;
inline constexpr int brokenConnector = 2401;      // "ERC:" class, a connector without a pin or join
inline constexpr int ercError = 2402;             // "ERC:" errors reported
inline constexpr int noSuchPin = 2404;            // a template names a pin the part lacks
inline constexpr int templateSyntax = 2407;       // bad separator, end of string, expression
inline constexpr int bufferOverflow = 2408;       // an expansion outgrew its buffer
inline constexpr int missingAttribute = 2409;     // "@name" without a value; a self-reference
inline constexpr int notAnnotated = 2411;         // a reference designator holding '?'
inline constexpr int duplicatePart = 2412;        // a reference designator used twice
inline constexpr int improperName = 2413;         // a label or pin name the simulator refuses
inline constexpr int sharedBusPin = 2425;         // a shared pin standing for several signals
inline constexpr int gateMismatch = 2427;         // pin() implies another gate than GATE
inline constexpr int noPartAttribute = 2428;      // packaged part without PART or COMPONENT
inline constexpr int readWarnings = 2429;         // a page was read with warnings
inline constexpr int aborted = 2431;              // cancelled by the user
inline constexpr int warnings = 2453;             // warnings only
inline constexpr int netAttributeConflict = 2455; // two values of one net attribute
inline constexpr int selfReference = 2462;        // an attribute whose value refers to itself
inline constexpr int parentReference = 2463;      // a hierarchy that reaches itself
inline constexpr int hiAndLo = 2464;              // a net tied both HI and LO
inline constexpr int noInterfacePort = 2468;      // block pin without an interface port below
inline constexpr int noRefdes = 2484;             // a part without REFDES
inline constexpr int nameCollision = 2485;        // a user name equal to a generated one
inline constexpr int noBlockPin = 2486;           // interface port without the block's pin
inline constexpr int signalConflict = 2488;       // one signal name on two nets
inline constexpr int unmodeledPin = 2489;         // a connected pin of kind 'u'
inline constexpr int floatingPin = 2492;          // a simulated pin touching nothing
inline constexpr int portWithoutPin = 2493;       // a port symbol without a pin
inline constexpr int endAfterBackslash = 2496;    // "\" at the end of a template
inline constexpr int pinNotFound = 2499;          // no pin group with that pin number
inline constexpr int noSubschematic = 2500;       // a block's schematic file is missing
inline constexpr int simulationOnlyPart = 2501;   // not packaged: simulation only
inline constexpr int unconnectedPin = 2503;       // a pin touching nothing
inline constexpr int illegalNetName = 2527;       // a node name the simulator refuses
inline constexpr int illegalPinName = 2528;       // a pin name the simulator refuses
inline constexpr int blankSchematicName = 2529;   // a block without implementation name
inline constexpr int invalidPage = 2530;          // a page with missing symbols
inline constexpr int libraryNotFound = 1027;      // a child opened without its libraries
inline constexpr int noCrossReference = 2883;     // the cross-reference file is missing
inline constexpr int ercPageWarnings = 2912;      // the page check found warnings
inline constexpr int loadWarnings = 2809;         // a page was read, connections were dropped

} // namespace capture::nlcode

namespace capture {

// Merges a step's status into the kept one: an abort always wins, an error beats a warning, and
// the first error stays.
inline void mergeStatus(int& kept, int next) {
    if (next == nlcode::aborted || kept == 0 || (kept == nlcode::warnings && next != 0))
        kept = next;
}

// The same as a value.
inline int mergedStatus(int kept, int next) {
    mergeStatus(kept, next);
    return kept;
}

// Registers the netlister's message texts in the string table (once per process).
void registerNetlistStrings();

} // namespace capture

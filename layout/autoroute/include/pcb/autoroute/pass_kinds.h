#pragma once
// The passes of a sweep that route nothing themselves: the connection check of the routing
// window ("Auto CDE"), the spacing check ("Space Check") and Cleanup Design ("Auto DFM"), run
// through route mode's hooks into the check and clean-up libraries; and the route a "Via Reduce"
// or "Auto DFM" pass keeps when its new attempt gives up.

namespace pcb {

// What a pass operation did.
enum class PassOperation {
    NotOne,  // the pass routes: the caller takes its connections
    Done,    // the operation ran (or was reported as not available): the pass ends
    Stopped, // the run was stopped (the router could not take up the window again)
};

// Runs the operation of a pass with the flag word `word`.
PassOperation RunPassOperation(int word);

// The engine's DFM option word while an "Auto DFM" pass runs Cleanup Design.
inline constexpr int kAutoDfmOptions = 574;

// After an attempt on the current connection gave up in a pass with "Via Reduce" or "Auto
// DFM": the connection's route as the design holds it is mapped and installed again, so that
// the route it had stays. 1 when it was put back.
int KeepRouteAfterGiveUp();

} // namespace pcb

#pragma once
// The texts of the simulation and back-annotation flows and of the companion requests they
// answer, by message number (registered once, on first use).

namespace capture {

void registerFlowStrings();

namespace flowmsg {
inline constexpr int unableToStartSimulation = 2603;
inline constexpr int beingSimulated = 2611;        // "The schematic is currently being simulated"
inline constexpr int simulatorRunning = 2615;
inline constexpr int cannotUnloadViewerData = 2617;
inline constexpr int schematicNotLoaded = 2636;
inline constexpr int unknownTool = 2637;
inline constexpr int databaseCheckAborted = 2638;
inline constexpr int unableToStartJorvex = 2642;
inline constexpr int netlistWithoutPld = 2444;     // the netlist is ready, no PLD database to check
inline constexpr int startingZuduzi = 29021;
inline constexpr int simulationIncomplete = 29480; // a batch run gave no bias point
inline constexpr int simulationComplete = 29481;
inline constexpr int simulationCancelled = 29482;
inline constexpr int simulatingCircuit = 29483;
inline constexpr int startingUlvic = 29022;
inline constexpr int netlistComplete = 29023;
inline constexpr int searchingMarkers = 29105;
inline constexpr int checkingZelvoDatabase = 29116;
inline constexpr int startingJorvex = 29120;
inline constexpr int startingZelvo = 29126;
inline constexpr int netlistingAborted = 29127;
inline constexpr int checkingNetlist = 29128;
inline constexpr int zelvoCheckAborted = 29133;
inline constexpr int syntaxCheckSuccessful = 29135;
inline constexpr int syntaxCheckErrors = 29136;
inline constexpr int zelvoDatabaseUpToDate = 29137;
inline constexpr int zelvoDatabaseErrors = 29138;
inline constexpr int outOfStepSinceNetlist = 29161;
inline constexpr int noteChangedSinceNetlist = 29162;
inline constexpr int outOfStepLatestNetlist = 29163;
inline constexpr int noteLatestNotCompared = 29164;
inline constexpr int allChangesSaved = 29168;
inline constexpr int backAnnotationReadError = 29194;
inline constexpr int updatingBias = 29208;
inline constexpr int includeModified = 29300;       // "%s has been modified.  Save it?"
inline constexpr int includeStillModified = 29301;  // the holder did not save it in time
} // namespace flowmsg

} // namespace capture

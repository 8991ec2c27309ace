/*
 * Puts the message texts for simulation, netlisting and back annotation into the program's string
 * table, keyed by the flowmsg codes. Registration has to come before a text is looked up by its
 * code.
 */
#include "capture/shell/flow_strings.h"

#include "capture/string_table.h"

namespace capture {

// May be called before every use of a text: once the first call has finished, a further one merely
// finds the static already initialised.
void registerFlowStrings() {
    // The initialiser of a function-local static runs once, and other threads arriving meanwhile
    // wait for it. addResStrings must not lead back into this function, since re-entering the
    // initialiser is undefined behaviour. Should it throw, the static stays uninitialised and the
    // next call tries again.
    static const bool done = [] {
        // Static storage keeps the array in existence after the lambda returns. simulatingCircuit
        // and includeModified hold one %s for a string, which a reworded text has to keep. The
        // line breaks and trailing spaces are part of the texts.
        static const resString texts[] = {
            {flowmsg::unableToStartSimulation, "Unable to start simulation"},
            {flowmsg::beingSimulated, "The schematic is currently being simulated"},
            {flowmsg::simulatorRunning, "Zuduzi is already running.    "},
            {flowmsg::cannotUnloadViewerData, "Unable to automatically unload the data file from Ulvic.    "},
            {flowmsg::unknownTool, "The request names a tool that has no netlist here."},
            {flowmsg::databaseCheckAborted, "Database check aborted."},
            {flowmsg::unableToStartJorvex, "Unable to start Jorvex"},
            {flowmsg::netlistWithoutPld, "The netlist is ready; the design has no programmable logic to check."},
            {flowmsg::startingZuduzi, "Starting Zuduzi..."},
            {flowmsg::simulationIncomplete, "The simulation did not complete."},
            {flowmsg::simulationComplete, "Simulation complete: bias point shown."},
            {flowmsg::simulationCancelled, "Simulation cancelled."},
            {flowmsg::simulatingCircuit, "Simulating %s... (Cancel stops the simulator)"},
            {flowmsg::startingUlvic, "Starting Ulvic..."},
            {flowmsg::netlistComplete, "Netlist complete."},
            {flowmsg::searchingMarkers, "Searching for markers..."},
            {flowmsg::checkingZelvoDatabase, "Checking Zelvo database..."},
            {flowmsg::startingJorvex, "Starting Jorvex..."},
            {flowmsg::startingZelvo, "Starting Zelvo..."},
            {flowmsg::netlistingAborted, "Netlisting aborted."},
            {flowmsg::checkingNetlist, "Checking netlist..."},
            {flowmsg::zelvoCheckAborted, "Zelvo database checking aborted."},
            {flowmsg::syntaxCheckSuccessful, "Syntax check successful."},
            {flowmsg::syntaxCheckErrors, "Errors occurred during syntax check."},
            {flowmsg::zelvoDatabaseUpToDate, "Zelvo database up-to-date."},
            {flowmsg::zelvoDatabaseErrors, "Errors occurred during checking of Zelvo database."},
            {flowmsg::outOfStepSinceNetlist,
             "The schematic and layout may not be in sync.\r\nBack annotation has been found which may not include "
             "\r\nchanges made since the latest layout netlist was generated.\r\nPreview the back annotation?"},
            {flowmsg::noteChangedSinceNetlist, "Changes have been made since the layout netlist."},
            {flowmsg::outOfStepLatestNetlist,
             "The schematic and layout may not be in sync.\r\nBack annotation has been found which does not include "
             "\r\npossible changes in the latest layout netlist.\r\nPreview the back annotation?"},
            {flowmsg::noteLatestNotCompared, "The latest layout netlist was not compared against."},
            {flowmsg::allChangesSaved, "All changes will be saved.  Continue?"},
            {flowmsg::backAnnotationReadError, "Error reading backannotation file.  See message viewer."},
            {flowmsg::updatingBias, "Updating Schematic with Bias Information."},
            {flowmsg::includeModified, "%s has been modified.  Save it?"},
            {flowmsg::includeStillModified, "The file is still modified in the program that holds it: "},
        };
        // Runs inside the initialiser, so a second call does not add the texts again.
        addResStrings(texts);
        // The value carries no meaning; it gives the static something to be initialised with.
        return true;
    }();
    (void)done;
}

} // namespace capture

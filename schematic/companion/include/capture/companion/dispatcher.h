#pragma once
// The companion command dispatcher: a request text of the companion protocol (a line of tokens
// separated by blanks, tabs and line ends, double quotes grouping a token) turned into one call
// of the program's `companionTarget`. The command word matches without regard to case; a
// wrong number of tokens answers 2634 without calling anything; an unknown word answers 0
// and does nothing.
//
// File tokens are checked before anything is called: a request names only absolute paths of
// existing regular files with the extension the command expects (schematics ".sch", change
// files any extension but never a folder or device). A request can open, show and select; it
// can never run a program or write a file that the designer did not name.

#include <string>
#include <vector>

namespace capture::companion {

constexpr int kNoPartsFound = 2659;

// What a request may ask of the program. Every operation answers a result code (0 done, else
// a message number); the defaults do nothing and answer 0.
class companionTarget {
public:
    virtual ~companionTarget() = default;
    virtual int openDataFileInViewer(const std::string&) { return 0; }
    virtual int okToAddTraces(const std::string&) { return 0; }
    virtual int checkNetlistForRequest(const std::string&, const std::string& /*tool*/) { return 0; }
    virtual int backAnnotateFromFile(const std::string& /*schematic*/, const std::string& /*format*/,
                                     const std::string& /*change file*/) {
        return 0;
    }
    virtual int onPldDatabaseChecked(const std::string&, int /*failed*/) { return 0; }
    virtual int onPldSyntaxChecked(const std::string&, int /*failed*/) { return 0; }
    // "SimulationDone <circuit file> <code>": the companion simulator finished a run of that
    // circuit file, with results (0) or without (any other code).
    virtual int onSimulationEnded(const std::string& /*circuit*/, int /*failed*/) { return 0; }
    // Ends the progress box of a check waiting for a companion program (state 2).
    virtual void finishProgress() {}
    virtual void abortProgress() {}
    virtual void bringMainWindowForward() {}
    virtual int openDocument(const std::string&) { return 0; }
    virtual int updateOptimizerParameters(const std::string&) { return 0; }
    virtual int reloadLibraries(const std::vector<std::string>& /*changed or deleted*/) { return 0; }
    virtual int closeLibraryFiles() { return 0; }
    virtual int reloadPartLibraries() { return 0; }
    virtual int goToLocation(const std::string& /*schematic*/, int /*x*/, int /*y*/, int /*page*/,
                             const std::string& /*instance schematic*/, const std::string& /*instance path*/,
                             const std::string& /*hierarchy path*/) {
        return 0;
    }
    virtual int findByAttribute(const std::string& /*schematic*/, const std::string& /*name=value*/,
                                const std::string&, const std::string&, const std::string&) {
        return 0;
    }
    virtual int clearSelectionsIn(const std::string&) { return 0; }
    virtual int locateDevice(const std::string& /*schematic*/, const std::string& /*device path*/) {
        return 0;
    }
    // The layout program's selection: the design it comes from and the part and net names.
    // Answers how many were found and selected in `found`; 0, or 2659 when none was.
    virtual int selectByNames(const std::string& /*design*/, const std::vector<std::string>&, int& found) {
        found = 0;
        return kNoPartsFound;
    }
    // Shows message `code` followed by `extra` (Find and Locate failures).
    virtual void showError(int /*code*/, const std::string& /*extra*/) {}
};

struct dispatchResult {
    int code = 0;
    // The reply to the sender: "CheckNetlist" and "BackAnnotate" answer "<word> \"<file>\" <code>";
    // "Select" answers the number of names selected; others nothing.
    std::string reply;
};

dispatchResult dispatchCommand(const std::string& text, companionTarget* target, bool fromSelf = false);

// The file token as a path a request may name: absolute, normalised, an existing regular file,
// its extension (when `extension` is not empty) equal to it without regard to case. Empty when
// it may not.
std::string requestFilePath(const std::string& token, const std::string& extension);

} // namespace capture::companion

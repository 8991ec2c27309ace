#pragma once
// The commands that join a design to its layout program: Create Layout Netlist, Run Layout
// Editor, Browse Netlist and Browse Back Annotation Log. They decide the order of the steps,
// the files and the messages; the netlist driver, the packaging and the companion link do the
// work. What needs the program around them (saving, questions, the packaging dialog, starting
// programs) goes through `layoutToolsHost`, so every path runs headless in tests.
//
// Every program is started from an argument vector. A configured command whose program cannot
// be found is told as such ("The program ... was not found") before anything is started.

#include "platform/message_box.h"

#include <string>
#include <vector>

namespace capture {

class schematic;
class translatorDef;

namespace laymsg {
inline constexpr int noLayoutEditor = 2622;  // "No layout editor has been configured"
inline constexpr int undefinedFormat = 2623; // "Undefined layout format chosen: "
inline constexpr int logNotSupported = 2657; // "Back annotation log not supported with "
inline constexpr int logNotFound = 2658;     // "Back annotation log not found: "
inline constexpr int unableToStart = 2641;   // "Unable to start application"
inline constexpr int programNotFound = 2696; // "The program was not found: "
inline constexpr int noCommandLine = 2697;   // "No command line is configured for this tool"
inline constexpr int ercWarning = 2453;
inline constexpr int notPackagedQuestion = 29106;
inline constexpr int updateNetlistQuestion = 29174;
inline constexpr int startingLayout = 29154; // "Starting Wendaro..."
} // namespace laymsg

// The line's own layout program's format: the only one with a back-annotation log, started
// through the companion link.
inline constexpr const char* ownLayoutFormat = "WENDARO";

class layoutToolsHost {
public:
    virtual ~layoutToolsHost() = default;
    // Makes sure the root is saved before netlisting (a new design through Save As): 0 to go on.
    virtual int saveBeforeNetlist(schematic& root) = 0;
    // Saves the root after its netlist was written.
    virtual int saveSchematic(schematic& root) = 0;
    // A question or a notice; the default is the program's message box.
    virtual platform::MbResult ask(const std::string& text, platform::MbButtons buttons);
    // Package Design with its dialog: 0 or 2453 to go on.
    virtual int packageWithDialog(schematic& root, const translatorDef* format);
    // A message number with its extra text; the default is the error reporter.
    virtual void showError(int code, const std::string& extra);
    // The status line's prompt.
    virtual void prompt(const std::string&) {}
    // Starts a program without waiting for it; false when it did not start, after the message
    // that says why and names it (414 "Can't find file: ", 415, 417 or 418).
    virtual bool startDetached(const std::vector<std::string>& argv);
    // The line's own layout program: started (unless it runs) and told to open the schematic.
    // 0 when it took the file; 2641 after the link's message.
    virtual int openInOwnLayoutProgram(const std::vector<std::string>& argv,
                                       const std::string& schematicFile);
    // The folder that holds the suite's programs (empty: this program's folder).
    std::string programFolder;
};

// The tool-table entry of a layout format when it is configured (the entry exists and both its
// name and its netlist extension are set); null otherwise.
const translatorDef* configuredLayoutFormat(const char* name);

// The program of an argument vector as it would start: a name with '/' as it is, else found
// on PATH; empty when there is no such executable file.
std::string findProgram(const std::string& program);

// Ask to package: 0 to go on (packaged, Yes and packaged, No), 1 to stop.
int askToPackage(layoutToolsHost& host, schematic& root, const translatorDef* format);

// Create Layout Netlist: the netlist of the format (null: LAYOUTFORMAT) beside the root. 0 done
// (2453 counts as done), 1 stopped, or the netlist's code. An unconfigured format is told (2623)
// and answers 0, as the menu command always has.
int createLayoutNetlist(layoutToolsHost& host, schematic& root, const char* format = nullptr);

// Run Layout Editor: an outside format starts WENDAROCMD on the netlist; the own format
// refreshes the netlist when asked and opens the schematic in the layout program (WENDAROCMD,
// else NimbPCB from the program folder). 0, or a code already told.
int runLayoutEditor(layoutToolsHost& host, schematic& root);

// Browse Netlist: the text editor on the root's layout netlist. 0, or a code already told.
int browseNetlist(layoutToolsHost& host, schematic& root);

// Browse Back Annotation Log: the text editor on the root's ".blg" file. 0, or a code told.
int browseBackAnnotationLog(layoutToolsHost& host, schematic& root);

// Registers the texts of the codes above with the string table.
void registerLayoutToolStrings();

} // namespace capture

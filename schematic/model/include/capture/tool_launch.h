#pragma once
// Starting a configured outside tool on a file (text editor, waveform viewer, layout editor),
// and the bracket every menu command of the schematic editor runs in.
//
// A tool's command text is a program and its arguments, split at blanks, tabs and line feeds
// with double quotes grouping. The first argument that begins with "%f" (either case) takes
// the file name in place of those two characters ("%file" becomes the name followed by
// "ile"); without one the file name is the last argument. The program is started with an
// argument vector, never through a shell, so a file name stays one argument whatever it holds.

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

class drawenv;
class pageStore;
class schematic;

// A file that another program holds open.
inline constexpr int errFileInUse = 2610;
// A program that could not be started.
inline constexpr int errCannotStartProgram = 415;

// The companion-program link that reserves a file for a program about to use it. The shell
// installs it; without one every file is free.
struct companionFiles {
    // false when another application holds the file.
    bool (*reserve)(const std::string& file, int mode) = nullptr;
    void (*release)(const std::string& file) = nullptr;
};
companionFiles& installedCompanionFiles();

// The argument vector of a tool's command text for a file.
std::vector<std::string> toolCommandArgv(const std::string& command, const std::string& file);
// Reserves the file, starts the tool without waiting, releases the file: 1 when the program
// started; 2610 (after the message) when the file is busy; 0 (after message 415) when the
// program could not be started.
int launchToolWithFile(const std::string& command, const std::string& file);

// What the bracket needs of the view a command runs in.
class commandView {
public:
    virtual ~commandView() = default;
    virtual schematic* shownSchematic() const = 0;
    virtual pageStore* shownPage() const = 0;
    // The number of the page shown: the view's own page, else the schematic's current one.
    virtual int shownPageNumber() const = 0;
    // The view's wish that automatic panning stops before the command.
    virtual bool stopsAutoPan() const { return false; }
    virtual void setCurrentCommand(int) {}
};

// What the bracket needs of the editing window.
class commandWindow {
public:
    virtual ~commandWindow() = default;
    virtual void makeCurrent() = 0;
    virtual drawenv* environment() = 0;
    // The schematic editor's mode (not the part editor's symbol mode).
    virtual bool schematicMode() const = 0;
    // An event to the window's action handler (event 2: a command starts).
    virtual void actionEvent(int event, int32_t x, int32_t y) = 0;
    virtual void refreshAction() = 0;
};

// The application's side of the bracket.
struct commandServices {
    void (*stopAutoPan)() = nullptr;
    void (*redrawViews)(schematic* root) = nullptr;
    void (*showCommandMode)(int commandId) = nullptr;
    commandWindow* (*currentWindow)() = nullptr;
};
commandServices& installedCommandServices();

class schCommands {
public:
    // Notes what the view shows and whether it is modified; makes the window current and
    // starts drawing. With the set-mode flag the auto-panning may stop and the window's action
    // handler hears that a command starts.
    void beforeCommand(commandWindow* window, commandView* view, int setMode);
    // Redraws the root's views when the command changed the schematic's or the page's modified
    // state or the shown page; with the flag the command becomes the view's mode. Ends the
    // drawing and answers its result.
    int afterCommand(commandWindow* window, commandView* view, int setMode, int commandId);

    int modifiedBefore = 0;
    int pageModifiedBefore = 0;
    int pageShownBefore = 0;
};

// The current editing window when it is in schematic mode (it stands for its action handler);
// null without one or in the part editor's symbol mode.
commandWindow* getActiveSchAct();
// Sets GRIDON and answers the previous value; a change flips the item's changed mark.
int setGridOn(int value);

} // namespace capture

#pragma once
// What the layout engine asks of the window system it runs under: message boxes, the status
// bar, the prompt line, the busy box, the keyboard poll of long loops, beeps, the cursor,
// repaints and commands posted to the engine window. The engine reaches the windowing system
// only through this interface; HeadlessHost serves batch runs and tests, and the editor's
// shell installs one over its windows.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace pcb {

struct RuntimeDialog;
struct ScreenPrintJob;
struct PrintPage;

// Keys that long loops poll (their "pressed since the last poll" state).
enum class PollKey { Escape, F1, F2, F3, F9, ZoomIn, ZoomOut };

enum class BoxKind { Information, OkCancel, YesNo, Error };

class Host {
public:
    virtual ~Host() = default;
    // Shows a box and answers 1 for OK or Yes, 0 for Cancel or No (Information and Error: 1).
    virtual int messageBox(BoxKind kind, const std::string& text, const std::string& caption) = 0;
    // What an information box would have said, in a batch run where nobody is there to read
    // boxes: the default writes it to the process's log.
    virtual void logMessage(const std::string& text, const std::string& caption);
    virtual void setStatusText(const std::string& text) = 0;
    // The main frame's read-out of the measure tool, shown as its active command while the tool
    // is current; nothing without a frame.
    virtual void setFrameText(const std::string& text) { (void)text; }
    virtual void beep() = 0;
    // Whether the key was pressed since the last call for it; the call clears that state.
    virtual bool keyPressedSincePoll(PollKey key) = 0;
    // Whether the window with the keyboard focus belongs to the engine's main window.
    virtual bool engineHasFocus() = 0;
    virtual void flashMainWindow(int times) = 0;
    // The busy or status box: at most one is open.
    virtual void busyOpen(const std::string& title, bool withCancel) = 0;
    virtual void busySetText(const std::string& text) = 0;
    virtual void busyClose() = 0;
    virtual bool busyIsOpen() const = 0;
    // Milliseconds from an arbitrary start, for timed status boxes.
    virtual uint32_t tickCount() = 0;
    virtual void setCursorShape(int code) = 0;
    virtual void invalidateView() = 0;
    // The current view's zoom changed: the frame's zoom read-out follows it.
    virtual void zoomChanged() {}
    virtual void postCommand(int command) = 0;
    virtual void notifyPanes(int command) = 0;
    // Adds a command to the context menu being built.
    virtual void contextMenuAdd(int command) = 0;
    // Adds a switch shown ticked (it is on) to the context menu being built.
    virtual void contextMenuAddChecked(int command) { contextMenuAdd(command); }
    // A switch, ticked while it is on.
    void contextMenuAddSwitch(int command, bool on) {
        on ? contextMenuAddChecked(command) : contextMenuAdd(command);
    }
    // Adds a command named by its window command's own text (not the engine's catalogue text).
    virtual void contextMenuAddResource(int command) { contextMenuAdd(command); }
    // Adds a sub-menu of commands, each item with its own text (a layer's name), to the context
    // menu being built. The default adds the commands to the menu itself.
    struct MenuEntry {
        int command = 0;
        std::string text;
    };
    virtual void contextMenuAddPopup(const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& e : entries)
            contextMenuAdd(e.command);
    }
    // The board stackup drawing is about to be deleted: the stackup editor's question (which may
    // also drop the stored stackup). 1 go on, 0 keep the drawing. The default asks OK/Cancel.
    virtual int askStackupDrawingDelete() {
        return messageBox(BoxKind::OkCancel, "Delete the board stackup drawing?", "Delete Component");
    }
    // An open or save file dialog starting at the proposed name; the chosen path, or empty
    // when it was cancelled.
    virtual std::string fileDialog(bool save, const std::string& title, const std::string& filter,
                                   const std::string& extension, const std::string& proposed) = 0;
    // Runs a dialog built at run time (runtime_dialogs.h) until it ends; the default presses
    // OK (Cancel when the owner keeps the dialog open).
    virtual void runDialog(RuntimeDialog& dialog);
    // The print dialog (screen_print.h): false when cancelled, else the printer in `job`. Then
    // one page drawn through the printer; false when it could not be printed. The defaults
    // have no printer.
    virtual bool printDialog(ScreenPrintJob& job) { return (void)job, false; }
    virtual bool printPage(const ScreenPrintJob& job, const PrintPage& page) {
        return (void)job, (void)page, false;
    }
};

// One event of a scripted dialog run (HeadlessHost::dialogSteps): typing `text` into the edit
// field after control `id`, setting check box `id` to `value`, choosing item `value` of combo
// box `id`, pressing button `id`, or stepping scroll bar `id` by `value`.
struct DialogStep {
    enum Kind { Type, Check, Choose, Press, Scroll } kind;
    int id = 0;
    std::string text;
    int value = 0;
};

// The host of batch runs and tests: boxes are written to the log (and kept) and answered with
// their batch answer, keys are pressed by calling pressKey, time comes from a clock the caller
// may advance.
class HeadlessHost : public Host {
public:
    struct Box {
        BoxKind kind;
        std::string text;
        std::string caption;
    };

    int messageBox(BoxKind kind, const std::string& text, const std::string& caption) override;
    void setStatusText(const std::string& text) override { status = text; }
    void beep() override { ++beeps; }
    bool keyPressedSincePoll(PollKey key) override;
    bool engineHasFocus() override { return focused; }
    void flashMainWindow(int times) override { flashes += times; }
    void busyOpen(const std::string& title, bool withCancel) override;
    void busySetText(const std::string& text) override { busyText = text; }
    void busyClose() override { busyOpen_ = false; }
    bool busyIsOpen() const override { return busyOpen_; }
    uint32_t tickCount() override;
    void setCursorShape(int code) override { cursor = code; }
    void invalidateView() override { ++repaints; }
    void postCommand(int command) override { posted.push_back(command); }
    void notifyPanes(int command) override { notified.push_back(command); }
    void contextMenuAdd(int command) override { menu.push_back(command); }
    void contextMenuAddChecked(int command) override {
        menu.push_back(command);
        checkedMenu.push_back(command);
    }
    void contextMenuAddResource(int command) override {
        menu.push_back(command);
        resourceMenu.push_back(command);
    }
    // A sub-menu stands in `menu` as the marker -n for the n-th entry of `popups`.
    void contextMenuAddPopup(const std::vector<MenuEntry>& entries) override {
        popups.push_back(entries);
        menu.push_back(-int(popups.size()));
    }
    // Batch runs take the proposed name, or fileAnswer when it is set ("" cancels).
    std::string fileDialog(bool save, const std::string& title, const std::string& filter,
                           const std::string& extension, const std::string& proposed) override;
    std::optional<std::string> fileAnswer;
    std::string fileFilter; // the filter list of the last file dialog

    void pressKey(PollKey key) { pressed_[static_cast<int>(key)] = true; }
    // Boxes answer this for OK/Cancel and Yes/No questions (1 unless changed).
    int answer = 1;
    bool focused = true;
    // Each tickCount call advances the clock by this many milliseconds, so that a timed wait
    // (a status message shown for some seconds) ends after a few polls instead of never.
    uint32_t tickStep = 100;
    uint32_t now = 0;

    std::vector<Box> boxes;
    std::string status;
    std::string busyTitle, busyText;
    int beeps = 0, flashes = 0, cursor = 0, repaints = 0;
    std::vector<int> posted, notified, menu, checkedMenu, resourceMenu;
    std::vector<std::vector<MenuEntry>> popups;

private:
    bool pressed_[7] = {};
    bool busyOpen_ = false;

public:
    // Dialogs run the steps in turn and then press OK; the titles of those run are kept.
    void runDialog(RuntimeDialog& dialog) override;
    std::deque<DialogStep> dialogSteps;
    std::vector<std::string> dialogTitles;
};

// The engine's host: a HeadlessHost until the program installs its own. The engine does not
// own an installed host; installing nullptr returns to the headless one.
Host& host();
void setHost(Host* installed);
HeadlessHost& headlessHost();

} // namespace pcb

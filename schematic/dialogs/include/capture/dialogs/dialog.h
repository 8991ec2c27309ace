#pragma once
// The legacy dialog layer: a dialog is a template of controls and an object that owns the
// dialog's data and answers its events through virtual operations. Every control's state lives
// in the dialog's control store, so a dialog runs the same headless (a scripted or batch host
// fills and reads the store) and as a window (a toolkit host mirrors the store in widgets).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace capture {

// Codes with which controls report to their dialog (dialog::command's second argument).
namespace notifycode {
inline constexpr int selectionChange = 1; // lists: the selection changed
inline constexpr int doubleClick = 2;     // lists: a row was double-clicked
inline constexpr int killFocus = 0x200;   // edits: the user left the field
inline constexpr int change = 0x300;      // edits: the text changed
inline constexpr int tabChanging = 0x400; // tab strips: the page is about to change
inline constexpr int tabChanged = 0x401;  // tab strips: another page is shown
} // namespace notifycode

// The kinds of control a template holds. Besides the plain ones: `dropList`, a drop-down list
// whose entries carry values and are drawn by the control's look (colour swatches, width bars,
// line styles, arrow heads; `listEntry`); `numberEdit`, an edit whose typing a `CFloatEdit`
// filters; `spin`, the up-down buttons of a `CFloatSpin` stepping its buddy; `virtualList`,
// a list of any length of which only the shown page is held (`vlistControl`); `tabs`, a tab
// strip whose pages hold the controls that name it; `groupLabel` and `separator`, the heading
// and rule that group controls in place of a group box; `hosted`, a control whose window the
// toolkit back end makes for its model's `windowKind` (a grid, an editable file list).
enum class controlKind {
    button,
    defaultButton,
    check,
    radio,
    edit,
    label,
    listBox,
    comboBox,
    group,
    progressBar,
    dropList,
    numberEdit,
    spin,
    virtualList,
    tabs,
    groupLabel,
    separator,
    hosted,
};

// How a drop-down list draws its entries (`listEntry::flags` says whether the picture, the
// name or both are drawn).
enum class entryLook { text, color, width, lineStyle, arrowStyle, arrowType, arrowSize };

// One control of a template; positions and sizes in dialog units.
struct controlDef {
    int id = 0;
    controlKind kind = controlKind::label;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;
    bool sorted = false;              // list boxes: rows in sorted order
    bool multiple = false;            // list boxes: extended multiple selection
    entryLook look = entryLook::text; // drop-down lists
    bool threeState = false;          // check boxes: unchecked, checked, indeterminate (2)
    int buddy = 0;                    // spins: the edit they step
    bool notify = false;              // edits: changes and leaving reported (notifycode)
    bool multiline = false;           // edits: several lines, Enter starts a new one
    bool groupStart = false;          // radios: the first of a group of its own (the others follow)
    int tabs = 0;                     // the tab strip on one of whose pages the control sits
    int page = -1;                    // ... and that page (-1: on the dialog itself)
    // List boxes and labels: where the columns of a text with tabs begin, in dialog units from
    // the text's left edge (none: a stop every 32 units).
    std::vector<int> tabStops;

    // For templates written as lists: templateControl(...).drawn(entryLook::color).onPage(5, 1).
    controlDef& drawn(entryLook l) {
        look = l;
        return *this;
    }
    controlDef& withThreeStates() {
        threeState = true;
        return *this;
    }
    controlDef& stepping(int edit) {
        buddy = edit;
        return *this;
    }
    controlDef& startingGroup() {
        groupStart = true;
        return *this;
    }
    controlDef& reportingChanges() {
        notify = true;
        return *this;
    }
    controlDef& withLines() {
        multiline = true;
        return *this;
    }
    controlDef& withTabStops(std::vector<int> stops) {
        tabStops = std::move(stops);
        return *this;
    }
    controlDef& onPage(int tabStrip, int pageIndex) {
        tabs = tabStrip;
        page = pageIndex;
        return *this;
    }
};

inline controlDef templateControl(int id, controlKind kind, std::string text, int x, int y, int width,
                                  int height) {
    controlDef c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

struct dialogTemplate {
    std::string name;
    std::string title;
    int width = 0, height = 0; // dialog units
    std::vector<controlDef> controls;
};

// One entry of a drop-down list: its value (a colour, a width, a style, an arrow code), its
// name, and what is drawn: 1 the picture of the value, 2 the name, 3 both. Arrow-size entries
// carry the proportions of their sample head.
struct listEntry {
    int32_t value = 0;
    std::string name;
    int flags = 2;
    double extent = 0;
    double breadth = 0;
};

// The logic behind a control that is more than its state (a number edit, a spin, a virtual
// list): the dialog owns it, the host hands it the user's input. `changed` is set when the
// dialog attaches it and tells the host to show the control again.
class controlModel {
public:
    virtual ~controlModel() = default;
    std::function<void()> changed;
    // The window a `hosted` control shows it in (a name the back end registered); empty for the
    // models of the other kinds.
    virtual const char* windowKind() const { return ""; }
    void notifyChanged() {
        if (changed)
            changed();
    }
};

// The state of every control of a dialog, by control id.
struct controlState {
    controlKind kind = controlKind::label;
    std::string text;
    int checked = 0;
    bool enabled = true;
    bool visible = true;
    int limit = 0; // most characters an edit takes (0: no limit)
    std::vector<std::string> items;
    int selection = -1;          // the one selected row (single-selection lists), or -1
    std::vector<int> selections; // the selected rows of a multiple-selection list, ascending
    bool sorted = false;         // rows are kept in sorted order
    bool multiple = false;       // extended multiple selection
    // An edit's selected characters (byte offsets into text) as last set or as the window
    // reported them; equal ends: nothing selected.
    size_t selStart = 0, selEnd = 0;
    int position = 0; // progress bars: 0 to range
    int range = 100;
    entryLook look = entryLook::text;
    std::vector<listEntry> entries; // drop-down lists: one per item, in item order
    bool threeState = false;
    int buddy = 0;
    bool notify = false;
    int tabs = 0;
    int page = -1;
    controlModel* model = nullptr; // not owned: a member of the dialog
};

class controlStore {
public:
    void build(const dialogTemplate& tmpl);
    bool has(int id) const { return states_.count(id) != 0; }
    // The state of a control; a control the template does not have answers a blank state that
    // nothing reads.
    controlState& at(int id);
    const controlState* find(int id) const;
    const std::map<int, controlState>& all() const { return states_; }
    // Told of every change made through the dialog's operations (the toolkit host mirrors it).
    std::function<void(int id)> changed;
    void touch(int id) {
        if (changed)
            changed(id);
    }
    // The control the dialog last asked the focus for (0: none yet), and whether its text was to
    // be selected whole. The toolkit host hears of each request and moves the focus once the
    // input that led to it is done with, so that a list whose click asked for it does not take
    // the focus back as its click ends.
    int focusId = 0;
    bool focusSelectsAll = false;
    std::function<void(int id, bool selectAll)> focusRequested;

private:
    std::map<int, controlState> states_;
    controlState scratch_;
};

class dialog;
struct vlistRequest;

// Who shows dialogs: a toolkit host, or the headless one for batch runs and tests.
class dialogHost {
public:
    virtual ~dialogHost() = default;
    // Runs a modal dialog until it ends.
    virtual void runModal(dialog& dlg) = 0;
    // Shows a modeless dialog; answers its window number (0 when it could not be shown).
    virtual int runModeless(dialog& dlg) = 0;
    virtual void close(dialog& dlg) = 0;
    // Moves and reads the top-left corner of a dialog's window.
    virtual void moveTo(dialog&, int, int) {}
    virtual bool getPosition(dialog&, int&, int&) { return false; }
    // Centres a dialog's window over the program's main window.
    virtual void centerOnMainWindow(dialog&) {}
    // The height of a dialog's window in the host's own units (the template's height until the
    // window is made taller or shorter), and a new height.
    virtual int windowHeight(dialog& dlg);
    virtual void setWindowHeight(dialog&, int) {}
    // The dialog's caption changed while it is shown.
    virtual void titleChanged(dialog&) {}
    // Takes a modeless dialog's window out of sight and back, leaving it in place.
    virtual void setShown(dialog&, bool) {}
    // Handles the user's input waiting now (a long operation calls it between its steps).
    virtual void pumpMessages() {}
};

// The headless host: the dialog is initialised, then a script acts on it (fills controls,
// presses buttons); without a script, or when the script leaves it open, it is cancelled.
class scriptedDialogHost : public dialogHost {
public:
    using script = std::function<void(dialog&)>;
    void push(script s) { scripts_.push_back(std::move(s)); }
    void runModal(dialog& dlg) override;
    int runModeless(dialog& dlg) override;
    void close(dialog& dlg) override;
    void moveTo(dialog& dlg, int x, int y) override;
    bool getPosition(dialog& dlg, int& x, int& y) override;
    void centerOnMainWindow(dialog& dlg) override;
    int windowHeight(dialog& dlg) override;
    void setWindowHeight(dialog& dlg, int height) override { heights_[&dlg] = height; }
    // Runs the input queued by queueInput, in order.
    void pumpMessages() override;
    // Input that waits until the next pumpMessages (a button pressed during a long operation).
    void queueInput(std::function<void()> input) { input_.push_back(std::move(input)); }
    // The titles of the dialogs run, in order, and of those centred over the main window.
    std::vector<std::string> shown;
    std::vector<std::string> centred;

private:
    std::vector<script> scripts_;
    std::vector<std::function<void()>> input_;
    std::map<const dialog*, std::pair<int, int>> positions_;
    std::map<const dialog*, int> heights_;
    int nextWindow_ = 1;
};

dialogHost& currentDialogHost();
// Installs a host (null: the headless one); answers the previous.
dialogHost* setDialogHost(dialogHost* host);

// A remembered screen position; x of -30000 or less means none yet.
struct savedPos {
    int x = -30000;
    int y = -30000;
};

namespace dlgid {
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
inline constexpr int busyNotice = 4;
inline constexpr int help = 599;
} // namespace dlgid

class dialog {
public:
    explicit dialog(int modelessFlag = 0) : modeless(modelessFlag) {}
    virtual ~dialog();
    dialog(const dialog&) = delete;
    dialog& operator=(const dialog&) = delete;

    int result = 0;
    int busy = 0;
    int helpTopic = 0;
    const int modeless;
    int window = 0; // the window number while the dialog is shown, else 0

    // ---- the operations a manager overrides ----
    virtual int show();
    virtual int onInitDialog() { return 0; }
    virtual int onButton(int) { return 1; }
    virtual int onActivate() { return 0; }
    virtual int onCommandFirst(int) { return -1; }
    virtual int onCommand(int id, int code);
    virtual savedPos* savedPosition() { return nullptr; }
    virtual void onDestroy() {}
    // The requests a virtual list sends its owner (vln::…); -2 declines, and the list's own row
    // store answers.
    virtual int onListMessage(int /*message*/, vlistRequest& /*request*/) { return -2; }
    // The template the dialog is built from.
    virtual const dialogTemplate& getTemplate() const = 0;

    int run();
    int runOver(dialog* other);
    void endDialog();
    bool ended() const { return ended_; }
    void setTitle(const char* text);
    const std::string& title() const { return title_; }
    void moveTo(const int* x, const int* y);
    void getPosition(int* x, int* y);
    void centerOver() { currentDialogHost().centerOnMainWindow(*this); }
    // The window's height (host units) and a new one: pages that fold part of themselves away.
    int windowHeight();
    void setWindowHeight(int height);

    // ---- what a host calls ----
    // The dialog's window came up: registration, the Help button, the remembered position,
    // then onInitDialog.
    int initDialog(int windowNumber);
    // A command of a control: the Help button, then onCommandFirst, then onCommand.
    int command(int id, int code = 0);
    // The dialog's window went.
    void destroyed();

    // ---- the control helpers ----
    controlStore& controls() { return store_; }
    void setItemText(int id, const std::string& text);
    std::string getItemText(int id) const;
    void setItemInt(int id, int value);
    // The number in an edit; false when its text is not a whole number.
    bool getItemInt(int id, int& value) const;
    void checkButton(int id, int state);
    int isButtonChecked(int id) const;
    void enableItem(int id, bool enable);
    bool isItemEnabled(int id) const;
    void showItem(int id, bool show);
    bool isItemVisible(int id) const;
    void limitText(int id, int characters);
    // Moves the focus to the control (with its whole text selected when asked).
    void focusItem(int id, bool selectAll);
    int focusedItem() const { return store_.focusId; }
    // The selected part of an edit's text (start, end; equal when nothing is selected), and a
    // new one. Setting the text selects nothing.
    std::pair<size_t, size_t> editSelection(int id) const;
    void setEditSelection(int id, size_t from, size_t to);
    void listReset(int id);
    int listAdd(int id, const std::string& text);
    int listCount(int id) const;
    std::string listText(int id, int index) const;
    void listSelect(int id, int index);
    int listSelection(int id) const;
    // Multiple-selection lists: select or deselect a row; the selected rows, ascending.
    void listSetSelected(int id, int index, bool selected);
    std::vector<int> listSelectedItems(int id) const;
    // Selects the first entry that starts with the text (without regard to case): its index or -1.
    int selectListString(int id, const std::string& text);
    // Drop-down lists: inserts an entry before `position` (negative: at the end); its index, -1
    // past the end. Deletes one; false when there is none.
    int listInsertEntry(int id, int position, const listEntry& entry);
    bool listDeleteEntry(int id, int position);
    const listEntry* listEntryAt(int id, int index) const;
    // Gives a control its logic (a member of the dialog, attached in onInitDialog): the host
    // hands it the user's input and shows the control again when it says it changed.
    void attachModel(int id, controlModel* model);
    controlModel* modelOf(int id) const;

private:
    controlStore store_;
    std::string title_;
    bool ended_ = false;
    bool built_ = false;
};

class dlgMgr : public dialog {
public:
    explicit dlgMgr(int modelessFlag = 0) : dialog(modelessFlag) {}
};

// Whether the program has help to show (a help topic needs it to enable the Help button), and
// what shows a topic.
void setHelpViewer(std::function<void(int topic)> viewer);
// Shows a topic through the viewer; false when there is none.
bool showHelpTopic(int topic);

} // namespace capture

#pragma once
// NimbPCB's ribbon as data and state: the seven categories with their panels, elements, pictures
// and drop-down menus; the quick-access bar; the Style menu of the tab row; and, at run time, the
// category shown, the Footprint Editor category's visibility, the minimised state, the
// placement-queue list and the Quick Edit gallery's last choice. Every element carries a UI
// command id of the frame's table; what it does and when it is enabled is the frame's. A window
// back end (platform/ui's ribbon over wxWidgets) builds itself from this and observes it.

#include <optional>
#include <string>
#include <vector>

namespace pcb {

// A label as the string table stores it: the text, a newline and the key tip ("Paste\nv").
struct KeyTipLabel {
    std::string text;
    std::string keyTip;
};
KeyTipLabel splitLabel(const std::string& stored);

struct RibbonMenuEntry {
    int id = 0; // 0: a separator
    std::string text;
};

enum class RibbonElementKind {
    Button,  // a command
    Menu,    // a button whose drop-down holds the commands (its own id runs the empty handler)
    Split,   // the button runs its own command, the arrow opens the drop-down
    Gallery, // the Quick Edit list button (its items come with the quick edit commands)
    Queue,   // the placement queue: the list of the parts queued for placement
};

struct RibbonElement {
    int id = 0;
    std::string label; // as stored: text, newline, key tip
    int small = -1;    // square of the category's small strip, -1 none
    int large = -1;    // square of the large strip, -1 none
    RibbonElementKind kind = RibbonElementKind::Button;
    int menuId = 0; // the menu resource of the drop-down
    std::vector<RibbonMenuEntry> menu;
};

struct RibbonPanel {
    std::string label; // as stored
    int icon = -1;     // square of the frame's panel strip, -1 none
    int launcher = 0;  // the command of the panel's launcher, 0 none
    std::string launcherKeyTip;
    std::vector<RibbonElement> elements;
};

struct RibbonCategory {
    std::string label; // as stored
    int smallStrip = 0, smallSquares = 0, largeStrip = 0, largeSquares = 0;
    std::vector<RibbonElement> hidden; // offered to the quick-access bar and the customise dialog
    std::vector<RibbonPanel> panels;
};

namespace ribboncat {
inline constexpr int FootprintEditor = 0, Home = 1, Insert = 2, Setup = 3, Design = 4, Tools = 5, View = 6;
inline constexpr int Count = 7;
} // namespace ribboncat

// The categories in the order the frame adds them.
const std::vector<RibbonCategory>& ribbonCategories();
// A drop-down menu resource by number (296, 297, 300, 332 ...), empty for an unknown one.
std::vector<RibbonMenuEntry> ribbonMenu(int menuId);
// The quick-access bar's default commands: Open, Save, Undo.
std::vector<int> quickAccessDefaults();
// Every command id the ribbon shows (panels, drop-downs, launchers, hidden elements, the
// quick-access defaults and the tab row), each once.
std::vector<int> ribbonCommandIds();
// The ids the customise dialog lists: "Popular Commands", "Commands not in the Ribbon" (the
// hidden elements), "All Commands".
struct CommandGroup {
    std::string title;
    std::vector<int> ids;
};
std::vector<CommandGroup> customiseGroups();

// The picture a ribbon tooltip shows: only the ribbon's main (File) button, command 32913
// ("File Menu"), has one, a 94 x 125 miniature of the backstage's entries. Nothing for any other
// command, whose tooltip shows its text alone.
struct TooltipPicture {
    int width = 94, height = 125;
    std::string title;
    std::vector<std::string> entries;
};
inline constexpr int FileMenuCommand = 32913;
std::optional<TooltipPicture> ribbonTooltipPicture(int command);

// The run-time state of the ribbon.
class RibbonObserver {
public:
    virtual ~RibbonObserver() = default;
    virtual void categoryShown(int category, bool shown) = 0;
    virtual void categoryActivated(int category) = 0;
    virtual void minimisedChanged(bool minimised) = 0;
    virtual void quickAccessChanged() = 0;
    virtual void queueChanged() = 0;
};

struct QueueEntry {
    int part = 0; // the component's number
    std::string text;
};

class RibbonState {
public:
    RibbonState();
    void setObserver(RibbonObserver* observer) { observer_ = observer; }

    bool shown(int category) const { return shown_[size_t(category)]; }
    int active() const { return active_; }
    bool minimised() const { return minimised_; }
    // Shows or hides a category; hiding the active one activates the first shown category.
    void show(int category, bool on);
    // Activates a shown category (a hidden one is refused: false).
    bool activate(int category);
    void setMinimised(bool on);
    // The Footprint Editor category comes and goes with the footprint editor: shown it becomes
    // active, and closing it activates the category that was active before it.
    void enterFootprintEditor();
    void leaveFootprintEditor();

    const std::vector<int>& quickAccess() const { return quickAccess_; }
    void setQuickAccess(std::vector<int> ids);

    const std::vector<QueueEntry>& queue() const { return queue_; }
    void clearQueue();
    void addQueueEntry(QueueEntry entry);
    // The Quick Edit gallery's last chosen command, 0 none.
    int galleryLastCommand = 0;

private:
    std::vector<bool> shown_;
    int active_ = ribboncat::Home;
    int beforeFootprint_ = ribboncat::Home;
    bool minimised_ = false;
    std::vector<int> quickAccess_;
    std::vector<QueueEntry> queue_;
    RibbonObserver* observer_ = nullptr;
};

} // namespace pcb

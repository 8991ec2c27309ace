#pragma once
// NimbCapture's ribbon as data: the File button's backstage entries, the categories with their
// panels, elements and drop-down menus, the hidden elements the quick-access bar may take, the
// quick-access defaults and the customise sheet's command groups. Every element carries a
// command number of the view's table (view_commands.h) or of the frame; what it does and when
// it is enabled is theirs. The window (wx/) builds itself from this.
//
// Labels are stored as the string table stores them: the text, a line feed, the key tip
// ("Paste\nv").

#include <string>
#include <vector>

namespace capture {

struct ribbonLabel {
    std::string text;
    std::string keyTip;
};
ribbonLabel splitRibbonLabel(const std::string& stored);

struct ribbonMenuEntry {
    int id = 0; // 0: a separator
    std::string text;
};

enum class ribbonKind {
    button,      // runs its command
    menu,        // opens its drop-down; the work is done by the menu's commands
    split,       // runs its command; its arrow opens the drop-down
    check,       // a check box: runs its command and shows its checked state
    combo,       // the switches' boxes: "On", "Off", "Configure..." in a drop-down
    recentParts, // the recently placed parts, rebuilt at every opening
    pinPalette   // the part editor's Add Pin; its arrow opens the gallery of the pin shapes
};

struct ribbonElement {
    int id = 0;
    std::string label;
    bool large = true;
    ribbonKind kind = ribbonKind::button;
    std::vector<ribbonMenuEntry> menu;
};

struct ribbonPanel {
    std::string label;
    int launcher = 0; // the panel launcher's command, 0 none
    std::vector<ribbonElement> elements;
    std::string launcherKeyTip;
};

struct ribbonCategory {
    std::string label;
    std::vector<ribbonElement> hidden; // not in a panel: for the quick-access bar
    std::vector<ribbonPanel> panels;
};

namespace ribboncat {
inline constexpr int partEditor = 0, home = 1, insert = 2, sheet = 3, design = 4, tools = 5, view = 6,
                     simulate = 7;
inline constexpr int count = 8;
} // namespace ribboncat

const std::vector<ribbonCategory>& ribbonCategories();
// The quick-access bar's default commands: Open, Save, Undo.
std::vector<int> quickAccessDefaults();

// The backstage view: its commands and its two pages, top to bottom. The three maintenance
// commands stand between the Help page and Exit only with the `symgen` switch.
enum class backstagePage { none, recent, help };
struct backstageEntry {
    int id = 0;           // a command, 0 for a page
    backstagePage page{}; // a page
    std::string label;
};
std::vector<backstageEntry> backstageEntries(bool maintenance);

// What the Help page shows: its three buttons (help, tutorial, update check) with a title and
// a description each; the About block takes the program's version line and notice.
struct backstageHelpLine {
    int button = 0; // 1559 help, 1543 the tutorial, 1542 the update check
    std::string title, description;
};
std::vector<backstageHelpLine> backstageHelpLines();

// Every command the ribbon reaches (panels, drop-downs, launchers, hidden elements, the
// quick-access defaults, the backstage and the tab row), each once.
std::vector<int> ribbonCommandIds(bool maintenance);

struct commandGroup {
    std::string title;
    std::vector<int> ids;
};
// The customise sheet's groups: "Popular Commands", "Commands not in the Ribbon" (the hidden
// elements), "All Commands".
std::vector<commandGroup> customiseGroups();

// The label of a command as the ribbon shows it (its first element's text), else empty.
std::string ribbonTextOf(int id);

} // namespace capture

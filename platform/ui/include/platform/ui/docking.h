#pragma once
// Docking panes around a centre window, over the toolkit's docking manager: panes in groups, each
// group docked at an edge as a notebook of tabs (a pane shows as a tab of its group; a hidden pane
// is not among the tabs, a group without shown panes is hidden). A pane is a panel the program
// fills; until it does, it is an empty frame with its title. The layout (the groups' edges,
// sizes and floating places, which panes show, the tab in front) is kept as text; a layout text
// that does not read back whole gives the default places.

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxAuiManager;
class wxAuiNotebook;

namespace platform::ui {

enum class DockEdge { Left, Right, Top, Bottom };

struct DockPaneSpec {
    int id = 0;
    std::string title;
    bool shown = true; // shown in the default layout; else closed until the program shows it
};

struct DockGroupSpec {
    std::string name; // unique; names the group in the layout text
    DockEdge edge = DockEdge::Left;
    int size = 250; // its default width (left, right) or height (top, bottom)
    std::vector<DockPaneSpec> panes;
};

class DockingLayout {
public:
    // Manages `managed`, with `centre` (a child of it) in the middle.
    DockingLayout(wxWindow* managed, wxWindow* centre, const std::vector<DockGroupSpec>& groups);
    ~DockingLayout();
    DockingLayout(const DockingLayout&) = delete;
    DockingLayout& operator=(const DockingLayout&) = delete;

    // The pane's panel (owned by its group), null for an unknown id.
    wxPanel* pane(int id) const;
    bool shown(int id) const;
    // Whether a pane shows in the default layout (a program that fills its panes later says so
    // then): applied at once unless the user's layout was read back.
    void setDefaultShown(int id, bool shown);
    // Shows a pane (bringing its tab to the front when `activate`) or hides it.
    void show(int id, bool shown, bool activate);
    // After the program filled a pane: from then on its group is never made smaller than what
    // its shown panes' controls need (the toolkit warns of, and draws badly, a control given
    // less), and its pages are laid out at once when the group changes size.
    void fitted(int id);
    // The pane in front of a group, 0 when none shows.
    int front(const std::string& group) const;
    wxAuiNotebook* notebook(const std::string& group) const;

    // The layout as text, and taking one back; false (and the default layout) when the text is
    // damaged: not ours, an unknown pane, a size the managed window cannot show, a floating group
    // off every screen.
    std::string save() const;
    bool restore(const std::string& text);
    // Back to the default places: the panes shown by default, the first tab of each group in front.
    void reset();

    // The user closed a tab (shown false) or brought one to the front.
    std::function<void(int id, bool shown)> onUserShown;
    std::function<void(int id)> onUserFront;

private:
    struct Group;
    void rebuild(Group& g);
    void applyDefaults();
    void applyMinimums();
    void update();
    Group* groupOf(int id) const;
    wxWindow* managed_;
    std::unique_ptr<wxAuiManager> manager_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::string defaultPerspective_;
    bool sized_ = false, restored_ = false;
};

} // namespace platform::ui

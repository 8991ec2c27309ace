#pragma once
// The library manager bar, used with the footprint view: the libraries of the footprint search
// order (several selectable) under "Libraries" with New, Add and Remove Library, and the
// footprints of the selected libraries under "Footprints" with New, Save, Save As, Delete and
// Find Footprint. A thin layer over the footprint tools' library pane (`fp::LibraryPane`): each
// command runs inside the footprint view's engine-command bracket and the footprint view is
// painted afterwards; the panes show what the editor then holds through the frame's one refresh
// (`CMainFrame::followDesign`), as they show every change of the design.

#include "pcb/shell/scalable_view.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb {
class CMainFrame;
}
namespace pcb::fp {
class LibraryPane;
class LibraryPaneHost;
} // namespace pcb::fp

namespace pcb::panes {

namespace libbar {
inline constexpr int NewLibrary = 33305, AddLibrary = 33124, RemoveLibrary = 33125, NewFootprint = 33126,
                     SaveFootprint = 33127, SaveFootprintAs = 33128, DeleteFootprint = 33129,
                     FindFootprint = 33130;
// The list and the combo's list keep the child ids the library operations address.
inline constexpr int LibraryList = 1000, FootprintCombo = 1001, LibraryToolbar = 2558, FootprintToolbar = 2559;
} // namespace libbar

struct LibBarCommandText {
    std::string prompt; // the status prompt
    std::string tip;    // the tool tip
};
LibBarCommandText libManagerCommandText(int command);

// Where the bar's children go in a client area of `width` x `height` pixels, with toolbars
// `toolbarHeight` high: x, y, width, height of each.
struct LibBarLayout {
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Box librariesLabel, libraryToolbar, libraryList, footprintsLabel, footprintToolbar, combo;
};
LibBarLayout libManagerLayout(int width, int height, int toolbarHeight);

class CLibManagerBar {
public:
    CLibManagerBar(CMainFrame& frame, fp::LibraryPane& pane, fp::LibraryPaneHost& host);

    // ---- what the list and the combo show ----
    std::vector<std::string> libraries() const;
    const std::vector<int>& selectedLibraries() const;
    // The list's first visible line.
    int topLibrary() const { return top_; }
    std::vector<std::string> footprints() const;
    // The item's data: the index of its library.
    int footprintLibrary(int item) const;
    int selectedFootprint() const;

    // ---- the user's input ----
    void runCommand(int command);
    CommandState commandState(int command) const;
    // The list's selection changed: the footprints of the selected libraries are scanned.
    void listSelectionChanged(std::vector<int> selected);
    // A footprint chosen in the combo: the edited one offered for saving, then the chosen one
    // loaded; its library becomes the only selected one, scrolled to the top.
    void comboSelectionChanged(int item);

    // The reselection a save asks for: the library's index and the footprint's name; state 1
    // when requested, 2 when not.
    int reselectLibrary = -1;
    std::string reselectFootprint;
    int reselectState = 2;

    // Called after every change the window shows.
    std::function<void()> changed;

private:
    void save(bool as);
    void reselect();
    // The operation inside the footprint view's bracket; the view is redrawn afterwards.
    template <class Operation> void inFootprintView(Operation&& operation);
    void notify();
    CMainFrame& frame_;
    fp::LibraryPane& pane_;
    fp::LibraryPaneHost& host_;
    int top_ = 0;
};

} // namespace pcb::panes

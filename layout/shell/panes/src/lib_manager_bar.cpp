// The library manager bar over the footprint tools' library pane.
#include "pcb/panes/lib_manager_bar.h"

#include "pcb/panes/pane_engine.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/footprints/library_pane.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <map>

namespace pcb::panes {

namespace lb = libbar;

// Looks the command up in a table built on the first call and kept for the life of the program. A
// command the table lacks gets an empty LibBarCommandText, so a caller can ask about any number
// without testing it first.
LibBarCommandText libManagerCommandText(int command) {
    static const std::map<int, LibBarCommandText> texts = {
        {lb::NewLibrary, {"Create a new Footprint library", "New Library"}},
        {lb::AddLibrary, {"Add an exisiting Footprint library to the search order", "Add Library"}},
        {lb::RemoveLibrary, {"Remove a Footprint library from the search order", "Remove Library"}},
        {lb::NewFootprint, {"Start a new Footprint", "New Footprint"}},
        {lb::SaveFootprint, {"Save the current Footprint", "Save Footprint"}},
        {lb::SaveFootprintAs, {"Save the current Footprint to a new name", "Save Footprint As..."}},
        {lb::DeleteFootprint, {"Delete the selected Footprint", "Delete Footprint"}},
        {lb::FindFootprint, {"Search for a Footprint based on specific criteria", "Find Footprint by criteria..."}}};
    const auto it = texts.find(command);
    return it == texts.end() ? LibBarCommandText{} : it->second;
}

// Stacks the bar's parts from the top down, each offset building on the one before. With width
// 200, height 500 and toolbar height 24, w is 184, the library list starts at 18 + 24 + 2 = 44,
// the footprint label at 188, the second toolbar at 204, and the combo at 228 with the remaining
// 272. Negative sizes are clamped to 0, so a collapsed pane never yields a negative width or
// height.
LibBarLayout libManagerLayout(int width, int height, int toolbarHeight) {
    LibBarLayout l;
    const int w = std::max(0, width - 16), h1 = std::max(0, toolbarHeight);
    l.librariesLabel = {8, 2, w, 16};
    l.libraryToolbar = {0, 18, std::max(0, width), h1};
    const int y0 = 18 + h1 + 2;
    l.libraryList = {8, y0, w, 128};
    l.footprintsLabel = {8, y0 + 144, w, 16};
    l.footprintToolbar = {0, y0 + 160, std::max(0, width), h1};
    const int y1 = y0 + 160 + h1;
    // The library toolbar's height serves both toolbars; a pane too short keeps an empty combo.
    l.combo = {8, y1, w, std::max(0, height - y1)};
    return l;
}

CLibManagerBar::CLibManagerBar(CMainFrame& frame, fp::LibraryPane& pane, fp::LibraryPaneHost& host)
    : frame_(frame), pane_(pane), host_(host) {}

std::vector<std::string> CLibManagerBar::libraries() const {
    return pane_.libraryNames();
}

const std::vector<int>& CLibManagerBar::selectedLibraries() const {
    return pane_.selectedLibraries();
}

std::vector<std::string> CLibManagerBar::footprints() const {
    return pane_.footprintNames();
}

// Returns -1 for an item outside the session's footprint list. The item numbers are those of
// footprints(), so the names and the session list must keep the same order; reselect() relies on
// this when it pairs a name with its library.
int CLibManagerBar::footprintLibrary(int item) const {
    const auto& list = pane_.session().footprints();
    return item >= 0 && size_t(item) < list.size() ? list[size_t(item)].library : -1;
}

int CLibManagerBar::selectedFootprint() const {
    return pane_.selectedFootprint();
}

// NewLibrary is tested on its own and the rest as one range, which holds only while AddLibrary to
// FindFootprint stay consecutive. A command refused here makes runCommand return before it does or
// notifies anything.
CommandState CLibManagerBar::commandState(int command) const {
    const bool ours = command == lb::NewLibrary || (command >= lb::AddLibrary && command <= lb::FindFootprint);
    return {ours, false};
}

void CLibManagerBar::notify() {
    if (changed)
        changed();
}

// Runs the operation exactly once on either path, which is what lets listSelectionChanged move its
// argument inside the lambda.
template <class Operation> void CLibManagerBar::inFootprintView(Operation&& operation) {
    CPCBEditorScalableView* view = frame_.getFootprintView();
    // A view whose context is not ready counts as no view at all: no bracket is opened on it and
    // it is not invalidated.
    if (view && !view->contextReady())
        view = nullptr;
    // The bracket lives only in this block, so it has closed by the time the window is invalidated
    // below.
    if (view) {
        EngineCommand bracket(*view);
        operation();
    } else {
        // Without a footprint view the operation still runs, with nothing to redraw.
        operation();
    }
    if (view && view->viewWindow())
        view->viewWindow()->invalidate();
}

// Each case does its work through inFootprintView and adjusts top_ afterwards, once the library
// list has its new content. The notification comes last, so the listener reads the finished state.
void CLibManagerBar::runCommand(int command) {
    if (!commandState(command).enabled)
        return;
    switch (command) {
    case lb::NewLibrary:
        // The new library comes first in the list and is the only one selected.
        inFootprintView([&] { pane_.createLibrary(); });
        top_ = 0;
        break;
    case lb::AddLibrary:
        inFootprintView([&] { pane_.addLibraries(); });
        break;
    case lb::RemoveLibrary:
        inFootprintView([&] {
            if (pane_.selectedLibraries().empty())
                host_.info("You must first select a library.");
            else
                pane_.removeLibraries();
        });
        // Keeps top_ on a library that still exists. With top_ at 4 and three libraries left it
        // becomes 2; with none left the inner max turns -1 into 0.
        top_ = std::min(top_, std::max(0, int(libraries().size()) - 1));
        break;
    case lb::NewFootprint: {
        int made = 0;
        // The result is carried out of the lambda so that the display bar is refreshed after the
        // engine bracket has closed, and only when a footprint was made.
        inFootprintView([&] { made = pane_.newFootprint(); });
        if (made)
            frame_.refreshDisplayBar(true);
        break;
    }
    case lb::SaveFootprint:
    case lb::SaveFootprintAs:
        save(command == lb::SaveFootprintAs);
        break;
    case lb::DeleteFootprint:
        inFootprintView([&] { pane_.removeFootprint(); });
        break;
    case lb::FindFootprint:
        inFootprintView([&] { pane_.search(); });
        // The search may leave no library selected, and front() on an empty list is undefined, so
        // top_ then stays where it was.
        if (!pane_.selectedLibraries().empty())
            top_ = pane_.selectedLibraries().front();
        break;
    default:
        break;
    }
    notify();
}

// Clears the reselect fields first, so a save that is refused or fails leaves no target from an
// earlier one. State 2 stands unless the save succeeds, which sets 1 and leads to reselect().
void CLibManagerBar::save(bool as) {
    reselectLibrary = -1;
    reselectFootprint.clear();
    reselectState = 2;
    bool saved = false;
    inFootprintView([&] {
        if (pane_.session().currentFootprint().empty()) {
            host_.info("No footprint to save.");
            return;
        }
        saved = as ? pane_.saveAs() : pane_.save();
    });
    if (saved) {
        // Read after the save, because saveAs() can change the current library and footprint
        // names.
        reselectLibrary = pane_.session().currentLibrary();
        reselectFootprint = pane_.session().currentFootprint();
        reselectState = 1;
    }
    if (reselectState == 1)
        reselect();
}

// Selects the library first, since that decides which footprints are listed, then looks for the
// saved name among them. Both steps notify, and runCommand notifies once more after a save, so the
// listener must bear several calls for one command.
void CLibManagerBar::reselect() {
    if (reselectLibrary < 0 || size_t(reselectLibrary) >= libraries().size())
        return;
    listSelectionChanged({reselectLibrary});
    const std::vector<std::string> names = footprints();
    for (size_t i = 0; i < names.size(); ++i)
        if (platform::equalsNoCase(names[i], reselectFootprint) && footprintLibrary(int(i)) == reselectLibrary) {
            comboSelectionChanged(int(i));
            return;
        }
}

void CLibManagerBar::listSelectionChanged(std::vector<int> selected) {
    inFootprintView([&] { pane_.selectLibraries(std::move(selected)); });
    notify();
}

// An item without a library returns before the engine is reset, so a stray index leaves the
// current edit alone. The notification is sent even when the footprint did not load, but top_
// moves only when it did.
void CLibManagerBar::comboSelectionChanged(int item) {
    const int library = footprintLibrary(item);
    if (library < 0)
        return;
    ResetEngineForPane(1, 0);
    bool loaded = false;
    inFootprintView([&] { loaded = pane_.selectFootprint(item); });
    if (loaded)
        top_ = library;
    notify();
}

} // namespace pcb::panes

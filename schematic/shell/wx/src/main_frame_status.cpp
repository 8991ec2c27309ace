// The status bar as the frame fills it and the commands its controls send.
#include "capture/shell/main_frame.h"

#include "capture/cfg_keys.h"
#include "capture/commands.h"
#include "capture/shell/ribbon.h"
#include "capture/shell/wx_status_bar.h"
#include "capture/wizards/zoom_dialog.h"
#include "capture/wx_draw_window.h"

namespace capture {

void CMainFrame::showProgress(const std::string& text, bool busy) {
    statusBar_->model().setPrompt(text.c_str());
    if (busy)
        wxBeginBusyCursor();
    else if (wxIsBusy())
        wxEndBusyCursor();
    // The text shows while the work goes on, before the loop runs again.
    statusBar_->Update();
}

void CMainFrame::showCommandMode(int id) {
    // A command is the mode when the window goes on in it: a repeatable one, or one that opens
    // the part editor. A command that only runs a dialog or a step (Page Setup, Save) leaves the
    // mode as it was.
    const viewCommand* command = findViewCommand(id);
    if (command && !command->repeat && id != cmd::editLibrary && id != cmd::editInstance &&
        id != cmd::editDefinition)
        return;
    // The ribbon's text of the command, else its text in the command table.
    std::string text = ribbonTextOf(id);
    if (text.empty() && command) {
        text = command->menuText ? command->menuText : command->text;
        text = text.substr(0, text.find('\t'));
        std::erase(text, '&');
    }
    modeCommand_ = id;
    statusBar_->model().setModeText(text);
}

schView* CMainFrame::activeView() {
    CChildFrame* child = activeChild();
    return child ? &child->view() : nullptr;
}

int CMainFrame::activeViewZoomLevel() {
    schView* view = activeView();
    return view ? static_cast<int>(view->zoomLevel()) : 100;
}

void CMainFrame::zoomActiveView(int level) {
    if (CChildFrame* child = activeChild()) {
        child->view().zoomTo(level);
    }
}

void CMainFrame::updateStatusBar() {
    schedStatusBar& bar = statusBar_->model();
    bar.fillPageList();
    bar.selectPage(activeView());
    bar.showZoomLevel();
    bar.showGrid();
    if (schView* view = activeView())
        bar.followSavedState(view->document().isModified());
    // Snapping and the wire settings show the configuration.
    bar.selectSnapMode(cfg::stayOnGrid.value > 0 ? 1 : 0, 1);
    bar.selectStretchMode(cfg::rubberband.value ? 1 : 0, 1);
    bar.selectAngleMode(cfg::orthogonal.value ? 1 : 0, 1);
}

void CMainFrame::onStatusCommand(int id) {
    // The combos, the sheet selector and the zoom pane carry what was chosen in the bar; every
    // button is a command of its own and goes the way the ribbon's and the keys' go.
    CChildFrame* child = activeChild();
    switch (id) {
    case cmd::snapCombo:
        cfg::stayOnGrid.setAndFlipModified(statusBar_->model().chosenSnapMode());
        break;
    case cmd::stretchCombo:
        cfg::rubberband.setAndFlipModified(statusBar_->model().chosenStretchMode());
        break;
    case cmd::angleCombo:
        cfg::orthogonal.setAndFlipModified(statusBar_->model().chosenAngleMode());
        break;
    case statusid::zoomPane: {
        zoomRequest zoom;
        if (!child || !askZoom(activeViewZoomLevel(), zoom))
            break;
        if (zoom.zoomAll)
            (void)ProcessCommand(toolkitId(cmd::zoomEntirePage));
        else
            child->view().zoomTo(zoom.percent);
        break;
    }
    case cmd::sheetCombo:
        if (child && statusBar_->model().chosenPage() > 0)
            child->view().showPage(statusBar_->model().chosenPage());
        break;
    default:
        (void)ProcessCommand(toolkitId(id));
        break;
    }
    // What the control chose shows everywhere: the bar itself, the menus' ticks, the windows.
    (void)followDesigns();
}

} // namespace capture

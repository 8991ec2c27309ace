#include "pcb/shell/frame.h"

#include "pcb/shell/hooks.h"

#include "pcb/commands.h"

#include "boarddb/design_files.h"
#include "platform/message_box.h"

namespace pcb {

int updateLayerListMessage() {
    // The registered message "PCBEDITOR_UPDATE_LAYERLIST": one number for the whole program.
    return 0xC0A1;
}

CMainFrame::CMainFrame(ShellHost& host) : host_(host), document_(this) {
    registerMainFrame(this);
    SetLockCallback(&UFileLockCallback);
    for (int i = 0; i < CPCBEditorView::Tabs; ++i)
        document_.addView(&tabView_.view(i));
}

CMainFrame::~CMainFrame() {
    SetLockCallback(nullptr);
    m_cursors.clear();
    if (UGetMainFrame() == this)
        registerMainFrame(nullptr);
}

void CMainFrame::showDesignLayout(bool, bool, bool) {
    layoutShown = 0;
}

void CMainFrame::showFootprintLayout() {
    layoutShown = 1;
}

void CMainFrame::refreshDisplayBar(bool notify) {
    if (notify)
        ++layerListUpdates;
    if (pane(Pane::DisplayBar))
        pane(Pane::DisplayBar)(WM_COMMAND_MESSAGE, 30050, 0);
}

void CMainFrame::refreshOverview(bool, bool) {
    ++overviewRefreshes;
}

void CMainFrame::setStatusText(const std::string& text) {
    statusText = text;
    host_.setStatusText(text);
}

int CMainFrame::runCommand(int id) {
    // The engine's idle step belongs to the design view, whichever tab is shown.
    if (id == 30052)
        return tabView_.designView().onCommand(id);
    if (CPCBEditorScalableView* view = getActiveView(); view && view->onCommand(id))
        return 1;
    if (document_.runCommand(id))
        return 1;
    return frameCommand(id);
}

int CMainFrame::frameCommand(int id) {
    switch (id) {
    case ui::About: {
        platform::MessageBoxRequest about;
        about.caption = "About NimbPCB";
        about.text = "NimbPCB Version 1.0\nThe board layout editor of the Tessarine suite.";
        about.icon = platform::MbIcon::Information;
        platform::messageBox(about);
        return 1;
    }
    case ui::Help:
        m_helpManager.openDocument(ui::Help, host_);
        return 1;
    case ui::DesignTab:
    case ui::FootprintTab:
    case ui::DensityTab:
        tabView_.activateView(id - ui::DesignTab);
        return 1;
    default:
        break;
    }
    // A command of the view's context menu or keys that stands for an engine command: the engine
    // command of the active view's current map, run in the view's bracket.
    if (CPCBEditorScalableView* view = getActiveView()) {
        if (const int command = CommandMapEngineFor(view->commandMap(), id)) {
            view->engineCommand(command);
            return 1;
        }
    }
    return 0;
}

CommandState CMainFrame::commandState(int id) {
    if (CPCBEditorScalableView* view = getActiveView())
        if (const auto state = view->commandState(id))
            return *state;
    if (const auto state = document_.commandState(id))
        return *state;
    switch (id) {
    case ui::About:
    case ui::Help:
    case ui::Exit:
        return {true, false};
    case ui::DesignTab:
    case ui::FootprintTab:
    case ui::DensityTab:
        return {true, tabView_.activeViewIndex() == id - ui::DesignTab};
    default:
        break;
    }
    if (CPCBEditorScalableView* view = getActiveView())
        return {CommandMapEngineFor(view->commandMap(), id) != 0 && designOpen(), false};
    return {false, false};
}

} // namespace pcb

#pragma once
// The main frame as the application, the document, the views and the engine's hooks see it: it
// owns the document and the tab view, routes UI commands (the active view first, then the
// document, then the program's own), keeps the cursor and help managers, and stands in for the
// panes, display bar and status bar that later steps build (their slots answer the broadcast
// and record what was shown). One frame exists at a time; the hooks find it by UGetMainFrame.

#include "pcb/shell/cursors.h"
#include "pcb/shell/document.h"
#include "pcb/shell/help_manager.h"
#include "pcb/shell/scalable_view.h"
#include "pcb/shell/shell_host.h"
#include "pcb/shell/views.h"

#include <array>
#include <functional>
#include <string>

namespace pcb {

// Messages of the shell: the window system's command message and the registered message that
// asks the layer lists to refresh.
inline constexpr int WM_COMMAND_MESSAGE = 0x0111;
int updateLayerListMessage();

// The receivers of UBroadcastToPanes, in the order the broadcast of 30050 reaches them.
enum class Pane {
    PropertiesBar,
    Layers,
    Padstacks,
    Footprints,
    Packages,
    Components,
    Obstacles,
    Text,
    Nets,
    Errors,
    DisplayBar,
    Count
};

class CMainFrame {
public:
    // The frame's engine window binding: the caption of the program ("NimbPCB").
    explicit CMainFrame(ShellHost& host);
    ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    ShellHost& host() { return host_; }
    CPCBEditorDoc& document() { return document_; }
    CPCBEditorDoc* activeDocument() { return &document_; }
    CPCBEditorView& tabView() { return tabView_; }
    CPCBEditorScalableView* getActiveView() { return tabView_.activeView(); }

    // Runs a UI command as a menu, key or context menu does; 1 when something ran it.
    int runCommand(int id);
    CommandState commandState(int id);

    // A pane's receiver of the broadcast (message, wParam, lParam); none while the pane is not
    // built. The frame itself takes the layer-list message.
    using PaneReceiver = std::function<void(int message, int wParam, long lParam)>;
    void setPane(Pane pane, PaneReceiver receiver) { panes_[size_t(pane)] = std::move(receiver); }
    const PaneReceiver& pane(Pane pane) const { return panes_[size_t(pane)]; }

    // Stand-ins of the frame's parts that later steps build.
    void abandonEdit() {}
    void showDesignLayout(bool design, bool force, bool restoreRibbon);
    void showFootprintLayout();
    void emptyPlacementQueue() { queuedParts = 0; }
    void refreshDisplayBar(bool notify);
    void refreshOverview(bool discard, bool onlyIfStale);
    void showZoom(double factor) { zoomShown = factor; }
    void setStatusText(const std::string& text);

    // Told the name of each design opened or saved (the recent-file list).
    std::function<void(const std::string&)> onDocumentNamed;

    int m_shapeKind = 0;
    void* m_hLastClickedPane = nullptr;
    std::string m_measureText;
    int m_activeCommandId = 0;
    CCursorsManager m_cursors;
    CHelpManager m_helpManager;
    bool closing = false; // set when the frame is asked to close
    int queuedParts = 0;
    double zoomShown = 0;
    int overviewRefreshes = 0, layerListUpdates = 0;
    int layoutShown = 0; // 0 design, 1 footprint
    std::string statusText;

private:
    int frameCommand(int id);
    ShellHost& host_;
    CPCBEditorDoc document_;
    CPCBEditorView tabView_;
    std::array<PaneReceiver, size_t(Pane::Count)> panes_;
};

} // namespace pcb

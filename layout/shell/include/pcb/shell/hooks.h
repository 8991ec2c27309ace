#pragma once
// The engine-to-interface hooks: free functions through which the engine and the code built on
// it reach the shell. Each finds the main frame by itself (UGetMainFrame) and does nothing
// without it, or without an active view where it needs one. ShellEngineHost is the engine's
// Host in the windowed program: the engine's boxes, status texts, repaints, posted commands,
// pane notices and context-menu items go through it to the frame and its views.

#include "pcb/host.h"
#include "pcb/shell/command_texts.h"
#include "pcb/shell/shell_host.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace pcb {

class CMainFrame;

CMainFrame* UGetMainFrame();
// The frame registers itself while it lives (the frame's constructor and destructor).
void registerMainFrame(CMainFrame* frame);

void USetFrameText(const std::string& text);
void UShowLayersPane();
// BoardDb's file-lock call-back around its writing of a design file: lock 0 before the write,
// 1 after it. Answers 1 when the lock was given up for the write (BoardDb then calls again with
// 1), 0 when nothing was given up, and DbLockRefuse when the file is held by another process or
// by this document read-only: BoardDb then writes nothing.
int32_t UFileLockCallback(const char* path, int32_t lock);
void UInvalidateViews();
// Sends the message to the fixed list of windows for it; answers how many it collected.
int UBroadcastToPanes(int message, int wParam, long lParam);
// The cursor the frame's cursor manager holds for the active command, else that of 503.
int UGetToolCursor();
int UCursorOverView();
void UContextMenuAdd(int engineCommand);
void UContextMenuAddChecked(int engineCommand);
void UContextMenuAddKindItem(int engineCommand);
void UContextMenuAddResItem(int engineCommand);
void UContextMenuAddSeparator();
void UContextMenuAddPopup(MenuItem submenu);
void UContextMenuAddTo(MenuItem& submenu, int engineCommand, const std::string& text);
void UUpdateZoomDisplay();
// The engine's cursor code (0..8) as it last set it.
int engineCursorCode();
void USetStatusText(const std::string& text);

class ShellEngineHost : public Host {
public:
    explicit ShellEngineHost(ShellHost& shell) : shell_(shell) {}
    int messageBox(BoxKind kind, const std::string& text, const std::string& caption) override;
    void setStatusText(const std::string& text) override { USetStatusText(text); }
    void setFrameText(const std::string& text) override { USetFrameText(text); }
    void beep() override { shell_.beep(); }
    bool keyPressedSincePoll(PollKey key) override { return shell_.keyPressedSincePoll(key); }
    bool engineHasFocus() override { return true; }
    void flashMainWindow(int) override {}
    void busyOpen(const std::string& title, bool withCancel) override;
    void busySetText(const std::string& text) override;
    void busyClose() override;
    bool busyIsOpen() const override { return busy_; }
    uint32_t tickCount() override;
    void setCursorShape(int code) override;
    void invalidateView() override;
    void zoomChanged() override { UUpdateZoomDisplay(); }
    void postCommand(int command) override;
    void notifyPanes(int command) override;
    void contextMenuAdd(int command) override;
    void contextMenuAddChecked(int command) override;
    void contextMenuAddResource(int command) override;
    void contextMenuAddPopup(const std::vector<MenuEntry>& entries) override;
    int askStackupDrawingDelete() override;
    std::string fileDialog(bool save, const std::string& title, const std::string& filter,
                           const std::string& extension, const std::string& proposed) override;
    void runDialog(RuntimeDialog& dialog) override;
    // The screen print (Print/Plot's "current view only"): the print dialog of the print manager,
    // and the page drawn by the view painter into the printer's document.
    bool printDialog(ScreenPrintJob& job) override;
    bool printPage(const ScreenPrintJob& job, const PrintPage& page) override;

private:
    ShellHost& shell_;
    bool busy_ = false;
    // The status line before the busy box showed its texts there, given back when it closes.
    std::string statusBeforeBusy_;
    std::filesystem::path printFile_;
    double pageWidthMm_ = 0, pageHeightMm_ = 0;
    int32_t printDpi_ = 0, printOffsetX_ = 0, printOffsetY_ = 0;
};

} // namespace pcb

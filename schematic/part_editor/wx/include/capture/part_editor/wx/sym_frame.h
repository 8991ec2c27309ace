#pragma once
// The part editor's window: a frame with the menus of the command table, a drawing window
// that shows the symbol, and a status line. Mouse and keys go to the editor's action handler
// as its event codes; the window's close asks the save questions. The questions and choosers
// are wx dialogs, which a test replaces through the host's overrides.

#include "capture/part_editor/sym_editor.h"
#include "capture/part_editor/sym_host.h"
#include "capture/shell/document_follow.h"
#include "capture/shell/window_activation.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class wxMouseEvent;
class wxScrollWinEvent;

namespace capture {

class wxDrawWindow;
class CSymFrame;
class CMainFrame;

class wxSymHost : public symHost {
public:
    explicit wxSymHost(CSymFrame& frame) : frame_(frame) {}
    std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                       const std::string& initial) override;
    std::string chooseOpenFile(const std::string& title, const std::string& filter,
                               const std::string& folder) override;
    std::string chooseSaveFile(const std::string& title, const std::string& filter,
                               const std::string& initial) override;
    std::optional<std::string> chooseName(const std::string& title,
                                          const std::vector<std::string>& names) override;
    void showPrompt(const std::string& text) override;
    void setTitle(const std::string& text) override;
    void redraw() override;
    void zoomBy(int step, int x, int y) override;
    void zoomToArea(const zbox& area) override;
    std::optional<zbox> visibleArea() override;
    void scrollBy(int32_t dx, int32_t dy) override;
    // The framework's print preview, modal: returns when the designer closes it.
    int showPrintPreview(const printPreviewPages& pages) override;

    // In place of the dialogs (tests): each answers what the dialog would.
    static std::function<std::optional<std::string>(const std::string& title)>& textOverride();
    static std::function<std::string(const std::string& title)>& fileOverride();
    static std::function<std::optional<std::string>(const std::vector<std::string>&)>& nameOverride();

private:
    CSymFrame& frame_;
};

class CSymFrame : public wxFrame {
public:
    explicit CSymFrame(wxWindow* parent);
    ~CSymFrame() override;

    symEditor& editor() { return *editor_; }
    wxDrawWindow& drawWindow() { return *canvas_; }
    // Runs a command as its menu item does.
    void runCommand(int id);
    // The tool bar's Add Pin: the palette entry chosen from its drop-down (-1: the button itself,
    // the last entry chosen) shapes the pin that then follows the pointer.
    void addPin(int entry);
    // The tool id of Add Pin, whose drop-down arrow opens the gallery of the twelve pin shapes.
    static constexpr int addPinToolId = wxID_HIGHEST + 3000;
    // The window point of a symbol point at the current zoom, in client pixels.
    wxPoint clientPointOf(int32_t symbolX, int32_t symbolY);
    // Fits the symbol into the window.
    void zoomToSymbol();
    // When the window was last activated (a serial of nextActivation).
    uint64_t activatedAt() const { return activatedAt_; }
    // The window was brought up (opened, or asked for again by a command): it is the one
    // activated last, and the program's panes follow it.
    void comeTo();
    static std::vector<CSymFrame*>& openEditors();
    // The pane beside the drawing (the properties pane), made by what the program installs; none
    // without it.
    using sidePaneMaker = std::function<wxWindow*(CSymFrame& frame)>;
    static sidePaneMaker& sidePaneFactory();
    wxWindow* sidePane() { return sidePane_; }

private:
    friend class wxSymHost;
    void buildMenus();
    void buildPinTool();
    void onMouse(wxMouseEvent& event);
    // The wheel zooms in or out one step about the point under the pointer, as in the
    // schematic windows.
    void onWheel(wxMouseEvent& event);
    // The selection's context menu at a client point; the chosen item runs its command.
    void showContextMenu(const wxPoint& at);
    // A step of the scroll bars, or of the auto-pan controller (both axes, stopping at the
    // drawing's end toward the right and the bottom); a drag under way follows the pointer.
    void onScroll(wxScrollWinEvent& event);
    void scrollStep(int32_t horizontal, int32_t vertical);
    void showScrollPositions();
    void onKey(wxKeyEvent& event);
    void onClose(wxCloseEvent& event);
    // The program's window closing takes this one with it: the save questions come first.
    void onParentClose(wxCloseEvent& event);
    zpoint logicalOf(const wxPoint& pixel);
    // What the window shows (its symbol and library, its edits, mode, selection, zoom and scroll
    // position): the program's frame follows it, its panes serve the window.
    void stamp(followStamp& stamp) const;

    wxSymHost host_{*this};
    std::unique_ptr<symEditor> editor_;
    wxDrawWindow* canvas_ = nullptr;
    wxWindow* sidePane_ = nullptr;
    wxPoint pressPixel_;
    bool pressed_ = false;
    bool dragging_ = false;
    // A right release's menu waits for the events already come; a right double-click among
    // them (and its second release) opens none.
    bool menuPending_ = false;
    bool rightDouble_ = false;
    uint64_t activatedAt_ = 0;
    wxTimer autosaveTimer_;
};

// The menu id of a command of the part editor's table, and back (0 for another id).
int toolkitIdOf(int command);
int commandOfToolkitId(int id);

// The open part editor window activated last; null when none is open.
CSymFrame* activePartEditorWindow();
// The part editor window the main frame's panes serve: the one activated last, when it was
// activated after the designer last worked in a schematic window of the frame (a press on a
// pane or the ribbon activates the frame but leaves the panes serving the part editor); null
// while the schematic windows are served.
CSymFrame* servedPartEditor(const CMainFrame& frame);

// Opens the part editor window on the library and, when named, its symbol. The window is shown
// and lives on its own; null when the library cannot be opened (the reason was shown). The
// program has one: while it is open it comes to the front and takes the library and the
// symbol (symEditor::take), keeping what it had when they cannot be taken.
CSymFrame* openPartEditorWindow(wxWindow* parent, const std::string& libraryPath,
                                const std::string& symbolName);

} // namespace capture

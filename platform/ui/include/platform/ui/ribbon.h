#pragma once
// A program's ribbon over the toolkit's ribbon bar: a strip with the quick-access buttons and the
// tab row's extras (the Style menu, the customise arrow), and under it the ribbon with its "File"
// tab (which opens the backstage instead of a page), its pages, panels and buttons. Buttons carry
// the toolkit ids of their commands (command_ids.h) and take their enabled and checked state from
// the program's update handlers (the toolkit sends an update event per button); a click, a panel's
// launcher and a drop-down come back as callbacks. A page may show a logo at its right end where
// its panels leave room (ribbon_layout.h).

#include "platform/ui/menus.h"
#include "platform/ui/ribbon_key_tips.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class wxRibbonBar;
class wxRibbonButtonBar;
class wxRibbonPage;
class wxBoxSizer;
class wxRibbonBarEvent;
class wxRibbonButtonBarEvent;
class wxRibbonPanel;
class wxKeyEvent;

namespace platform::ui {

enum class RibbonButtonKind {
    Button,   // runs its command
    Dropdown, // opens its drop-down
    Hybrid,   // runs its command; its arrow opens the drop-down
    Toggle    // runs its command and shows a check state
};

struct RibbonButtonSpec {
    int command = 0;
    std::string label;   // UTF-8
    std::string tooltip; // the help string shown over the button
    bool large = true;   // a large picture, else a small one
    RibbonButtonKind kind = RibbonButtonKind::Button;
    std::string keyTip; // the letters that press it from the keyboard (ribbon_key_tips.h)
};

struct RibbonPanelSpec {
    std::string label;
    int launcher = 0; // the command of the panel's launcher (its corner button), 0 none
    std::vector<RibbonButtonSpec> buttons;
    std::string launcherKeyTip;
};

struct RibbonPageSpec {
    std::string label;
    std::vector<RibbonPanelSpec> panels;
    std::string keyTip;
};

struct QuickAccessItem {
    int command = 0;
    std::string label; // names the picture
    std::string tooltip;
};

// The looks of the ribbon: 0 blue, 1 silver, 2 black.
inline constexpr int RibbonLooks = 3;

class RibbonWindow : public wxPanel {
public:
    // The File tab answers the key tip `fileKeyTip`.
    RibbonWindow(wxWindow* parent, const std::string& fileLabel, const std::vector<RibbonPageSpec>& pages,
                 const std::string& fileKeyTip = "f");
    ~RibbonWindow() override;

    wxRibbonBar* bar() const { return bar_; }
    int pageCount() const { return int(pages_.size()); }
    // Pages count from 0 without the File tab.
    void showPage(int page, bool shown);
    bool pageShown(int page) const;
    void activatePage(int page);
    int activePage() const;
    void setMinimised(bool minimised);
    bool minimised() const;
    void setLook(int look);
    int look() const { return look_; }
    void setQuickAccess(const std::vector<QuickAccessItem>& items);
    const std::vector<QuickAccessItem>& quickAccess() const { return quick_; }
    void setLogo(const wxBitmap& logo);
    // The button bar that holds a command's button on a page, null when none.
    wxRibbonButtonBar* buttonBarOf(int page, int command) const;
    // The page's window (its buttons' update events pass through it), null for none.
    wxRibbonPage* pageWindow(int page) const;
    // Changes a button's text (a box that shows its value), laying the page out again only
    // when the text changed.
    void setButtonLabel(int page, int command, const std::string& label);
    // Sends the update events of every button now (the idle update does it as well).
    void updateButtons();
    // The "File" tab's screen rectangle and a page tab's, for tests that click them.
    wxRect tabRect(int page) const;
    // The keyboard access (ribbon_key_tips.h) of a key the frame holding the ribbon got first
    // (its key hook): Alt, the tips' letters and Escape while they show; true when the key was
    // the ribbon's. A key of another kind while the tips show closes them and is not taken.
    bool keyTipKey(const wxKeyEvent& event);
    // The tips show as pop-up windows named "keytip" holding their text, children of the ribbon.
    void closeKeyTips();
    wxWindow* styleButton() const { return style_; }
    wxWindow* customiseButton() const { return customise_; }

    std::function<void(int command)> onCommand;
    // A drop-down opens under a button: the window and point where its menu pops up.
    std::function<void(int command, wxWindow* window, wxPoint at)> onDropdown;
    std::function<void(int page)> onPageChanged;
    std::function<void()> onFile;
    std::function<void(bool minimised)> onMinimised;
    std::function<void()> onHelp;
    std::function<void()> onCustomise;
    // The Style button's drop-down (the looks).
    std::function<void(wxWindow* window, wxPoint at)> onStyle;

private:
    void onButton(wxRibbonButtonBarEvent& event);
    void onButtonDropdown(wxRibbonButtonBarEvent& event);
    void onPageChanging(wxRibbonBarEvent& event);
    void onPageChangedEvent(wxRibbonBarEvent& event);
    void showKeyTips();
    void layOutPage(int page);
    // A page whose texts changed while it was hidden is laid out once it shows.
    void followActivePage();
    void answerKeyTip(const RibbonKeyTips::Answer& answer);
    wxRibbonBar* bar_ = nullptr;
    wxPanel* strip_ = nullptr;
    wxBoxSizer* quickRow_ = nullptr;
    wxWindow* style_ = nullptr;
    wxWindow* customise_ = nullptr;
    std::vector<wxRibbonPage*> pages_;
    std::vector<bool> shown_;
    std::map<std::pair<int, int>, wxRibbonButtonBar*> bars_; // (page, command)
    std::map<std::pair<int, int>, std::string> labels_;      // (page, command)
    std::vector<QuickAccessItem> quick_;
    std::vector<wxWindow*> quickButtons_;
    int look_ = 2;
    bool syncing_ = false;
    RibbonKeyTips keyTips_;
    std::map<std::pair<int, int>, wxRibbonPanel*> launchers_; // (page, command)
    std::vector<wxWindow*> tipWindows_;
    std::set<int> stale_; // pages laid out before their texts last changed
};

// A command's picture: for the standard commands (new, open, save, print, undo, redo, cut,
// copy, paste, delete, find, zoom in and out, zoom to fit, help, ...) the system icon theme's,
// named by the label's text; otherwise a square of `size` pixels in a colour of the command's
// own with the initials of its label.
wxBitmap commandBitmap(int command, const std::string& label, int size);
// The same for pictures that are not square (always drawn initials).
wxBitmap commandBitmap(int command, const std::string& label, int width, int height);
// A program's name as its mark, for the right end of its ribbon pages and its About picture:
// dark letters edged in white on a transparent ground, as large as `width` x `height` lets
// them be. Only letters, no tile: a tile with initials is how a command's button looks.
wxBitmap programMark(const std::string& name, int width, int height);
// The icon theme's name or art id for a label, empty when no stock picture fits it.
std::string stockArtOf(const std::string& label);

} // namespace platform::ui

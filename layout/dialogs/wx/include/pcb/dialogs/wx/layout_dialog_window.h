#pragma once
// The layout dialogs as windows: one window class that lays out a dialog's controls from a table
// and copies them to the dialog's control store before each command and back after it, and the
// host that shows them modally with message boxes over them.
#include "pcb/dialogs/layout_dialog.h"
#include "platform/ui/focus_requests.h"

#include <functional>
#include <map>
#include <vector>
#include <wx/dialog.h>

class wxWindow;

namespace pcb::dialogs::wxui {

class TableGrid;

// One widget of a dialog's table; its id is the control's id in the store.
struct WidgetSpec {
    enum Kind { Group, Label, Edit, Check, Radio, Choice, Combo, Button, Page, Table, Link, Slider };
    Kind kind;
    int id = 0;
    const char* text = "";
    int width = -1; // edits, lists and sliders
};
// A Choice is a drop list (its `selected` entry), a Combo a list that also takes typed text, a
// Link a web address whose click is the control's command, a Slider a horizontal slider whose
// range and position are the control's `low`, `high` and `selected`.
// Rows of widgets, top to bottom; a Group starts a captioned box that runs to the next Group or
// Page, a Page a tab of the dialog's notebook; buttons go to the row at the bottom.
using DialogLayout = std::vector<std::vector<WidgetSpec>>;

// The table of a dialog by its template number; empty for one without a window of its own.
const DialogLayout& dialogLayout(int templateId);

class LayoutDialogWindow : public wxDialog {
public:
    LayoutDialogWindow(wxWindow* parent, LayoutDialog& logic, const DialogLayout& layout);
    void toLogic();
    void fromLogic();
    // The widget of a control, and the logic it shows, for tests.
    wxWindow* widget(int id) const;
    LayoutDialog& logic() { return logic_; }
    // Shows a tab of a dialog with pages.
    void showPage(int index);
    // The notebook of a dialog with pages, for tests; null without pages.
    wxWindow* pages() const { return notebook_; }

private:
    void onCommand(int id);
    // An edit's text changed (`changed`) or it lost the focus: the logic hears of it with the
    // other controls as they stand, and the controls show what it made of it.
    void onEdit(int id, bool changed);
    // A slider moved by the designer: the logic hears of it with the other controls as they stand.
    void onSlider(int id);
    // After the logic acted: the grids refilled (with `refillGrids`), the widgets showing the
    // logic, the dialog ended when the logic ended it.
    void showLogic(bool refillGrids);
    // The keyboard to a control, its page brought to the front first, once the input in hand
    // is handled.
    void focusControl(int id);
    void focusOn(wxWindow& w);
    platform::ui::FocusRequests focus_{*this};
    // Set once the dialog ends: the focus leaving its edits as it closes reaches no logic.
    bool ending_ = false;

    wxWindow* notebook_ = nullptr;

    LayoutDialog& logic_;
    std::map<int, wxWindow*> widgets_;
    std::map<int, WidgetSpec::Kind> kinds_;
    std::map<int, TableGrid*> grids_;
    // The background each slider paints while it is enabled (see the slider's creation).
    std::map<int, wxColour> sliderBackgrounds_;
};

class WxLayoutDialogHost : public LayoutDialogHost {
public:
    // Called once the dialog is on screen (tests drive it from there).
    std::function<void(LayoutDialogWindow&)> whileShown;
    int runModal(LayoutDialog& dialog) override;
    void information(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    // The printer of this system is the file printer of the print library.
    std::vector<std::string> printers() override { return {"PDF file printer"}; }
    std::string defaultPrinter() override { return "PDF file printer"; }
    std::optional<std::string> chooseFolder(const std::string& title) override;
    std::optional<std::string> chooseOpenFile(const std::string& filters, const std::string& initial) override;
    // The shared print preview window over the dialog shown, else the program's main window.
    int showPrintPreview(const PrintPreview& pages) override;

private:
    wxWindow* current_ = nullptr;
};

} // namespace pcb::dialogs::wxui

#pragma once
// The base of NimbPCB's layout dialogs and the host that shows them. A dialog's logic owns its
// controls' state (controls.h), its checks and its enable rules; the host shows it (a window, or
// a script in tests and batch runs) and gives it message boxes and the system's printers.

#include "pcb/dialogs/controls.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pcb {
class PrintPreview;
}

namespace pcb::dialogs {

class LayoutDialogHost;

// Answers of LayoutDialogHost::showPrintPreview.
inline constexpr int PreviewClosed = 0, PreviewNotShown = 1, PreviewPrintAsked = 2;

// How a grid shows a cell and takes its value: text (typed), a check box (clicked or Space,
// passed on as "Yes" or "No"), a colour swatch (chosen from the program's palette, passed on as
// `colourEditText`; no colour shows a cross), or a list whose entries are the only values it takes.
struct CellLook {
    enum Kind { Text, Check, Colour, List };
    Kind kind = Text;
    bool on = false;                  // Check: ticked
    std::optional<uint32_t> colour;   // Colour: 0x00BBGGRR; none: no colour
    std::vector<std::string> options; // List
};

// A dialog's grid of cells over records. Each edit applies to the selected rows.
class TableModel {
public:
    virtual ~TableModel() = default;
    virtual std::vector<std::string> columns() const = 0;
    virtual int rowCount() const = 0;
    virtual std::string cell(int row, int column) const = 0;
    virtual bool editable(int row, int column) const = 0;
    // Stores `text` in `column` of every row in `rows`; false (after a message) when refused,
    // and the refused row and the rows after it keep their values.
    virtual bool edit(const std::vector<int>& rows, int column, const std::string& text) = 0;
    // How a cell shows; text unless the model says otherwise.
    virtual CellLook look(int /*row*/, int /*column*/) const { return {}; }
    // The text an edit passes for a colour chosen in a colour cell.
    virtual std::string colourEditText(uint32_t colour) const { return std::to_string(colour); }
    // The rows a row stands for when it is selected: a group's header row stands for the rows
    // of its group, which a click on it selects (and an edit then reaches); nothing for a row
    // that stands for itself.
    virtual std::vector<int> groupRows(int /*row*/) const { return {}; }
    // A click on a column's title sorts the rows by it (a grid with group rows keeps its
    // order); a numeric column compares the numbers its texts begin with.
    virtual bool sortable() const { return true; }
    virtual bool numericColumn(int /*column*/) const { return false; }
    bool modified = false;
};

// The number a text begins with, for a numeric sort: the first run of decimal digits ("Pass 12"
// gives 12, "Layer 3 (Top)" 3); 0 when the text has no digit.
long long leadingDigits(const std::string& text);
// Orders two cell texts as a sort by the column does: by their numbers, or as text without
// regard to letter case; -1, 0 or 1.
int compareCellTexts(const std::string& a, const std::string& b, bool numeric);


// Results of a modal run.
inline constexpr int ResultOk = 1, ResultCancel = 2;

class LayoutDialog {
public:
    explicit LayoutDialog(LayoutDialogHost& host) : host_(host) {}
    virtual ~LayoutDialog() = default;
    LayoutDialog(const LayoutDialog&) = delete;
    LayoutDialog& operator=(const LayoutDialog&) = delete;

    // The template number, which tells the window which dialog to build, and the caption.
    virtual int templateId() const = 0;
    virtual std::string caption() const = 0;
    // Fills the controls from the design.
    virtual void OnInitDialog() = 0;
    // A button, check box or radio button other than OK and Cancel was used.
    virtual void OnCommand(int /*id*/) {}
    // The text of edit `id` changed, typed or pasted (each change, before any other control is
    // used); what the logic writes into the controls shows at once.
    virtual void OnEditChange(int /*id*/) {}
    // Edit `id` lost the keyboard focus (Tab, a click elsewhere), before whatever took it acts.
    virtual void OnEditKillFocus(int /*id*/) {}
    // Slider `id` was moved (dragged, clicked beside its thumb or stepped by a key); its new
    // position is the control's `selected`.
    virtual void OnSliderScroll(int /*id*/) {}
    // True when the dialog may close with OK (everything stored); false keeps it open.
    virtual bool OnOK() = 0;
    // True when the dialog may close with Cancel; nothing in the design has changed then.
    virtual bool OnCancel() { return true; }
    // The page a dialog with pages opens on.
    virtual int firstPage() const { return 0; }
    // The designer brought a page to the front (and the host, the first page once the dialog is
    // initialised).
    virtual void OnPageChanged(int /*index*/) {}
    // The grid shown as control `id`, when the dialog has one.
    virtual TableModel* table(int /*id*/) { return nullptr; }

    ControlStore controls;
    // Set by OnInitDialog when the dialog is to take OK at once: the host presses OK before
    // showing it, and shows it only when OK is refused.
    bool confirmAtOnce = false;
    // Set by a command that closes the dialog (a Preview button closes it as OK does); 0 while
    // it stays open.
    int endResult = 0;
    // Set by a check that refuses a value (in OnOK or a command): the control the keyboard goes
    // back to, its page brought to the front and its text selected; 0 for none. The window
    // takes it once the refusal is shown and sets it back to 0.
    int focusControl = 0;

protected:
    LayoutDialogHost& host() { return host_; }

private:
    LayoutDialogHost& host_;
};

class LayoutDialogHost {
public:
    virtual ~LayoutDialogHost() = default;
    // Shows the dialog modally (OnInitDialog first) and answers ResultOk or ResultCancel.
    virtual int runModal(LayoutDialog& dialog) = 0;
    // An information box over the dialog.
    virtual void information(const std::string& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // The printers of the system, in the system's order, and the default one ("" for none).
    virtual std::vector<std::string> printers() = 0;
    virtual std::string defaultPrinter() = 0;
    // A folder chosen by the designer (the box titled `title`); nothing when cancelled.
    virtual std::optional<std::string> chooseFolder(const std::string& title) { return (void)title, std::nullopt; }
    // An existing file chosen by the designer ("name|pattern|..." filters, the initial name);
    // nothing when cancelled.
    virtual std::optional<std::string> chooseOpenFile(const std::string& filters, const std::string& initial) {
        return (void)filters, (void)initial, std::nullopt;
    }
    // Opens a document or web address with the desktop's default program; false when it could
    // not be started.
    virtual bool openDocument(const std::string& target);
    // Shows the pages of a print in the print preview until the designer closes it:
    // PreviewClosed, PreviewNotShown, or PreviewPrintAsked when its Print button closed it.
    virtual int showPrintPreview(const PrintPreview& pages) { return (void)pages, PreviewNotShown; }
};

// The host of tests and batch runs. Each modal run takes the next script: it gets the dialog
// after OnInitDialog and answers the result (it presses the buttons itself, with `press`). A
// run with no script left is cancelled. Boxes are recorded; questions answer from a queue (No
// when empty).
class ScriptedLayoutDialogHost : public LayoutDialogHost {
public:
    using Script = std::function<int(LayoutDialog&)>;
    int runModal(LayoutDialog& dialog) override;
    void information(const std::string& text) override { messages.push_back(text); }
    bool askYesNo(const std::string& text) override;
    std::vector<std::string> printers() override { return printerNames; }
    std::string defaultPrinter() override { return defaultPrinterName; }
    // Folders and files answer from `folders` in turn; cancelled when it is empty.
    std::optional<std::string> chooseFolder(const std::string& title) override;
    std::optional<std::string> chooseOpenFile(const std::string& filters, const std::string& initial) override {
        (void)filters, (void)initial;
        return chooseFolder("Open");
    }
    // Recorded in `opened`; answers `openSucceeds`.
    bool openDocument(const std::string& target) override {
        opened.push_back(target);
        return openSucceeds;
    }
    // Hands the pages to `previewed` (they live only during the call) and answers from
    // `previewAnswers` (PreviewClosed when it is empty).
    int showPrintPreview(const PrintPreview& pages) override;

    std::deque<Script> scripts;
    std::deque<std::string> folders;
    std::deque<bool> answers;
    std::vector<std::string> messages, questions, shown, opened;
    bool openSucceeds = true;
    std::function<void(const PrintPreview&)> previewed;
    std::deque<int> previewAnswers;
    int previews = 0;
    std::vector<std::string> printerNames;
    std::string defaultPrinterName;
};

// Presses a button of a shown dialog as a click would: OK and Cancel answer the result the
// dialog closes with, or 0 while it stays open; any other id runs OnCommand and answers 0.
int press(LayoutDialog& dialog, int id);
// Brings a page of a dialog with pages to the front, as a click on its tab would.
void showPage(LayoutDialog& dialog, int index);
// Clicks a check box or radio button: toggles a check box, checks a radio of `group`, and
// runs OnCommand.
void click(LayoutDialog& dialog, int id, const std::vector<int>& group = {});

} // namespace pcb::dialogs

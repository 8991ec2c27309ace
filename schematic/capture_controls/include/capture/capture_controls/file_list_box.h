#pragma once
// The editable file list: rows of file names (or other one-line entries) edited in place. The
// last row is always the empty new-entry row; a row is edited in a small editor laid over it;
// the host's buttons add, edit, delete and move rows. One click selects a row, a second click
// on the same row (or a double click) edits it. An entry that the list's format cannot carry
// (a comma, which separates the stored entries, or what the host's check refuses) is put back
// to the text it had, with a message.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

namespace filelistmsg {
inline constexpr const char* commaReserved = "Comma is a reserved character!";
}

// A row's text colour, 0x00BBGGRR; `systemText` stands for the window-text colour.
inline constexpr uint32_t systemText = 0xFFFFFFFFu;

// On a dialog it is the model of a `hosted` control ("fileList"); `changed` (the model's) tells the
// window to show the rows again.
class CFileListBox : public controlModel {
public:
    struct row {
        std::string text;
        uint32_t colour = systemText;
    };
    // The in-place editor (CFileEditDlg): shown while a row is edited.
    struct editor {
        bool shown = false;
        std::string text;      // the edit box's text
        std::string startText; // the text when the edit began (a refused change goes back to it)
    };

    CFileListBox();

    // ---- filling and reading (the host) ----
    // Appends an entry before the new-entry row; its row.
    int addEntry(const std::string& text, uint32_t colour = systemText);
    // Inserts before `row` (the new-entry row or past it: appended); its row, -1 for a negative row.
    int insertEntry(int row, const std::string& text, uint32_t colour = systemText);
    // The entries without the new-entry row.
    std::vector<std::string> entries() const;
    const std::vector<row>& rows() const { return rows_; }
    int newEntryRow() const { return static_cast<int>(rows_.size()) - 1; }

    // ---- the host's buttons ----
    int beginAdd();                 // NEW: the edited row
    void beginEditSelected();       // EDIT
    int deleteEntry(int row);       // DEL and the Delete key: -1 when refused
    void moveSelectedUp();          // UP
    void moveSelectedDown();        // DOWN

    // ---- the list's own input ----
    void select(int row);           // a click: selects; a second click on the armed row edits
    void doubleClick();
    void focusLost();
    void deleteKey() { deleteEntry(selected_); }

    // ---- the editor ----
    // Every change of the edit text; a refused text goes back to the start text, with a message.
    void editTextChanged(const std::string& text);
    // The edit ends: OK, Enter or the edit box losing the focus commit; Cancel does not.
    void endEdit(bool commit);
    const editor& edit() const { return editor_; }

    int selected() const { return selected_; }
    int armed() const { return armed_; }
    int edited() const { return edited_; }

    // Where messages go (a message box in the program).
    std::function<void(const std::string&)> showMessage;
    // A further check of an entry: empty when it is taken, else the message.
    std::function<std::string(const std::string&)> checkEntry;
    const char* windowKind() const override { return "fileList"; }

private:
    void ensureNewEntryRow();
    void openEditor(int row);
    void commitEdit(const std::vector<std::string>& results);
    void notify();
    bool isRealRow(int r) const { return r >= 0 && r < newEntryRow(); }

    std::vector<row> rows_;
    int selected_ = -1;
    int armed_ = -1;
    int edited_ = -1;
    editor editor_;
};

// Where a row's text stands: left-aligned when it fits, right-aligned (its end seen) when wider.
int fileRowTextLeft(int rectLeft, int rectWidth, int textWidth);
// The dotted box of the new-entry row: the rectangle shrunk by a twentieth of its width left and
// right and a tenth of its height top and bottom. {left, top, width, height}.
struct rowRect {
    int x = 0, y = 0, width = 0, height = 0;
};
rowRect newEntryBox(const rowRect& r);

} // namespace capture

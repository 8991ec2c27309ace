/*
 * Keeps an editable list of text entries that ends in a blank row, where a new entry is typed. One
 * editor at a time works on a row: while it is open, adding, deleting and moving through the user
 * commands are held back. A first click selects and arms a row, and a second click on it opens the
 * editor. Closing the editor with a commit replaces the row's text or inserts a new entry. Changes
 * are announced through notify, which restores the blank row before calling the listener.
 */
#include "capture/capture_controls/file_list_box.h"

#include "platform/text.h"

namespace capture {

CFileListBox::CFileListBox() { ensureNewEntryRow(); }

void CFileListBox::notify() {
    ensureNewEntryRow();
    if (changed)
        changed();
}

void CFileListBox::ensureNewEntryRow() {
    if (rows_.empty() || !rows_.back().text.empty())
        rows_.push_back({});
}

int CFileListBox::addEntry(const std::string& text, uint32_t colour) {
    return insertEntry(newEntryRow(), text, colour);
}

int CFileListBox::insertEntry(int r, const std::string& text, uint32_t colour) {
    if (r < 0)
        return -1;
    // Positions past the end are pulled back so that the new entry goes in front of the blank row.
    if (r > newEntryRow())
        r = newEntryRow();
    rows_.insert(rows_.begin() + r, row{text, colour});
    notify();
    return r;
}

std::vector<std::string> CFileListBox::entries() const {
    std::vector<std::string> out;
    for (int r = 0; r < newEntryRow(); ++r)
        out.push_back(rows_[r].text);
    return out;
}

void CFileListBox::openEditor(int r) {
    if (r < 0 || r >= static_cast<int>(rows_.size()))
        return;
    edited_ = r;
    editor_.shown = true;
    // The starting text is kept because editTextChanged returns to it when an input is refused.
    editor_.text = editor_.startText = rows_[r].text;
    notify();
}

// If an editor is already open, its row is returned and nothing else changes.
int CFileListBox::beginAdd() {
    if (editor_.shown)
        return edited_;
    selected_ = -1;
    armed_ = -1;
    ensureNewEntryRow();
    openEditor(newEntryRow());
    return edited_;
}

void CFileListBox::beginEditSelected() {
    if (editor_.shown)
        return;
    armed_ = -1;
    if (selected_ >= 0)
        openEditor(selected_);
}

int CFileListBox::deleteEntry(int r) {
    if (editor_.shown || !isRealRow(r))
        return -1;
    rows_.erase(rows_.begin() + r);
    // The index now points at the entry that moved up, or at the blank row. It is armed as well,
    // so one click on it opens the editor. The returned count includes the blank row.
    selected_ = r;
    armed_ = r;
    notify();
    return static_cast<int>(rows_.size());
}

void CFileListBox::moveSelectedUp() {
    if (editor_.shown || !isRealRow(selected_) || selected_ == 0)
        return;
    // The text is copied before the erase destroys the row, and the moved entry takes the
    // systemText colour whatever it had before.
    row moved{rows_[selected_].text, systemText};
    rows_.erase(rows_.begin() + selected_);
    --selected_;
    rows_.insert(rows_.begin() + selected_, moved);
    armed_ = -1;
    notify();
}

void CFileListBox::moveSelectedDown() {
    // Nothing moves below the new-entry row.
    if (editor_.shown || !isRealRow(selected_) || selected_ + 1 >= newEntryRow())
        return;
    row moved{rows_[selected_].text, systemText};
    rows_.erase(rows_.begin() + selected_);
    ++selected_;
    rows_.insert(rows_.begin() + selected_, moved);
    armed_ = -1;
    notify();
}

// A click on the armed row opens the editor; a click on another row only moves the arming there.
// Losing the focus disarms, so the next click merely selects.
void CFileListBox::select(int r) {
    if (r < 0 || r >= static_cast<int>(rows_.size()))
        return;
    selected_ = r;
    if (r == armed_ && !editor_.shown) {
        openEditor(r);
        return;
    }
    armed_ = r;
    notify();
}

void CFileListBox::doubleClick() {
    if (!editor_.shown && selected_ >= 0)
        openEditor(selected_);
}

void CFileListBox::focusLost() {
    armed_ = -1;
    notify();
}

void CFileListBox::editTextChanged(const std::string& text) {
    if (!editor_.shown)
        return;
    std::string refusal;
    if (text.find(',') != std::string::npos)
        refusal = filelistmsg::commaReserved;
    else if (checkEntry)
        refusal = checkEntry(text);
    if (refusal.empty()) {
        editor_.text = text;
        return;
    }
    // A refusal goes back to the text the editor opened with, not to the last accepted one: opened
    // on "a", then "ab", then "ab,", it holds "a" again.
    editor_.text = editor_.startText;
    if (showMessage)
        showMessage(refusal);
}

void CFileListBox::endEdit(bool commit) {
    if (!editor_.shown)
        return;
    // Closed before the listener can run, so that it finds no open editor. An empty text is
    // treated like a cancel and leaves the row as it is.
    editor_.shown = false;
    std::vector<std::string> results;
    if (commit && !editor_.text.empty())
        results.push_back(editor_.text);
    if (!results.empty())
        commitEdit(results);
    else
        notify();
}

void CFileListBox::commitEdit(const std::vector<std::string>& results) {
    if (edited_ < 0 || edited_ >= static_cast<int>(rows_.size()))
        return;
    // The same entry in another case changes nothing.
    if (results.size() == 1 && platform::compareNoCase(rows_[edited_].text, results.front()) == 0) {
        notify();
        return;
    }
    // A real row is removed and replaced. The blank row stays, and the results go in front of it,
    // so it remains last.
    if (!rows_[edited_].text.empty())
        rows_.erase(rows_.begin() + edited_);
    int at = edited_;
    for (const std::string& text : results)
        if (!text.empty())
            rows_.insert(rows_.begin() + at++, row{text, systemText});
    notify();
}

// Text wider than the row is aligned to the right edge, keeping its end in view: left 10, width
// 100 and text 130 give -20.
int fileRowTextLeft(int rectLeft, int rectWidth, int textWidth) {
    return textWidth > rectWidth ? rectLeft + rectWidth - textWidth : rectLeft;
}

// Insets each side by a twentieth of the width and a tenth of the height: 200 by 20 becomes 180 by
// 16. Integer division leaves widths below 20 without an inset.
rowRect newEntryBox(const rowRect& r) {
    const int dx = r.width / 20, dy = r.height / 10;
    return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
}

} // namespace capture

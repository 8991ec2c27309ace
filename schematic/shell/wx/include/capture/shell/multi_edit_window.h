#pragma once
// The in-place text editor a text box opens over the drawing: a multi-line text control with
// the text's font, colour and tab stops. Pasted text takes the editor's own format; commands
// the control does not handle go to its owner (or parent).

#include "capture/shell/multi_edit.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <functional>

namespace capture {

class CMultiEdit : public wxTextCtrl {
public:
    // rect in the parent's client coordinates; a bordered editor is placed so that its text
    // area covers rect. Not shown until beginEdit.
    CMultiEdit(const editRect& rect, wxWindow* parent, bool border);
    ~CMultiEdit() override;

    void setFormat(const wxFont& font, const wxColour& text, int tabCount, int tabWidth);
    // Background, format, all text selected for the format, caret at the end; shown with the
    // focus.
    void beginEdit(const wxColour& background, const wxFont& font, const wxColour& text, int tabCount,
                   int tabWidth);
    const wxTextAttr& format() const { return format_; }
    // Escape in the editor calls this (after the key's handling, so it may destroy the editor).
    void setOnEscape(std::function<void()> onEscape) { onEscape_ = std::move(onEscape); }
    void reapplyFormat();

private:
    wxTextAttr format_;
    std::function<void()> onEscape_;
};

// Text boxes open their in-place editor as a CMultiEdit over the window whose input is being
// handled while this scope lives; Escape in that editor calls onEscape. Outside every scope no
// editor opens (the text box stays as it is).
class multiEditTarget {
public:
    multiEditTarget(wxWindow& parent, std::function<void()> onEscape);
    ~multiEditTarget();
    multiEditTarget(const multiEditTarget&) = delete;
    multiEditTarget& operator=(const multiEditTarget&) = delete;

private:
    wxWindow* parentWas_;
    std::function<void()> onEscapeWas_;
};

// Installs the maker through which text boxes open a CMultiEdit (once per process is enough).
void installMultiEditMaker();

} // namespace capture

#pragma once
// The in-place text editor a text box opens over the drawing: a multi-line text control with
// the text's font, colour and tab stops. Pasted text takes the editor's own format; commands
// the control does not handle go to its owner (or parent).

#include "capture/shell/multi_edit.h"

#include <wx/font.h>
#include <wx/textctrl.h>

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

private:
    void reapplyFormat();

    wxTextAttr format_;
};

} // namespace capture

#include "capture/shell/multi_edit_window.h"

#include <wx/dcscreen.h>

namespace capture {

CMultiEdit::CMultiEdit(const editRect& rect, wxWindow* parent, bool border)
    : wxTextCtrl(parent, 1, wxEmptyString, wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top),
                 wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_TAB | (border ? wxBORDER_SIMPLE : wxBORDER_NONE)) {
    Hide();
    if (border) {
        // The text area lies inside the border: the window grows so that it covers rect.
        const wxSize outer = GetSize();
        const wxSize inner = GetClientSize();
        const int padX = (outer.x - inner.x) / 2, padY = (outer.y - inner.y) / 2;
        const editRect area{padX, padY, outer.x - padX, outer.y - padY};
        const editRect window = multiEditWindowRect(rect, area);
        SetSize(window.left, window.top, window.right - window.left, window.bottom - window.top);
    }
    // Pasted text takes the editor's format once it is in.
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent& event) {
        event.Skip();
        CallAfter([this] { reapplyFormat(); });
    });
    // Commands the control does not handle go to whoever opened it.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        wxWindow* target = GetParent();
        if (target && !ProcessWindowEventLocally(event))
            target->GetEventHandler()->ProcessEvent(event);
    });
}

CMultiEdit::~CMultiEdit() = default;

void CMultiEdit::setFormat(const wxFont& font, const wxColour& text, int tabCount, int tabWidth) {
    SetFont(font);
    format_ = wxTextAttr(text, wxNullColour, font);
    const int ppi = wxScreenDC().GetPPI().x;
    wxArrayInt tabs;
    // Twips to the toolkit's tenths of a millimetre.
    for (const int32_t twips : multiEditTabStops(tabCount, tabWidth, ppi > 0 ? ppi : 96))
        tabs.Add(static_cast<int>(int64_t{twips} * 254 / 1440));
    if (!tabs.empty())
        format_.SetTabs(tabs);
    SetDefaultStyle(format_);
    reapplyFormat();
}

void CMultiEdit::beginEdit(const wxColour& background, const wxFont& font, const wxColour& text, int tabCount,
                           int tabWidth) {
    SetBackgroundColour(background);
    setFormat(font, text, tabCount, tabWidth);
    SetInsertionPointEnd();
    Show();
    SetFocus();
}

void CMultiEdit::reapplyFormat() {
    const long caret = GetInsertionPoint();
    SetStyle(0, GetLastPosition(), format_);
    SetInsertionPoint(caret);
}

} // namespace capture

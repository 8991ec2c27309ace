/*
 * Provides the editor that opens in place over a text box: a multi-line text control with one
 * font, colour and set of tab stops for all its text. installMultiEditMaker gives openMultiEdit to
 * the text box code, which then works with the editor through the textEditWindow interface. The
 * parent window and the Escape action come from the multiEditTarget in force, so one must exist
 * when an edit opens; otherwise openMultiEdit returns null. Destroying the returned object closes
 * the control.
 */
#include "capture/shell/multi_edit_window.h"

#include "capture/textbox.h"

#include <wx/dcscreen.h>
#include <wx/weakref.h>

#include <algorithm>

namespace capture {

CMultiEdit::CMultiEdit(const editRect& rect, wxWindow* parent, bool border)
    : wxTextCtrl(parent, 1, wxEmptyString, wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top),
                 wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_TAB | (border ? wxBORDER_SIMPLE : wxBORDER_NONE)) {
    // The control stays hidden until beginEdit has given it its colours and format.
    Hide();
    if (border) {
        // The text area lies inside the border: the window grows so that it covers rect.
        const wxSize outer = GetSize();
        const wxSize inner = GetClientSize();
        const int padX = (outer.x - inner.x) / 2, padY = (outer.y - inner.y) / 2;
        // With an outer size of 104 by 44 and a client size of 100 by 40 the padding is 2 on each
        // side, and area becomes 2, 2, 102, 42: the text area measured from the window's own
        // corner.
        const editRect area{padX, padY, outer.x - padX, outer.y - padY};
        const editRect window = multiEditWindowRect(rect, area);
        SetSize(window.left, window.top, window.right - window.left, window.bottom - window.top);
    }
    // Pasted text takes the editor's format once it is in.
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent& event) {
        // Skip lets the control do the paste itself after this handler returns; the new text can
        // be formatted only after that, hence the deferred call.
        event.Skip();
        CallAfter([this] { reapplyFormat(); });
    });
    // Escape ends the edit through whoever opened it, once this key's handling is over.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE || !onEscape_) {
            event.Skip();
            return;
        }
        // The call is queued on the parent and not on this control, so it still runs if the editor
        // is destroyed in the meantime.
        if (wxWindow* owner = GetParent())
            owner->CallAfter(onEscape_);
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
    // The null colour leaves the background out of the format, so the text shows the control's own
    // background.
    format_ = wxTextAttr(text, wxNullColour, font);
    // If the screen reports no usable resolution, 96 is taken. A stop at 720 twips, half an inch,
    // becomes 720 * 254 / 1440 = 127 tenths of a millimetre; the product is 64 bits wide so that a
    // far stop does not overflow.
    const int ppi = wxScreenDC().GetPPI().x;
    wxArrayInt tabs;
    // Twips to the toolkit's tenths of a millimetre.
    for (const int32_t twips : multiEditTabStops(tabCount, tabWidth, ppi > 0 ? ppi : 96))
        tabs.Add(static_cast<int>(int64_t{twips} * 254 / 1440));
    if (!tabs.empty())
        format_.SetTabs(tabs);
    // The default style covers text typed from now on; reapplyFormat covers the text already
    // there.
    SetDefaultStyle(format_);
    reapplyFormat();
}

void CMultiEdit::beginEdit(const wxColour& background, const wxFont& font, const wxColour& text, int tabCount,
                           int tabWidth) {
    SetBackgroundColour(background);
    setFormat(font, text, tabCount, tabWidth);
    SetInsertionPointEnd();
    Show();
    // Focus comes after Show, since a hidden window cannot take it.
    SetFocus();
}

void CMultiEdit::reapplyFormat() {
    // The caret is put back where it was after the styling. A selection is not kept, because
    // setting the insertion point clears it.
    const long caret = GetInsertionPoint();
    SetStyle(0, GetLastPosition(), format_);
    SetInsertionPoint(caret);
}

namespace {

struct targetState {
    wxWindow* parent = nullptr;
    std::function<void()> onEscape;
};
targetState& target() {
    static targetState state;
    return state;
}

// The lowest byte is red: 0x804020 gives red 0x20, green 0x40 and blue 0x80.
wxColour colourOf(colorref c) {
    return wxColour(static_cast<unsigned char>(c & 0xff), static_cast<unsigned char>((c >> 8) & 0xff),
                    static_cast<unsigned char>((c >> 16) & 0xff));
}

// A text box's edit window: the CMultiEdit it opened, destroyed with it.
class multiEditTextWindow : public textEditWindow {
public:
    explicit multiEditTextWindow(CMultiEdit* edit) : edit_(edit) {}
    ~multiEditTextWindow() override {
        if (edit_) {
            edit_->Hide();
            edit_->Destroy();
        }
    }
    std::string text() const override { return edit_ ? edit_->GetValue().utf8_string() : std::string(); }
    void setText(const std::string& s) override {
        if (!edit_)
            return;
        // ChangeValue sends no text-changed event, unlike SetValue. The format is then laid over
        // the new text.
        edit_->ChangeValue(wxString::FromUTF8(s));
        edit_->reapplyFormat();
        edit_->SetInsertionPointEnd();
    }
    std::vector<int32_t> lineStarts() const override {
        std::vector<int32_t> starts;
        // Each entry is the control's position of a line's first column: "ab", a line break and
        // "cd" give 0 and 3.
        if (edit_)
            for (int line = 0; line < edit_->GetNumberOfLines(); ++line)
                starts.push_back(static_cast<int32_t>(edit_->XYToPosition(0, line)));
        return starts;
    }

private:
    // The parent may destroy the control first; the reference then turns null, text() and
    // lineStarts() return empty results, and setText and the destructor do nothing.
    wxWeakRef<CMultiEdit> edit_;
};

std::unique_ptr<textEditWindow> openMultiEdit(const textEditSetup& setup) {
    wxWindow* parent = target().parent;
    if (!parent)
        return nullptr;
    // The corners may come in any order, while editRect needs left above right in value and top
    // above bottom sorted, smaller first.
    editRect rect{std::min(setup.deviceRect.x1, setup.deviceRect.x2), std::min(setup.deviceRect.y1, setup.deviceRect.y2),
                  std::max(setup.deviceRect.x1, setup.deviceRect.x2), std::max(setup.deviceRect.y1, setup.deviceRect.y2)};
    // Room for at least one line of a readable size.
    const int pixels = std::clamp(setup.fontPixels, 8, 200);
    // A font of 12 pixels gives a box at least 48 wide and 18 high; a size of 0 counts as 8 and
    // gives 32 by 14.
    rect.right = std::max(rect.right, rect.left + 4 * pixels);
    rect.bottom = std::max(rect.bottom, rect.top + pixels + 6);
    auto* edit = new CMultiEdit(rect, parent, true);
    edit->setOnEscape(target().onEscape);
    wxFont font(wxFontInfo(wxSize(0, pixels)).FaceName(wxString::FromUTF8(setup.font.name)));
    // If no valid font comes from the box's font name, the default face is used at the same size.
    if (!font.IsOk())
        font = wxFont(wxFontInfo(wxSize(0, pixels)));
    edit->beginEdit(colourOf(setup.background), font, colourOf(setup.lineColor), 32,
                    std::max<int>(1, setup.tabWidth));
    return std::make_unique<multiEditTextWindow>(edit);
}

} // namespace

// The previous target is kept here and put back by the destructor, so targets may nest, provided
// they end in the reverse order of their creation.
multiEditTarget::multiEditTarget(wxWindow& parent, std::function<void()> onEscape)
    : parentWas_(target().parent), onEscapeWas_(std::move(target().onEscape)) {
    target().parent = &parent;
    target().onEscape = std::move(onEscape);
}

multiEditTarget::~multiEditTarget() {
    target().parent = parentWas_;
    target().onEscape = std::move(onEscapeWas_);
}

void installMultiEditMaker() {
    setTextEditMaker(openMultiEdit);
}

} // namespace capture

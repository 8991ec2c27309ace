#pragma once
// CPreviewWnd: one part definition drawn to fit, with a margin, on white inside a grey frame.
// The picture is drawn again only when the definition or the size changed; every other paint
// copies it. A click goes to the click handler (the Parts pane places the part). The control
// does not own the definition: its owner sets another (or none) before deleting it.

#include <wx/bitmap.h>
#include <wx/window.h>

#include <functional>

namespace capture {

class symdef;

// Told of a click on the preview; its answer is the click's result.
class CPartPreviewClickHandler {
public:
    virtual ~CPartPreviewClickHandler() = default;
    virtual int onPreviewClick() = 0;
};

class CPreviewWnd : public wxWindow {
public:
    CPreviewWnd(wxWindow* parent, wxWindowID id, const wxPoint& at = wxDefaultPosition,
                const wxSize& size = wxSize(128, 128));

    void setDefinition(const symdef* definition);
    const symdef* definition() const { return definition_; }
    CPartPreviewClickHandler* clickHandler = nullptr;
    // The picture as last drawn (tests probe it).
    const wxBitmap& picture() const { return picture_; }

private:
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void drawPicture(const wxSize& size);

    const symdef* definition_ = nullptr;
    bool dirty_ = true;
    wxBitmap picture_;
};

// Registers the preview control as the window of the dialogs' symbol previews (the hosted
// kind "symbolPreview", capture_controls/symbol_preview.h).
void installSymbolPreviewWindow();

} // namespace capture

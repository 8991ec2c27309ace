/*
 * Keeps a symbol's picture as a bitmap and paints from it, so the symbol is drawn again only after
 * a new definition or a size change has marked the bitmap stale. A left button release is passed
 * to the click handler if one is set. The hosted variant takes its definition from a dialog's
 * preview model.
 */
#include "capture/panes/wx/preview_window.h"

#include "capture/capture_controls/symbol_preview.h"
#include "capture/dialogs/hosted_window.h"
#include "capture/wizards/wx/wizard_pictures.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>

#include <algorithm>

namespace capture {

CPreviewWnd::CPreviewWnd(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size, wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT); // the paint covers everything: no erasing, no flicker
    Bind(wxEVT_PAINT, &CPreviewWnd::onPaint, this);
    Bind(wxEVT_SIZE, &CPreviewWnd::onSize, this);
    Bind(wxEVT_LEFT_UP, &CPreviewWnd::onLeftUp, this);
}

// Only the pointer is kept, so the definition must live as long as it is shown. Setting the same
// pointer again still redraws, which picks up changes made inside the definition.
void CPreviewWnd::setDefinition(const symdef* definition) {
    definition_ = definition;
    dirty_ = true;
    Refresh(false);
}

void CPreviewWnd::drawPicture(const wxSize& size) {
    // The picture is at least 4 pixels each way: a client area of 2 by 50 gives a 4 by 50 bitmap.
    const int w = std::max(size.x, 4), h = std::max(size.y, 4);
    // The grey frame set pixel by pixel: a drawn rectangle may be smoothed off the pixel grid.
    wxImage image = wizardSymbolBitmap(definition_, w, h).ConvertToImage();
    for (int x = 0; x < w; ++x) {
        image.SetRGB(x, 0, 0x80, 0x80, 0x80);
        image.SetRGB(x, h - 1, 0x80, 0x80, 0x80);
    }
    for (int y = 0; y < h; ++y) {
        image.SetRGB(0, y, 0x80, 0x80, 0x80);
        image.SetRGB(w - 1, y, 0x80, 0x80, 0x80);
    }
    picture_ = wxBitmap(image);
    dirty_ = false;
}

void CPreviewWnd::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // The same minimum of 4 is applied here; comparing with the raw size would rebuild the picture
    // at every paint of a tiny window.
    if (dirty_ || !picture_.IsOk() || picture_.GetWidth() != std::max(size.x, 4) ||
        picture_.GetHeight() != std::max(size.y, 4))
        drawPicture(size);
    dc.DrawBitmap(picture_, 0, 0);
}

void CPreviewWnd::onSize(wxSizeEvent& event) {
    dirty_ = true;
    Refresh(false);
    event.Skip();
}

void CPreviewWnd::onLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (clickHandler)
        clickHandler->onPreviewClick();
}

namespace {

// The preview control over a dialog's preview model.
class SymbolPreviewWindow : public CPreviewWnd, public wxui::HostedWindow {
public:
    SymbolPreviewWindow(wxWindow* parent, CSymbolPreview& model) : CPreviewWnd(parent, wxID_ANY), model_(model) {
        fromModel();
    }
    void fromModel() override { setDefinition(model_.definition()); }

private:
    // Held by reference: the model has to outlive this window.
    CSymbolPreview& model_;
};

} // namespace

void installSymbolPreviewWindow() {
    wxui::registerHostedWindow(CSymbolPreview::kind,
                               [](wxWindow* parent, controlModel& model, std::function<void(int)>) -> wxWindow* {
                                   auto* preview = dynamic_cast<CSymbolPreview*>(&model);
                                   // A model of another type yields no window.
                                   return preview ? new SymbolPreviewWindow(parent, *preview) : nullptr;
                               });
}

} // namespace capture

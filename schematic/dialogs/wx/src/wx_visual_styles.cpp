#include "capture/dialogs/wx_visual_styles.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace capture::wxui {

namespace {

uint32_t toBgr(const wxColour& c) {
    return static_cast<uint32_t>(c.Red()) | static_cast<uint32_t>(c.Green()) << 8 |
           static_cast<uint32_t>(c.Blue()) << 16;
}
wxColour fromBgr(uint32_t c) {
    return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

constexpr themeData buttonTheme = 1;

class toolkitTheme : public themeProvider {
public:
    bool isAppThemed() override { return true; }
    themeData openThemeData(int, const std::string& classList) override {
        return classList == "BUTTON" || classList == "GLOBALS" ? buttonTheme : 0;
    }
    themeResult closeThemeData(themeData) override { return themeOk; }
    themeResult getThemeColor(themeData theme, int part, int, int property, uint32_t& color) override {
        if (theme != buttonTheme || part != groupBoxPart || property != themeTextColor)
            return themeFailed;
        color = toBgr(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        return themeOk;
    }
    themeResult drawThemeBackground(themeData theme, themeCanvas& canvas, int part, int, const themeRect& r,
                                    const themeRect& clip) override {
        if (theme != buttonTheme || part != groupBoxPart)
            return themeFailed;
        canvas.frameRect(r, toBgr(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)), clip);
        return themeOk;
    }
};

} // namespace

std::unique_ptr<themeProvider> makeToolkitTheme() {
    return std::make_unique<toolkitTheme>();
}

void DcThemeCanvas::frameRect(const themeRect& r, uint32_t color, const themeRect& clip) {
    wxDCClipper clipper(dc_, wxRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    dc_.SetPen(wxPen(fromBgr(color)));
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    // Only the edges that reach the clip: the frame may lie far outside the window.
    const int left = std::max(r.left, clip.left - 1), right = std::min(r.right, clip.right + 1);
    const int top = std::max(r.top, clip.top - 1), bottom = std::min(r.bottom, clip.bottom + 1);
    if (r.top >= clip.top - 1)
        dc_.DrawLine(left, r.top, right, r.top);
    if (r.bottom - 1 <= clip.bottom)
        dc_.DrawLine(left, r.bottom - 1, right, r.bottom - 1);
    if (r.left >= clip.left - 1)
        dc_.DrawLine(r.left, top, r.left, bottom);
    if (r.right - 1 <= clip.right)
        dc_.DrawLine(r.right - 1, top, r.right - 1, bottom);
}

ThemedLine::ThemedLine(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size)
    : wxWindow(parent, id, at, size) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        DcThemeCanvas canvas(dc);
        const wxSize s = GetClientSize();
        paintStaticLine(GetId(), s.x, s.y, canvas);
    });
}

} // namespace capture::wxui

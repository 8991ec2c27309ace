#pragma once
// The toolkit's theme behind visual_styles.h: the program is always themed; the button class's
// group box takes its text and frame colours from the toolkit's system colours; themed drawing
// goes to a device context. `ThemedLine` is the separator control that paints through
// `paintStaticLine`.

#include "capture/dialogs/visual_styles.h"

#include <wx/window.h>

#include <memory>

class wxDC;

namespace capture::wxui {

std::unique_ptr<themeProvider> makeToolkitTheme();

// A canvas over a device context.
class DcThemeCanvas : public themeCanvas {
public:
    explicit DcThemeCanvas(wxDC& dc) : dc_(dc) {}
    void frameRect(const themeRect& r, uint32_t color, const themeRect& clip) override;

private:
    wxDC& dc_;
};

class ThemedLine : public wxWindow {
public:
    ThemedLine(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);
};

} // namespace capture::wxui

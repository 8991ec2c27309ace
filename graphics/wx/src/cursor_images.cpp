#include "graphics/cursor_images.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <vector>

namespace capture {

namespace {

constexpr int side = 32;

// The sign beside the cross, in the square (16, 16) to (31, 31).
enum class sign {
    none,        // the plain tool: nothing to pick yet
    datum,       // a circle with a cross: the board's datum
    chart,       // a small table: the drill chart
    editRoute,   // a bent track with a corner handle
    followRoute, // a track with an arrow head
    pad,         // a ring: a pin or a via
    net,         // two nodes joined: a net
    headsUp,     // a slanted track with a via at its end
    ruler,       // a ruler: a measurement
    part,        // a body with pins: a part
    shove,       // two tracks side by side
    text,        // the letter T
    shape,       // a polygon: a shape
};

struct picture {
    int icon;
    sign what;
};

const picture pictures[] = {
    {894, sign::none},        {895, sign::datum}, {896, sign::chart}, {897, sign::editRoute},
    {898, sign::followRoute}, {899, sign::pad},   {900, sign::net},   {901, sign::headsUp},
    {902, sign::ruler},       {903, sign::part},  {905, sign::shove}, {906, sign::text},
    {1183, sign::shape},
};

const picture* pictureOf(int icon) {
    for (const picture& p : pictures)
        if (p.icon == icon)
            return &p;
    return nullptr;
}

void drawSign(wxDC& dc, sign what) {
    switch (what) {
    case sign::none:
        break;
    case sign::datum:
        dc.DrawCircle(23, 23, 6);
        dc.DrawLine(23, 15, 23, 32);
        dc.DrawLine(15, 23, 32, 23);
        break;
    case sign::chart:
        dc.DrawRectangle(16, 17, 15, 13);
        dc.DrawLine(16, 21, 31, 21);
        dc.DrawLine(16, 25, 31, 25);
        dc.DrawLine(22, 17, 22, 30);
        break;
    case sign::editRoute:
        dc.DrawLine(16, 30, 23, 23);
        dc.DrawLine(23, 23, 31, 23);
        dc.DrawRectangle(21, 21, 5, 5);
        break;
    case sign::followRoute:
        dc.DrawLine(16, 24, 30, 24);
        dc.DrawLine(30, 24, 26, 20);
        dc.DrawLine(30, 24, 26, 28);
        break;
    case sign::pad:
        dc.DrawCircle(23, 23, 6);
        dc.DrawCircle(23, 23, 2);
        break;
    case sign::net:
        dc.DrawCircle(18, 28, 2);
        dc.DrawCircle(28, 18, 2);
        dc.DrawLine(18, 28, 18, 18);
        dc.DrawLine(18, 18, 28, 18);
        break;
    case sign::headsUp:
        dc.DrawLine(16, 30, 26, 20);
        dc.DrawCircle(27, 19, 3);
        break;
    case sign::ruler:
        dc.DrawRectangle(16, 20, 15, 7);
        for (int x = 18; x < 31; x += 3)
            dc.DrawLine(x, 20, x, 23);
        break;
    case sign::part:
        dc.DrawRectangle(18, 17, 10, 14);
        for (int y = 19; y < 31; y += 4) {
            dc.DrawLine(15, y, 18, y);
            dc.DrawLine(28, y, 31, y);
        }
        break;
    case sign::shove:
        dc.DrawLine(16, 21, 31, 21);
        dc.DrawLine(16, 27, 31, 27);
        dc.DrawLine(23, 17, 23, 31);
        break;
    case sign::text:
        dc.DrawLine(17, 17, 30, 17);
        dc.DrawLine(17, 18, 30, 18);
        dc.DrawLine(23, 17, 23, 31);
        dc.DrawLine(24, 17, 24, 31);
        break;
    case sign::shape: {
        const wxPoint corners[] = {{17, 30}, {17, 21}, {23, 16}, {31, 21}, {28, 30}};
        dc.DrawPolygon(5, corners);
        break;
    }
    }
}

} // namespace

wxImage toolCursorImage(int icon, int hotX, int hotY) {
    const picture* p = pictureOf(icon);
    if (!p)
        return wxImage();
    // Drawn twice: a white outline under black lines, so the cursor shows on a dark board and on
    // white paper alike. Magenta is the see-through background.
    wxBitmap bitmap(side, side, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        for (const auto& [colour, width] : {std::pair{*wxWHITE, 3}, std::pair{*wxBLACK, 1}}) {
            dc.SetPen(wxPen(colour, width));
            dc.DrawLine(hotX, hotY - 9, hotX, hotY - 2);
            dc.DrawLine(hotX, hotY + 2, hotX, hotY + 10);
            dc.DrawLine(hotX - 9, hotY, hotX - 2, hotY);
            dc.DrawLine(hotX + 2, hotY, hotX + 10, hotY);
            dc.DrawPoint(hotX, hotY);
            drawSign(dc, p->what);
        }
    }
    // Each pixel becomes black, white or see-through, whichever it is nearest: a cursor has no
    // half tones, and smoothed edges would show as a pink fringe.
    wxImage image = bitmap.ConvertToImage();
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < side * side; ++i, rgb += 3) {
        const int r = rgb[0], g = rgb[1], b = rgb[2];
        const int toBlack = r * r + g * g + b * b;
        const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
        const int toClear = (255 - r) * (255 - r) + g * g + (255 - b) * (255 - b);
        const int v = toClear <= toBlack && toClear <= toWhite ? -1 : toBlack < toWhite ? 0 : 255;
        rgb[0] = v < 0 ? 255 : v;
        rgb[1] = v < 0 ? 0 : v;
        rgb[2] = v < 0 ? 255 : v;
    }
    image.SetMaskColour(255, 0, 255);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return image;
}

wxCursor toolCursor(int icon, int hotX, int hotY) {
    const wxImage image = toolCursorImage(icon, hotX, hotY);
    return image.IsOk() ? wxCursor(image) : wxCursor();
}

} // namespace capture

#pragma once
// The X server's picture of an area of the screen, for the window tests' screenshots.

#include <wx/image.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace capture {

// What the X server shows in an area of the screen, windows of every program included (the
// toolkit's screen context reads the root window without the windows of other programs).
inline wxImage grabScreen(const wxRect& area) {
    wxImage out(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return out;
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                              static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out.SetRGB(x, y, static_cast<unsigned char>((p & image->red_mask) >> 16),
                           static_cast<unsigned char>((p & image->green_mask) >> 8),
                           static_cast<unsigned char>(p & image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return out;
}

} // namespace capture

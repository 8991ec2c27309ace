#include "tsn_test/window.h"

#include "tsn_test/support.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tsn::test::window {

void settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->Yield(true);
        }
        wxMilliSleep(10);
    }
}

bool settleUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        settle(2);
    }
    return true;
}

wxTopLevelWindow* findWindow(const wxString& title) {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(w); top && top->IsShown() && top->GetTitle() == title)
            return top;
    return nullptr;
}

wxTopLevelWindow* waitForWindow(const wxString& title, std::chrono::milliseconds timeout) {
    wxTopLevelWindow* found = nullptr;
    settleUntil([&] { return (found = findWindow(title)) != nullptr; }, timeout);
    return found;
}

wxDialog* openModalDialog() {
    wxDialog* innermost = nullptr;
    // wxTopLevelWindows lists windows in the order they were made: the last modal one is the
    // one that has the input.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
            innermost = d;
    return innermost;
}

wxDialog* waitForModalDialog(std::chrono::milliseconds timeout) {
    wxDialog* found = nullptr;
    settleUntil([&] { return (found = openModalDialog()) != nullptr; }, timeout);
    return found;
}

namespace {

void focusOn(wxWindow& window) {
    if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)))
        top->Raise();
    window.SetFocus();
    settle(5);
}

} // namespace

void moveTo(wxWindow& window, wxPoint client) {
    focusOn(window);
    wxUIActionSimulator sim;
    sim.MouseMove(window.ClientToScreen(client));
    settle(5);
}

void clickAt(wxWindow& window, wxPoint client, int button) {
    moveTo(window, client);
    wxUIActionSimulator sim;
    sim.MouseClick(button);
    settle(10);
}

void doubleClickAt(wxWindow& window, wxPoint client) {
    moveTo(window, client);
    wxUIActionSimulator sim;
    sim.MouseDblClick();
    settle(10);
}

void dragFromTo(wxWindow& window, wxPoint from, wxPoint to) {
    moveTo(window, from);
    wxUIActionSimulator sim;
    sim.MouseDown();
    settle(3);
    // In steps, so that the drag passes the toolkit's start distance and every motion is seen.
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const wxPoint at(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        sim.MouseMove(window.ClientToScreen(at));
        settle(2);
    }
    sim.MouseUp();
    settle(10);
}

void pressKey(int keyCode, int modifiers) {
    wxUIActionSimulator sim;
    sim.Char(keyCode, modifiers);
    settle(10);
}

void typeText(const std::string& text) {
    wxUIActionSimulator sim;
    sim.Text(text.c_str());
    settle(10);
}

wxImage grabScreen(const wxRect& area) {
    wxImage out(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return out;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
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

wxImage grabWindow(wxWindow& window) {
    settle(5);
    return grabScreen(window.GetScreenRect());
}

wxImage clientShot(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC shown(&window);
        memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
    }
    return bitmap.ConvertToImage();
}

std::string saveShot(const wxImage& image, const std::string& name) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string path = (artefactDir() / name).string();
    image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG);
    return path;
}

} // namespace tsn::test::window

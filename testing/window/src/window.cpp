#include "tsn_test/window.h"

#include "tsn_test/support.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include <glib.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tsn::test::window {

namespace {

// Makes the toolkit's connection to the X server catch up: every request it has made is
// handled there, and every event the server has for it (input, a window mapped, a part to
// draw) is queued in the program, so that the loop below sees it. Looked up in the running
// program, as the toolkit's headers are not installed here.
void catchUpWithServer() {
    using DisplayOf = void* (*)();
    using Sync = void (*)(void*);
    static const auto displayOf = reinterpret_cast<DisplayOf>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<Sync>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (displayOf && sync)
        if (void* display = displayOf())
            sync(display);
}

// Waits at most `ms` for the X server's next event for the program. Other sources of the main
// loop (timers, files) are looked at when the wait ends. The loop's own internals are left to
// the toolkit: preparing its sources outside a whole iteration upset the toolkit's file chooser.
void awaitEvent(int ms) {
    using DisplayOf = void* (*)();
    using XDisplayOf = Display* (*)(void*);
    static const auto displayOf = reinterpret_cast<DisplayOf>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto xdisplayOf = reinterpret_cast<XDisplayOf>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    Display* x = displayOf && xdisplayOf && displayOf() ? xdisplayOf(displayOf()) : nullptr;
    if (x && XPending(x) > 0)
        return;
    GPollFD fd{x ? ConnectionNumber(x) : -1, G_IO_IN, 0};
    g_poll(&fd, x ? 1 : 0, ms);
}

// Two rounds with a wait between that find nothing to do end a settling; the third makes sure a
// frame the toolkit asked for (it lays out and draws a change a frame later) has come.
constexpr int kIdleRounds = 3;

// One round of the loop: the X server's events for the program queued, then the toolkit's
// events, the program's queued events and one round of idle handlers (there is no running
// event loop of the toolkit's to send those otherwise). True when nothing is left to do.
bool loopRound() {
    catchUpWithServer();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    return !wxTheApp->HasPendingEvents() && !g_main_context_pending(nullptr);
}

// Whether one of the toolkit's file or folder choosers is open. A chooser reads its folder in
// threads of its own and shows the result in its own time, with nothing in the loop to say it
// is still busy: while one is open a round takes its full 10 ms and settling runs every round.
// The toolkit's own choosers are never listed among the top-level windows: the modal hook
// hears of them.
struct ChooserWatch : wxModalDialogHook {
    int open = 0;
    int Enter(wxDialog* dialog) override {
        if (dynamic_cast<wxFileDialog*>(dialog) || dynamic_cast<wxDirDialog*>(dialog))
            ++open;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        if (dynamic_cast<wxFileDialog*>(dialog) || dynamic_cast<wxDirDialog*>(dialog))
            open = std::max(0, open - 1);
    }
};

bool chooserOpen() {
    static ChooserWatch* const watch = [] {
        auto* w = new ChooserWatch; // lives as long as the program
        w->Register();
        return w;
    }();
    return watch->open > 0;
}

} // namespace

void settle(int rounds) {
    if (!wxTheApp)
        return;
    // Rounds found idle in a row end the settling: what the input started is done.
    int idle = 0;
    for (int i = 0; i < rounds; ++i) {
        idle = loopRound() ? idle + 1 : 0;
        if (chooserOpen()) {
            wxMilliSleep(10);
            continue;
        }
        if (idle == kIdleRounds)
            break;
        awaitEvent(10);
    }
}

bool settleUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (wxTheApp)
            loopRound();
        if (ready())
            return true;
        // What the test waits for comes with the program's next event, from another process or
        // a file, or a round later: no longer than 10 ms goes by unchecked.
        awaitEvent(10);
    }
    return true;
}

bool laidOut(wxWindow& window) {
    for (wxWindow* w = &window; !w->IsTopLevel(); w = w->GetParent()) {
        wxWindow* parent = w->GetParent();
        if (!parent || !w->IsShown())
            return false;
        // A native notebook places its pages itself: its own place is what counts.
        if (dynamic_cast<wxNotebook*>(parent))
            continue;
        // Where the toolkit put the window against where the screen shows it (a window with a
        // border may report the corner of its inside).
        const wxPoint at = parent->ClientToScreen(w->GetPosition());
        // (A toolbar's style bits are no border style: it has none.)
        const wxSize border = dynamic_cast<wxToolBar*>(w) ? wxSize() : w->GetWindowBorderSize();
        const wxPoint shown = w->GetScreenPosition();
        // A static box reports the corner of its frame's inside, below its label.
        if (dynamic_cast<wxStaticBox*>(w) && wxRect(at, w->GetSize()).Contains(shown))
            continue;
        if (shown != at && shown != at + wxPoint(border.x / 2, border.y / 2))
            return false;
    }
    return true;
}

namespace {

Display* serverDisplay() {
    static Display* const display = XOpenDisplay(nullptr);
    return display;
}

// The window's number at the X server, 0 when it has none yet. The toolkit's calls are looked
// up in the running program rather than compiled against its headers.
Window serverWindow(wxWindow& window) {
    using WindowOf = void* (*)(void*);
    using XidOf = unsigned long (*)(void*);
    static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xidOf = reinterpret_cast<XidOf>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!windowOf || !xidOf)
        return 0;
    void* shown = window.GetHandle() ? windowOf(window.GetHandle()) : nullptr;
    return shown ? static_cast<Window>(xidOf(shown)) : 0;
}

} // namespace

bool viewable(wxWindow& window) {
    if (!window.IsShown())
        return false;
    if (!serverDisplay() || !dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"))
        return true;
    const Window shown = serverWindow(window);
    if (!shown)
        return false;
    XWindowAttributes attributes{};
    return XGetWindowAttributes(serverDisplay(), shown, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool standsAbove(wxWindow& upper, wxWindow& lower) {
    Display* display = serverDisplay();
    if (!display)
        return false;
    // The top-level windows at the X server, bottom first (a window manager's frames hold the
    // programs' windows, so each window is found through the child of the root it stands in).
    const auto rootChildOf = [display](Window w) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        while (w && XQueryTree(display, w, &root, &parent, &children, &count)) {
            if (children)
                XFree(children);
            if (parent == root)
                return w;
            w = parent;
        }
        return Window(0);
    };
    const Window up = rootChildOf(serverWindow(*wxGetTopLevelParent(&upper)));
    const Window down = rootChildOf(serverWindow(*wxGetTopLevelParent(&lower)));
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!up || !down || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    int upAt = -1, downAt = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == up)
            upAt = int(i);
        if (children[i] == down)
            downAt = int(i);
    }
    if (children)
        XFree(children);
    return upAt >= 0 && downAt >= 0 && upAt > downAt;
}

bool showsPoint(wxWindow& window, wxPoint client) {
    const wxPoint point = window.ClientToScreen(client);
    for (wxWindow* w = &window; w; w = w->IsTopLevel() ? nullptr : w->GetParent())
        if (!wxRect(w->ClientToScreen(wxPoint(0, 0)), w->GetClientSize()).Contains(point))
            return false;
    return true;
}

bool waitUntilLaidOut(wxWindow& window, std::chrono::milliseconds timeout) {
    return settleUntil([&] { return laidOut(window); }, timeout);
}

wxPoint screenPointOf(wxWindow& window, wxPoint client) {
    settleUntil([&] { return laidOut(window) && showsPoint(window, client); });
    return window.ClientToScreen(client);
}

wxPoint screenCentreOf(wxWindow& window) {
    return screenPointOf(window, wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
}

std::vector<std::string> programWindowTitles(int pid) {
    std::vector<std::string> titles;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return titles;
    // Without a window manager a program's top-level windows are the root window's children.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto property = [&](Window w, Atom name, Atom type) {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display, w, name, 0, 1024, False, type, &actual, &format, &count, &after,
                               &data) == Success &&
            data && actual == type)
            value.assign(reinterpret_cast<const char*>(data), format == 32 ? count * sizeof(long) : count);
        if (data)
            XFree(data);
        return value;
    };
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            const std::string owner = property(children[i], pidAtom, XA_CARDINAL);
            long ownerPid = 0;
            if (owner.size() >= sizeof ownerPid)
                std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
            if (ownerPid != pid || !XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            titles.push_back(property(children[i], nameAtom, utf8));
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return titles;
}

std::string keyboardFocusTitle() {
    std::string title;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return title;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window rootWindow = DefaultRootWindow(display);
    // The focused window's ancestor that is a child of the root: the top-level window.
    Window top = focus == PointerRoot ? 0 : focus;
    while (top && top != rootWindow) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, top, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == rootWindow)
            break;
        top = parent;
    }
    if (top && top != rootWindow) {
        const Atom nameAtom = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, top, nameAtom, 0, 1024, False, utf8, &actual, &format, &count, &after,
                               &data) == Success &&
            data && actual == utf8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
    return title;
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
    // Input the X server is given before it shows the window goes to what lies beneath.
    settleUntil([&] { return viewable(window); });
}

// Keys go to the window that has the focus: once the X server shows it.
void awaitFocusShown() {
    if (wxWindow* focused = wxWindow::FindFocus())
        settleUntil([&] { return viewable(*focused); });
}

// One action through the X server, then the rounds of the event loop its effect needs.
template <class Action> void act(Action action, int rounds) {
    wxUIActionSimulator sim;
    action(sim);
    settle(rounds);
}

} // namespace

namespace {
wxPoint lastClick(-10000, -10000);
wxLongLong lastClickTime = 0;
} // namespace

void apartFromLastClick(wxPoint screen) {
    const int distance = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X), 1);
    int interval = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    if (interval <= 0)
        interval = 500;
    const wxLongLong since = wxGetLocalTimeMillis() - lastClickTime;
    if (std::abs(screen.x - lastClick.x) <= distance && std::abs(screen.y - lastClick.y) <= distance &&
        since >= 0 && since <= interval)
        wxMilliSleep(unsigned(interval - since.ToLong() + 50));
    lastClick = screen;
    lastClickTime = wxGetLocalTimeMillis();
}

void moveTo(wxWindow& window, wxPoint client) {
    focusOn(window);
    const wxPoint to = screenPointOf(window, client);
    act([&](wxUIActionSimulator& sim) { sim.MouseMove(to); }, 5);
}

void clickAt(wxWindow& window, wxPoint client, int button) {
    moveTo(window, client);
    apartFromLastClick(screenPointOf(window, client));
    act([&](wxUIActionSimulator& sim) { sim.MouseClick(button); }, 10);
}

void doubleClick(int button) {
    // The call is looked up in the running program: the toolkit loads it for its own simulator.
    using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
    static const auto fakeButton = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    Display* display = fakeButton ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        act([&](wxUIActionSimulator& sim) { sim.MouseDblClick(button); }, 10);
        return;
    }
    // wxMOUSE_BTN_LEFT, _MIDDLE and _RIGHT are the X server's buttons 1, 2 and 3.
    for (const int down : {1, 0, 1, 0})
        fakeButton(display, static_cast<unsigned>(button), down, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    // The next click here waits out the double-click time from this one's second press: a
    // third press within it would make a triple click.
    lastClickTime = wxGetLocalTimeMillis();
    settle(10);
}

void doubleClickAt(wxWindow& window, wxPoint client) {
    moveTo(window, client);
    apartFromLastClick(screenPointOf(window, client));
    doubleClick();
}

void moveToScreen(wxPoint screen) {
    act([&](wxUIActionSimulator& sim) { sim.MouseMove(screen); }, 5);
}

void clickAtScreen(wxPoint screen, int button) {
    moveToScreen(screen);
    apartFromLastClick(screen);
    act([&](wxUIActionSimulator& sim) { sim.MouseClick(button); }, 10);
}

void doubleClickAtScreen(wxPoint screen) {
    moveToScreen(screen);
    apartFromLastClick(screen);
    doubleClick();
}

void press(int button) {
    act([&](wxUIActionSimulator& sim) { sim.MouseDown(button); }, 5);
}

void pressAt(wxWindow& window, wxPoint client, int button) {
    moveTo(window, client);
    press(button);
}

void moveOn(wxWindow& window, wxPoint client) {
    // The pointer may leave the window: only a drag's first point needs to show.
    act([&](wxUIActionSimulator& sim) { sim.MouseMove(window.ClientToScreen(client)); }, 5);
}

void release(int button) {
    act([&](wxUIActionSimulator& sim) { sim.MouseUp(button); }, 10);
}

void holdKey(int keyCode) {
    act([&](wxUIActionSimulator& sim) { sim.KeyDown(keyCode); }, 0);
}

void releaseKey(int keyCode) {
    act([&](wxUIActionSimulator& sim) { sim.KeyUp(keyCode); }, 0);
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

bool giveFocus(wxWindow& window, std::chrono::milliseconds timeout) {
    focusOn(window);
    return settleUntil(
        [&] {
            for (wxWindow* w = wxWindow::FindFocus(); w; w = w->IsTopLevel() ? nullptr : w->GetParent())
                if (w == &window)
                    return true;
            return false;
        },
        timeout);
}

KeyRepeat::KeyRepeat(std::chrono::milliseconds delay) {
    if (Display* display = XOpenDisplay(nullptr)) {
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, static_cast<unsigned>(delay.count()), 30);
        XAutoRepeatOn(display);
        XCloseDisplay(display);
    }
}

KeyRepeat::~KeyRepeat() {
    if (Display* display = XOpenDisplay(nullptr)) {
        XAutoRepeatOff(display);
        XCloseDisplay(display);
    }
}

void pressKey(int keyCode, int modifiers) {
    awaitFocusShown();
    act([&](wxUIActionSimulator& sim) { sim.Char(keyCode, modifiers); }, 10);
}

void typeText(const std::string& text) {
    awaitFocusShown();
    act([&](wxUIActionSimulator& sim) { sim.Text(text.c_str()); }, 10);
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

ScreenWait waitForScreen(const wxRect& area, const std::function<bool(const wxImage&)>& ready,
                         std::chrono::milliseconds still, std::chrono::milliseconds timeout) {
    using clock = std::chrono::steady_clock;
    const wxImage first = grabScreen(area);
    wxImage last = first;
    bool changed = false;
    auto lastChange = clock::now();
    const auto same = [](const wxImage& a, const wxImage& b) {
        return std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3) == 0;
    };
    ScreenWait result;
    settleUntil(
        [&] {
            const wxImage now = grabScreen(area);
            if (ready(now)) {
                result.ready = true;
                return true;
            }
            if (!same(now, last)) {
                last = now;
                lastChange = clock::now();
                changed = changed || !same(now, first);
            }
            if (changed && clock::now() - lastChange >= still) {
                result.why = "the screen stopped changing for " +
                             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(still).count()) +
                             " s without showing what was waited for";
                return true;
            }
            return false;
        },
        timeout);
    if (!result.ready && result.why.empty())
        result.why = changed ? "the screen was still changing when the wait gave up"
                             : "the screen showed nothing new before the wait gave up";
    return result;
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

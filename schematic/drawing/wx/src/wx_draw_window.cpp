/*
 * Runs two paths into one backing image. Invalidated areas gather in redraw_ until a paint or
 * update() moves them to paintArea_ and calls the owner, whose drawing fetches image and area
 * through beginPaint. Immediate drawing takes the same image through acquireDC, and releaseDC only
 * asks for it to be shown again. A resize replaces the image and makes the owner redraw all of it.
 */
#include "capture/wx_draw_window.h"

#include <capture/cfg_keys.h>

#include <graphics/show_image.h>

#include <cairo.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>

#include <dlfcn.h>

namespace capture {

namespace {

// Scroll bars stand beside the page rather than over its edge, where the toolkit's overlay bars
// would show over the drawing whenever the pointer comes near. The toolkit's calls are looked up
// in the running program, so this file needs no toolkit headers beyond the framework's.
void keepScrollBarsBeside(void* widget) {
    using TypeOf = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using SetOverlay = void (*)(void*, int);
    // Looked up once per process; a symbol the running program lacks stays null, and the bars are
    // then left as they are.
    static const auto scrolledType =
        reinterpret_cast<TypeOf>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
    static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    static const auto setOverlay =
        reinterpret_cast<SetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
    if (widget && scrolledType && isA && setOverlay && isA(widget, scrolledType()))
        setOverlay(widget, 0);
}

} // namespace

wxDrawWindow::wxDrawWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS | style) {
    // The paint handler covers the client area itself, so no background is erased first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (style & (wxHSCROLL | wxVSCROLL))
        keepScrollBarsBeside(GetHandle());
    // The image comes before the environment, which gets this window as its host and can ask it
    // for a device; makeBacking uses white paper while there is no environment.
    makeBacking();
    env_ = std::make_unique<grWindow>(this);
    env_->setResolution(0, 0);
    Bind(wxEVT_PAINT, &wxDrawWindow::onPaint, this);
    Bind(wxEVT_SIZE, &wxDrawWindow::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &wxDrawWindow::onEraseBackground, this);
    Bind(wxEVT_TIMER, &wxDrawWindow::onTimer, this);
}

wxDrawWindow::~wxDrawWindow() {
    for (auto& [event, timer] : timers_)
        timer->Stop();
    // Members declared after env_, the handlers and timers, would otherwise be destroyed before
    // it; here it goes while its host is still whole.
    env_.reset();
}

void wxDrawWindow::makeBacking() {
    const wxSize size = GetClientSize();
    colorref paper = 0xffffff;
    if (env_)
        paper = env_->backgroundColor();
    // A window not yet laid out can have a client size of 0, so each side is at least one pixel.
    backing_ = deviceContext::createImage(std::max(size.x, 1), std::max(size.y, 1), screenCaps().dpiX, paper);
    // With a redraw pending, a zero box makes paintBacking take the whole client area, which the
    // blank new image needs.
    redraw_ = {};
    redrawPending_ = true;
}

void wxDrawWindow::onSize(wxSizeEvent& event) {
    makeBacking();
    Refresh(false);
    // Skipped so that the framework's own size handling still runs.
    event.Skip();
}

void wxDrawWindow::paintBacking() {
    const zpoint client = clientSize();
    paintArea_ = redraw_.isZero() ? zbox{0, 0, client.x, client.y} : redraw_;
    // Cleared before the owner draws, so an invalidate made during the drawing stays pending for
    // the next paint.
    redraw_ = {};
    redrawPending_ = false;
    if (paint_)
        paint_(*env_);
}

void wxDrawWindow::onPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // Without a pending redraw, as after releaseDC, the image is shown as it stands and the owner
    // is not called.
    if (redrawPending_)
        paintBacking();
    showImage(dc, *backing_);
}

void wxDrawWindow::onTimer(wxTimerEvent& event) {
    // The id is the event number setTimer gave the wxTimer.
    if (tick_)
        tick_(event.GetId());
}

zpoint wxDrawWindow::clientSize() {
    const wxSize size = GetClientSize();
    return {size.x, size.y};
}

deviceCaps wxDrawWindow::screenCaps() {
    deviceCaps caps;
    const wxSize pixels = wxGetDisplaySize();
    const wxSize mm = wxGetDisplaySizeMM();
    caps.pixelWidth = pixels.x;
    caps.pixelHeight = pixels.y;
    caps.mmWidth = mm.x;
    caps.mmHeight = mm.y;
    const wxSize ppi = wxScreenDC().GetPPI();
    // A display that reports no resolution counts as 96 dots per inch.
    caps.dpiX = ppi.x > 0 ? ppi.x : 96;
    caps.dpiY = ppi.y > 0 ? ppi.y : 96;
    return caps;
}

deviceContext* wxDrawWindow::acquireDC() {
    // The window keeps ownership, and the pointer holds only until a resize makes a new image.
    return backing_.get();
}

void wxDrawWindow::releaseDC(deviceContext*) {
    // What was drawn shows at the next paint, without asking the owner to redraw.
    Refresh(false);
}

deviceContext* wxDrawWindow::beginPaint(zbox& area) {
    // The area comes from paintBacking; redraw_ is already cleared by then.
    area = paintArea_;
    return backing_.get();
}

void wxDrawWindow::invalidate(const zbox* area, bool erase) {
    if (area) {
        zbox a = *area;
        a.normalize();
        if (redraw_.isZero())
            redraw_ = a;
        else
            redraw_.extend(a);
        // Both corners belong to the box, hence the 1: x from 10 to 19 is 10 pixels wide.
        RefreshRect(wxRect(a.x1, a.y1, a.x2 - a.x1 + 1, a.y2 - a.y1 + 1), erase);
    } else {
        const zpoint client = clientSize();
        redraw_ = {0, 0, client.x, client.y};
        Refresh(erase);
    }
    redrawPending_ = true;
}

void wxDrawWindow::update() {
    // The repaint asked for runs now into the backing image, so that what reads the window next
    // (a copy to the clipboard) sees it; never inside a drawing under way. The screen shows it
    // at the toolkit's paint.
    if (redrawPending_ && paint_ && env_ && env_->nesting() == 0) {
        // This also clears the pending flag, so the paint that Update() brings on shows the image
        // without calling the owner a second time.
        paintBacking();
        Refresh(false);
    }
    Update();
}

bool wxDrawWindow::hasFocus() {
    return HasFocus();
}

zpoint wxDrawWindow::cursorPosition() {
    // With the pointer outside the window the result lies outside the client area and can be
    // negative.
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    return {p.x, p.y};
}

void wxDrawWindow::setCursorPosition(const zpoint& client) {
    WarpPointer(client.x, client.y);
}

zpoint wxDrawWindow::thumbSize() {
    return {wxSystemSettings::GetMetric(wxSYS_HTHUMB_X, this),
            wxSystemSettings::GetMetric(wxSYS_VTHUMB_Y, this)};
}

bool wxDrawWindow::putImageOnClipboard(const deviceContext& image) {
    const wxImage picture = toolkitImage(image);
    if (!wxTheClipboard->Open())
        return false;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool set = wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(picture)));
    wxTheClipboard->Close();
    return set;
}

void wxDrawWindow::scrollByCodes(int32_t horizontal, int32_t vertical) {
    if (scroll_) {
        scroll_(horizontal, vertical);
        return;
    }
    // 0 and 1 a grid step left or up and right or down, 2 and 3 a page.
    const auto step = [this](int32_t code, int32_t page) {
        // Any other code gives 0, so one axis can scroll alone: codes 1 and -1 move one grid step
        // right and nothing vertically.
        switch (code) {
        case 0:
            return -static_cast<int32_t>(cfg::GRIDSIZE.value);
        case 1:
            return static_cast<int32_t>(cfg::GRIDSIZE.value);
        case 2:
            return -page;
        case 3:
            return page;
        default:
            return 0;
        }
    };
    zpoint extent;
    env_->getVisibleArea(nullptr, &extent);
    // A drawing already open is used and left open for its caller; otherwise one is opened just
    // for the scroll and closed after it.
    const bool drawing = env_->dc() != nullptr;
    if (!drawing)
        env_->beginDraw(drawNow, nullptr, nullptr);
    env_->scrollBy(step(horizontal, extent.x), step(vertical, extent.y));
    if (!drawing)
        env_->endDraw(true, false);
}

void wxDrawWindow::showScrollPositions(zpoint positions) {
    // Positions run 0..100 with a thumb of 10 on a range of 110, so 100 is the far end.
    constexpr int thumb = 10;
    const auto show = [this](int orientation, int position) {
        // Bars the window was made without are skipped, and so are unchanged positions. The range
        // test lets the first call set up the bar even at position 0.
        if (HasFlag(orientation == wxHORIZONTAL ? wxHSCROLL : wxVSCROLL) &&
            (GetScrollRange(orientation) != 100 + thumb || GetScrollPos(orientation) != position))
            SetScrollbar(orientation, position, thumb, 100 + thumb);
    };
    show(wxHORIZONTAL, positions.x);
    show(wxVERTICAL, positions.y);
}

int32_t wxDrawWindow::setTimer(int32_t event, int32_t milliseconds) {
    // One timer per event number: setting it again restarts the same timer with the new interval.
    auto& timer = timers_[event];
    if (!timer)
        timer = std::make_unique<wxTimer>(this, event);
    // The timer repeats until killed. wxTimer reads an interval of -1 as the previous one, so
    // anything below 1 becomes 1 millisecond.
    return timer->Start(std::max(milliseconds, 1)) ? event : 0;
}

void wxDrawWindow::killTimer(int32_t id) {
    // The stopped timer stays in the map for the next setTimer; an unknown id is ignored.
    if (auto it = timers_.find(id); it != timers_.end())
        it->second->Stop();
}

} // namespace capture

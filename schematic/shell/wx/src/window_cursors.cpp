/*
 * Makes the program's mouse cursors and puts them on a window. programCursors holds the one cursor
 * manager and the host through which it loads, shows and releases cursors; the host shows them on
 * the window last given to setCursorWindow. Named arrows and move cursors are drawn pixel by
 * pixel, while system ones come from the toolkit's stock. Auto-panning works with the same
 * manager, and waitCursor shows a busy cursor for as long as it lives.
 */
#include "capture/shell/window_cursors.h"

#include "capture/cfg_keys.h"

#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace capture {

namespace {

constexpr int kSide = 32;

// An arrow from the centre toward (dx, dy) (each -1, 0 or 1), its point the hot spot; or, for
// the move cursors, arrows toward the directions given.
struct arrowSpec {
    std::string_view name;
    int dx, dy;
};
constexpr arrowSpec kArrows[] = {{"arrownorth", 0, -1},     {"arrownortheast", 1, -1}, {"arrownorthwest", -1, -1},
                                 {"arroweast", 1, 0},       {"arrowsouth", 0, 1},      {"arrowsouthwest", -1, 1},
                                 {"arrowsoutheast", 1, 1},  {"arrowwest", -1, 0}};

void plot(wxImage& image, int x, int y, unsigned char shade) {
    // Points outside the image are dropped, because SetRGB and SetAlpha need coordinates inside
    // it.
    if (x < 0 || y < 0 || x >= kSide || y >= kSide)
        return;
    image.SetRGB(x, y, shade, shade, shade);
    image.SetAlpha(x, y, 255);
}

// A shaft from the centre toward the direction and a head at its end, black with a white edge.
void drawArrow(wxImage& image, int dx, int dy) {
    // The direction is scaled to length 1, so a diagonal such as (1, 1) becomes about (0.71, 0.71)
    // and its arrow is as long as a straight one. dx and dy must not both be 0, as that would
    // divide by zero.
    const double length = std::hypot(dx, dy);
    const double ux = dx / length, uy = dy / length;
    const int c = kSide / 2;
    // t runs along the arrow and w across it, along the perpendicular (-uy, ux). With width 1 the
    // head is a single pixel at its point and grows to 13 across at back = 6; width 2 adds one
    // pixel on each side.
    const auto stroke = [&](unsigned char shade, int width) {
        for (int t = 0; t <= 13; ++t)
            for (int w = -width; w <= width; ++w)
                plot(image, c + static_cast<int>(std::lround(ux * t - uy * w)),
                     c + static_cast<int>(std::lround(uy * t + ux * w)), shade);
        // The head: a triangle whose point lies 15 pixels out.
        for (int back = 0; back <= 6; ++back)
            for (int w = -back - width + 1; w <= back + width - 1; ++w)
                plot(image, c + static_cast<int>(std::lround(ux * (15 - back) - uy * w)),
                     c + static_cast<int>(std::lround(uy * (15 - back) + ux * w)), shade);
    };
    // The wider white stroke has to come first: the narrower black one then covers its middle and
    // leaves the edge visible on dark backgrounds.
    stroke(255, 2);
    stroke(0, 1);
}

wxImage blankImage() {
    wxImage image(kSide, kSide);
    // The new alpha channel starts opaque, so each pixel is cleared; only what plot touches
    // becomes visible.
    image.InitAlpha();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            image.SetAlpha(x, y, 0);
    return image;
}

wxCursor* arrowCursor(int dx, int dy) {
    wxImage image = blankImage();
    drawArrow(image, dx, dy);
    const int c = kSide / 2;
    // For (1, 0) the hot spot is (31, 16), the tip of the head at the right edge of the image.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, std::clamp(c + 15 * dx, 0, kSide - 1));
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, std::clamp(c + 15 * dy, 0, kSide - 1));
    return new wxCursor(image);
}

// The move cursors: arrows both ways along the axes they name, the hot spot in the middle.
wxCursor* moveCursor(std::string_view name) {
    wxImage image = blankImage();
    // "move4" sets both flags and gets four arrows; "move4v" and "move4h" get two each.
    const bool vertical = name == "move4" || name == "move4v";
    const bool horizontal = name == "move4" || name == "move4h";
    if (vertical) {
        drawArrow(image, 0, -1);
        drawArrow(image, 0, 1);
    }
    if (horizontal) {
        drawArrow(image, -1, 0);
        drawArrow(image, 1, 0);
    }
    if (name == "move4d") {
        drawArrow(image, -1, -1);
        drawArrow(image, 1, 1);
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kSide / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kSide / 2);
    return new wxCursor(image);
}

wxStockCursor stockOf(int id) {
    switch (id) {
    case sysWait:
        return wxCURSOR_WAIT;
    case sysIBeam:
        return wxCURSOR_IBEAM;
    case sysCross:
        return wxCURSOR_CROSS;
    case sysSizeNS:
        return wxCURSOR_SIZENS;
    case sysSizeWE:
        return wxCURSOR_SIZEWE;
    case sysSizeNESW:
        return wxCURSOR_SIZENESW;
    case sysSizeNWSE:
        return wxCURSOR_SIZENWSE;
    case sysSizeAll:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

// The weak reference turns null when the window is destroyed, so showCursor cannot reach a window
// that is gone.
wxWeakRef<wxWindow>& cursorTarget() {
    static wxWeakRef<wxWindow> window;
    return window;
}

class wxCursorHost : public cursorHost {
public:
    bool mousePresent() override { return true; }
    void showCursor(int index) override {
        // Called before the manager is in place (its constructor shows the arrow).
        wxWindow* window = cursorTarget().get();
        if (!window || !manager_)
            return;
        const auto* cursor = static_cast<const wxCursor*>(manager_->cursorAt(index));
        // Without a cursor at this index the window gets the null cursor, which brings back its
        // default one.
        window->SetCursor(cursor ? *cursor : wxNullCursor);
    }
    // No count is kept: the change asked for is simply handed back, and nothing is shown or
    // hidden.
    int showCount(int delta) override { return delta; }
    // The program's two icon cursors (762, 763: the connection mark of a drag) as a ring with a
    // cross through it.
    void* cursorFromIcon(int, int hotX, int hotY) override {
        wxImage image = blankImage();
        for (int t = 0; t < 21; ++t) {
            plot(image, t, 10, 0);
            plot(image, 10, t, 0);
        }
        // 64 points on a circle of radius 6, about 38 pixels round, lie less than a pixel apart,
        // so the ring has no gaps.
        for (int a = 0; a < 64; ++a) {
            const double r = 6.0, angle = a * 2 * M_PI / 64;
            plot(image, 10 + static_cast<int>(std::lround(r * std::cos(angle))),
                 10 + static_cast<int>(std::lround(r * std::sin(angle))), 0);
        }
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
        return new wxCursor(image);
    }
    void* loadCursor(const cursorSource& source) override {
        if (source.origin == cursorOrigin::system)
            return new wxCursor(stockOf(source.id));
        // A null name counts as empty; it matches no arrow and no move cursor, and the result is
        // null.
        const std::string_view name = source.name ? source.name : "";
        for (const arrowSpec& a : kArrows)
            if (a.name == name)
                return arrowCursor(a.dx, a.dy);
        if (name.substr(0, 5) == "move4")
            return moveCursor(name);
        return nullptr;
    }
    // The manager holds cursors as untyped pointers. Those the host hands out are made with new
    // wxCursor, so this cast and delete fit them.
    void releaseCursor(void* cursor) override { delete static_cast<wxCursor*>(cursor); }
    void setManager(cursorMgr* manager) { manager_ = manager; }

private:
    cursorMgr* manager_ = nullptr;
};

} // namespace

cursorMgr& programCursors() {
    // The host is built first because the manager's constructor already calls it, and statics are
    // destroyed in reverse order, so the host also outlives the manager. showCursor does nothing
    // until setManager has run.
    static wxCursorHost host;
    static cursorMgr manager(&host);
    host.setManager(&manager);
    return manager;
}

autoPan& programAutoPan() {
    // Built on the first call, with the screen size and settings of that moment, so the toolkit
    // must be running by then. Later changes of the settings come in through applyAutoPanSettings.
    static autoPan controller = [] {
        const wxSize screen = wxGetDisplaySize();
        return autoPan(static_cast<uint32_t>(cfg::AutoPanSize.value), static_cast<int32_t>(cfg::AutoPanSensitivity.value),
                       2, false, zpoint{screen.x, screen.y}, &programCursors());
    }();
    return controller;
}

void setCursorWindow(wxWindow* window) {
    cursorTarget() = window;
}

void applyAutoPanSettings() {
    autoPan& controller = programAutoPan();
    // A negative setting counts as 0; cast directly, -1 would become an edge of 4294967295.
    controller.setEdgeSize(static_cast<uint32_t>(std::max<int64_t>(cfg::AutoPanSize.value, 0)));
    controller.setDelay(static_cast<int32_t>(cfg::AutoPanSensitivity.value));
}

waitCursor::waitCursor() : previous_(programCursors().setCursor(1)) {
    wxBeginBusyCursor();
}

waitCursor::~waitCursor() {
    // The steps of the constructor are undone in reverse. The toolkit counts busy cursors, so
    // waits may nest, and each puts back the cursor it found.
    wxEndBusyCursor();
    programCursors().setCursor(previous_);
}

} // namespace capture

#pragma once
// The board overview's geometry: a miniature of the whole board fitted into the window with its
// aspect kept, the frame of the area the active design view shows, and the drag that moves the
// frame (pan) or one of its edges or corners (zoom, aspect kept). The window draws; this decides
// where, and on release answers the board area the design view is to show.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pcb::settings {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The board area of the miniature, board units.
struct WorldArea {
    int32_t centreX = 0, centreY = 0, width = 0, height = 0;
    bool valid = false;
};

// Where the design view looks, board units (the header's visible window).
struct VisibleWindow {
    int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// The area the design view is to show after a drag: centre and size, board units.
struct ZoomRequest {
    int32_t centreX = 0, centreY = 0, width = 0, height = 0;
    friend bool operator==(const ZoomRequest&, const ZoomRequest&) = default;
};

// Drag modes: corners 0 (left top), 2 (right top), 4 (right bottom), 6 (left bottom); edges 1
// (top), 3 (right), 5 (bottom), 7 (left); 8 inside the frame; 9 nowhere.
enum WorldDrag : int { DragNone = 9, DragMove = 8 };

// The miniature (`width` x `height` pixels, three bytes each, rows from the top) brought to the
// fitted size. Shrunk, each pixel takes the brightest of each colour over the pixels it covers:
// a track or outline drawn one pixel wide in the 1000-pixel miniature stays whole and in its
// colour (the board's objects merge their colours the same way where they overlap), where
// sampling would keep one pixel in six and averaging would dim it into the background. Grown, each
// pixel takes the one it falls on.
std::vector<uint8_t> fitMiniature(const std::vector<uint8_t>& rgb, int width, int height, int toWidth,
                                  int toHeight);

class CWorldView {
public:
    struct Fit {
        int width = 0, height = 0, offsetX = 0, offsetY = 0;
    };
    // The miniature's bitmap is 1000 pixels wide and as high as the world's aspect gives.
    static constexpr int BitmapWidth = 1000;

    // A new miniature of `world`; an invalid or flat world leaves no bitmap.
    void setWorld(const WorldArea& world);
    void setClient(int width, int height) { clientW_ = width, clientH_ = height; }
    // The smallest world size that shows a frame (the header's int at 72).
    void setMinimumWorld(int32_t size) { minWorld_ = size; }

    int bitmapWidth() const { return bitmapW_; }
    int bitmapHeight() const { return bitmapH_; }
    const WorldArea& world() const { return world_; }
    std::optional<Fit> fit() const;
    // The frame of the visible window in client pixels, at least 8 pixels each way, clipped 4
    // pixels inside the client area; none without a world or fit.
    std::optional<PixelRect> frame(const VisibleWindow& v) const;
    // The board point under a client pixel.
    std::optional<std::pair<int32_t, int32_t>> toBoard(int x, int y) const;
    int hitTest(int x, int y, const VisibleWindow& v) const;

    // The drag: press, moves with the button held, release (the zoom to run, if any).
    void buttonDown(int x, int y, const VisibleWindow& v);
    void mouseMove(int x, int y);
    std::optional<ZoomRequest> buttonUp();
    bool dragging() const { return dragging_; }
    int dragMode() const { return mode_; }
    // The frame as it is being dragged (drawn instead of the computed frame).
    const PixelRect& dragRect() const { return drag_; }

private:
    WorldArea world_;
    int bitmapW_ = 0, bitmapH_ = 0;
    int clientW_ = 0, clientH_ = 0;
    int32_t minWorld_ = 0;
    bool dragging_ = false;
    int mode_ = DragNone;
    int startX_ = 0, startY_ = 0;
    PixelRect pressed_, drag_;
};

} // namespace pcb::settings

#pragma once
// The board overview as a window: the miniature stretched into the client area with black bars,
// the red frame of the design view's area, and the drag that pans or zooms the design view.
#include "pcb/settings/world_view.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/window.h>

namespace pcb::settings::wxui {

class WorldViewWindow : public wxWindow {
public:
    struct Source {
        // The design view's visible window now.
        std::function<VisibleWindow()> visible;
        // Renders the miniature of `world` into a bitmap of the given size (called once per
        // invalidation); a null bitmap leaves the window black.
        std::function<wxBitmap(const WorldArea& world, int width, int height)> render;
        // Runs the zoom of a finished drag on the design view.
        std::function<void(const ZoomRequest&)> zoomTo;
    };
    WorldViewWindow(wxWindow* parent, Source source);
    // A new board area; the miniature is rendered again at the next paint.
    void invalidateBoard(const WorldArea& world);
    const CWorldView& geometry() const { return view_; }

private:
    void paint();
    CWorldView view_;
    Source source_;
    // The miniature as rendered (1000 pixels wide), and as last fitted into the client area.
    std::vector<uint8_t> board_;
    int boardW_ = 0, boardH_ = 0;
    wxBitmap fitted_;
    bool stale_ = true;
};

} // namespace pcb::settings::wxui

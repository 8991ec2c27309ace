/*
 * Makes a grid cell renderer that paints one fixed colour held by the renderer itself, so the
 * cell's own value plays no part in the picture.
 */
#include "pcb/dialogs/wx/colour_swatch.h"

#include <wx/dc.h>
#include <wx/grid.h>

namespace pcb::dialogs::wxui {

namespace {

// A colour cell: a framed swatch, white with a cross for no colour.
class SwatchRenderer : public wxGridCellRenderer {
public:
    explicit SwatchRenderer(std::optional<uint32_t> colour) : colour_(colour) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool selected) override {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, selected);
        // A 30 by 16 cell at 0,0 gives a swatch at 2,2 of 27 by 13. A cell under 6 pixels either
        // way leaves less than 3 and gets no swatch.
        wxRect inside = rect;
        inside.Deflate(1);
        inside.x += 1;
        inside.y += 1;
        inside.width -= 1;
        inside.height -= 1;
        if (inside.width < 3 || inside.height < 3)
            return;
        // The lowest byte is red, then green, then blue: 0xFF8000 gives red 0, green 128, blue
        // 255. Higher bits are dropped.
        const wxColour fill = colour_ ? wxColour(*colour_ & 0xFF, (*colour_ >> 8) & 0xFF, (*colour_ >> 16) & 0xFF)
                                      : *wxWHITE;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(inside);
        if (!colour_) {
            dc.DrawLine(inside.GetLeft() + 1, inside.GetTop() + 1, inside.GetRight(), inside.GetBottom());
            dc.DrawLine(inside.GetRight() - 1, inside.GetTop() + 1, inside.GetLeft(), inside.GetBottom());
        }
    }
    wxSize GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int) override { return {30, 16}; }
    wxGridCellRenderer* Clone() const override { return new SwatchRenderer(colour_); }

private:
    std::optional<uint32_t> colour_;
};

} // namespace

// The new renderer's first reference passes to the caller.
wxGridCellRenderer* makeSwatchRenderer(std::optional<uint32_t> colour) {
    return new SwatchRenderer(colour);
}

} // namespace pcb::dialogs::wxui

/*
 * Shows a modal box of colour swatches and returns the colour picked, or nothing. Each swatch
 * paints itself and, when clicked, stores its colour in a local of choosePaletteColour and ends
 * the box; the button does the same with the answer of the toolkit's colour dialog. Only an end
 * with wxID_OK makes that local the result.
 */
#include "pcb/dialogs/wx/colour_palette_window.h"

#include "pcb/dialogs/colour_palette.h"

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

namespace pcb::dialogs::wxui {

namespace {

// Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
wxColour toColour(uint32_t c) {
    return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// One swatch: the colour in a black frame, a second frame when it is the current colour.
class Swatch : public wxWindow {
public:
    Swatch(wxWindow* parent, int id, const PaletteColour& c, bool current)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(18, 18)), colour_(c.value()), current_(current) {
        SetToolTip(c.name);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const wxSize s = GetClientSize();
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(wxBrush(toColour(colour_)));
            // With a client area of 18 by 18 this draws a 16 by 16 box from (1, 1), which leaves
            // one pixel around it for the current colour's frame.
            dc.DrawRectangle(1, 1, s.x - 2, s.y - 2);
            if (current_) {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(0, 0, s.x, s.y);
            }
        });
    }
    uint32_t colour() const { return colour_; }

private:
    uint32_t colour_;
    bool current_;
};

} // namespace

std::optional<uint32_t> choosePaletteColour(wxWindow* parent, wxPoint screen, std::optional<uint32_t> current) {
    wxDialog box(parent, wxID_ANY, PaletteTitle, screen, wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    std::optional<uint32_t> chosen;
    auto* grid = new wxGridSizer(5, 8, 3, 3);
    int id = IdFirstSwatch;
    for (const PaletteColour& c : colourPalette()) {
        auto* swatch = new Swatch(&box, id++, c, current && *current == c.value());
        // The handlers hold references to box and chosen, both locals; this works because
        // ShowModal returns before either goes out of scope.
        swatch->Bind(wxEVT_LEFT_DOWN, [&box, &chosen, swatch](wxMouseEvent&) {
            chosen = swatch->colour();
            box.EndModal(wxID_OK);
        });
        grid->Add(swatch);
    }
    auto* more = new wxButton(&box, IdMoreColours, "More colors...");
    more->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxColourData data;
        if (current)
            data.SetColour(toColour(*current));
        wxColourDialog dialog(&box, &data);
        // Cancelling the colour dialog goes back to the palette, which is still open.
        if (dialog.ShowModal() != wxID_OK)
            return;
        const wxColour c = dialog.GetColourData().GetColour();
        chosen = uint32_t(c.Red()) | uint32_t(c.Green()) << 8 | uint32_t(c.Blue()) << 16;
        box.EndModal(wxID_OK);
    });
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 6);
    column->Add(more, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    box.SetSizerAndFit(column);
    box.SetEscapeId(wxID_CANCEL);
    if (box.ShowModal() != wxID_OK)
        return std::nullopt;
    return chosen;
}

} // namespace pcb::dialogs::wxui

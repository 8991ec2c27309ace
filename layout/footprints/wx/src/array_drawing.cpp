/*
 * Paints geometry that was worked out beforehand: the preview and the sample give positions
 * relative to the top left of `area`, and the code here only moves them there and picks pens,
 * brushes and fonts. Both drawing functions fill the area black, clip to it and paint from back to
 * front, so the order of the loops decides what covers what. They leave their last pen, brush and
 * font set in the device context.
 */
#include "array_drawing.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>

namespace pcb::fp::wxui {

namespace {

// Takes red from the high byte: 0xFF8000 gives (255, 128, 0). wxColour's own constructor from one
// number expects blue there, so passing `rgb` straight in would swap red and blue.
wxColour colourOf(uint32_t rgb) {
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

const wxColour kSilkscreen(255, 0, 0), kPlace(255, 255, 255);
const wxColour kSampleOutline(255, 255, 255), kGuide(255, 255, 0), kSampleLabel(0, 255, 0);

wxPoint pointOf(const PreviewPoint& p, const wxRect& area) {
    return {area.x + p.x, area.y + p.y};
}

// A text centred on a point.
void centredText(wxDC& dc, const wxString& text, wxPoint at) {
    // DrawText takes the top left corner, so half the extent comes off: a 40 by 12 text centred on
    // (100, 50) starts at (80, 44).
    const wxSize size = dc.GetTextExtent(text);
    dc.DrawText(text, at.x - size.x / 2, at.y - size.y / 2);
}

// The shape picks the body: 1 an ellipse, 3 a thick line, 2 and 4 a filled four-cornered polygon.
// The outline's size is checked before it is indexed, and a pad that fits no case gets no body but
// still its hole and name.
void drawPad(wxDC& dc, const wxRect& area, const PreviewPad& p, const PreviewColours& colours) {
    const wxPoint c = pointOf(p.centre, area);
    const wxColour colour = colourOf(p.colour);
    if (p.shape == 1) {
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawEllipse(c.x - p.width / 2, c.y - p.height / 2, p.width, p.height);
    } else if (p.shape == 3 && p.outline.size() == 2) {
        wxPen pen(colour, std::max(1, p.penWidth));
        // Round caps reach half the pen width past both end points, so the outline holds the
        // centres of the rounded ends, not the tips of the pad.
        pen.SetCap(wxCAP_ROUND);
        dc.SetPen(pen);
        dc.DrawLine(pointOf(p.outline[0], area), pointOf(p.outline[1], area));
    } else if ((p.shape == 2 || p.shape == 4) && p.outline.size() == 4) {
        wxPoint corners[4];
        for (size_t i = 0; i < 4; ++i)
            corners[i] = pointOf(p.outline[i], area);
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawPolygon(4, corners);
    }
    // Drawn after the body so that the hole stays visible. A drill of 1 halves to 0 and is raised
    // to radius 1.
    if (p.drill > 0) {
        dc.SetPen(wxPen(colourOf(colours.drill)));
        dc.SetBrush(wxBrush(colourOf(colours.drill)));
        dc.DrawCircle(c, std::max(1, p.drill / 2));
    }
    if (!p.name.empty()) {
        // A width of 0 leaves the letter width to the font; the height is capped at 200 pixels
        // however large the pad is.
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, std::min(p.nameHeight, 200))).Family(wxFONTFAMILY_SWISS)));
        dc.SetTextForeground(colourOf(colours.names));
        centredText(dc, wxString::FromUTF8(p.name), c);
    }
}

} // namespace

void drawArrayPreview(wxDC& dc, const wxRect& area, const ArrayPreview& preview, const PreviewColours& colours,
                      bool markers) {
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(area);
    dc.SetClippingRegion(area);
    // The outlines first, then the pads over them, the markers last.
    for (const PreviewOutline& o : preview.outlines) {
        dc.SetPen(wxPen(o.kind == PreviewOutline::Silkscreen ? kSilkscreen : kPlace));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (o.circle) {
            dc.DrawCircle(pointOf(o.centre, area), std::max(1, o.radius));
            continue;
        }
        for (size_t i = 1; i < o.points.size(); ++i)
            dc.DrawLine(pointOf(o.points[i - 1], area), pointOf(o.points[i], area));
    }
    for (const PreviewPad& p : preview.pads)
        drawPad(dc, area, p, colours);
    if (markers && !preview.pads.empty()) {
        dc.SetPen(wxPen(colourOf(colours.marker)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const wxPoint pin1 = pointOf(preview.pin1Marker, area);
        dc.DrawCircle(pin1, pin1MarkerRadius);
        // DrawLine leaves out its end point, hence the + 1: with an arm of 5 at x = 50 the line
        // runs from 45 to 56 and paints 45 to 55, the same length on both sides.
        dc.DrawLine(pin1.x - pin1MarkerArm, pin1.y, pin1.x + pin1MarkerArm + 1, pin1.y);
        dc.DrawLine(pin1.x, pin1.y - pin1MarkerArm, pin1.x, pin1.y + pin1MarkerArm + 1);
        const wxPoint centre = pointOf(preview.centreMarker, area);
        dc.DrawCircle(centre, centreMarkerRadius);
        dc.DrawLine(centre.x - centreMarkerArm, centre.y - centreMarkerArm, centre.x + centreMarkerArm + 1,
                    centre.y + centreMarkerArm + 1);
        // This diagonal climbs, so the extra pixel is taken off y while it is added to x.
        dc.DrawLine(centre.x - centreMarkerArm, centre.y + centreMarkerArm, centre.x + centreMarkerArm + 1,
                    centre.y - centreMarkerArm - 1);
    }
    // Removes all clipping from the device context, including any the caller had set before the
    // call.
    dc.DestroyClippingRegion();
}

void drawStyleSample(wxDC& dc, const wxRect& area, const StyleSample& sample) {
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(area);
    dc.SetClippingRegion(area);
    const auto at = [&](int x, int y) { return wxPoint(area.x + x, area.y + y); };
    dc.SetPen(wxPen(kGuide, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const SampleGuide& g : sample.guides)
        dc.DrawLine(at(g.x1, g.y1), at(g.x2, g.y2));
    // The circle shares the dotted guide pen; a radius of 0 means the style has none.
    if (sample.circleRadius > 0)
        dc.DrawCircle(at(sample.circleX, sample.circleY), sample.circleRadius);
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 12)).Family(wxFONTFAMILY_SWISS).Light()));
    dc.SetPen(wxPen(kSampleOutline));
    // The black fill hides the guides that run beneath a pad, which keeps its label readable.
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetTextForeground(kSampleLabel);
    for (const SamplePad& p : sample.pads) {
        dc.DrawCircle(at(p.x, p.y), sample.padRadius);
        if (!p.label.empty())
            centredText(dc, wxString::FromUTF8(p.label), at(p.x, p.y));
    }
    dc.SetTextForeground(kSampleOutline);
    for (const SampleLetter& l : sample.letters)
        centredText(dc, wxString::FromUTF8(l.text), at(l.x, l.y));
    if (!sample.formula.empty()) {
        dc.SetTextForeground(kSampleLabel);
        const wxString text = wxString::FromUTF8(sample.formula);
        // Right-aligned with a margin of 4: when the area's right edge is 199 and the text is 60
        // wide, it starts at 135.
        dc.DrawText(text, area.GetRight() - 4 - dc.GetTextExtent(text).x, area.y + 2);
    }
    dc.DestroyClippingRegion();
}

} // namespace pcb::fp::wxui

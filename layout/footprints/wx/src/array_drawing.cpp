#include "array_drawing.h"

#include "pcb/footprints/pad_array_params.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace pcb::fp::wxui {

namespace {
wxColour colourOf(uint32_t rgb) {
    return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
} // namespace

void drawPadArray(wxDC& dc, const wxRect& area, const PadArrayLayout& layout, const DrawOptions& options) {
    dc.SetBrush(wxBrush(options.background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(area);
    if (layout.pads.empty())
        return;
    const Box& b = layout.bounds;
    const double w = std::max<double>(1, double(b.maxX) - b.minX),
                 h = std::max<double>(1, double(b.maxY) - b.minY);
    const double scale = std::min((area.width - 16) / w, (area.height - 16) / h);
    const double cx = (double(b.minX) + b.maxX) / 2, cy = (double(b.minY) + b.maxY) / 2;
    const auto at = [&](double x, double y) {
        return wxPoint(static_cast<int>(area.x + area.width / 2.0 + (x - cx) * scale),
                       static_cast<int>(area.y + area.height / 2.0 - (y - cy) * scale));
    };
    dc.SetFont(wxFont(wxFontInfo(7)));
    for (size_t i = 0; i < layout.pads.size(); ++i) {
        const PadLocation& p = layout.pads[i];
        const ArrayPadDef& def = i == 0 ? layout.pin1Pad : layout.defaultPad;
        const bool turned = (std::abs(p.angle) / 5400) % 2 == 1;
        const double pw = (turned ? def.height() : def.width()) * scale;
        const double ph = (turned ? def.width() : def.height()) * scale;
        const wxPoint c = at(p.x, p.y);
        const wxRect r(c.x - int(pw / 2), c.y - int(ph / 2), std::max(1, int(pw)), std::max(1, int(ph)));
        const uint32_t rgb = i == 0 && options.markPin1 ? 0xFFFF00 : def.colour;
        dc.SetBrush(wxBrush(colourOf(rgb)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (def.shape == 1)
            dc.DrawEllipse(r);
        else if (def.shape == 3)
            dc.DrawRoundedRectangle(r, std::min(r.width, r.height) / 2.0);
        else
            dc.DrawRectangle(r);
        const int drill = static_cast<int>((def.drill[0] + def.drill[1]) * scale / 2);
        if (options.drills && drill > 0) {
            dc.SetBrush(wxBrush(colourOf(options.colours.drill)));
            dc.DrawCircle(c, drill);
        }
        if (options.names && r.width >= 12 && r.height >= 8) {
            dc.SetTextForeground(colourOf(options.colours.names));
            const wxSize t = dc.GetTextExtent(wxString::FromUTF8(p.name));
            dc.DrawText(wxString::FromUTF8(p.name), c.x - t.x / 2, c.y - t.y / 2);
        }
    }
}

PadArrayLayout sampleLayout(ArrayStyle style) {
    const BaseUnits mils{1.0 / 1000, 1};
    PadArrayLiveState live = liveFromParams(style, defaultParams(style), mils);
    live.x.spacing = live.y.spacing = 100;
    switch (style) {
    case ArrayStyle::DualQuad:
        live.y.count = 4;
        live.x.spacing = 300;
        break;
    case ArrayStyle::StaggerX:
        live.x.count = 4;
        live.y.count = 2;
        live.staggerW = 50;
        live.rowDelta = -1;
        break;
    case ArrayStyle::StaggerY:
        live.x.count = 2;
        live.y.count = 4;
        live.staggerW = 50;
        break;
    case ArrayStyle::ChipCarrier:
        live.x.count = live.y.count = 3;
        live.staggerW = live.staggerZ = 100;
        break;
    case ArrayStyle::Circular:
        live.x.count = 8;
        live.radius = 200;
        live.angleStep = 2700;
        break;
    case ArrayStyle::GridArray:
        live.x.count = live.y.count = 4;
        break;
    }
    PadArrayLayout layout;
    for (ArrayPadDef* d : {&layout.defaultPad, &layout.pin1Pad}) {
        d->xExtent[0] = d->xExtent[1] = d->yExtent[0] = d->yExtent[1] = 30;
        d->drill[0] = d->drill[1] = 0;
    }
    rebuildPadArray(live, ArrayAlphabet::jedec(), mils, layout);
    return layout;
}

} // namespace pcb::fp::wxui

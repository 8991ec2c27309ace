/*
 * Turns one layer of the open board into plain shapes for a preview and does the arithmetic for
 * showing them in a window. capturePreviewLayer selects the layer's content through
 * showExportedLayer, which printing also uses, then runs the plot drawing against a device whose
 * callbacks collect shapes. previewExtents computes a design box and an outline box of the kind
 * initialise takes. From then on the zoom factor, view size and centre are the state shared by
 * zooming, panning and the pixel conversions, so initialise and setClientSize belong before them.
 */
#include "pcb/settings/board_preview.h"

#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/zoom_layers.h"
#include "pcb/plot/output_device.h"
#include "pcb/plot/plot_commands.h"
#include "pcb/plot/plot_drawing.h"

#include "pcb/ipc_export/ipc_export.h"

#include "boarddb/color_rec.h"
#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/obstacle_outline.h"
#include "boarddb/obstacles.h"
#include "boarddb/record_field.h"
#include "boarddb/reports.h"
#include "boarddb/rpt_rec.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pcb::settings {

using namespace boarddb;

namespace {

// The far edge is moved by 5% of the size already widened on the near side: 0..1000 becomes
// -50..1052, since 0.05 * 1050 truncates to 52. An empty box is returned unchanged, so callers can
// still test it with empty().
PreviewBox padded(PreviewBox e) {
    if (!e.empty()) {
        e.x1 -= int32_t(0.05 * (double(e.x2) - e.x1));
        e.x2 += int32_t(0.05 * (double(e.x2) - e.x1));
        e.y1 -= int32_t(0.05 * (double(e.y2) - e.y1));
        e.y2 += int32_t(0.05 * (double(e.y2) - e.y1));
    }
    return e;
}

// The first box is copied rather than merged with a default one, which would pull the origin into
// the result.
void grow(std::optional<PreviewBox>& box, const PreviewBox& by) {
    if (!box) {
        box = by;
        return;
    }
    box->x1 = std::min(box->x1, by.x1);
    box->y1 = std::min(box->y1, by.y1);
    box->x2 = std::max(box->x2, by.x2);
    box->y2 = std::max(box->y2, by.y2);
}

} // namespace

void showExportedLayer(int32_t layer) {
    const std::vector<int32_t> films = Ipc2581LayerFilms();
    // A layer outside the film table gets film 0, which leads to the plain two-entry selection
    // below.
    const int32_t film = layer >= 0 && size_t(layer) < films.size() ? films[size_t(layer)] : 0;
    std::vector<uint8_t> report(ReportRec::size);
    int32_t entries = 0;
    if (film > 0) {
        DbReportGet(film, report.data());
        // The stored count is clamped to the record's capacity, so the loop below cannot step past
        // the end of the report buffer.
        entries = std::clamp<int32_t>(getField(report.data(), ReportRec::colourCount), 0, ReportRec::maxColours);
    }
    if (entries == 0) {
        plotShowLayers({{0, 0}, {layer, 0}});
        return;
    }
    // A film's entries are colour rules; the plot shows what they include, as the export does.
    std::vector<std::vector<uint8_t>> rules;
    // Each entry is copied out of the report as its own ColorRec-sized block, so the rules do not
    // point into the local buffer.
    for (int32_t k = 0; k < entries; ++k) {
        const uint8_t* e = element(report.data(), ReportRec::colours, k);
        rules.emplace_back(e, e + ColorRec::size);
    }
    plotShowRules(rules);
}


// Layer 0 is accepted as well as 1 to layerCount; a layer outside that range gives an empty list
// before any colour rule is touched.
std::vector<PreviewShape> capturePreviewLayer(int32_t layer) {
    std::vector<PreviewShape> shapes;
    DbRec h{};
    DbGet(&h);
    if (layer < 0 || layer > h.layerCount)
        return shapes;
    // Constructed before showExportedLayer changes what is shown and destroyed only after drawAll
    // has finished, so its lifetime spans the whole capture.
    ColourRulesKeeper keep;
    showExportedLayer(layer);
    OutputDevice d;
    d.unitsPerInch = 1.0 / inchesPerBaseUnit(); // device units are board units
    d.opBegin = [] { return 1; };
    d.opEnd = [] { return 1; };
    // The callbacks hold shapes by reference and run during drawAll, so the vector has to outlive
    // the device; it is declared first for that reason.
    d.opSegment = [&](const DevSegment& s) {
        PreviewShape p;
        p.points = {{s.x1, s.y1}, {s.x2, s.y2}};
        p.width = s.width;
        shapes.push_back(std::move(p));
        return 1;
    };
    d.opArc = [&](const DevArc& a) {
        PreviewShape p;
        // The start point is added by hand and the decomposed points follow it, which makes the
        // arc an ordinary polyline with the arc's width.
        p.points.emplace_back(a.startX, a.startY);
        for (const DevPoint& q : decomposeArc(a.startX, a.startY, a.centreX, a.centreY, a.endX, a.endY, a.width,
                                              a.counterClockwise))
            p.points.emplace_back(q.x, q.y);
        p.width = a.width;
        shapes.push_back(std::move(p));
        return 1;
    };
    d.opFlash = [&](const DevFlash& f) {
        PreviewShape p;
        p.x = f.x;
        p.y = f.y;
        p.width = f.width;
        // A flash with no height of its own takes its width for both directions, so a width of 60
        // and a height of 0 become 60 by 60.
        p.height = f.height ? f.height : f.width;
        p.inner = f.inner;
        // Thermal and annular flashes both become rings, with f.inner carried along; every shape
        // not named here is shown as a box.
        p.kind = f.shape == FlashRound ? PreviewShape::Disc
                 : f.shape == FlashThermal || f.shape == FlashAnnular ? PreviewShape::Ring
                                                                        : PreviewShape::Box;
        shapes.push_back(std::move(p));
        return 1;
    };
    // A shape's outline as its plot draws it: a path of its width, an arc where a corner is an
    // arc's centre (flags 0x30; 0x20 counter-clockwise) between two ends.
    d.opPolygon = [&](const DevPolygon& g) {
        PreviewShape p;
        p.width = g.width;
        const auto& c = g.corners;
        for (size_t i = 0; i < c.size(); ++i) {
            // Arc centres are not on the outline, so they never become path points themselves.
            if (c[i].flags & 0x30)
                continue;
            p.points.emplace_back(c[i].x, c[i].y);
            if (i + 2 < c.size() && (c[i + 1].flags & 0x30) && !(c[i + 2].flags & 0x30)) {
                const DevPolygonCorner &m = c[i + 1], &e = c[i + 2];
                std::vector<DevPoint> arc;
                if (m.flags & 0x20) {
                    arc = decomposeArc(c[i].x, c[i].y, m.x, m.y, e.x, e.y, g.width, 1);
                } else {
                    // Both branches ask for a counter-clockwise arc. A clockwise one is therefore
                    // computed from its end corner back to its start corner and then reversed, so
                    // that the points run in path order. Its last point is set to the end corner,
                    // so the next edge begins exactly there.
                    arc = decomposeArc(e.x, e.y, m.x, m.y, c[i].x, c[i].y, g.width, 1);
                    std::reverse(arc.begin(), arc.end());
                    if (!arc.empty())
                        arc.back() = {e.x, e.y};
                }
                for (const DevPoint& q : arc)
                    p.points.emplace_back(q.x, q.y);
                i += 2;
            }
        }
        // A single point has no edge to draw, so a path needs at least two points to be kept.
        if (p.points.size() >= 2)
            shapes.push_back(std::move(p));
        return 1;
    };
    // Text is kept as a label with its position, height and string, and is not broken into
    // strokes.
    d.opText = [&](const DevText& t) {
        PreviewShape p;
        p.kind = PreviewShape::Label;
        p.x = t.x;
        p.y = t.y;
        p.height = t.height;
        p.text = t.text;
        shapes.push_back(std::move(p));
        return 1;
    };
    drawAll(d);
    return shapes;
}

// Returns the box around all placed obstacles and the box around the outline kinds alone. Each
// falls back separately to the extents in the board header when no obstacle contributed to it,
// which is why both are optional while the loop runs.
PreviewExtents previewExtents() {
    DbRec h{};
    DbGet(&h);
    const PreviewBox header{h.minX, h.minY, h.maxX, h.maxY};
    std::optional<PreviewBox> design, outline;
    std::vector<uint8_t> o(ObsRec::bufferSize);
    for (int32_t id = 1; id <= h.obsCount; ++id) {
        ObsGet(id, o.data());
        // The owner's sign tells the cases apart: 0 is used as read, and a negative value is a
        // component number negated, so -3 makes ObsGetAbs fill the same buffer for component 3.
        const int16_t owner = getField(o.data(), ObsRec::owner);
        // A footprint's own obstacles lie about the footprint's origin, not on the board; an
        // owner that is no component of the design places nothing.
        if (owner > 0 || -owner > h.compCount || getField(o.data(), ObsRec::cornerCount) < 1)
            continue;
        if (owner < 0)
            ObsGetAbs(id, -owner, o.data());
        // Has to run after ObsGetAbs has replaced the buffer and before the extents are read from
        // it; otherwise the box could describe the obstacle before placement.
        ObsCalcMinMax(o.data());
        const PreviewBox box{getField(o.data(), ObsRec::extents.left()), getField(o.data(), ObsRec::extents.bottom()),
                             getField(o.data(), ObsRec::extents.right()), getField(o.data(), ObsRec::extents.top())};
        grow(design, box);
        // Height keepins count towards the outline box along with board outlines, and both are
        // part of the design box as well.
        const uint8_t kind = getField(o.data(), ObsRec::obsKind);
        if (kind == ObsKindBoardOutline || kind == ObsKindHeightKeepin)
            grow(outline, box);
    }
    return {design.value_or(header), outline.value_or(header)};
}

// Numbers start at 1, in step with the layer numbers used for printing, so a first name "Top" is
// listed as "1 Top".
std::vector<std::string> previewLayerNames() {
    std::vector<std::string> names = dialogs::designLayerNames();
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::to_string(i + 1) + " " + names[i];
    return names;
}

// Returns 0 without printing when the board header has no area, the current layer is out of range
// or the command is not one of the three known ones; otherwise the result is that of
// PrintLayerByLayer.
int PreviewPrint(dialogs::LayoutDialogHost& host, int command, int16_t currentLayer) {
    DbRec h{};
    DbGet(&h);
    if (h.minX >= h.maxX || h.minY >= h.maxY)
        return 0;
    // Each page is printed as the preview shows it: what the export writes on its layer.
    const dialogs::LayerPageRules asExported = [](int16_t layer) { showExportedLayer(layer); };
    switch (command) {
    case PrintThisPage:
        if (currentLayer < 1 || currentLayer > h.layerCount)
            return 0;
        return dialogs::PrintLayerByLayer(host, {currentLayer}, 0, asExported);
    case PrintAllPages: {
        std::vector<int16_t> layers;
        for (int16_t l = 1; l <= h.layerCount; ++l)
            layers.push_back(l);
        return dialogs::PrintLayerByLayer(host, layers, 0, asExported);
    }
    case PrintPageRange:
        return dialogs::PrintLayerByLayer(host, dialogs::RunSelectLayers(host), 0, asExported);
    default:
        return 0;
    }
}

void CIPC2581Preview::initialise(const PreviewBox& design, const PreviewBox& outline) {
    // extents_ must be set before SetZoomFactor, which derives the view size from it.
    extents_ = padded(design);
    const PreviewBox o = padded(outline);
    const double dw = double(extents_.x2) - extents_.x1, dh = double(extents_.y2) - extents_.y1;
    const double ow = double(o.x2) - o.x1, oh = double(o.y2) - o.y1;
    // The factor is the share of the padded design that is visible. With a design of 2000 by 1000
    // and an outline of 1000 by 800 the ratios are 0.5 and 0.8, and the smaller one, 0.5, is
    // taken. The emptiness tests keep a zero width or height out of the divisions.
    SetZoomFactor(!extents_.empty() && !o.empty() ? std::min(oh / dh, ow / dw) : 1.0);
    // Overrides the view size SetZoomFactor has just computed, so this block must follow that
    // call. In the example above the view becomes 1000 by 800 instead of 1000 by 500.
    if (!o.empty()) {
        // The first picture is the outline with its margin.
        viewWidth = ow;
        viewHeight = oh;
        centreX = o.x1 + int32_t(ow) / 2;
        centreY = o.y1 + int32_t(oh) / 2;
    } else {
        centreX = extents_.x1 + dw / 2;
        centreY = extents_.y1 + dh / 2;
    }
    initialised_ = true;
}

// Smaller factors mean a closer view: 1.0 shows the whole design and 0.02 a fiftieth of its width
// and height. NaN and infinity are caught first because clamp would let a NaN through. The centre
// is left alone, so the caller decides which point stays in place.
void CIPC2581Preview::SetZoomFactor(double factor) {
    factor_ = std::isfinite(factor) ? std::clamp(factor, 0.02, 1.0) : 1.0;
    viewWidth = std::trunc((double(extents_.x2) - extents_.x1) * factor_);
    viewHeight = std::trunc((double(extents_.y2) - extents_.y1) * factor_);
}

// The position is the factor in percent, so 0.5 gives 50, within the same limits as the factor.
int CIPC2581Preview::sliderPosition() const {
    return std::clamp(int(std::lround(factor_ * 100)), 2, 100);
}

// At least one pixel each way, because unitsPerPixel divides by both values.
void CIPC2581Preview::setClientSize(int width, int height) {
    clientW_ = std::max(1, width);
    clientH_ = std::max(1, height);
}

// The larger ratio wins so that the whole view fits: 1000 by 500 units in a 200 by 200 window
// gives max(5, 2.5) = 5 units per pixel. A view of no size gives 1.0, which keeps pixelOf from
// dividing by zero.
double CIPC2581Preview::unitsPerPixel() const {
    const double u = std::max(viewWidth / clientW_, viewHeight / clientH_);
    return u > 0 ? u : 1.0;
}

// Pixel y grows downwards and board y upwards, hence the reversed subtraction. At 5 units per
// pixel with the centre at the origin, the top left corner of a 200 by 200 window is (-500, 500).
std::pair<double, double> CIPC2581Preview::boardAt(double px, double py) const {
    const double u = unitsPerPixel();
    return {centreX + (px - clientW_ / 2.0) * u, centreY + (clientH_ / 2.0 - py) * u};
}

// Exact inverse of boardAt; a change to the mapping has to be made in both.
std::pair<double, double> CIPC2581Preview::pixelOf(double bx, double by) const {
    const double u = unitsPerPixel();
    return {clientW_ / 2.0 + (bx - centreX) / u, clientH_ / 2.0 - (by - centreY) / u};
}

// Keeps the board point under the pointer fixed: it is located before and after the factor
// changes, and the centre moves by the difference. A delta of 120 lowers the factor by 0.05, for
// example from 0.50 to 0.45, so positive deltas zoom in.
void CIPC2581Preview::ZoomAtPoint(int delta, int x, int y) {
    if (extents_.empty())
        return;
    const auto before = boardAt(x, y);
    SetZoomFactor(factor_ - delta * 0.05 / 120);
    const auto after = boardAt(x, y);
    centreX += before.first - after.first;
    centreY += before.second - after.second;
}

// Moves the view towards the pointer by its distance from the anchor, so a pointer 10 pixels to
// the right at 5 units per pixel shifts the centre by 50. The corners are measured after the move,
// and a view reaching 40 units past one edge is pulled back by 40.
void CIPC2581Preview::panStep(int anchorX, int anchorY, int pointerX, int pointerY) {
    if (extents_.empty())
        return;
    const double u = unitsPerPixel();
    centreX += (pointerX - anchorX) * u;
    centreY += (anchorY - pointerY) * u;
    const auto [left, top] = boardAt(0, 0);
    const auto [right, bottom] = boardAt(clientW_, clientH_);
    if (right > extents_.x2)
        centreX += extents_.x2 - right;
    if (left < extents_.x1)
        centreX += extents_.x1 - left;
    if (bottom < extents_.y1)
        centreY += extents_.y1 - bottom;
    if (top > extents_.y2)
        centreY += extents_.y2 - top;
}

} // namespace pcb::settings

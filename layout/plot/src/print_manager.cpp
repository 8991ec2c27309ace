/*
 * Spreads a plot over printer pages and turns the device's segments, arcs and flashes into pen and
 * brush calls. pageSetup measures the plot, sets the device's origin, counts the pages and
 * installs the drawing operations. printPage then selects a page offset and runs drawAll for the
 * whole board, and toPixel shifts each shape by that offset. Device, context, resolution and
 * offset live in one static state, so only one print or preview can be active. printManagerStart
 * or printManagerPreview must set the device before the call-backs run.
 */
#include "pcb/plot/print_manager.h"

#include "pcb/plot/plot_drawing.h"
#include "pcb/plot/plot_extents.h"
#include "pcb/plot/plot_log.h"
#include "pcb/plot/print_job.h"

#include "pcb/messages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pcb {

namespace {

constexpr double kOverlap = 500; // mils shared by neighbouring pages

// The device pointer is not owned: it refers to the caller's record during a print and to
// previewDevice during a preview.
struct PrintManagerState {
    OutputDevice* device = nullptr;
    // The preview's device: the call-backs outlive the caller's record.
    OutputDevice previewDevice;
    capture::deviceContext* dc = nullptr;
    int32_t horzRes = 0, vertRes = 0;
    double fx = 1, fy = 1; // mils per printer pixel
    bool centred = false;
    PrintPageState page;
};
PrintManagerState& pm() {
    static PrintManagerState s;
    return s;
}

// The result is cut off, not rounded: at 100 dpi a pixel is 10 mils, so 25 mils give 2 pixels and
// 5 mils give 0. Callers that need a visible width raise it themselves.
int32_t px(double mils) {
    return int32_t(mils / pm().fx);
}

// Plot y runs up and pixel y runs down, so the page's lower edge maps to vertRes. At 100 dpi with
// 1100 rows and no offset, y = 1000 lands on row 1000.
capture::zpoint toPixel(int32_t x, int32_t y) {
    const PrintManagerState& s = pm();
    return {int32_t((x - s.page.xoff) / s.fx), int32_t(s.vertRes - (y - s.page.yoff) / s.fy)};
}

void firstPage() {
    PrintPageState& p = pm().page;
    p.xoff = 0;
    // The first page is aligned with the plot's top edge, and the offset is negative when the plot
    // is shorter than the page. A centred plot needs no offset because pageSetup has already put
    // the centring into the device's origin.
    p.yoff = pm().centred ? 0 : p.plotHeight - p.pageHeight;
}

// The next page, column by column from the left and in a column from the top down.
bool advancePage() {
    PrintPageState& p = pm().page;
    // A positive offset means part of the plot still lies below this page. With a page height of
    // 10000 and a plot height of 25000 the offsets are 15000, 5500 and -4000, so the column has
    // three pages.
    if (p.yoff > 0) {
        p.yoff -= p.pageHeight - kOverlap;
        return true;
    }
    if (p.xoff + p.pageWidth >= p.plotWidth)
        return false;
    p.xoff += p.pageWidth - kOverlap;
    p.yoff = p.plotHeight - p.pageHeight;
    return true;
}

// Pages count from 1. The steps are replayed from the first page, so pages can be asked for in any
// order.
bool moveToPage(int32_t n) {
    firstPage();
    for (int32_t i = 1; i < n; ++i)
        if (!advancePage())
            return false;
    return n >= 1;
}

capture::deviceContext* currentDc() {
    return pm().dc;
}

void strokeLine(capture::zpoint a, capture::zpoint b, int32_t widthPixels, uint32_t colour) {
    capture::deviceContext* dc = currentDc();
    if (!dc)
        return;
    // Only the low 24 bits of the colour are used, and a width that px cut to 0 still draws one
    // pixel.
    dc->selectPen({colour & 0xffffff, capture::psSolid, std::max(widthPixels, 1), false});
    dc->moveTo(a.x, a.y);
    dc->lineTo(b.x, b.y);
}

// The context is not tested here, so callers must have done it, as opArc and opFlash do.
void filledEllipse(const capture::zbox& box, uint32_t colour) {
    capture::deviceContext* dc = currentDc();
    dc->selectPen({colour & 0xffffff, capture::psSolid, 0, true});
    dc->selectBrush({colour & 0xffffff, false});
    dc->ellipse(box);
}

int opSegment(const DevSegment& s) {
    strokeLine(toPixel(s.x1, s.y1), toPixel(s.x2, s.y2), px(s.width), uint32_t(s.colour));
    return 1;
}

int opArc(const DevArc& a) {
    capture::deviceContext* dc = currentDc();
    if (!dc)
        return 1;
    // The coordinates are widened to double before the subtraction so that distant points cannot
    // overflow.
    const double r = std::hypot(double(a.startX) - a.centreX, double(a.startY) - a.centreY);
    const capture::zpoint c = toPixel(a.centreX, a.centreY);
    const int32_t rp = int32_t(r / pm().fx);
    capture::zbox box{c.x - rp, c.y - rp, c.x + rp, c.y + rp};
    capture::zpoint s = toPixel(a.startX, a.startY), e = toPixel(a.endX, a.endY);
    // dc->arc is always given its ends in counter-clockwise order, so a clockwise arc has them
    // swapped.
    if (!a.counterClockwise)
        std::swap(s, e);
    const int32_t w = px(a.width);
    // An arc with a radius below one pixel, or whose ends fall on the same pixel, is drawn as a
    // straight stroke.
    if (rp <= 0 || s == e) {
        strokeLine(s, e, w, uint32_t(a.colour));
        return 1;
    }
    dc->selectPen({uint32_t(a.colour) & 0xffffff, capture::psSolid, std::max(w, 1), false});
    dc->selectBrush({0, true});
    dc->arc(box, s, e);
    if (w / 4 >= 1) {
        const int32_t q = w / 4;
        filledEllipse({s.x - q, s.y - q, s.x + q, s.y + q}, uint32_t(a.colour));
        filledEllipse({e.x - q, e.y - q, e.x + q, e.y + q}, uint32_t(a.colour));
    }
    return 1;
}

void thermalFlash(const DevFlash& f, const capture::zbox& box) {
    capture::deviceContext* dc = currentDc();
    DbRec h{};
    DbGet(&h);
    // The dimensions come in groups of three, and large thermals use the second group. They are
    // stored in base units and converted to mils before px.
    const int set = (f.flags & FlashLargeThermal) ? 3 : 0;
    const double milsPerBase = h.inchesPerBase * 1000;
    const int32_t a = px(h.defaultDims[set] * milsPerBase);
    const int32_t i = std::max(px(h.defaultDims[set + 1] * milsPerBase), 1);
    const int32_t w = std::max(px(h.defaultDims[set + 2] * milsPerBase), 8);
    // The radius runs to the middle of the stroke, so the ring's inner edge lies a pixels outside
    // the pad. For a box 40 wide with a = 10 and i = 8, R is 34 and the ring covers 30 to 38.
    const int32_t R = box.width() / 2 + a + i / 2;
    if (R <= 0)
        return;
    const capture::zpoint c{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    // The opening as an angle in radians: with i = 8, w = 12 and R = 34 it is about 0.59, or 34
    // degrees. The test above keeps R from being 0 here.
    const double gap = double(i + w) / R;
    dc->selectPen({uint32_t(f.colour) & 0xffffff, capture::psSolid, i, false});
    dc->selectBrush({0, true});
    // The rotation is in sixtieths of a degree, so 5400 is a quarter turn. At rotation 0 the
    // openings lie on the diagonals.
    const double base = std::numbers::pi / 4 + f.rotation * std::numbers::pi / 10800;
    // Screen y runs down: an angle t of the plot is the pixel (cos t, -sin t) about the centre.
    auto at = [&](double t) {
        return capture::zpoint{c.x + int32_t(std::lround(R * std::cos(t))), c.y - int32_t(std::lround(R * std::sin(t)))};
    };
    // Each pass draws one quarter of the ring, shortened by half an opening at both ends.
    for (int k = 0; k < 4; ++k) {
        const double g = base + k * std::numbers::pi / 2;
        dc->arc({c.x - R, c.y - R, c.x + R, c.y + R}, at(g + gap / 2), at(g + std::numbers::pi / 2 - gap / 2));
    }
}

int opFlash(const DevFlash& f) {
    capture::deviceContext* dc = currentDc();
    if (!dc)
        return 1;
    const capture::zpoint c = toPixel(f.x, f.y);
    const int32_t w = px(f.width), h = px(f.height);
    const capture::zbox box{c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
    const uint32_t colour = uint32_t(f.colour) & 0xffffff;
    switch (f.shape) {
    case FlashRound: filledEllipse(box, colour); break;
    case FlashSquare:
    case FlashRectangle:
        dc->selectPen({colour, capture::psSolid, 0, true});
        dc->selectBrush({colour, false});
        dc->rectangle(box);
        break;
    case FlashOblong:
    case FlashOval: {
        // An oval via pad is drawn as the oblong it is.
        DevSegment s;
        // The stroke runs along the longer side and is drawn in at each end by half its width: a
        // 100 by 40 oblong becomes a stroke from -30 to 30, 40 wide. Equal sides give a stroke of
        // no length.
        if (f.height < f.width)
            s = {f.x - f.width / 2 + f.height / 2, f.y, f.x + f.width / 2 - f.height / 2, f.y, f.height, f.layer, f.colour};
        else
            s = {f.x, f.y - f.height / 2 + f.width / 2, f.x, f.y + f.height / 2 - f.width / 2, f.width, f.layer, f.colour};
        opSegment(s);
        break;
    }
    case FlashThermal: thermalFlash(f, box); break;
    case FlashAnnular: {
        // The ring is a sixth of the box wide and inset by half the pen, so its outer edge stays
        // on the box. A box of 60 gives a pen of 10 and a ring from radius 20 to 30.
        const int32_t pen = std::max(box.width() / 6, 1);
        dc->selectPen({colour, capture::psSolid, pen, false});
        dc->selectBrush({0, true});
        dc->ellipse({box.x1 + pen / 2, box.y1 + pen / 2, box.x2 - pen / 2, box.y2 - pen / 2});
        break;
    }
    default:
        plotWarning("A pad of shape " + std::to_string(f.shape) + " cannot be printed; it is left out.");
        break;
    }
    return 1;
}

void fillSlots(OutputDevice& d) {
    // Begin and end have nothing to do because PrintJobPrint starts and ends the pages itself.
    d.opBegin = [] { return 1; };
    d.opEnd = [] { return 1; };
    d.opSegment = opSegment;
    d.opArc = opArc;
    d.opFlash = opFlash;
    d.opPolygon = nullptr;
    d.opText = nullptr;
}

} // namespace

const PrintPageState& printPageState() {
    return pm().page;
}

// Returns the number of pages; 0 makes PrintJobPrint stop with nothing to print. It also leaves
// the state at the first page, ready for printPage.
int32_t pageSetup(capture::deviceContext& dc) {
    PrintManagerState& s = pm();
    if (!s.device)
        return 0;
    OutputDevice& d = *s.device;
    s.dc = &dc;
    const PrintJob& job = PrintJobGet();
    const capture::printerSetup* printer = job.info ? &job.info->printer : nullptr;
    // The printer's printable area is preferred; the full size of the context is used only if no
    // printer gives one.
    s.horzRes = printer && printer->printableWidth > 0 ? printer->printableWidth : dc.caps().pixelWidth;
    s.vertRes = printer && printer->printableHeight > 0 ? printer->printableHeight : dc.caps().pixelHeight;
    const int32_t dpiX = std::max(dc.caps().dpiX, 1), dpiY = std::max(dc.caps().dpiY, 1);
    PrintPageState& p = s.page;
    p = {};
    p.pageWidth = double(s.horzRes) / dpiX * 1000;
    p.pageHeight = double(s.vertRes) / dpiY * 1000;
    s.fx = 1000.0 / dpiX;
    s.fy = 1000.0 / dpiY;
    d.unitsPerInch = 1000;
    // A scale term of 0 counts as 1, and this has to be settled before devScaledRotated is used
    // below.
    if (d.scaleMul == 0)
        d.scaleMul = 1;
    if (d.scaleDiv == 0)
        d.scaleDiv = 1;
    const PlotBox b = plotExtents();
    // All four corners are transformed because a rotation can make any of them the lowest or the
    // highest.
    const DevPoint corners[4] = {devScaledRotated(d, b.minX, b.minY), devScaledRotated(d, b.maxX, b.minY),
                                 devScaledRotated(d, b.maxX, b.maxY), devScaledRotated(d, b.minX, b.maxY)};
    int32_t lx = corners[0].x, ly = corners[0].y, hx = lx, hy = ly;
    for (const DevPoint& c : corners) {
        lx = std::min(lx, c.x), ly = std::min(ly, c.y), hx = std::max(hx, c.x), hy = std::max(hy, c.y);
    }
    // The origin moves the plot's lower left corner to zero. The sums are kept in 64 bits and
    // clamped before they are stored, so extreme coordinates cannot wrap.
    int64_t ox = -int64_t(lx), oy = -int64_t(ly);
    const double ipu = inchesPerBaseUnit();
    const int64_t wb = int64_t(hx) - lx, hb = int64_t(hy) - ly;
    // The page size is converted from mils to base units so that it can be compared with the
    // plot's size.
    const int64_t pwb = int64_t(p.pageWidth / 1000 / ipu), phb = int64_t(p.pageHeight / 1000 / ipu);
    s.centred = false;
    if (d.centerOnPage) {
        // A plot that is too large to centre is spread over pages from the corner if the user goes
        // on; a preview does so without asking.
        if ((wb > pwb || hb > phb) && !d.preview) {
            if (UAskYesNo("Centered plot will not fit on media.\nAbort?"))
                return p.pages = 0;
        } else if (wb <= pwb && hb <= phb) {
            // Half of the free space goes before the plot: a page 10000 wide and a plot 6000 wide
            // give a shift of 2000.
            ox += (pwb - wb) / 2;
            oy += (phb - hb) / 2;
            s.centred = true;
        }
    } else {
        ox += d.shiftX;
        oy += d.shiftY;
    }
    d.originX = int32_t(std::clamp<int64_t>(ox, -2147483647, 2147483647));
    d.originY = int32_t(std::clamp<int64_t>(oy, -2147483647, 2147483647));
    p.plotWidth = double(wb) * ipu * 1000;
    p.plotHeight = double(hb) * ipu * 1000;
    fillSlots(d);
    // A page of half an inch or less would never advance past the overlap.
    if (p.pageWidth <= kOverlap || p.pageHeight <= kOverlap) {
        plotError("The printable area of the page is too small to print on (half an inch or less).");
        return p.pages = 0;
    }
    if (s.centred) {
        // A centred plot fits one page.
        firstPage();
        return p.pages = 1;
    }
    // The count takes the same steps as advancePage, and the two must stay in agreement. A 12000
    // by 15000 plot on 8000 by 10000 pages needs two columns of two pages, so 4.
    int32_t count = 0;
    firstPage();
    for (;;) {
        ++count;
        while (p.yoff > 0) {
            p.yoff -= p.pageHeight - kOverlap;
            ++count;
        }
        if (p.xoff + p.pageWidth >= p.plotWidth)
            break;
        p.xoff += p.pageWidth - kOverlap;
        p.yoff = p.plotHeight - p.pageHeight;
    }
    firstPage();
    return p.pages = count;
}

// A page number selects that page and returns 0 if there is none. With -1 the current page is
// drawn and the offset moves on, and the result tells whether another page follows.
int printPage(capture::deviceContext* dc, int32_t page) {
    PrintManagerState& s = pm();
    if (dc)
        s.dc = dc;
    if (!s.device)
        return 0;
    if (page != -1) {
        if (!moveToPage(page))
            return 0;
        drawAll(*s.device);
        return 1;
    }
    drawAll(*s.device);
    return advancePage() ? 1 : 0;
}

int printManagerStart(OutputDevice& d) {
    MultiLayerPrint& run = multiLayerPrint();
    // In an open multi-layer run the dialog is shown only for the first plot; the later ones reuse
    // the job's printer until printManagerEnd.
    if (!(run.open && run.printerChosen)) {
        if (!PrintDialogRun(d))
            return 0;
        run.printerChosen = true;
    }
    // Only the address is kept, so the caller's device must stay alive until printManagerEnd or
    // until another device is set.
    pm().device = &d;
    // An empty file name makes PrintJobPrint keep the file chosen with the printer.
    PrintDocument doc{d.designName, d.toFile ? d.outputFile : std::string()};
    return PrintJobRun(doc, pageSetup, printPage, d.watermark);
}

int printManagerPreview(OutputDevice& d) {
    pm().previewDevice = d;
    pm().device = &pm().previewDevice;
    // Nothing is printed here: the call-backs are only stored in the shared job for the preview to
    // use.
    PrintCallbacksSet(pageSetup, printPage);
    return 1;
}

void printManagerEnd() {
    PrintJobEnd();
    // With no device set, a late call to pageSetup or printPage returns 0 and draws nothing.
    pm().device = nullptr;
    pm().dc = nullptr;
}

} // namespace pcb

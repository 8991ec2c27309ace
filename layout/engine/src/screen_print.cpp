// The screen print: the printer's transform and the page that shows the view.
#include "pcb/screen_print.h"

#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/host.h"
#include "pcb/messages.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"

#include <algorithm>
#include <cmath>

namespace pcb {

PrinterTransform PrinterMetrics(const ScreenPrintJob& job) {
    DbRec h;
    DbGet(&h);
    PrinterTransform t;
    t.clientHeight = job.pixelsY;
    const double unit = h.inchesPerBase > 0 ? h.inchesPerBase : 1.0 / 60000;
    const double side = std::max<double>(double(h.visMaxX) - h.visMinX, double(h.visMaxY) - h.visMinY);
    if (job.dpiX <= 0 || job.dpiY <= 0 || side <= 0)
        return t;
    const double pageWidth = double(job.pixelsX) / job.dpiX;
    t.scale = pageWidth / unit / side;
    // A view only a few base units wide would give less than one unit per pixel.
    auto perPixel = [&](int32_t dpi) {
        const double v = std::trunc(1.0 / unit / dpi / t.scale);
        return int32_t(std::clamp(v, 1.0, 2147483647.0));
    };
    t.unitsPerPixelX = perPixel(job.dpiX);
    t.unitsPerPixelY = perPixel(job.dpiY);
    return t;
}

int ScreenPrint(bool toFile, const std::string& fileName) {
    if (!designOpen())
        return 0;
    ScreenPrintJob job;
    job.toFile = toFile;
    job.fileName = fileName;
    if (!host().printDialog(job))
        return 0;
    if (!job.hasDevice) {
        UMessageInfo("Failed to start print job.");
        return 0;
    }
    Preferences& p = preferences();
    const int32_t translucent = p.TRANSLUCENT;
    p.TRANSLUCENT = 0;
    DbRec h;
    DbGet(&h);
    const DbRec kept = h;

    PrintPage page;
    page.document = "Screen Print";
    page.fileName = toFile ? fileName : std::string();
    page.transform = PrinterMetrics(job);
    const int64_t width = int64_t(page.transform.unitsPerPixelX) * job.pixelsX;
    const int64_t height = int64_t(page.transform.unitsPerPixelY) * job.pixelsY;
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    page.left = h.visMinX;
    page.bottom = clamp32(int64_t(h.visMaxY) - height);
    page.right = clamp32(int64_t(page.left) + width);
    page.top = clamp32(int64_t(page.bottom) + height);
    page.clipLeft = h.visMinX;
    page.clipBottom = h.visMinY;
    page.clipRight = h.visMaxX;
    page.clipTop = h.visMaxY;

    h.visMinX = page.left;
    h.visMaxX = page.right;
    h.visMinY = page.bottom;
    h.visMaxY = page.top;
    DbPut(&h);
    const bool printed = host().printPage(job, page);

    p.TRANSLUCENT = translucent;
    DbGet(&h);
    h.visMinX = kept.visMinX;
    h.visMaxX = kept.visMaxX;
    h.visMinY = kept.visMinY;
    h.visMaxY = kept.visMaxY;
    DbPut(&h);
    if (!printed)
        UMessageInfo("The page could not be printed.");
    if (engine().currentWindow) {
        uigraph_initMenu(cmd::ModeEnd);
        uigraph_initMenu(cmd::ModeStart);
    }
    return printed ? 1 : 0;
}

} // namespace pcb

// draw_page: one page of a schematic drawn through the drawing library's back ends, as a PNG
// image, a PDF print and a DXF file, until the print and export commands of the editor exist.
//
//     draw_page SCHEMATIC PAGE OUT-FOLDER
//
// The files are OUT-FOLDER/<schematic>-page<N>.png, .pdf and .dxf; each one written is named on
// standard output. The exit status is 0 when all three were written.
#include "capture/gr_dxf.h"
#include "capture/gr_window.h"
#include "capture/gr_wprint.h"
#include "capture/page.h"
#include "capture/page_size.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/wx_picture_decoder.h"
#include "capture/zborder.h"
#include "capture/zfile.h"
#include "graphics/device_context.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace capture;

// Draws the page with the frame's corner at the device's corner.
void drawWhole(page& pg, const zbox& frame) {
    drawenv* env = drawenv::current();
    pg.applySizeToDisplay();
    // The visible area places the frame; the border's scroll origin would shift it twice.
    env->setScrollOrigin(0, 0);
    env->setVisibleArea(zpoint{frame.x1, frame.y1}, env->visibleExtent());
    pg.draw(nullptr);
}

// One printed page of the page on a printer environment: job, page, drawing, end.
bool printPage(grWPrint& printer, page& pg, const zbox& frame) {
    currentDrawenv scope(&printer);
    if (printer.beginDraw(drawNow, nullptr, nullptr) != 1)
        return false;
    printer.beginPage();
    drawWhole(pg, frame);
    printer.endPage();
    printer.endDraw(false, false);
    return true;
}

bool writePng(page& pg, const fs::path& file, const zbox& frame) {
    // The printer's environment bound to an image of the frame at 100 dots per inch: one unit,
    // 1/100 inch, is one pixel.
    const int32_t width = std::max(frame.width(), 1), height = std::max(frame.height(), 1);
    auto image = deviceContext::createImage(width, height, 100);
    printerSetup setup;
    setup.pageWidthMm = width * 0.254;
    setup.pageHeightMm = height * 0.254;
    setup.dpi = 100;
    setup.printableWidth = width;
    setup.printableHeight = height;
    grWPrint printer(setup);
    printer.bindPrintDC(image.get());
    if (!printPage(printer, pg, frame))
        return false;
    std::string error;
    if (!image->writePng(file, &error)) {
        std::fprintf(stderr, "draw_page: %s: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

bool writePdf(page& pg, const fs::path& file, const zbox& frame) {
    // One unit is 1/100 inch on paper: the sheet is the frame and 10 mm margins.
    const double widthMm = frame.width() * 0.254 + 20, heightMm = frame.height() * 0.254 + 20;
    grWPrint printer(printerSetup::forPage(widthMm, heightMm, 10, 300, file));
    if (!printPage(printer, pg, frame))
        return false;
    if (!printer.lastError().empty()) {
        std::fprintf(stderr, "draw_page: %s: %s\n", file.string().c_str(), printer.lastError().c_str());
        return false;
    }
    return true;
}

bool writeDxf(page& pg, const fs::path& file, zbox frame) {
    int error = 0;
    {
        zfile out(file.string(), "w", &error);
        if (error != 0)
            return false;
        grDXF env(&out, 0.01);
        currentDrawenv scope(&env);
        // The frame from (0, 0), inside the drawing's limits. The units are set without the
        // border's scroll origin, which on this back end would move the page up.
        zbox limits{0, 0, frame.width(), frame.height()};
        env.beginDraw(drawNow, &limits, nullptr);
        env.beginPage();
        int pinToPin = 10;
        pageSizeInfo(pg.sizeCode, nullptr, nullptr, &pinToPin, nullptr);
        env.setUnits(pg.unit, pinToPin);
        env.setScrollOrigin(-frame.x1, 0);
        env.setVisibleArea(zpoint{frame.x1, frame.y1}, zpoint{frame.width(), frame.height()});
        pg.draw(nullptr);
        env.endPage();
        env.endDraw(false, false);
    }
    return fs::exists(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SCHEMATIC PAGE OUT-FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path file = argv[1];
    const int number = std::atoi(argv[2]);
    const fs::path folder = argv[3];
    std::error_code ec;
    fs::create_directories(folder, ec);
    installPictureDecoder();

    schematic design;
    if (int rc = design.load(file.string().c_str())) {
        std::fprintf(stderr, "draw_page: cannot open %s (%d)\n", file.string().c_str(), rc);
        return 1;
    }
    // A page the program shows is drawn: read whole, or read with what the read mended (junctions
    // that no longer fit dropped and their items joined again, a damaged index rebuilt), which the
    // read reports.
    page* pg = nullptr;
    if (number < 1 || number > design.pageCount() ||
        !pageerr::readPageUsable(design.loadPageChecked(number, &pg, 0)) || !pg) {
        std::fprintf(stderr, "draw_page: %s has no page %d\n", file.string().c_str(), number);
        return 1;
    }
    const std::string stem = file.stem().string() + "-page" + std::to_string(number);
    zbox frame;
    {
        grImage probe(1, 1);
        currentDrawenv scope(&probe);
        probe.beginDraw(drawNow, nullptr, nullptr);
        pg->applySizeToDisplay();
        frame = pg->outerFrame();
        probe.endDraw(false, false);
    }
    bool all = true;
    for (const auto& [extension, write] :
         {std::pair<const char*, bool (*)(page&, const fs::path&, const zbox&)>{
              ".png", [](page&p, const fs::path&f, const zbox&b) { return writePng(p, f, b); }},
          {".pdf", [](page&p, const fs::path&f, const zbox&b) { return writePdf(p, f, b); }},
          {".dxf", [](page&p, const fs::path&f, const zbox&b) { return writeDxf(p, f, b); }}}) {
        const fs::path out = folder / (stem + extension);
        if (write(*pg, out, frame))
            std::printf("%s\n", out.string().c_str());
        else
            all = false;
    }
    return all ? 0 : 1;
}

// The printer environment: the bundled page printed to PDF and read back by poppler, page
// scaling and margins, colours on monochrome printers, nested jobs, failed and cancelled jobs.

#include "bundled_page.h"
#include "ink.h"

#include <capture/cfg_keys.h>
#include <capture/gr_wprint.h>
#include <capture/picture.h>

#include <platform/atomic_file.h>
#include <platform/log.h>

#include <tsn_test/support.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

// An A4 page with 10 mm margins at 600 dots per inch.
printerSetup a4(const std::filesystem::path& file, printFormat format = printFormat::pdf) {
    // An empty file name gives a setup with nowhere to print: beginDraw then answers 0, unless a
    // device context has been bound first.
    return printerSetup::forPage(210, 297, 10, 600, file, format);
}

// Prints the bundled page as one page; answers whether the job was written.
bool printBundledPage(grWPrint& printer) {
    test::bundledPage page;
    // The page is drawn without being handed an environment, so the printer has to be the current
    // one before page.draw() is called; the scope ends with the function.
    currentDrawenv scope(&printer);
    // A refused begin opens no job, so this way out calls neither endPage nor endDraw.
    if (printer.beginDraw(drawNow, nullptr, nullptr) != 1)
        return false;
    printer.beginPage();
    page.draw();
    printer.endPage();
    printer.endDraw(false, false);
    // The file is written only when the outermost endDraw ends the job, so the error text is read
    // after it; an error while writing does not show in beginDraw's answer.
    return printer.lastError().empty();
}

TEST(PrinterBackEnd, ThePrintedPageReadsBackWithItsTexts) {
    TSN_REQUIRE_TOOL("pdftotext");
    const auto pdf = tsn::test::artefactDir() / "bundled_page.pdf";
    grWPrint printer(a4(pdf));
    ASSERT_TRUE(printBundledPage(printer)) << printer.lastError();

    // The dash as output name makes pdftotext write the text to standard output, where runTool
    // collects it.
    const tsn::test::ToolResult text = tsn::test::runTool({"pdftotext", pdf.string(), "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    for (const char* expected : {"Drawing test", "R1", "R2", "R3", "Turned"})
        EXPECT_NE(text.output.find(expected), std::string::npos) << expected << " in\n" << text.output;
    const tsn::test::ToolResult info = tsn::test::runTool({"pdfinfo", pdf.string()});
    // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the text looked
    // for.
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Brevane"), std::string::npos) << "the document's name";
}

TEST(PrinterBackEnd, PageScalingAndMarginsAsRenderedByPoppler) {
    TSN_REQUIRE_TOOL("pdftoppm");
    tsn::test::TempDir dir;
    const auto pdf = dir / "page.pdf";
    grWPrint printer(a4(pdf));
    ASSERT_TRUE(printBundledPage(printer));
    // With -singlefile pdftoppm adds no page number, only the extension: the root name "page"
    // becomes page.png, the name loaded below.
    const tsn::test::ToolResult render = tsn::test::runTool(
        {"pdftoppm", "-r", "50", "-png", "-singlefile", pdf.string(), (dir / "page").string()});
    ASSERT_EQ(render.exitCode, 0) << render.output;
    auto image = deviceContext::loadPng(dir / "page.png");
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->caps().pixelWidth, 413, 1) << "210 mm at 50 dots per inch";

    // One unit is 1/100 inch on paper; the drawing starts at the 10 mm margin.
    const double mmPerUnitX = 0.254, mmPerUnitY = 0.254;
    // Paper millimetres are the margin plus the units times 0.254, then pixels at 50 dots per
    // inch. Unit 100 lies at 10 + 25.4 = 35.4 mm, which is 69.7 pixels, cut to 69.
    const auto pixelOf = [&](const zpoint& p) {
        return zpoint{static_cast<int32_t>((10 + p.x * mmPerUnitX) / 25.4 * 50),
                      static_cast<int32_t>((10 + p.y * mmPerUnitY) / 25.4 * 50)};
    };
    const zpoint red = pixelOf(test::probe::filledBoxInside);
    // An exact colour can be asked for because the probe point lies inside a filled box, away from
    // edges that the renderer may blend with the paper.
    EXPECT_EQ(image->pixel(red.x, red.y), test::fillRed);
    // The 10 mm margin is 19.7 pixels wide at this resolution, so (5, 5) is well within it.
    EXPECT_FALSE(test::isInk(image->pixel(5, 5))) << "nothing in the margin";
    const test::inkMap all = test::inkIn(*image, zbox{0, 0, 413, 585});
    EXPECT_GE(all.count(), 100);
    // Unit y 60 gives row 49 and unit y 80 gives row 59, so about ten rows separate the end of the
    // area from the text's position. A page drawn without its top margin would put ink into the
    // area.
    EXPECT_EQ(test::inkIn(*image, zbox{0, 0, 413, pixelOf({0, 60}).y}).count(), 0)
        << "the highest item (R1's text, y 80) starts below y 60";
}

TEST(PrinterBackEnd, OneUnitIsAHundredthOfAnInchWhateverTheMargins) {
    // A 500 × 500 unit square is 5 × 5 inches on paper; the margins move it and never scale it.
    TSN_REQUIRE_TOOL("pdftoppm");
    // Paper size, margin and printer resolution vary between the cases while the expected square
    // stays the same, so a scale taken from the printable area or the resolution would fail in at
    // least one of them.
    struct pageCase {
        const char* name;
        double widthMm, heightMm, marginMm;
        int32_t dpi;
    } const cases[] = {
        {"letter, 10 mm margins", 215.9, 279.4, 10, 600},
        {"A4, no margin", 210, 297, 0, 600},
        {"A4, 25 mm margins at 300 dpi", 210, 297, 25, 300},
    };
    for (const pageCase& c : cases) {
        tsn::test::TempDir dir;
        const auto pdf = dir / "square.pdf";
        grWPrint printer(printerSetup::forPage(c.widthMm, c.heightMm, c.marginMm, c.dpi, pdf));
        {
            currentDrawenv scope(&printer);
            ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1) << c.name;
            printer.beginPage();
            const colorref black = 0;
            printer.fillRect(zbox{100, 100, 600, 600}, &black);
            printer.endPage();
            printer.endDraw(false, false);
        }
        ASSERT_TRUE(printer.lastError().empty()) << c.name << ": " << printer.lastError();
        const tsn::test::ToolResult render = tsn::test::runTool(
            {"pdftoppm", "-r", "100", "-png", "-singlefile", pdf.string(), (dir / "square").string()});
        ASSERT_EQ(render.exitCode, 0) << render.output;
        auto image = deviceContext::loadPng(dir / "square.png");
        ASSERT_TRUE(image);
        // The box starts inside out, so the first ink pixel sets all four sides. If nothing was
        // printed, the width and height stay negative and the size checks below fail.
        zbox ink{image->caps().pixelWidth, image->caps().pixelHeight, 0, 0};
        for (int32_t y = 0; y < image->caps().pixelHeight; ++y)
            for (int32_t x = 0; x < image->caps().pixelWidth; ++x)
                if (test::isInk(image->pixel(x, y))) {
                    ink.x1 = std::min(ink.x1, x);
                    ink.y1 = std::min(ink.y1, y);
                    ink.x2 = std::max(ink.x2, x + 1);
                    ink.y2 = std::max(ink.y2, y + 1);
                }
        // At 100 dots per inch one unit is one pixel.
        const double margin = c.marginMm / 25.4 * 100;
        // The tolerance of 2 pixels allows for rounding to printer pixels and for blended edges.
        EXPECT_NEAR(ink.x2 - ink.x1, 500, 2) << c.name;
        EXPECT_NEAR(ink.y2 - ink.y1, 500, 2) << c.name;
        // With 10 mm margins the left edge is expected at 39.4 + 100 = 139.4 pixels, with 25 mm at
        // 98.4 + 100 = 198.4, and without a margin at 100.
        EXPECT_NEAR(ink.x1, margin + 100, 2) << c.name;
        EXPECT_NEAR(ink.y1, margin + 100, 2) << c.name;
    }
}

TEST(PrinterBackEnd, ASecondPageOfAnSvgPlotRefusesTheJob) {
    // An SVG file holds one page: a two-page job would keep only the last one.
    tsn::test::TempDir dir;
    const auto svg = dir / "plot.svg";
    // The old content makes a refused job visible: a file created or emptied too early would no
    // longer read "old plot".
    tsn::test::writeFile(svg, "old plot");
    std::vector<std::string> logged;
    // The sink collects the log lines in a local vector by reference, so the previous sink has to
    // be put back while that vector still exists.
    const platform::LogSink previous =
        platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    grWPrint printer(a4(svg, printFormat::svg));
    {
        currentDrawenv scope(&printer);
        ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
        EXPECT_EQ(printer.beginPage(), 1);
        printer.drawText("first page", 100, 100, 100, 'l', 'b', 0, false);
        printer.endPage();
        EXPECT_EQ(printer.beginPage(), 0) << "no second page in one SVG file";
        // Drawing goes on after the refused page, as a caller that ignores the answer of beginPage
        // would do. The calls have to be harmless, and the job as a whole has to fail, including
        // its valid first page.
        printer.drawText("second page", 100, 100, 100, 'l', 'b', 0, false);
        printer.endPage();
        printer.endDraw(false, false);
    }
    platform::setLogSink(previous);
    EXPECT_FALSE(printer.lastError().empty());
    EXPECT_EQ(tsn::test::readFile(svg), "old plot") << "nothing is written";
    EXPECT_FALSE(logged.empty()) << "the refusal is shown";

    // The next one-page job on the same printer is written.
    ASSERT_TRUE(printBundledPage(printer)) << printer.lastError();
    EXPECT_NE(tsn::test::readFile(svg).find("<svg"), std::string::npos);
}

TEST(PrinterBackEnd, MonochromePrintersWithoutDitheringPrintBlack) {
    printerSetup mono = a4("");
    // Two colours make the printer monochrome. No job is begun in this test: the colour is already
    // converted when it is set, and can be read back at once.
    mono.colors = 2;
    // White stays white even without dithering, so areas filled with the paper's colour do not
    // turn into black blocks. With dithering on, the given colour is kept as it is.
    struct colourCase {
        bool dither;
        colorref given, stored;
    } const cases[] = {
        {false, test::fillRed, 0},
        {false, 0xffffff, 0xffffff},
        {true, test::fillRed, test::fillRed},
    };
    for (const colourCase& c : cases) {
        // The setting is global, so each turn saves it and puts it back. The checks in between are
        // EXPECT, which do not leave the function, so the restoring line is reached even when one
        // fails.
        const int saved = cfg::DITHERMONOCOLORS.value;
        cfg::DITHERMONOCOLORS.value = c.dither;
        grWPrint printer(mono);
        printer.setColor(c.given);
        printer.setFillColor(c.given);
        EXPECT_EQ(printer.lineColor(), c.stored) << std::hex << c.given;
        EXPECT_EQ(printer.fillColor(), c.stored);
        cfg::DITHERMONOCOLORS.value = saved;
    }
    // The colour count is left as the setup gives it here, in contrast to the monochrome setup
    // above.
    printerSetup colour = a4("");
    grWPrint printer(colour);
    printer.setColor(test::fillRed);
    EXPECT_EQ(printer.lineColor(), test::fillRed);
}

TEST(PrinterBackEnd, PrintOriginInPrinterPixels) {
    printerSetup s = a4("");
    s.pageWidthMm = 203;
    s.pageHeightMm = 203;
    // The scale is printable pixels over page millimetres, 4800 / 203 = 23.645 pixels per mm; the
    // printing offset is then taken off because the device's own origin already lies that far in.
    s.printableWidth = 4800;
    s.printableHeight = 4800;
    s.printingOffset = {100, 100};
    grWPrint printer(s);
    // With true the origin is given in millimetres. For y, 20 mm are 472.9 pixels, less 100 leaves
    // 372.9, cut to 372.
    printer.setPrintOrigin(10, 20, true);
    EXPECT_EQ(printer.scrollOffset().x, 136) << "trunc(4800 / 203 × 10 - 100)";
    EXPECT_EQ(printer.scrollOffset().y, static_cast<int32_t>(4800.0 / 203 * 20 - 100));
    // With false the origin is in hundredths of an inch: 100 of them are 25.4 mm or 600.6 pixels,
    // and less the offset 500.6, cut to 500. For y the result would be -100, which is raised to 0.
    printer.setPrintOrigin(100, 0, false);
    EXPECT_EQ(printer.scrollOffset().x, static_cast<int32_t>(4800.0 / 203 * 25.4 - 100))
        << "hundredths of an inch";
    EXPECT_EQ(printer.scrollOffset().y, 0) << "an offset inside the unprintable margin gives 0";
}

TEST(PrinterBackEnd, ASecondBeginDrawDoesNotStartASecondDocument) {
    tsn::test::TempDir dir;
    const auto pdf = dir / "nested.pdf";
    grWPrint printer(a4(pdf));
    // Both begins answer 1, so a caller cannot tell from the result that its drawing is nested; it
    // simply has to pair its begin with an endDraw.
    ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
    ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
    // The count belongs to the class, not to this printer, so a begin left without its end would
    // still be counted after the test. It must be back at 0 at the end.
    EXPECT_EQ(grWPrint::nesting(), 1);
    printer.beginPage();
    EXPECT_EQ(printer.showsDetail(1), 1) << "texts on paper are never lines";
    printer.drawText("nested", 100, 100, 100, 'l', 'b', 0, false);
    printer.endPage();
    // The result tells the two ends apart: 1 while an outer drawing is still open, 0 when the job
    // is finished and the file has been written.
    EXPECT_EQ(printer.endDraw(false, false), 1);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "the inner end does not end the job";
    EXPECT_EQ(printer.endDraw(false, false), 0);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(grWPrint::nesting(), 0);
}

TEST(PrinterBackEnd, AFailedOrCancelledJobLeavesTheOldFile) {
    tsn::test::TempDir dir;
    const auto pdf = dir / "kept.pdf";
    tsn::test::writeFile(pdf, "old print");
    std::vector<std::string> logged;
    const platform::LogSink previous =
        platform::setLogSink([&](std::string_view line) { logged.emplace_back(line); });
    // Creating, writing and renaming are made to fail in turn. The fault object is local to the
    // loop body, so each job meets one failing step, and the old file has to survive it whole.
    for (platform::AtomicWriteStep step :
         {platform::AtomicWriteStep::Create, platform::AtomicWriteStep::Write,
          platform::AtomicWriteStep::Rename}) {
        platform::AtomicWriteFault fault(step);
        grWPrint printer(a4(pdf));
        EXPECT_FALSE(printBundledPage(printer)) << static_cast<int>(step);
        EXPECT_FALSE(printer.lastError().empty());
        EXPECT_EQ(tsn::test::readFile(pdf), "old print");
    }
    // The sink goes back before the cancelled job, so the lines searched below come from the three
    // failed writes alone.
    platform::setLogSink(previous);
    bool reported = false;
    for (const std::string& line : logged)
        reported = reported || line.find("printing") != std::string::npos;
    EXPECT_TRUE(reported) << "the failure is shown";

    // It answers true from the first time it is asked, so the job is cancelled at the printer's
    // first question. It is declared before the printer that holds its address and so outlives it.
    struct cancelling : printProgress {
        bool cancelled() override { return true; }
    } cancel;
    grWPrint printer(a4(pdf), &cancel);
    EXPECT_FALSE(printBundledPage(printer));
    // Cancelling is reported through lastError like a failure, which is why printBundledPage
    // answers false although no write went wrong.
    EXPECT_EQ(printer.lastError(), "cancelled");
    EXPECT_EQ(tsn::test::readFile(pdf), "old print");
}

// With neither a file nor a bound device context there is nothing to draw on: begin is refused,
// dc() stays null, and a drawing call made all the same answers 0.
TEST(PrinterBackEnd, NoPrinterNoJob) {
    grWPrint printer(a4(""));
    EXPECT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 0);
    EXPECT_EQ(printer.dc(), nullptr);
    EXPECT_EQ(printer.drawLine(zpoint{0, 0}, zpoint{10, 10}), 0);
}

TEST(PrinterBackEnd, APlotAsSvg) {
    TSN_REQUIRE_TOOL("xmllint");
    const auto svg = tsn::test::artefactDir() / "bundled_page.svg";
    grWPrint printer(a4(svg, printFormat::svg));
    ASSERT_TRUE(printBundledPage(printer)) << printer.lastError();
    // With --noout xmllint only parses the file, so exit status 0 means well-formed XML. The
    // search for the svg element below then tells a plot from any other XML.
    const tsn::test::ToolResult lint = tsn::test::runTool({"xmllint", "--noout", svg.string()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    EXPECT_NE(tsn::test::readFile(svg).find("<svg"), std::string::npos);
}

// A metafile plotted to SVG stays lines and fills (no image of pixels), in its own colours, as
// another program reads the file.
TEST(PrinterBackEnd, AMetafileInAnSvgPlotStaysVectors) {
    TSN_REQUIRE_PYTHON("lxml");
    const std::filesystem::path pictures =
        std::filesystem::path(TSN_PROJECT_SOURCE_DIR) / "schematic/drawing/tests/pictures";
    for (const char* name : {"halves-placeable.wmf", "halves.emf"}) {
        SCOPED_TRACE(name);
        XMetafile metafile;
        ASSERT_EQ(metafile.load((pictures / name).string()), picstatus::loaded);
        tsn::test::TempDir dir;
        const auto svg = dir / "plot.svg";
        grWPrint printer(a4(svg, printFormat::svg));
        {
            currentDrawenv scope(&printer);
            ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
            printer.beginPage();
            EXPECT_EQ(metafile.drawInto(printer, zbox{100, 100, 700, 500}), 1);
            printer.endPage();
            printer.endDraw(false, false);
        }
        ASSERT_TRUE(printer.lastError().empty()) << printer.lastError();
        // The script prints one count per line. Comments in the XML have a tag that is not a
        // string, hence the type test, and localname drops the namespace. The colour may be in the
        // fill attribute or in the style, so both are joined before searching. A channel of 200
        // out of 255 is written as 78.4 percent.
        const std::string script = R"(
import sys
from lxml import etree
doc = etree.parse(sys.argv[1])
tag = lambda e: etree.QName(e).localname if isinstance(e.tag, str) else ''
print('images', sum(1 for e in doc.iter() if tag(e) == 'image'))
fills = [(e.get('fill') or '') + (e.get('style') or '') for e in doc.iter() if tag(e) == 'path']
print('red', sum(1 for f in fills if 'rgb(100%, 0%, 0%)' in f or 'rgb(100%,0%,0%)' in f))
print('teal', sum(1 for f in fills if '78.4' in f))
)";
        const tsn::test::ToolResult read =
            tsn::test::runTool({tsn::test::pythonProgram(), "-c", script, svg.string()});
        ASSERT_EQ(read.exitCode, 0) << read.output;
        EXPECT_NE(read.output.find("images 0"), std::string::npos) << read.output;
        // Counts are printed without leading zeros, so the absence of "red 0" means that at least
        // one red path was found; the same holds for teal.
        EXPECT_EQ(read.output.find("red 0"), std::string::npos) << read.output;
        EXPECT_EQ(read.output.find("teal 0"), std::string::npos) << read.output;
    }
}

TEST(PrinterBackEnd, BoundToTheFrameworksDeviceContext) {
    auto surface = deviceContext::createImage(827, 1169, 100);
    printerSetup preview = a4("");
    // Resolution, printable size and offset are all changed to match the surface: 210 mm are 8.27
    // inches, or 827 pixels at 100 dots per inch. With no printing offset, unit (0, 0) falls on
    // pixel (0, 0).
    preview.dpi = 100;
    preview.printableWidth = 827;
    preview.printableHeight = 1169;
    preview.printingOffset = {};
    grWPrint printer(preview);
    printer.holdSchematicRequest(schematicPrintRequest{1, {1, 2}, zbox{}, {"a", "b", "c", "d", "e", "f"}});
    // Binding is what lets beginDraw succeed although the file name is empty. The surface still
    // belongs to the test and is declared before the printer, so it outlives it.
    printer.bindPrintDC(surface.get());
    ASSERT_EQ(printer.isBound(), 1);
    ASSERT_EQ(printer.beginDraw(drawNow, nullptr, nullptr), 1);
    printer.beginPage();
    const colorref black = 0;
    printer.fillRect(zbox{100, 100, 200, 200}, &black);
    printer.setColor(0);
    printer.drawGapLine(zpoint{100, 300}, zpoint{400, 300});
    printer.endPage();
    printer.endDraw(false, false);
    // The box covers 100 to 200, so (150, 150) is inside and (250, 150) outside. At twice the
    // scale the box would start at 200 and both checks would fail.
    EXPECT_EQ(surface->pixel(150, 150), 0u) << "one unit is one pixel at 100 dots per inch";
    EXPECT_EQ(surface->pixel(250, 150), 0xffffffu);
    EXPECT_EQ(surface->pixel(250, 300), 0u) << "no gap on paper";
    // The request was passed as a temporary before the job, so the printer has to keep its own
    // copy through binding, drawing and the end of the job.
    ASSERT_NE(printer.schematicRequest(), nullptr);
    EXPECT_EQ(printer.schematicRequest()->pages, (std::vector<int32_t>{1, 2}));
}

} // namespace
} // namespace capture

// The symbol's report page (the symbol with its library and name, part data, properties and
// pin table) printed to a PDF file and drawn into a DXF file.
#include "capture/part_editor/sym_commands.h"

#include "capture/dxf_export_texts.h"
#include "capture/error_reporter.h"
#include "capture/draw_env.h"
#include "capture/gr_dxf.h"
#include "capture/gr_window.h"
#include "capture/gr_wprint.h"
#include "capture/lib_messages.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_messages.h"
#include "capture/part_editor/sym_state.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zfile.h"
#include "graphics/printer_setup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace capture {

namespace {

// The report texts of the symbol for one page: built on entry, removed on exit. The edited
// symbol names its library for the report's title while the page is drawn.
class reportPage {
public:
    // lend: the library the edited symbol (which stands apart from it) names while drawn.
    reportPage(symdef& symbol, genericLib* lend, const symCommands::reportSections& sections = {})
        : symbol_(symbol), lent_(lend != nullptr) {
        if (lent_)
            symbol_.setLibrary(lend);
        // The texts are laid out and measured in the drawing's fonts: a page sized before any
        // drawing is measured on an image of its own.
        std::unique_ptr<grImage> measuring;
        std::optional<currentDrawenv> scope;
        if (!drawenv::current()) {
            measuring = std::make_unique<grImage>(16, 16);
            scope.emplace(measuring.get());
        }
        restoreLayer_ = symbol_.buildReport(sections.image, sections.data, sections.properties, sections.pins,
                                            &width_, &height_);
        // What draw() puts on the page: the symbol and every report text.
        const zpoint at = drawnAt(0);
        drawn_ = {0, 0, at.x + width_, at.y + height_};
        zbox box;
        if (symbol_.extent(box, true) == 0)
            widen(box, at);
        for (const auto& t : symbol_.reportTexts()) {
            zbox b{0, 0, 0, 0};
            t->layoutBox(b, &at, nullptr, 0, false);
            widen(b, {0, 0});
        }
    }
    explicit reportPage(symState& state) : reportPage(*state.symbol, state.library.get()) {}
    ~reportPage() {
        symbol_.clearReportTexts(restoreLayer_);
        if (lent_)
            symbol_.setLibrary(nullptr);
    }
    reportPage(const reportPage&) = delete;
    reportPage& operator=(const reportPage&) = delete;
    // The page: everything drawn, with room to spare at the right and the bottom.
    zbox frame() const { return {0, 0, drawn_.x2 + 20, drawn_.y2 + 30}; }
    void draw(int32_t down = 0) const { symbol_.drawInEditor(drawnAt(down), nullptr); }

private:
    static zpoint drawnAt(int32_t down) { return {20, 40 + down}; }
    void widen(zbox b, const zpoint& shift) {
        b.normalize();
        drawn_.x2 = std::max(drawn_.x2, b.x2 + shift.x);
        drawn_.y2 = std::max(drawn_.y2, b.y2 + shift.y);
    }
    zbox drawn_{0, 0, 0, 0};
    symdef& symbol_;
    bool lent_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t restoreLayer_ = 0;
};

// The symbols of report pages: the edited one (lent its library's name), or those named,
// each read from the library; one that cannot be read is left out (and told of when asked).
std::vector<std::pair<symdef*, genericLib*>> reportedSymbols(symState& state, bool edited,
                                                             const std::vector<std::string>& names, bool tell) {
    std::vector<std::pair<symdef*, genericLib*>> symbols;
    if (edited) {
        symbols.emplace_back(state.symbol.get(), state.library.get());
        return symbols;
    }
    for (const std::string& name : names) {
        symdef* found = nullptr;
        takeLibraryReports();
        const int err = state.library->findSymbol(name.c_str(), &found);
        if (!found) {
            if (tell)
                errorReporter::showError(err ? err : symmsg::noSymbolNamed, 0, (" " + name).c_str());
            continue;
        }
        symbols.emplace_back(found, nullptr);
    }
    return symbols;
}

} // namespace

int symCommands::exportDxf(symState& state, const std::string& given) {
    if (!state.symbol)
        return 1;
    return exportDxfParts(state, given, {}, reportSections{});
}

int symCommands::exportDxfParts(symState& state, const std::string& given, const std::vector<std::string>& names,
                                const reportSections& sections) {
    if (!state.symbol || (!names.empty() && !state.library))
        return 1;
    // The symbols, each read from the library when named (one that cannot be read is told of
    // and left out).
    const auto symbols = reportedSymbols(state, names.empty(), names, true);
    if (symbols.empty())
        return 1;
    std::string path = given;
    if (path.empty()) {
        // The library's name proposed, ".dxf" the extension of a name typed without one.
        const dxfExportTexts texts = dxfExportChooserTexts();
        const std::string library = state.libraryPath();
        const std::string initial = library.empty() ? std::string() : std::filesystem::path(library).stem().string();
        path = withDxfExtension(host_.chooseSaveFile(texts.title, texts.filter, initial));
        if (path.empty())
            return 1;
    }
    int error = 0;
    zfile out(path, "w", &error);
    if (error != 0) {
        errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
        return symmsg::exportFailed;
    }
    {
        grDXF env(&out, 0.01);
        currentDrawenv scope(&env);
        // The pages stand one above the other in the drawing.
        zbox whole{0, 0, 0, 0};
        for (const auto& [symbol, lend] : symbols) {
            reportPage page(*symbol, lend, sections);
            const zbox f = page.frame();
            whole.x2 = std::max(whole.x2, f.x2);
            whole.y2 += f.height() + 80;
        }
        env.beginDraw(drawNow, &whole, nullptr);
        env.beginPage();
        int32_t down = 0;
        for (const auto& [symbol, lend] : symbols) {
            reportPage page(*symbol, lend, sections);
            page.draw(down);
            down += page.frame().height() + 80;
        }
        env.endPage();
        env.endDraw(false, false);
    }
    // The file takes the place of an old one only when it was written whole.
    if (out.close() != 0) {
        errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
        return symmsg::exportFailed;
    }
    host_.setPrompt(resText(symmsg::exportComplete) + path);
    return 0;
}

int symCommands::print(symState& state, const std::string& given) {
    if (!state.symbol)
        return 1;
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseSaveFile("Print to File", "PDF Files (*.pdf)|*.pdf|", "");
        if (path.empty())
            return 1;
    }
    // One unit is 1/100 inch on paper: the page is the report's size with 10 mm margins.
    zbox frame;
    {
        reportPage probe(state);
        frame = probe.frame();
    }
    const double widthMm = frame.width() * 0.254 + 20;
    const double heightMm = frame.height() * 0.254 + 20;
    grWPrint printer(printerSetup::forPage(widthMm, heightMm, 10, 300, path));
    {
        currentDrawenv scope(&printer);
        if (printer.beginDraw(drawNow, nullptr, nullptr) != 1) {
            errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
            return symmsg::exportFailed;
        }
        reportPage page(state);
        printer.beginPage();
        page.draw();
        printer.endPage();
        printer.endDraw(false, false);
    }
    if (!printer.lastError().empty()) {
        errorReporter::showError(symmsg::exportFailed, 0, (path + ": " + printer.lastError()).c_str());
        return symmsg::exportFailed;
    }
    return 0;
}

} // namespace capture

namespace capture {

symPrintLayout layoutPrintedReport(int32_t w, int32_t h, const symPrintJob& job) {
    symPrintLayout layout;
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int32_t pageW = job.landscape ? job.pageHeight : job.pageWidth;
    const int32_t pageH = job.landscape ? job.pageWidth : job.pageHeight;
    // What the margins leave of the sheet; the whole sheet when they leave nothing.
    const int32_t usableW = pageW - job.marginLeft - job.marginRight >= 1 ? pageW - job.marginLeft - job.marginRight : pageW;
    const int32_t usableH = pageH - job.marginTop - job.marginBottom >= 1 ? pageH - job.marginTop - job.marginBottom : pageH;
    if (job.fit) {
        const double share = std::min(static_cast<double>(usableW) / w, static_cast<double>(usableH) / h);
        layout.percent = std::max(static_cast<int>(share * 100) - 1, 1);
        layout.tiles.push_back({0, 0, w, h});
        return layout;
    }
    layout.percent = std::clamp(job.percent, 10, 1000);
    const int64_t p = layout.percent;
    // The share of the report one sheet covers, in percent, both ways.
    const int64_t scaledW = std::max<int64_t>((p * w + 50) / 100, 1);
    const int64_t scaledH = std::max<int64_t>((p * h + 50) / 100, 1);
    const int64_t shareX = std::max<int64_t>((int64_t{usableW} * 100 + scaledW / 2) / scaledW, 1);
    const int64_t shareY = std::max<int64_t>((int64_t{usableH} * 100 + scaledH / 2) / scaledH, 1);
    if (shareX >= 100 && shareY >= 100) {
        layout.tiles.push_back({0, 0, w, h});
        return layout;
    }
    // Column by column, each tile the covered share of the report.
    const int64_t columns = (100 + shareX - 1) / shareX;
    const int64_t rows = (100 + shareY - 1) / shareY;
    for (int64_t c = 0; c < columns; ++c)
        for (int64_t r = 0; r < rows; ++r) {
            const int32_t x1 = static_cast<int32_t>((c * shareX * w + 50) / 100);
            const int32_t y1 = static_cast<int32_t>((r * shareY * h + 50) / 100);
            const int32_t x2 = std::min<int32_t>(w, static_cast<int32_t>(((c + 1) * shareX * w + 50) / 100));
            const int32_t y2 = std::min<int32_t>(h, static_cast<int32_t>(((r + 1) * shareY * h + 50) / 100));
            layout.tiles.push_back({x1, y1, x2, y2});
        }
    return layout;
}

int symCommands::printSymbols(symState& state, const symPrintJob& job, const std::string& given) {
    if (!state.symbol || (!job.currentOnly && !state.library))
        return -1;
    // One that cannot be read is told of when every page is printed, and skipped.
    const auto symbols = reportedSymbols(state, job.currentOnly, job.names, job.page == -2);
    if (symbols.empty())
        return 0;
    const reportSections sections{job.image, job.data, job.properties, job.pins};
    // Every sheet of the job: a tile of one symbol's report at the layout's scale.
    struct sheet {
        size_t symbol;
        zbox tile;
        int percent;
    };
    std::vector<sheet> sheets;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const reportPage page(*symbols[i].first, symbols[i].second, sections);
        const zbox frame = page.frame();
        const int32_t w = frame.width(), h = frame.height();
        const symPrintLayout layout = layoutPrintedReport(w, h, job);
        for (const zbox& tile : layout.tiles)
            sheets.push_back({i, tile, layout.percent});
    }
    const int32_t pageW = job.landscape ? job.pageHeight : job.pageWidth;
    const int32_t pageH = job.landscape ? job.pageWidth : job.pageHeight;
    // A sheet shows its tile at the scale: one unit is 1/100 inch at 100 percent. `margins`:
    // the printer's page is the whole paper, so the tile stands in from its edges.
    const auto drawSheet = [&](grWPrint& printer, const sheet& s, bool margins) {
        const reportPage page(*symbols[s.symbol].first, symbols[s.symbol].second, sections);
        const int32_t left = margins ? static_cast<int32_t>(int64_t{job.marginLeft} * 100 / s.percent) : 0;
        const int32_t top = margins ? static_cast<int32_t>(int64_t{job.marginTop} * 100 / s.percent) : 0;
        printer.setVisibleArea({s.tile.x1 - left, s.tile.y1 - top},
                               {static_cast<int32_t>(int64_t{pageW} * 100 / s.percent),
                                static_cast<int32_t>(int64_t{pageH} * 100 / s.percent)});
        printer.setClipRect(s.tile);
        page.draw();
    };
    if (job.preview) {
        printPreviewPages preview;
        preview.title = "Print Preview";
        preview.paperWidth = job.pageWidth;
        preview.paperHeight = job.pageHeight;
        preview.landscape = job.landscape;
        preview.count = static_cast<int32_t>(sheets.size());
        preview.draw = [&](grWPrint& printer, int32_t n) {
            if (n >= 1 && n <= preview.count)
                drawSheet(printer, sheets[static_cast<size_t>(n - 1)], true);
        };
        return host_.showPrintPreview(preview) == 0 ? preview.count : 0;
    }
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseSaveFile("Print to File", "PDF Files (*.pdf)|*.pdf|", "");
        if (path.empty())
            return 0;
    }
    constexpr int32_t dpi = 300;
    printerSetup setup;
    setup.pageWidthMm = pageW * 0.254;
    setup.pageHeightMm = pageH * 0.254;
    setup.dpi = dpi;
    setup.printingOffset = {job.marginLeft * dpi / 100, job.marginTop * dpi / 100};
    setup.printableWidth = std::max(pageW - job.marginLeft - job.marginRight, 1) * dpi / 100;
    setup.printableHeight = std::max(pageH - job.marginTop - job.marginBottom, 1) * dpi / 100;
    setup.file = path;
    grWPrint printer(setup);
    int printed = 0;
    {
        currentDrawenv scope(&printer);
        if (printer.beginDraw(drawNow, nullptr, nullptr) != 1) {
            errorReporter::showError(symmsg::exportFailed, 0, path.c_str());
            return -symmsg::exportFailed;
        }
        for (size_t n = 0; n < sheets.size(); ++n) {
            if (job.page != -2 && job.page != static_cast<int>(n + 1))
                continue;
            printer.beginPage();
            drawSheet(printer, sheets[n], false);
            printer.endPage();
            ++printed;
        }
        printer.endDraw(false, false);
    }
    if (!printer.lastError().empty()) {
        errorReporter::showError(symmsg::exportFailed, 0, (path + ": " + printer.lastError()).c_str());
        return -symmsg::exportFailed;
    }
    return printed;
}

} // namespace capture

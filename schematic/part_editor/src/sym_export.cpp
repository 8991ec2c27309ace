// The symbol's report page (the symbol with its library and name, part data, properties and
// pin table) printed to a PDF file and drawn into a DXF file.
#include "capture/part_editor/sym_commands.h"

#include "capture/error_reporter.h"
#include "capture/gr_dxf.h"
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
        restoreLayer_ = symbol_.buildReport(sections.image, sections.data, sections.properties, sections.pins,
                                            &width_, &height_);
    }
    explicit reportPage(symState& state) : reportPage(*state.symbol, state.library.get()) {}
    ~reportPage() {
        symbol_.clearReportTexts(restoreLayer_);
        if (lent_)
            symbol_.setLibrary(nullptr);
    }
    reportPage(const reportPage&) = delete;
    reportPage& operator=(const reportPage&) = delete;
    // The page: the report's extent with the room the layout keeps around the symbol.
    zbox frame() const { return {0, 0, width_ + 180, height_ + 70}; }
    void draw(int32_t down = 0) const { symbol_.drawInEditor(zpoint{20, 40 + down}, nullptr); }

private:
    symdef& symbol_;
    bool lent_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t restoreLayer_ = 0;
};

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
    std::vector<std::pair<symdef*, genericLib*>> symbols;
    if (names.empty())
        symbols.emplace_back(state.symbol.get(), state.library.get());
    for (const std::string& name : names) {
        symdef* found = nullptr;
        takeLibraryReports();
        const int err = state.library->findSymbol(name.c_str(), &found);
        if (!found) {
            errorReporter::showError(err ? err : symmsg::noSymbolNamed, 0, (" " + name).c_str());
            continue;
        }
        symbols.emplace_back(found, nullptr);
    }
    if (symbols.empty())
        return 1;
    std::string path = given;
    if (path.empty()) {
        path = host_.chooseSaveFile("Export File", "AutoCAD Files (*.dxf)|*.dxf|", "");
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

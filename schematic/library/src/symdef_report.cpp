/*
 * Lays out a symbol's data as text graphics held in reportTexts_: a title, then part data,
 * properties and a pin table as the flags ask. buildReport works down the page with a running y,
 * and each line goes through makeReportText, which creates the text, stores it and hands back its
 * width. Those widths decide where the pin columns start. buildReport may set the symbol's layer
 * to 0 and returns the earlier layer, which the caller gives to clearReportTexts once the report
 * is done with.
 */
#include "capture/symdef.h"

#include "capture/display_layer.h"
#include "capture/generic_lib.h"
#include "capture/index_entry.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace capture {

namespace {

// Lowest y the pin rows may reach. A row fits while its y plus 10 stays below this, so a full
// column runs from y 25 to y 337 in steps of 8, which is 40 pins.
constexpr int32_t kPinColumnLimit = 350;

std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text longer than 1023 characters is cut, since vsnprintf keeps the last byte of the buffer for
// the terminator.
std::string formatted(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

// The returned pointer is owned by reportTexts_ and dies with clearReportTexts. A size below 1
// becomes 100, and measure may be null when the width is not wanted.
text* symdef::makeReportText(const std::string& s, int32_t x, int32_t y, int32_t size, int32_t* measure) {
    auto t = std::make_unique<text>(s.c_str());
    t->setLayer(LAYER_SYMBOLS);
    t->display.setLayerInfo(layerInfo(LAYER_SYMBOLS));
    t->origin = {x, y};
    t->size = size < 1 ? 100 : size;
    if (measure)
        *measure = t->measure(0).width;
    reportTexts_.push_back(std::move(t));
    return reportTexts_.back().get();
}

// Returns the layer as it was on entry, not a status. Texts are appended to those already in
// reportTexts_, and both size outputs may be null.
int32_t symdef::buildReport(bool withSymbol, bool withPartData, bool withProperties, bool withPins,
                            int32_t* widthOut, int32_t* heightOut) {
    const int32_t layerBefore = layer;
    int32_t w = 0;
    int32_t measured = 0;
    std::string libraryName = library_ ? library_->getFileName() : std::string();
    std::string title = (libraryName.empty() ? std::string("<new>") : libraryName) + " : " +
                        (!indexlib::isPlaceholderName(name()) ? std::string(name()) : std::string("<new>"));
    std::replace(title.begin(), title.end(), '\\', '/');
    makeReportText(title, 0, -20, 100, &w);

    int32_t y0 = 0;
    if (withSymbol) {
        // With the symbol shown, the text starts 10 below its box and the report is at least as
        // wide as the box.
        w = std::max(w, width);
        y0 = height + 10;
    } else {
        layer = 0;
    }
    int32_t limit = kPinColumnLimit;
    int32_t y = y0;
    if (withPartData) {
        makeReportText("Part Data:", 0, y0 + 10, 75, &measured);
        const int32_t descY = y0 + 23;
        makeReportText("Description = " + description, 0, descY, 60, &measured);
        // A description wider than 220 also shortens the first pin column so that it ends above
        // the description line. With the symbol shown and a height of 100, y0 is 110, descY is 133
        // and the limit is 128, so the last pin row of that column is at y 113.
        if (measured > w) {
            w = measured;
            if (measured > 220 && descY < kPinColumnLimit)
                limit = descY - 5;
        }
        makeReportText(formatted("Type = %c", typeLetter), 0, y0 + 31, 60, &measured);
        makeReportText(formatted("Bbox = (0 0) (%d %d)", width, height), 0, y0 + 39, 60, &measured);
        makeReportText(formatted("Origin = (%d %d)", origin.x, origin.y), 0, y0 + 47, 60, &measured);
        y = y0 + 47;
        if (isDerived() && getName()) {
            y = y0 + 55;
            makeReportText(std::string("AKO part name = ") + getName(), 0, y, 60, &measured);
        }
        if (entry() && !entry()->aliases().empty()) {
            const auto& aliases = entry()->aliases();
            y += 8;
            makeReportText("Aliases = " + aliases[0], 0, y, 60, &measured);
            for (size_t i = 1; i < aliases.size(); ++i) {
                y += 8;
                makeReportText("= " + aliases[i], 10, y, 60, &measured);
            }
        }
        if (withProperties)
            y += 10;
    }
    if (withProperties && !attrs.empty()) {
        y += 10;
        makeReportText("Properties", 0, y, 75, &measured);
        y += 5;
        for (attribute* a : attrs) {
            // A value may hold line breaks spelled as a backslash and the letter n. Each piece
            // keeps its marker at the end, and the pieces after the first are indented by 10.
            const std::string line = std::string(a->name()) + " = " + a->value();
            size_t start = 0;
            bool first = true;
            while (start < line.size()) {
                const size_t br = line.find("\\n", start);
                const size_t end = br == std::string::npos ? line.size() : br + 2;
                y += 8;
                makeReportText(line.substr(start, end - start), first ? 0 : 10, y, 60, &measured);
                w = std::max(w, measured);
                first = false;
                start = end;
            }
        }
    }
    int32_t h = y;
    int32_t total = w;
    if (withPins) {
        // Without the symbol descY is 23 and the limit would be 18, too low for even the first row
        // at y 25, so a limit this small goes back to the full one.
        if (w > 220 && limit < 70)
            limit = kPinColumnLimit;
        int32_t x0 = w + 20;
        int32_t column = 0;
        auto headings = [&](bool again) {
            makeReportText("Pin Data", x0, 10, 75, &measured);
            makeReportText(again ? " X" : "X", x0, 20, 60, &measured);
            makeReportText(again ? " Y" : "Y", x0 + 15, 20, 60, &measured);
            makeReportText("ERC", x0 + 25, 20, 60, &measured);
            makeReportText("#", x0 + 40, 20, 60, &measured);
            makeReportText("Name", x0 + 50, 20, 60, &measured);
            // measured still holds the width of the Name heading here, so that heading must stay
            // the last text made. The names start 50 to the right of x0, hence the 50.
            column = measured + 50;
        };
        if (!pins.empty()) {
            headings(false);
            int32_t rowY = 25;
            int32_t lastY = rowY;
            for (const auto& p : pins) {
                // The column is full: its depth goes into h, x0 moves past the widest name seen,
                // and the headings are made again, which also resets column for the new one.
                if (rowY + 10 >= limit) {
                    h = std::max(h, rowY);
                    x0 += column + 40;
                    if (x0 > w)
                        limit = kPinColumnLimit;
                    headings(true);
                    rowY = 25;
                }
                makeReportText(formatted("%d", p->pos.x), x0, rowY, 60, &measured);
                makeReportText(formatted("%d", p->pos.y), x0 + 15, rowY, 60, &measured);
                const char erc = p->getErcType();
                makeReportText(formatted("%c", erc == 'x' ? '-' : erc), x0 + 30, rowY, 60, &measured);
                makeReportText(p->getPinNumber() ? p->getPinNumber() : "", x0 + 40, rowY, 60, &measured);
                makeReportText(std::string(p->getName()) + (p->implicit ? " (inv)" : ""), x0 + 50, rowY, 60,
                               &measured);
                // Must follow the name text directly, because every makeReportText call above
                // overwrites measured.
                column = std::max(column, measured + 50);
                lastY = rowY;
                rowY += 8;
            }
            h = std::max(h, lastY);
        }
        // With no pins column is still 0, so the width is the text width plus the gap of 20.
        total = x0 + column;
    }
    if (widthOut)
        *widthOut = total;
    if (heightOut)
        *heightOut = h;
    return layerBefore;
}

void symdef::clearReportTexts(int32_t restoreLayer) {
    reportTexts_.clear();
    layer = restoreLayer;
}

} // namespace capture

#pragma once
// The part editor's Print: which symbols of the library to print and what of each, the
// scaling, the orientation and the margins (Page Setup), printed or previewed.

#include "capture/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace capture {

class genericLib;

namespace prsymid {
inline constexpr int autoFit = 101, userZoom = 102, landscape = 103, portrait = 104, preview = 105;
inline constexpr int currentOnly = 201, image = 202, data = 203, attributes = 204, pinData = 205;
inline constexpr int zoom = 301, symbols = 401, selectAll = 501, pageSetup = 502, printerSelect = 503;
inline constexpr int printer = 601, orientationIcon = 1001;
inline constexpr int zoomRange = 13073; // "Zoom must be between 10 and 1000%"
inline constexpr int nested = 13051;    // "Nested dialog must be closed before you can do this."
} // namespace prsymid

namespace pageid {
inline constexpr int left = 301, top = 302, right = 303, bottom = 304;
} // namespace pageid

struct pageMargins {
    char unit = 'i';
    std::string top, left, bottom, right;
};

struct symPrintOptions {
    char unit = 'i';
    int currentSymbolOnly = 0;
    int symbolImage = 0, symbolData = 0, attributes = 0, pinData = 0;
    std::vector<uint8_t> chosenSymbols; // bit i of byte i / 8 for list row i
    int scaling = 0;     // 1 auto-fit, 2 the zoom factor
    int orientation = 0; // 1 landscape, 2 portrait
    std::string printerText, zoomText;
    std::string leftMargin, topMargin, rightMargin, bottomMargin;
    bool chosen(size_t row) const {
        return row / 8 < chosenSymbols.size() && (chosenSymbols[row / 8] >> (row % 8) & 1) != 0;
    }
};

// Page Setup: the four margins as typed, with the page's unit beside them.
class mgrPage : public dlgMgr {
public:
    explicit mgrPage(pageMargins& margins) : margins_(margins) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    pageMargins& margins_;
};

class mgrPrSym : public dlgMgr {
public:
    mgrPrSym(const genericLib* library, symPrintOptions& options);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;

    int preview = 0;
    // The printer's name and where it is connected ("%s on %s"); Printer Select runs the
    // program's printer set-up first.
    std::function<std::string()> currentPrinter;
    std::function<void()> printerSetup;
    const std::vector<std::string>& rows() const { return rows_; }

private:
    bool finish();
    void showOrientation();

    symPrintOptions& options_;
    std::vector<std::string> rows_;
};

} // namespace capture

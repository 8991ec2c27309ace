/*
 * Lets the user choose paper, orientation and output file, and keeps them in the shared print
 * host. OnInitDialog turns the current page to portrait and looks it up in the paper table; OnOK
 * turns the chosen size back to the wanted orientation. customWidth_ links the two: above 0, it
 * says that the list starts with an extra entry for a size the table lacks.
 */
#include "pcb/dialogs/print_setup.h"

#include "pcb/plot/print_job.h"

#include <cmath>

namespace pcb::dialogs {

namespace {
const std::vector<int> orientations{PsPortrait, PsLandscape};

// Half a millimetre of tolerance lets 216 match the 215.9 of Letter, yet keeps the 210 of A4 apart
// from it.
bool sameSize(double a, double b) {
    return std::fabs(a - b) < 0.5;
}
} // namespace

// Sizes are given upright, width before height, because both dialog methods compare and store them
// that way. The first entry is what OnOK falls back to.
const std::vector<PaperSize>& paperSizes() {
    static const std::vector<PaperSize> sizes = {
        {"Letter (8.5 x 11 in)", 215.9, 279.4}, {"Legal (8.5 x 14 in)", 215.9, 355.6},
        {"Tabloid (11 x 17 in)", 279.4, 431.8}, {"A5 (148 x 210 mm)", 148, 210},
        {"A4 (210 x 297 mm)", 210, 297},        {"A3 (297 x 420 mm)", 297, 420},
    };
    return sizes;
}

void CPrintSetupDlg::OnInitDialog() {
    const PrintHost& p = printHost();
    DialogControl& printer = controls[PsPrinter];
    printer.items = host().printers();
    // The first printer is the fallback when the default one is not in the list; -1 marks an empty
    // list.
    printer.selected = printer.items.empty() ? -1 : 0;
    for (size_t i = 0; i < printer.items.size(); ++i)
        if (printer.items[i] == host().defaultPrinter())
            printer.selected = int(i);
    // A 297 x 210 page is taken as landscape and compared as 210 x 297, so it matches A4. A square
    // page counts as portrait.
    const bool landscape = p.pageWidthMm > p.pageHeightMm;
    const double w = landscape ? p.pageHeightMm : p.pageWidthMm,
                 h = landscape ? p.pageWidthMm : p.pageHeightMm;
    DialogControl& paper = controls[PsPaper];
    paper.items.clear();
    paper.selected = -1;
    for (size_t i = 0; i < paperSizes().size(); ++i) {
        paper.items.push_back(paperSizes()[i].name);
        if (sameSize(paperSizes()[i].widthMm, w) && sameSize(paperSizes()[i].heightMm, h))
            paper.selected = int(i);
    }
    customWidth_ = customHeight_ = 0;
    // The unknown size goes in front of the table's entries and moves them down by one, which OnOK
    // undoes with its offset.
    if (paper.selected < 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Current (%.1f x %.1f mm)", w, h);
        paper.items.insert(paper.items.begin(), text);
        paper.selected = 0;
        customWidth_ = w, customHeight_ = h;
    }
    controls.checkRadio(orientations, landscape ? PsLandscape : PsPortrait);
    controls.setText(PsFile, p.portFile.string());
}

bool CPrintSetupDlg::OnOK() {
    const std::string file = controls.text(PsFile);
    // A name of blanks and tabs counts as empty; the test comes before the first write to the
    // print host, so a refusal changes nothing there.
    if (file.find_first_not_of(" \t") == std::string::npos) {
        host().information("Please enter the name of the file the printer writes.");
        return false;
    }
    const DialogControl& paper = controls.at(PsPaper);
    const int offset = customWidth_ > 0 ? 1 : 0;
    double w = customWidth_, h = customHeight_;
    // With the extra entry present, selection 0 gives -1 and keeps the custom size, while
    // selection 5 gives 4, which is A4.
    const int chosen = paper.selected - offset;
    if (chosen >= 0 && size_t(chosen) < paperSizes().size())
        w = paperSizes()[size_t(chosen)].widthMm, h = paperSizes()[size_t(chosen)].heightMm;
    else if (offset == 0)
        w = paperSizes()[0].widthMm, h = paperSizes()[0].heightMm;
    PrintHost& p = printHost();
    const bool landscape = controls.checked(PsLandscape);
    p.pageWidthMm = landscape ? h : w;
    p.pageHeightMm = landscape ? w : h;
    p.portFile = file;
    return true;
}

int RunPrintSetup(LayoutDialogHost& host) {
    CPrintSetupDlg dialog(host);
    return host.runModal(dialog);
}

} // namespace pcb::dialogs

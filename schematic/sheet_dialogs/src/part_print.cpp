/*
 * Runs the symbol Print dialog and the Page Setup dialog that it opens. The constructor gathers
 * the library's symbol names, onInitDialog loads the controls from the print options, and finish
 * writes them back when the user chooses OK or Print Preview. Chosen symbols are kept as a bitmap
 * with one bit per list row, so the row order must stay the same while the dialog lives. Page
 * Setup works on a separate set of margins that is copied into the options only on OK. A busy flag
 * blocks the closing and nested commands while a second dialog is open.
 */
#include "capture/sheet_dialogs/part_print.h"

#include "capture/error_reporter.h"
#include "capture/generic_lib.h"
#include "capture/panes/part_choosers.h"
#include "capture/string_table.h"

#include <cstdlib>

namespace capture {

namespace {

const resString partPrintStrings[] = {
    {prsymid::zoomRange, "Zoom must be between 10 and 1000%"},
    {prsymid::nested, "Nested dialog must be closed before you can do this."},
};

using K = controlKind;

// The labels 601 to 604 show "in" here only as a starting text; onInitDialog sets them from the
// margin unit.
const dialogTemplate pageTemplate{"DLGPAGE",
                                  "Page Setup",
                                  150,
                                  100,
                                  {{0, K::label, "Left:", 7, 9, 40, 10},
                                   {pageid::left, K::edit, "", 50, 7, 60, 12},
                                   {601, K::label, "in", 115, 9, 20, 10},
                                   {0, K::label, "Top:", 7, 25, 40, 10},
                                   {pageid::top, K::edit, "", 50, 23, 60, 12},
                                   {602, K::label, "in", 115, 25, 20, 10},
                                   {0, K::label, "Right:", 7, 41, 40, 10},
                                   {pageid::right, K::edit, "", 50, 39, 60, 12},
                                   {603, K::label, "in", 115, 41, 20, 10},
                                   {0, K::label, "Bottom:", 7, 57, 40, 10},
                                   {pageid::bottom, K::edit, "", 50, 55, 60, 12},
                                   {604, K::label, "in", 115, 57, 20, 10},
                                   {dlgid::ok, K::defaultButton, "OK", 37, 79, 50, 14},
                                   {dlgid::cancel, K::button, "Cancel", 93, 79, 50, 14}}};

// Auto-fit and Landscape each start a radio group, so the scaling choice and the orientation
// choice are independent of each other.
const dialogTemplate printSymbolTemplate{
    "DLGPRSYM",
    " Print",
    300,
    200,
    {{0, K::label, "Current Printer:", 7, 7, 60, 10},
     {prsymid::printer, K::label, "", 70, 7, 223, 10},
     templateControl(prsymid::symbols, K::listBox, "", 7, 22, 130, 150),
     {prsymid::currentOnly, K::check, "&Current Symbol Only", 7, 176, 130, 10},
     {prsymid::selectAll, K::button, "Select All", 87, 186, 50, 12},
     {prsymid::image, K::check, "Symbol &Image", 145, 22, 100, 10},
     {prsymid::data, K::check, "Symbol &Data", 145, 34, 100, 10},
     {prsymid::attributes, K::check, "Attri&butes", 145, 46, 100, 10},
     {prsymid::pinData, K::check, "Pi&n Data", 145, 58, 100, 10},
     templateControl(prsymid::autoFit, K::radio, "Auto-&fit: one symbol per printer page", 145, 76, 150, 10)
         .startingGroup(),
     {prsymid::userZoom, K::radio, "&User-definable zoom factor (%):", 145, 88, 120, 10},
     {prsymid::zoom, K::edit, "", 265, 86, 28, 12},
     templateControl(prsymid::landscape, K::radio, "&Landscape", 145, 106, 80, 10).startingGroup(),
     {prsymid::portrait, K::radio, "P&ortrait", 145, 118, 80, 10},
     {prsymid::orientationIcon, K::label, "", 230, 106, 60, 22},
     {prsymid::pageSetup, K::button, "Pa&ge Setup...", 145, 136, 70, 14},
     {prsymid::printerSelect, K::button, "Prin&ter Select...", 223, 136, 70, 14},
     {prsymid::preview, K::button, "Print Preview", 145, 180, 50, 14},
     {dlgid::ok, K::defaultButton, "OK", 199, 180, 45, 14},
     {dlgid::cancel, K::button, "Cancel", 248, 180, 45, 14}}};

void registerPartPrintStrings() {
    static const bool done = (addResStrings(partPrintStrings), true);
    (void)done;
}

} // namespace

const dialogTemplate& mgrPage::getTemplate() const { return pageTemplate; }

// Margins are handled as text. The unit affects only the four labels, and no value is converted.
int mgrPage::onInitDialog() {
    setItemText(pageid::left, margins_.left);
    setItemText(pageid::top, margins_.top);
    setItemText(pageid::right, margins_.right);
    setItemText(pageid::bottom, margins_.bottom);
    for (const int label : {601, 602, 603, 604})
        setItemText(label, margins_.unit == 'm' ? "mm" : "in");
    return 0;
}

int mgrPage::onButton(int id) {
    if (id == dlgid::ok) {
        // Keeps at most 100 characters of what was typed, without interpreting it as a number.
        // Fields are read only on OK, so any other button leaves the margins alone.
        auto take = [this](int control) { return getItemText(control).substr(0, 100); };
        margins_.left = take(pageid::left);
        margins_.top = take(pageid::top);
        margins_.right = take(pageid::right);
        margins_.bottom = take(pageid::bottom);
    }
    return 1;
}

mgrPrSym::mgrPrSym(const genericLib* library, symPrintOptions& options) : options_(options) {
    registerPartPrintStrings();
    // Without a library there are no rows, and the bitmap below becomes empty.
    if (library)
        rows_ = listedNames(library->buildNameTable(true, false), true);
    // One bit per row, rounded up to whole bytes: 9 rows need (9 + 7) / 8 = 2 bytes. Resizing
    // keeps earlier choices and fills added bytes with zero, so onInitDialog can restore the
    // previous selection.
    options_.chosenSymbols.resize((rows_.size() + 7) / 8);
}

const dialogTemplate& mgrPrSym::getTemplate() const { return printSymbolTemplate; }

// Reads the Landscape button instead of options_, so it must be called after the radios have been
// set.
void mgrPrSym::showOrientation() {
    setItemText(prsymid::orientationIcon, isButtonChecked(prsymid::landscape) ? "Landscape" : "Portrait");
}

int mgrPrSym::onInitDialog() {
    // The printer name is refreshed when a callback is there to supply it; otherwise the text
    // already in the options is shown.
    if (currentPrinter)
        options_.printerText = currentPrinter().substr(0, 100);
    setItemText(prsymid::printer, options_.printerText);
    checkButton(prsymid::image, options_.symbolImage);
    checkButton(prsymid::data, options_.symbolData);
    checkButton(prsymid::attributes, options_.attributes);
    checkButton(prsymid::pinData, options_.pinData);
    // 2 means user zoom for scaling and portrait for orientation; any other value falls to
    // auto-fit and landscape. finish writes back 1 or 2 by the same scheme.
    checkButton(options_.scaling == 2 ? prsymid::userZoom : prsymid::autoFit, 1);
    checkButton(options_.orientation == 2 ? prsymid::portrait : prsymid::landscape, 1);
    showOrientation();
    setItemText(prsymid::zoom, options_.zoomText);
    // The list must take several selections before the loop below marks the chosen rows.
    controls().at(prsymid::symbols).multiple = true;
    listReset(prsymid::symbols);
    for (size_t i = 0; i < rows_.size(); ++i) {
        listAdd(prsymid::symbols, rows_[i]);
        if (options_.chosen(i))
            listSetSelected(prsymid::symbols, static_cast<int>(i), true);
    }
    checkButton(prsymid::currentOnly, options_.currentSymbolOnly);
    // OK needs something to print: either the current symbol or at least one selected row. The
    // handlers in onCommand keep to this rule as the selection changes.
    enableItem(dlgid::ok, options_.currentSymbolOnly || !listSelectedItems(prsymid::symbols).empty());
    return 0;
}

// Copies the controls into options_ and returns false, with a message, when the zoom is not
// acceptable. The zoom check comes last, so the other options have already been stored by then.
bool mgrPrSym::finish() {
    // Old bits are cleared first because the loop only sets bits; a row deselected since the last
    // time would otherwise stay chosen.
    std::fill(options_.chosenSymbols.begin(), options_.chosenSymbols.end(), 0);
    for (const int row : listSelectedItems(prsymid::symbols))
        if (row >= 0 && static_cast<size_t>(row) / 8 < options_.chosenSymbols.size())
            options_.chosenSymbols[static_cast<size_t>(row) / 8] |= static_cast<uint8_t>(1u << (row % 8));
    options_.currentSymbolOnly = isButtonChecked(prsymid::currentOnly) ? 1 : 0;
    options_.symbolImage = isButtonChecked(prsymid::image) ? 1 : 0;
    options_.symbolData = isButtonChecked(prsymid::data) ? 1 : 0;
    options_.attributes = isButtonChecked(prsymid::attributes) ? 1 : 0;
    options_.pinData = isButtonChecked(prsymid::pinData) ? 1 : 0;
    options_.scaling = isButtonChecked(prsymid::autoFit) ? 1 : 2;
    options_.orientation = isButtonChecked(prsymid::landscape) ? 1 : 2;
    options_.zoomText = getItemText(prsymid::zoom).substr(0, 100);
    char* end = nullptr;
    const long zoom = std::strtol(options_.zoomText.c_str(), &end, 10);
    // The whole text must be a number, so "150%" is refused because of the trailing sign. Overflow
    // needs no test of its own, since strtol then returns an extreme value outside 10 to 1000. The
    // check applies with auto-fit chosen as well.
    if (options_.zoomText.empty() || !end || *end != '\0' || zoom < 10 || zoom > 1000) {
        errorReporter::showError(prsymid::zoomRange);
        return false;
    }
    return true;
}

// Returns 1 only when this dialog ends through OK or Preview; the other cases handled here return
// 0, and unknown ids go to the base class.
int mgrPrSym::onCommand(int id, int code) {
    // While Page Setup or printer selection is open, commands that would close this dialog or open
    // another one are refused. List and option changes are still handled.
    if (busy && (id == dlgid::ok || id == dlgid::cancel || id == prsymid::pageSetup || id == prsymid::printerSelect ||
                 id == prsymid::preview)) {
        errorReporter::showError(prsymid::nested);
        return 0;
    }
    switch (id) {
    case prsymid::symbols:
        if (code == notifycode::selectionChange) {
            const bool any = !listSelectedItems(prsymid::symbols).empty();
            // Selected rows and "current symbol only" exclude each other: picking a row clears the
            // check box, and losing the last row disables OK.
            enableItem(dlgid::ok, any);
            if (any)
                checkButton(prsymid::currentOnly, 0);
        }
        return 0;
    case prsymid::currentOnly:
        if (isButtonChecked(prsymid::currentOnly)) {
            // The reverse direction: checking the box deselects the rows and clears their bits,
            // and OK is enabled because the current symbol is enough to print.
            for (const int row : listSelectedItems(prsymid::symbols))
                listSetSelected(prsymid::symbols, row, false);
            std::fill(options_.chosenSymbols.begin(), options_.chosenSymbols.end(), 0);
            enableItem(dlgid::ok, true);
        } else {
            enableItem(dlgid::ok, !listSelectedItems(prsymid::symbols).empty());
        }
        return 0;
    case prsymid::selectAll:
        for (int row = 0; row < listCount(prsymid::symbols); ++row)
            listSetSelected(prsymid::symbols, row, true);
        checkButton(prsymid::currentOnly, 0);
        enableItem(dlgid::ok, true);
        return 0;
    case prsymid::autoFit:
    case prsymid::userZoom:
        // Both buttons are set explicitly, so the pair stays exclusive whichever one was clicked.
        checkButton(prsymid::autoFit, id == prsymid::autoFit);
        checkButton(prsymid::userZoom, id == prsymid::userZoom);
        return 0;
    case prsymid::landscape:
    case prsymid::portrait:
        checkButton(prsymid::landscape, id == prsymid::landscape);
        checkButton(prsymid::portrait, id == prsymid::portrait);
        showOrientation();
        return 0;
    case prsymid::pageSetup: {
        // The values go in as top, left, bottom, right, which differs from the left, top, right,
        // bottom order on screen. Keep to this order when changing the initializer.
        pageMargins margins{options_.unit, options_.topMargin, options_.leftMargin, options_.bottomMargin,
                            options_.rightMargin};
        mgrPage page(margins);
        // busy must cover the whole nested run, because commands for this dialog may arrive in the
        // meantime.
        busy = 1;
        const int r = page.run();
        busy = 0;
        if (r == dlgid::ok) {
            options_.topMargin = margins.top;
            options_.leftMargin = margins.left;
            options_.bottomMargin = margins.bottom;
            options_.rightMargin = margins.right;
        }
        return 0;
    }
    case prsymid::printerSelect:
        busy = 1;
        if (printerSetup)
            printerSetup();
        busy = 0;
        // The printer may have changed during setup, so its name is read again before the label is
        // updated.
        if (currentPrinter)
            options_.printerText = currentPrinter().substr(0, 100);
        setItemText(prsymid::printer, options_.printerText);
        return 0;
    case prsymid::preview:
    case dlgid::ok:
        if (id == prsymid::preview)
            preview = 1;
        // A refused zoom leaves the dialog open for correction. Preview and OK share this path,
        // and both end with dlgid::ok as the result.
        if (!finish())
            return 0;
        result = dlgid::ok;
        endDialog();
        return 1;
    default:
        return dialog::onCommand(id, code);
    }
}

} // namespace capture

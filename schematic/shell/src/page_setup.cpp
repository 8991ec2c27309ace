// Page Setup: the form over the printing items, and its dialog.
#include "capture/shell/page_setup.h"

#include "capture/app_options/printer_settings.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/message_boxes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace capture {

namespace {

// The order left, top, right, bottom is shared with the form's margins array and the dialog's edit
// fields, so one index from 0 to 3 serves all three. The index is not checked.
cfgstr* marginItem(int index) {
    cfgstr* items[] = {&cfg::prtmargleft, &cfg::prtmargtop, &cfg::prtmargright, &cfg::prtmargbottom};
    return items[index];
}

std::string decimals(double value, int places) {
    char buffer[64];
    // std::to_chars writes a point whatever the locale is. A number too long for the buffer comes
    // back as "0".
    const auto [ptr, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("0");
}

std::string threeDecimals(double value) {
    return decimals(value, 3);
}

// A margin as typed, in the page's unit: a decimal number of 0 or more (the point or a comma).
std::optional<double> typedMargin(std::string text) {
    // std::from_chars reads only a point, so "1,5" is turned into 1.5. A comma is never a
    // thousands separator: "1,000" reads as 1.
    std::replace(text.begin(), text.end(), ',', '.');
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    double value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Requiring ptr to reach the end refuses trailing text such as "1.5in". The isfinite test is
    // needed because std::from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

using K = controlKind;

const dialogTemplate setupTemplate = [] {
    using namespace pagesetupid;
    dialogTemplate t;
    t.name = "DLGPAGESETUP";
    t.title = "Page Setup";
    t.width = 200;
    t.height = 156;
    t.controls = {
        templateControl(-1, K::label, "Pa&per:", 7, 9, 40, 8),
        templateControl(paper, K::dropList, "", 60, 7, 100, 13),
        templateControl(-1, K::label, "Orientation:", 7, 27, 50, 8),
        templateControl(portrait, K::radio, "P&ortrait", 60, 26, 50, 10).startingGroup(),
        templateControl(landscape, K::radio, "L&andscape", 115, 26, 60, 10),
        templateControl(-1, K::group, "Margins", 7, 42, 186, 84),
    };
    const char* names[] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    // The four rows start at y 56, 72, 88 and 104, inside the Margins group that ends at 126.
    // Control ids are formed as left + i and unitLabel + i, so each set of four must stay
    // consecutive and in the order of the labels.
    for (int i = 0; i < 4; ++i) {
        const int y = 56 + 16 * i;
        t.controls.push_back(templateControl(-1, K::label, names[i], 15, y + 2, 40, 8));
        t.controls.push_back(templateControl(left + i, K::edit, "", 60, y, 60, 12));
        t.controls.push_back(templateControl(unitLabel + i, K::label, "in", 125, y + 2, 20, 8));
    }
    t.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 87, 134, 50, 14));
    t.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 143, 134, 50, 14));
    return t;
}();

const paperSize* paperNamed(const std::string& name) {
    for (const paperSize& p : paperSizes())
        if (name == p.name)
            return &p;
    return nullptr;
}

} // namespace

double pageSetupForm::millimetres(int index) const {
    // Margins are whole numbers of 1/factor of the unit, and the double keeps the division from
    // being an integer one. In inches, 500 / 1000 * 25.4 gives 12.7 mm.
    const double units = margins[size_t(index)];
    return inches ? units / factor * 25.4 : units / factor;
}

pageSetupForm pageSetupFromSettings(char unit) {
    pageSetupForm form;
    form.inches = unit == 'i';
    // The scale gives thousandths of an inch or hundredths of a millimetre, so half an inch is
    // held as 500 and 12.5 mm as 1250.
    form.factor = form.inches ? 1000 : 100;
    for (int i = 0; i < 4; ++i)
        form.margins[size_t(i)] = static_cast<int>(pageSetupMargin(i, unit) * form.factor);
    form.paper = printSettings::load().paper;
    form.landscape = cfg::prtorient.value == 1;
    return form;
}

void storePageSetup(const pageSetupForm& chosen) {
    // The paper and the orientation are the printer's, which every print takes.
    printSettings printer = printSettings::load();
    // The printer settings are saved only when the paper or orientation differs. An empty paper
    // name means none was chosen and leaves the printer's own in place.
    if (printer.paper != chosen.paper || printer.landscape != chosen.landscape) {
        if (!chosen.paper.empty())
            printer.paper = chosen.paper;
        printer.landscape = chosen.landscape;
        (void)printer.save();
    }
    // The stored item uses 1 for landscape and 2 for portrait; pageSetupFromSettings reads
    // anything but 1 as portrait.
    const int orientation = chosen.landscape ? 1 : 2;
    if (cfg::prtorient.value != orientation)
        cfg::prtorient.setValue(orientation);
    for (int i = 0; i < 4; ++i) {
        // Back to the page's unit as text, so 1250 with factor 100 becomes "12.500". The
        // comparison is between texts, so a stored "12.5" counts as different and is rewritten.
        const std::string text = threeDecimals(double(chosen.margins[size_t(i)]) / chosen.factor);
        if (text != marginItem(i)->c_str())
            marginItem(i)->set(text.c_str());
    }
}

const dialogTemplate& mgrPageSetup::getTemplate() const {
    return setupTemplate;
}

int mgrPageSetup::onInitDialog() {
    using namespace pagesetupid;
    for (const paperSize& p : paperSizes())
        listAdd(paper, p.name);
    // The list was filled in the order of paperSizes(), so the position there is also the list
    // index, here and when onButton reads the choice. A paper not in the table selects nothing.
    for (size_t i = 0; i < paperSizes().size(); ++i)
        if (form_.paper == paperSizes()[i].name)
            listSelect(paper, static_cast<int>(i));
    checkButton(form_.landscape ? landscape : portrait, 1);
    for (int i = 0; i < 4; ++i) {
        const double inUnit = double(form_.margins[size_t(i)]) / form_.factor;
        // Three places for inches and two for millimetres show exactly what the factors 1000 and
        // 100 can hold.
        setItemText(left + i, decimals(inUnit, form_.inches ? 3 : 2));
        setItemText(unitLabel + i, form_.inches ? "in" : "mm");
    }
    return 0;
}

int mgrPageSetup::onButton(int id) {
    using namespace pagesetupid;
    if (id != dlgid::ok)
        return 1;
    // The input is gathered in a copy, and form_ is replaced only after every check has passed, so
    // a refused entry or another button leaves it as it was.
    pageSetupForm chosen = form_;
    const int p = listSelection(paper);
    if (p >= 0 && p < static_cast<int>(paperSizes().size()))
        chosen.paper = paperSizes()[size_t(p)].name;
    chosen.landscape = isButtonChecked(landscape) != 0;
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> margin = typedMargin(getItemText(left + i));
        if (!margin) {
            showWarning(std::string("A margin is a number of 0 or more, in ") +
                        (chosen.inches ? "inches." : "millimetres."));
            focusItem(left + i, true);
            return 0;
        }
        // Rounding matters because a product such as 0.29 * 100 can fall just under 29. The cap of
        // 1e9 is applied first so that a huge entry still fits an int; the sheet check then
        // refuses it if the paper is known.
        chosen.margins[size_t(i)] = static_cast<int>(std::lround(std::min(*margin * chosen.factor, 1e9)));
    }
    // The sheet as it lies in the printer, and the margins across and down it.
    if (const paperSize* sheet = paperNamed(chosen.paper)) {
        // Landscape swaps the sides: a 210 by 297 mm sheet is 297 across and 210 down. Margins 0
        // and 2 count against the width, 1 and 3 against the height, and a sum equal to the side
        // is already too much.
        const double across = chosen.landscape ? sheet->heightMm : sheet->widthMm;
        const double down = chosen.landscape ? sheet->widthMm : sheet->heightMm;
        if (chosen.millimetres(0) + chosen.millimetres(2) >= across ||
            chosen.millimetres(1) + chosen.millimetres(3) >= down) {
            showWarning("The margins leave nothing of the " + chosen.paper + " sheet to print on.");
            // When both directions are too large, the left margin gets the focus.
            focusItem(chosen.millimetres(0) + chosen.millimetres(2) >= across ? left : top, true);
            return 0;
        }
    }
    form_ = chosen;
    return 1;
}

} // namespace capture

/*
 * Asks for a zoom as a fixed percentage, a typed percentage or the whole page. The radio buttons
 * are switched by hand in onButton, and their state is turned into percent and wholePage only when
 * OK is pressed. askZoom runs the dialog and passes the two values on.
 */
#include "capture/wizards/zoom_dialog.h"

#include <cmath>

namespace capture {

namespace {
// Paired by index with fixedPercents, so both tables must keep the same order and length. Whole
// page has no percentage and is handled separately.
constexpr int fixedRadios[] = {zoomid::p400, zoomid::p200, zoomid::p150,
                               zoomid::p100, zoomid::p75,  zoomid::p50};
constexpr int fixedPercents[] = {400, 200, 150, 100, 75, 50};
} // namespace

CZoomDlg::CZoomDlg(int current) : percent(current) {}

const dialogTemplate& CZoomDlg::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "583";
        d.title = "Zoom";
        d.width = 173;
        d.height = 145;
        auto add = [&d](int id, controlKind k, const char* text, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(id, k, text, x, y, w, h));
        };
        add(1377, controlKind::groupLabel, "Magnification", 7, 7, 100, 10);
        const char* labels[] = {"&400%", "&200%", "&150%",      "100% (&Actual size)",
                                "&75%",  "&50%",  "&Whole page"};
        // The ids must follow one another from p400 in the order of the labels; the last, p400 +
        // 6, is the whole page button.
        for (int i = 0; i < 7; ++i)
            add(zoomid::p400 + i, controlKind::radio, labels[i], 14, 20 + 12 * i, 90, 10);
        add(zoomid::percentage, controlKind::radio, "P&ercentage:", 14, 106, 56, 10);
        add(zoomid::edit, controlKind::numberEdit, "", 72, 104, 40, 12);
        d.controls.push_back(
            templateControl(zoomid::spin, controlKind::spin, "", 112, 104, 10, 12).stepping(zoomid::edit));
        add(dlgid::ok, controlKind::defaultButton, "&OK", 116, 7, 50, 14);
        add(dlgid::cancel, controlKind::button, "&Cancel", 116, 24, 50, 14);
        add(zoomid::help, controlKind::button, "&Help", 116, 41, 50, 14);
        return d;
    }();
    return t;
}

void CZoomDlg::enableTyped(bool on) {
    enableItem(zoomid::edit, on);
    enableItem(zoomid::spin, on);
}

int CZoomDlg::onInitDialog() {
    edit_.attach(*this, zoomid::edit);
    edit_.setFormat(4, 0);
    edit_.setUnits("%");
    spin_.attach(*this, zoomid::spin);
    spin_.setBuddyEdit(zoomid::edit);
    spin_.setRange(1, 5000, 25);
    edit_.setRange(1, 5000);
    edit_.setValue(percent);
    edit_.refreshText();
    // The dialog opens on the typed percentage even when the current zoom equals one of the fixed
    // ones.
    checkButton(zoomid::percentage, 1);
    enableTyped(true);
    return 0;
}

int CZoomDlg::onButton(int id) {
    if (id >= zoomid::p400 && id <= zoomid::percentage) {
        // Checks the pressed button and clears the others, which relies on the radio ids being
        // contiguous from p400 to percentage.
        for (int r = zoomid::p400; r <= zoomid::percentage; ++r)
            checkButton(r, r == id);
        enableTyped(id == zoomid::percentage);
        return 1;
    }
    if (id != dlgid::ok)
        return 1;
    // Cleared first so that only the whole page choice sets it; that choice also sets percent to
    // 0.
    wholePage = 0;
    for (size_t i = 0; i < std::size(fixedRadios); ++i)
        if (isButtonChecked(fixedRadios[i]))
            percent = fixedPercents[i];
    if (isButtonChecked(zoomid::wholePage)) {
        percent = 0;
        wholePage = 1;
    } else if (isButtonChecked(zoomid::percentage)) {
        // Fractions are cut off, so 62.9 gives 62, while anything below 1 gives 1.
        double v = 0;
        // An empty or unreadable field gives the smallest zoom rather than a wrong one.
        percent = edit_.getValue(v, true) && v >= 1 ? static_cast<int>(std::floor(v)) : 1;
    }
    return 1;
}

// out is left untouched unless OK was pressed. When zoomAll is true percent is 0, so callers must
// look at zoomAll before using it.
bool askZoom(int currentPercent, zoomRequest& out) {
    CZoomDlg dlg(currentPercent);
    if (dlg.run() != dlgid::ok)
        return false;
    out.zoomAll = dlg.wholePage != 0;
    out.percent = dlg.percent;
    return true;
}

} // namespace capture

#pragma once
// Page Setup (Ctrl+Shift+P): the printing margins and orientation that every later print
// takes, kept as the configuration items "prtmargleft", "prtmargtop", "prtmargright",
// "prtmargbottom" (texts, three decimals in the page's unit) and "prtorient" (1 landscape,
// 2 portrait). The paper and the orientation also go to the printer's set-up (printSettings),
// which the prints take. The form works in thousandths of an inch on an inch page and in
// hundredths of a millimetre on a metric one; an empty or unreadable margin shows the default
// (0.5 inch, 15 mm). Its dialog (`mgrPageSetup`) shows and edits the paper, the orientation and
// the four margins in the page's unit.

#include "capture/dialogs/dialog.h"

#include <array>
#include <string>

namespace capture {

struct pageSetupForm {
    bool inches = true;
    int factor = 1000;            // dialog units per page unit: 1000 (inch) or 100 (mm)
    std::array<int, 4> margins{}; // left, top, right, bottom in the dialog's units
    bool landscape = true;
    std::string paper; // a name of paperSizes()
    // A margin in millimetres.
    double millimetres(int index) const;
};

// The form for a page of the unit ('i' inches, anything else millimetres).
pageSetupForm pageSetupFromSettings(char unit);
// OK: the orientation and the margins written back where they differ from the items.
void storePageSetup(const pageSetupForm& chosen);

namespace pagesetupid {
inline constexpr int paper = 101, portrait = 102, landscape = 103;
inline constexpr int left = 201, top = 202, right = 203, bottom = 204; // margins, in that order
inline constexpr int unitLabel = 301;                                  // 301..304 beside them
} // namespace pagesetupid

// The Page Setup dialog over a form: OK takes the paper, the orientation and the margins typed
// (a decimal point or comma), and refuses a margin that is no number of 0 or more, or margins
// that leave nothing of the chosen sheet to print on (the dialog stays, the field in error has
// the focus). Cancel changes nothing.
class mgrPageSetup : public dlgMgr {
public:
    explicit mgrPageSetup(pageSetupForm& form) : form_(form) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    pageSetupForm& form_;
};

} // namespace capture

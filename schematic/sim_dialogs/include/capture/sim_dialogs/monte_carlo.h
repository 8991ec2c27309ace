#pragma once
// Monte Carlo or Worst Case (DLGMONTE): the mode, the analysis, the function and the options of
// each mode, with the fields of the other mode disabled. OK refuses a Monte Carlo run count
// outside 2 to 1000 (13025) and the required texts of the chosen function and output.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

class mgrMonte : public dlgMgr {
public:
    explicit mgrMonte(mcSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

private:
    void applyMode();
    mcSetup& s_;
};

} // namespace capture

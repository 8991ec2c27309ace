#pragma once
// The waveform viewer's dialogs: Ulvic Setup (DLGULVIC: when the viewer runs, what it shows at
// start-up, which data the simulator collects, the text data format) and the Run Ulvic choice
// between the runs with and without parasitics (DLGULVICCH).

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

class mgrUlvic : public dlgMgr {
public:
    explicit mgrUlvic(viewerSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

private:
    viewerSetup& s_;
};

class mgrUlvCh : public dlgMgr {
public:
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;
    // 0 the run with parasitics, 1 without, 2 both.
    int choice = 2;
};

// The Run Ulvic question as the simulator line asks it: 0, 1 or 2 as above, -1 for Cancel.
int askViewerData();

} // namespace capture

#pragma once
// Digital Setup and the programmable-logic advanced set-up: the digital options of a design's
// simulation (timing mode, default interface level, flip-flop initialisation) and the
// programmable-logic implementation settings (test vectors and their sample window, delay
// selection, interface level, supply nets). Each edits copies that OK hands back.

#include "capture/dialogs/dialog.h"
#include "capture/simulation/analysis_set.h"

namespace capture {

class mgrIMPL : public dlgMgr {
public:
    explicit mgrIMPL(implSetup& settings) : settings_(settings) { helpTopic = 53514; }
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    implSetup& settings_;
};

class mgrDOpts : public dlgMgr {
public:
    mgrDOpts(optionsSetup& options, implSetup& implementation)
        : options_(options), impl_(implementation), advanced_(implementation) {
        helpTopic = 53513;
    }
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    optionsSetup& options_;
    implSetup& impl_;
    implSetup advanced_; // the advanced set-up's values, taken at OK
};

// Digital Setup over a set: on OK the options and implementation set-ups take the values, both
// become present and the set is marked changed. True on OK.
bool editDigitalSetup(analysisSet& set);

class schematic;

// The Digital Setup command on a design: its analysis set-ups read from the design, the dialog,
// and after OK the set-ups written back into the design (saved with it). 1 when it changed.
int digitalSetupCommand(schematic& design);

} // namespace capture

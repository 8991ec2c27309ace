#pragma once
// The Bias Point menu's Display Options dialog and the Examine Netlist / Examine Output
// commands of the Analysis menu.

#include "capture/bias_point_cache.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/number_edit.h"

#include <string>
#include <vector>

namespace capture {

class schematic;
class schitem;

// Bias Point Data Display Options (DLGSIMDAT): significant digits (2 to 16, stepped by its
// up-down buttons), use them as the default for new designs, warn before bias results update
// the page. A digit count out of range or not a whole number is refused on OK and the dialog
// stays open.
class CSimDatOpt : public dlgMgr {
public:
    explicit CSimDatOpt(biasDisplayOptions& options) : o_(options) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    biasDisplayOptions& o_;
    CFloatSpin spin_;
};

// Bias Point > Display Options on the design: on OK the switch and the digits are stored (the
// design's digits, and the default's when asked). True when the design's digits changed, so
// that the caller shows its bias results again with the new precision.
bool biasDisplayOptionsCommand(schematic& design);

// Examine Netlist (".net") and Examine Output (".out", the simulator's output) of the root
// design: the file opened in the text editor (TEXTEDITCMD, started by argument vector), or by
// the desktop's program for it when none is set. A design never saved does nothing; a file not
// written yet is told. The started program's result, else 0.
int examineDesignFile(schematic& design, const char* extension);

} // namespace capture

#pragma once
// The implementation and FPGA set-ups' dialogs behind `analysisSet::editAnalysis`: the
// programmable-logic advanced set-up and FPGA Settings of the signal-integrity dialogs, put in
// place for the set-up runner (which cannot depend on that library itself).

#include <functional>
#include <string>

namespace capture {

// Installs both. FPGA Settings needs the design (its implementation lives on the design, not
// in the set-ups): a runner without one answers that the set-up has no dialog here. After OK
// the set-up takes the netlist mode and file, and a changed target or family is set on the
// design. `chooseFile` answers Browse (empty: nothing chosen).
void installFpgaSetupDialogs(std::function<std::string()> chooseFile = {});

} // namespace capture

// The implementation and FPGA set-ups' dialogs for the set-up runner.
#include "capture/sim_dialogs/fpga_setups.h"

#include "capture/schematic.h"
#include "capture/si_dialogs/digital_setup.h"
#include "capture/si_dialogs/fpga_settings.h"
#include "capture/sim_dialogs/analysis_dialogs.h"

namespace capture {

// Registers two callbacks with installSetupDialog, one for kImpl and one for kFpga. Both edit the
// analysisSet copy they are handed and answer true for OK and false for another ending. The
// implementation dialog is given copy.impl itself. The FPGA dialog works on a temporary record,
// which on OK is split between the design (target and family) and the copy (mode and netlist
// file).
void installFpgaSetupDialogs(std::function<std::string()> chooseFile) {
    installSetupDialog(analysisSet::kImpl,
                       [](analysisSet& copy, dialog* owner, schematic*) -> std::optional<bool> {
                           mgrIMPL d(copy.impl);
                           return d.runOver(owner) == dlgid::ok;
                       });
    installSetupDialog(analysisSet::kFpga,
                       [chooseFile = std::move(chooseFile)](analysisSet& copy, dialog* owner,
                                                            schematic* design) -> std::optional<bool> {
                           // Target and family live in the design, so without one there is nothing
                           // to edit, and nullopt tells this apart from a cancelled dialog.
                           if (!design)
                               return std::nullopt;
                           registerFpgaSettingStrings();
                           const char* impl = design->implementation();
                           fpgaSettings record;
                           record.target = design->isXilinxImplementation() ? "XILINX" : "";
                           // A null implementation must become "" here, because a std::string
                           // cannot be assigned from a null pointer.
                           record.family = record.target.empty() || !impl ? "" : impl;
                           record.mode = copy.fpga.mode;
                           record.netlistFile = copy.fpga.netlistFile;
                           record.path = design->filePath;
                           const fpgaSettings before = record;
                           mgrFPGASettings d(record, configuredFpgaFamilies());
                           d.chooseFile = chooseFile;
                           if (d.runOver(owner) != dlgid::ok)
                               return false;
                           // The snapshot keeps an unchanged OK from marking the design's index as
                           // modified.
                           if (record.target != before.target || record.family != before.family) {
                               // Target and family count only together: "XILINX" with an empty
                               // family removes the implementation by passing null.
                               design->setImplementation(record.target.empty() || record.family.empty()
                                                             ? nullptr
                                                             : record.family.c_str());
                               design->markIndexModified();
                           }
                           copy.fpga.mode = record.mode;
                           copy.fpga.netlistFile = record.netlistFile;
                           return true;
                       });
}

} // namespace capture

#pragma once
// FPGA Settings: whether a design is implemented as programmable logic, for which target and
// device family, and which simulation netlist the FPGA flow produces. The dialog edits a copy of
// the set-up's record; its caller copies the record back after OK.

#include "capture/dialogs/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

namespace fpgaid {
inline constexpr int path = 302, implemented = 201, target = 401, family = 402;
inline constexpr int functional = 102, timing = 103, userFile = 104, xblox = 105;
inline constexpr int fileName = 301, browse = 501;
inline constexpr int targetLabel = 602, familyLabel = 603, fileLabel = 605, note = 606;
inline constexpr int netlistGroup = 604, implementationGroup = 601;
} // namespace fpgaid

namespace fpgamsg {
inline constexpr int fileNameRequired = 29530; // "Please give the name of the XNF file to simulate."
} // namespace fpgamsg

struct fpgaSettings {
    std::string target;
    std::string family;
    int mode = 1; // 1 functional, 2 timing, 3 user-specified netlist file, 4 functional with X-BLOX
    std::string netlistFile;
    std::string path; // the settings' owner, shown shortened
};

class mgrFPGASettings : public dlgMgr {
public:
    // `families`: the configured device families in their order (the FPGA tool settings).
    mgrFPGASettings(fpgaSettings& record, std::vector<std::string> families);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // The file chooser of Browse (empty: cancelled); none chooses nothing.
    std::function<std::string()> chooseFile;

private:
    void applyEnabling();
    fpgaSettings& record_;
    std::vector<std::string> families_;
};

class schematic;

// The FPGA Settings command on a design: the record from the design's implementation (IMPL) and
// its simulation set-up, the dialog, and after OK the implementation and the set-up's netlist
// mode and file stored in the design. 1 when the design changed.
int editFpgaSettings(schematic& design, std::function<std::string()> chooseFile);

void registerFpgaSettingStrings();

// The configured families (empty without FPGA tool settings).
std::vector<std::string> configuredFpgaFamilies();

} // namespace capture

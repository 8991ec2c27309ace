#pragma once
// The two choosers of the FPGA commands: a top-level FPGA design and a net name to find in it
// ("Find Xilinx Net"), and a top-level FPGA schematic ("Select Xilinx Sub Design").

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

namespace fpgaid {
inline constexpr int netName = 301, designs = 401, prompt = 602;
} // namespace fpgaid

namespace fpgamsg {
inline constexpr int noNetName = 24631; // "You must enter a Xilinx net name"
} // namespace fpgamsg

// A typed net name as it is searched: runs of white space made one blank, none at the ends,
// at most 199 characters read.
std::string normalizeNetName(const std::string& typed);

class mgrXilinxFindNetName : public dlgMgr {
public:
    explicit mgrXilinxFindNetName(std::vector<std::string> designNames);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    std::string netName;
    std::string designPath;

private:
    std::vector<std::string> designs_;
};

class mgrXilinxSelectSubDesign : public dlgMgr {
public:
    explicit mgrXilinxSelectSubDesign(std::vector<std::string> schematicNames);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    std::string schematicPath;

private:
    std::vector<std::string> schematics_;
};

} // namespace capture

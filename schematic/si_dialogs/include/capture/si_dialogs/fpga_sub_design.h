#pragma once
// The FPGA sub-design of a hierarchy and the two dialogs that pick it: "Select Xilinx Sub
// Design" (a top-level FPGA schematic from a list) and "Find Xilinx Net" (the same choice and a
// net name to find in it).

#include "capture/dialogs/dialog.h"

#include <string>
#include <vector>

namespace capture {

class schematic;

namespace xilinxid {
inline constexpr int designs = 401, netName = 301, prompt = 602;
} // namespace xilinxid

// A net name as typed: every run of white space one blank, none at either end.
std::string normalizeXilinxNetName(const std::string& typed);

class mgrXilinxFindNetName : public dlgMgr {
public:
    explicit mgrXilinxFindNetName(std::vector<std::string> designs) : designs_(std::move(designs)) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // After OK: the net name and the chosen design's text.
    std::string netName;
    std::string design;

private:
    std::vector<std::string> designs_;
};

class mgrXilinxSelectSubDesign : public dlgMgr {
public:
    explicit mgrXilinxSelectSubDesign(std::vector<std::string> schematics) : names_(std::move(schematics)) {}
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

    // After OK: the chosen schematic's text.
    std::string result;

private:
    std::vector<std::string> names_;
};

// The FPGA sub-design of `design`'s hierarchy: the root when it is an FPGA design; else the
// topmost FPGA design among `design` and the schematics above it; else, with `ask`, the one
// schematic file the hierarchy's XILINX references name (several: Select Xilinx Sub Design
// asks), opened through the list of open schematics. `opened` says that the caller releases it
// (schematicListMgr::release). Null when there is none or the choice was cancelled.
struct fpgaSubDesign {
    schematic* design = nullptr;
    bool opened = false;
};
fpgaSubDesign findXilinxSubDesign(schematic& design, bool ask);

class CVschedApp;
class CVschedDoc;
class schedCompanion;

// The Find Xilinx Net command on a window's document: the FPGA sub-design found (asking which
// when there are several; 2670 when there is none), opened as a document when it is not, the
// net name asked for, and the net shown selected (`schedCompanion::locateXilinxItem`). 1 when
// it was found and shown; 0 when cancelled or not found (told: 2670, or "The Xilinx net was not
// found: <name>").
int findXilinxNetCommand(CVschedApp& app, schedCompanion& requests, CVschedDoc& document);

} // namespace capture

#pragma once
// The "Jumpers" dialog (template 856): the designator prefix of new jumpers, the directions
// jumpers may run on the jumper layers, and up to five jumper types (a length, 0 for none, and
// an optional footprint), stored on the jumper layers held in the working set.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <map>
#include <string>

namespace pcb::dialogs {

enum JumperControl {
    JpPrefix = 2535, JpDirections = 2536,
    JpLength1 = 2543, JpFootprint1 = 2544, JpLength2 = 2547, JpFootprint2 = 2549, JpLength3 = 2551,
    JpFootprint3 = 2552, JpLength4 = 2553, JpFootprint4 = 2554, JpLength5 = 2555, JpFootprint5 = 2556,
};
inline constexpr int JumperTemplate = 856;
inline constexpr int JumperTypes = 5;
// The length and footprint fields of jumper type n (0 to 4).
int jumperLengthControl(int n);
int jumperFootprintControl(int n);

class CSetUpJumpersDlg : public LayoutDialog {
public:
    using LayoutDialog::LayoutDialog;
    int templateId() const override { return JumperTemplate; }
    std::string caption() const override { return "Jumpers"; }
    void OnInitDialog() override;
    bool OnOK() override;

private:
    std::map<int, std::string> shownLengths_;
    int32_t lengths_[JumperTypes] = {};
};

// Runs the dialog over the first jumper layer (held in a level of its own when no level is open):
// 1 OK, 0 Cancel, -1 when the design has no jumper layer (after the message; the caller shows
// the layers pane so that one can be designated).
int JumperSetupRun(LayoutDialogHost& host);

} // namespace pcb::dialogs

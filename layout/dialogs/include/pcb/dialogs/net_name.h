#pragma once
// "Modify Nets" (template 824): the name of a net, asked by the net connection tool when it
// connects pins of no net, joins two nets or splits one. The list offers the design's nets; the
// name typed or chosen is the answer, and the tool finds or makes the net of it.

#include "pcb/dialogs/layout_dialog.h"

#include <string>
#include <vector>

namespace pcb::dialogs {

inline constexpr int NetNameTemplate = 824;
enum NetNameControl { NetNameCombo = 2497, NetNameLabel = 2498 };
// The longest net name the design stores.
inline constexpr size_t MaxNetNameLength = 259;

class CNetNameDlg : public LayoutDialog {
public:
    // `proposed`: the name shown at first; `nets`: the design's net names, listed.
    CNetNameDlg(LayoutDialogHost& host, std::string proposed, std::vector<std::string> nets)
        : LayoutDialog(host), proposed_(std::move(proposed)), nets_(std::move(nets)) {}
    int templateId() const override { return NetNameTemplate; }
    std::string caption() const override { return "Modify Nets"; }
    void OnInitDialog() override;
    // The name typed, without its outer blanks; an empty or overlong one is refused and the
    // dialog stays open.
    bool OnOK() override;

    std::string name; // after OK

private:
    std::string proposed_;
    std::vector<std::string> nets_;
};

// Asks for a net's name with `name` proposed; true with `name` the answer, false when cancelled.
bool RunNetName(LayoutDialogHost& host, std::string& name);

} // namespace pcb::dialogs

#include "pcb/dialogs/net_name.h"

#include "field_text.h"

#include "pcb/colour_rules.h"

namespace pcb::dialogs {

void CNetNameDlg::OnInitDialog() {
    controls.setText(NetNameLabel, "New net name:");
    DialogControl& list = controls[NetNameCombo];
    list.items = nets_;
    list.selected = -1;
    list.text = proposed_;
}

bool CNetNameDlg::OnOK() {
    const std::string typed = trimmed(controls.at(NetNameCombo).text);
    if (typed.empty()) {
        host().information("Type the net's name.");
        return false;
    }
    if (typed.size() > MaxNetNameLength) {
        host().information("A net's name holds at most " + std::to_string(MaxNetNameLength) + " characters.");
        return false;
    }
    name = typed;
    return true;
}

bool RunNetName(LayoutDialogHost& host, std::string& name) {
    std::vector<std::string> nets;
    for (const auto& [net, id] : DlgFillNetCombo())
        nets.push_back(net);
    CNetNameDlg dialog(host, name, std::move(nets));
    if (host.runModal(dialog) != ResultOk)
        return false;
    name = dialog.name;
    return true;
}

} // namespace pcb::dialogs

/*
 * Lets the user replace a via by picking from a list of candidates, and returns the chosen
 * padstack.
 */
#include "pcb/dialogs/via_select.h"

#include <algorithm>

namespace pcb::dialogs {

void CViaSelectDlg::OnInitDialog() {
    controls.setText(ViaSelectLabel, "Change via '" + currentName_ + "' to");
    DialogControl& list = controls[ViaSelectCombo];
    list.items.clear();
    for (const auto& [padstack, name] : candidates_)
        list.items.push_back(name);
    // Rows run parallel to candidates_, so a row is a candidate index. A current padstack outside
    // the list selects row 0.
    const auto at = std::find_if(candidates_.begin(), candidates_.end(),
                                 [&](const auto& c) { return c.first == current_; });
    list.selected = at == candidates_.end() ? (candidates_.empty() ? -1 : 0) : int(at - candidates_.begin());
}

bool CViaSelectDlg::OnOK() {
    const int i = controls.at(ViaSelectCombo).selected;
    if (i < 0 || i >= int(candidates_.size())) {
        host().information("Choose a via from the list.");
        return false;
    }
    chosen = candidates_[size_t(i)].first;
    return true;
}

// Returns 0 both on Cancel and, without opening the dialog, when there are no candidates.
int RunViaSelect(LayoutDialogHost& host, int current, const std::string& currentName,
                 const std::vector<std::pair<int, std::string>>& candidates) {
    if (candidates.empty())
        return 0;
    CViaSelectDlg dialog(host, current, currentName, candidates);
    return host.runModal(dialog) == ResultOk ? dialog.chosen : 0;
}

} // namespace pcb::dialogs

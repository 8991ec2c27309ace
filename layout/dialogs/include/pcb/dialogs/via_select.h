#pragma once
// "Via Selection" (template 825): the via at a routed connection's corner replaced by another
// padstack. The router finds the padstacks that fit the corner (its layers, the net's via list,
// the rules); this dialog only lets the designer pick one of them.

#include "pcb/dialogs/layout_dialog.h"

#include <string>
#include <utility>
#include <vector>

namespace pcb::dialogs {

inline constexpr int ViaSelectTemplate = 825;
enum ViaSelectControl { ViaSelectLabel = 2493, ViaSelectCombo = 2495 };

class CViaSelectDlg : public LayoutDialog {
public:
    // `candidates`: padstack and name, in padstack order; `current` the via now at the corner.
    CViaSelectDlg(LayoutDialogHost& host, int current, std::string currentName,
                  std::vector<std::pair<int, std::string>> candidates)
        : LayoutDialog(host), current_(current), currentName_(std::move(currentName)),
          candidates_(std::move(candidates)) {}
    int templateId() const override { return ViaSelectTemplate; }
    std::string caption() const override { return "Via Selection"; }
    // "Change via '<name>' to" and the list, the current via chosen.
    void OnInitDialog() override;
    // The chosen entry's padstack; nothing chosen keeps the dialog open.
    bool OnOK() override;

    int chosen = 0; // after OK

private:
    int current_;
    std::string currentName_;
    std::vector<std::pair<int, std::string>> candidates_;
};

// Asks for the via; the chosen padstack, 0 when cancelled.
int RunViaSelect(LayoutDialogHost& host, int current, const std::string& currentName,
                 const std::vector<std::pair<int, std::string>>& candidates);

} // namespace pcb::dialogs

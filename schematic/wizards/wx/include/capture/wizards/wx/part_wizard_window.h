#pragma once
// The Part Wizard as a window: part name and description, one pin grid per side of the body
// on tabs, the auto sequence with "Add Pins", "Skip", "Delete", "Paste Table" (a table copied
// from a spreadsheet), the destination library and "Create Part". The pins' logic is
// `partWizardPins` (schematic/wizards); the grids show its tables.

#include "capture/wizards/part_wiz_pins.h"

#include <wx/dialog.h>

#include <array>
#include <memory>
#include <string>

class wxNotebook;
class wxTextCtrl;

namespace capture {

namespace wxui {
class EditGridWindow;
}

class PartWizardWindow : public wxDialog {
public:
    explicit PartWizardWindow(wxWindow* parent);
    ~PartWizardWindow() override;

    partWizardPins pins;
    // The side of the tab shown.
    int activeSide() const;
    wxui::EditGridWindow* grid(int tabIndex) const { return grids_[static_cast<size_t>(tabIndex)]; }
    // What the buttons do.
    void addPins();
    void addGap();
    void deleteSelected();
    // Pastes a table's text (the clipboard's, for the button).
    int pasteTable(const std::string& text);
    int createPart();

private:
    void reload();
    void takeSelection();
    std::array<std::unique_ptr<partPinTable>, 4> tables_;
    std::array<wxui::EditGridWindow*, 4> grids_{};
    wxNotebook* tabs_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxTextCtrl* startPin_ = nullptr;
    wxTextCtrl* startName_ = nullptr;
    wxTextCtrl* count_ = nullptr;
    wxTextCtrl* library_ = nullptr;
};

// Makes the Tools command show the window (after installWxDialogs); removes it again.
void installPartWizardWindow();
void removePartWizardWindow();

} // namespace capture

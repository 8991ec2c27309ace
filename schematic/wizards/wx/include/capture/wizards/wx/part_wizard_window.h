#pragma once
// The Part Wizard as a window: part name and description, the body's shape (Rectangle,
// Square, or a shape of "wizard.slb" under Other) and Import Part, the defaults of new pins,
// the auto sequence, one pin grid per side of the body on tabs with the row buttons (add,
// skip, delete, copy, paste, up, down, move to the previous or next side, paste a table copied
// from a spreadsheet), a live preview, the destination library with Browse, and "Create Part"
// (optionally followed by the package wizard). The logic is `partWizardPins`
// (schematic/wizards); the grids show its tables.

#include "capture/wizards/part_wiz_pins.h"

#include <wx/dialog.h>

#include <array>
#include <memory>
#include <string>

class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxRadioButton;
class wxStaticBitmap;
class wxTextCtrl;

namespace capture {

namespace wxui {
class EditGridWindow;
}

// The ids of the window's controls.
namespace partwizid {
inline constexpr int rectangle = 1393, square = 1394, other = 1395, shapes = 1396;
inline constexpr int add = 1399, newShape = 1402, newErc = 1403, newHidden = 1404, newNet = 1471;
inline constexpr int remove = 1406, copy = 1407, paste = 1408, up = 1409, down = 1410;
inline constexpr int sidePrevious = 1469, sideNext = 1470, skip = 1481, pasteTable = 1490;
inline constexpr int numberStep = 1417, nameStep = 1418, library = 1464, browse = 1463;
inline constexpr int preview = 1367, startPackage = 1419, importPart = 1421;
} // namespace partwizid

class PartWizardWindow : public wxDialog {
public:
    // With a delivery (the part editor's), "Create Part" hands the part to it.
    explicit PartWizardWindow(wxWindow* parent, partWizardDelivery* delivery = nullptr);
    ~PartWizardWindow() override;

    partWizardPins pins;
    // The side of the tab shown.
    int activeSide() const;
    wxui::EditGridWindow* grid(int tabIndex) const { return grids_[static_cast<size_t>(tabIndex)]; }
    // What the buttons do.
    void addPins();
    void addGap();
    void deleteSelected();
    void copySelected();
    void pasteCopied();
    void moveSelected(bool up);
    void moveSelectedToSide(bool next);
    void chooseShape(int shape);
    void browseLibrary();
    // Imports the part of that name (the Import Part list asks for it): false when none has it.
    bool importPart(const std::string& name);
    void importPart(const symdef& chosen);
    // Pastes a table's text (the clipboard's, for the button).
    int pasteTable(const std::string& text);
    int createPart();
    // Selects rows of the active side's grid, as a designer's clicks do.
    void selectRows(const std::vector<int>& rows);
    std::vector<int> selectedRows() const;

private:
    void reload();
    void refreshPreview();
    void takeSelection();
    void takeDefaults();
    int tabOfSide(int side) const;
    std::array<std::unique_ptr<partPinTable>, 4> tables_;
    std::array<wxui::EditGridWindow*, 4> grids_{};
    wxNotebook* tabs_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxTextCtrl* startPin_ = nullptr;
    wxTextCtrl* startName_ = nullptr;
    wxTextCtrl* count_ = nullptr;
    wxTextCtrl* library_ = nullptr;
    wxTextCtrl* globalNet_ = nullptr;
    wxChoice* shapes_ = nullptr;
    wxChoice* newShape_ = nullptr;
    wxChoice* newErc_ = nullptr;
    wxChoice* newHidden_ = nullptr;
    wxChoice* numberStep_ = nullptr;
    wxChoice* nameStep_ = nullptr;
    std::array<wxRadioButton*, 3> shapeRadios_{};
    wxCheckBox* startPackage_ = nullptr;
    partWizardDelivery* delivery_ = nullptr;
    wxStaticBitmap* preview_ = nullptr;
};

// Makes the Tools command show the window (after installWxDialogs); removes it again.
void installPartWizardWindow();
void removePartWizardWindow();

} // namespace capture

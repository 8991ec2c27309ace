#pragma once
// "Add/Edit Text" (template 222): the texts the text tool holds in the working set (one being
// added, or those picked): string, type, location, line width, height, radius, rotations, aspect,
// mirror and layer, and their part attachment. OK checks every field of every text first and
// writes them only when all pass, in the tool's own edit level (the tool's one undo step); a
// refusal names the field and keeps the dialog open, and Cancel changes nothing.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::dialogs {

enum TextEditControl {
    TeString = 2200, TeX = 2201, TeY = 2202, TeLocation = 2203, TeLineWidth = 2204, TeHeight = 2205,
    TeRadius = 2206, TeRotation = 2207, TeFree = 2209, TeRefDes = 2210, TeValue = 2211, TeCustom = 2212,
    TePackage = 2213, TeFootprint = 2214, TeCharRotation = 2215, TeAspect = 2216, TeMirrored = 2217,
    TeLayer = 2218, TeAttach = 2226, TeTitle = 2227,
};
inline constexpr int TextEditTemplate = 222;

// What the calling tool lets the dialog change.
namespace textmask {
inline constexpr int Properties = 0x2, Type = 0x4, Layer = 0x8, Attachment = 0x10, All = 0x1e;
}

struct TextEditRequest {
    int mask = textmask::All;
    // The tool places the texts itself (a new text follows the pointer): no location boxes.
    bool locationsFixed = false;
    // The footprint editor: the texts belong to the footprint being edited, not to a part.
    bool footprintView = false;
};

// The text radios in the order the dialog shows them, and the type each one sets.
struct TextTypeButton {
    int id;
    uint8_t type;
};
const std::vector<TextTypeButton>& textTypeButtons();

class CTextEditDlg : public LayoutDialog {
public:
    CTextEditDlg(LayoutDialogHost& host, const TextEditRequest& request);
    int templateId() const override { return TextEditTemplate; }
    std::string caption() const override { return "Add/Edit Text"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;

private:
    bool allows(int bits) const { return (request_.mask & bits) != 0; }
    bool refuse(int message);
    // The location shown for the text (board, owner or footprint relative as it is kept).
    void showLocation(const std::vector<uint8_t>& text);

    TextEditRequest request_;
    int typeClicked_ = 0; // the radio the designer chose, 0 none (each text keeps its type)
    bool mirrorShown_ = false;
    std::string shownX_, shownY_;
};

// Runs the dialog over the held texts; ResultCancel without one.
int RunTextEdit(LayoutDialogHost& host, const TextEditRequest& request = {});

} // namespace pcb::dialogs

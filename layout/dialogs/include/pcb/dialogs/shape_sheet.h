#pragma once
// The shape property sheet ("Add Shape", template 308): the general properties, the fill and
// the part attachment of the shapes (obstacle records) selected in the working set. OK checks
// every page and writes them in one edit level over the selection: a refusal on any page keeps
// the sheet open and leaves every shape as it was, and Cancel changes nothing.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pcb::dialogs {

enum ShapeSheetControl {
    // "General" (309)
    ShName = 2285, ShGroup = 2261, ShHeight = 2262, ShWidth = 2263, ShType = 2264, ShLayer = 2090,
    ShNet = 2266, ShClearance = 2269, ShZOrder = 2270, ShIsolate = 2271, ShSeedOnly = 2272, ShExtents = 2273,
    ShGroupLabel = 2326, ShHeightLabel = 2327, ShWidthLabel = 2328, ShClearanceLabel = 2329, ShZOrderLabel = 2330,
    // "Fill Properties" (310)
    ShFillType = 2274, ShFillClearance = 2275, ShHatchAngle = 2276,
    ShFillTypeLabel = 2331, ShFillClearanceLabel = 2332, ShHatchAngleLabel = 2333,
    // "Part Attachment" (311)
    ShRefDes = 2277, ShRefDesLabel = 2254, ShPinGroup = 2278, ShAttachNone = 2280, ShAttachPin = 2281,
    ShPinName = 2282, ShPinNameLabel = 2334,
};
inline constexpr int ShapeSheetTemplate = 308;
enum ShapeSheetPage { ShapePageGeneral = 0, ShapePageFill = 1, ShapePageAttachment = 2 };

// Which properties the selection lets the sheet change (the engine window's property mask).
namespace shapemask {
inline constexpr int Size = 0x02, Type = 0x04, Layer = 0x08, All = 0x3f;
}

// How the sheet is opened.
struct ShapeSheetRequest {
    int firstPage = -1;          // ShapeSheetPage, -1 for the General page
    int presetKind = 22;         // the kind a new shape starts with, 22 for none
    bool confirmAtOnce = false;  // take OK at once (a new shape of a known kind)
    bool footprintView = false;  // the footprint editor's view is the active one
    int propertyMask = shapemask::All;
    int currentLayer = 1;        // the engine window's layer, for a new copper shape
};

// The kinds the "Type:" list offers, in its order.
const std::vector<int>& shapeSheetKinds();
// The kind's name as the list shows it.
std::string shapeKindText(int kind);

class CEditObstacleDlg : public LayoutDialog {
public:
    CEditObstacleDlg(LayoutDialogHost& host, ShapeSheetRequest request);
    int templateId() const override { return ShapeSheetTemplate; }
    // A shape the Add Shape command is making comes with its kind preset; any other is edited.
    std::string caption() const override { return request_.presetKind != 22 ? "Add Shape" : "Edit Shape"; }
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void OnPageChanged(int index) override;
    bool OnOK() override;
    int firstPage() const override;

    // The positions of the selected shapes' entries; empty when no shape is selected.
    const std::vector<int32_t>& shapes() const { return shapes_; }
    bool fillApplies() const { return fillApplies_; }
    bool attachmentApplies() const { return attachApplies_; }

private:
    void initGeneral();
    void initFill();
    void initAttachment();
    void typeChanged();
    int chosenKind() const;        // the kind of the "Type:" entry, 22 when none
    int sizeField() const;         // the enabled one of Group, Height and Width
    bool fillKindChosen() const;   // the chosen (or first shape's) kind takes a fill
    void enableFill(bool on);
    bool applyGeneral();
    bool applyFill();
    bool applyAttachment();
    bool refuse(int control, int message, const std::string& argument = {});
    // A pour clearance below the minimum clearance of its layer (of any routing layer for a pour
    // on the global layer) is asked about; false when the designer does not take it.
    bool clearanceAccepted(int32_t clearance, int layer);
    // The field still shows the length the record holds (a length shown rounded to the display
    // units must not be written back rounded).
    bool untouched(int id) const;

    ShapeSheetRequest request_;
    std::vector<int32_t> shapes_; // entry positions
    std::vector<int16_t> ids_;    // obstacle ids, in the same order
    std::vector<int> layerOfItem_;
    bool initialised_ = false, fillApplies_ = false, fillVisited_ = false, attachApplies_ = false,
         attachVisited_ = false;
    bool shownIsolate_ = false, shownSeedOnly_ = false, shownExtents_ = false;
    std::map<int, std::string> shownLengths_;
    int16_t component_ = 0; // the component of the first shape's owner
};

// Runs the sheet over the selected shapes; ResultOk when OK stored the pages (the panes are told).
// Without a selected shape nothing is shown and the answer is ResultCancel.
int RunShapePropertySheet(LayoutDialogHost& host, const ShapeSheetRequest& request = {});

} // namespace pcb::dialogs

#pragma once
// CLayerStackEditor, the stackup editor: the component list of the stackup (top first), the
// design's layer table, the editor's settings and the commands that change them. The same
// object runs as the editor dialog (window flag 1, through a StackupEditorHost) and without a
// window, where it loads a design's stackup, draws its cross-section and writes it back.

#include "controls/float_edit.h"
#include "controls/float_spin.h"
#include "controls/ribbon_style_buttons.h"
#include "gridcontrols/label.h"
#include "stackup/logical_layer_table.h"
#include "stackup/side_dialogs.h"
#include "stackup/stack_comp.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stackup {

class StackupEditorHost;

// Commands of the technology and via protection menus, and the mask materials' item data.
enum EditorCommand : int32_t {
    TechnologyCores = 40002,
    TechnologyBuildUp = 40004,
    ViaNone = 40005,
    ViaTent = 40006,
    ViaFill = 40007,
    ViaPlug = 40008,
    ViaCap = 40009,
};
inline constexpr int32_t MaterialDry = 136;
inline constexpr int32_t MaterialWet = 137;

// The host's analysis before a save: (copper count, top mask, bottom mask, top silkscreen,
// bottom silkscreen), each switch -1 when untouched, 1 last on, 0 last off. Nonzero: the host
// ran its analysis and the editor stays open.
using AnalyzeCallback = int (*)(int, int, int, int, int);

// The solder mask group of one side: "Apply to ... Layer", material and dielectric constant.
struct MaskGroup {
    bool checked = false;
    bool enabled = false;
    int32_t material = MaterialDry;
    controls::CFloatEdit dielectric;
    controls::CFloatSpin spin;
};

// The paste group of one side: "Apply to ... Layer" and the pad oversize.
struct PasteGroup {
    bool checked = false;
    bool enabled = false;
    controls::CFloatEdit oversize;
    controls::CFloatSpin spin;
};

// The label beside a dielectric or copper layer in the cross-section view.
struct StackLabel {
    gridcontrols::CLabel label;
    std::string text;
    ControlRect rect{0, 0, 0, 0};
    bool visible = false;
    bool rightAligned = false;
};

// The dialog's controls, as the logic keeps them; the window shows them.
struct EditorControls {
    controls::CRbnStyleMenuButton technology, viaProtection;
    controls::CRbnStyleButton silkTop, silkBottom;
    bool foilTop = false, foilBottom = false;
    bool platingEnabled = false;
    MaskGroup maskTop, maskBottom;
    PasteGroup pasteTop, pasteBottom;
    std::vector<std::string> drawingLayers; // the "Drawing Layer" list
    std::string drawingLayer;               // its selected text
    bool okVisible = true;
    bool drawingLayerVisible = true;
    bool viaProtectionEnabled = true;
};

// The cross-section view's own state: the label last pressed and the drag between labels.
struct StackUpViewState {
    int32_t selectedIndex = 0;
    bool dragArmed = false;
    std::string dragText;
    bool tipShown = false;
    int32_t scrollX = 0, scrollY = 0;
    int32_t viewWidth = 560, viewHeight = 420; // the view's window, set by the window
    int32_t scrollWidth = 560, scrollHeight = 420;
};

class CLayerStackEditor {
public:
    explicit CLayerStackEditor(StackupEditorHost* host = nullptr);
    ~CLayerStackEditor();
    CLayerStackEditor(const CLayerStackEditor&) = delete;
    CLayerStackEditor& operator=(const CLayerStackEditor&) = delete;

    // Set-up before opening (the exports).
    void SetAnalyzeDesignCallback(AnalyzeCallback callback) { analyze_ = callback; }
    void setDesignFile(const std::string& file) { designFile_ = file; }
    void setMode(int32_t mode) { mode_ = mode; }
    int32_t mode() const { return mode_; }
    void setHost(StackupEditorHost* host) { host_ = host; }

    // The dialog opens: pictures, the design, its stackup, the controls' first state. Throws
    // FILE_NOT_FOUND when there is no design to work on.
    void OnInitDialog();
    // Opens the design and loads its stackup (window: 1 for the dialog, 0 without one).
    void InitData(int32_t window);
    void LoadCompImages();

    // The dialog's commands.
    void OnOK();
    void OnCancel() { ended_ = false; }
    void OnHelp();
    void OnClickAddLayer() { insertLayer(KindInnerSignal); }
    void OnAddPlane() { insertLayer(KindPlane); }
    void OnDeleteLayer();
    void OnMoveup();
    void OnMovedn();
    void OnShiftLayerPos(int32_t from, int32_t to);
    void OnClickProperties();
    void OnClickAdvanced();
    void OnTechnologyChanged();
    void OnViaProtectionChanged();
    void OnDrawingLayerSelChange();
    void OnCbTopfoil();
    void OnCbBottomfoil();
    void OnBotFoilProp();
    void OnCbSmt() { maskSwitched(true); }
    void OnCbSmb() { maskSwitched(false); }
    void OnCbSpt() { pasteSwitched(true); }
    void OnCbSpb() { pasteSwitched(false); }
    void OnCbSst();
    void OnCbSsb();
    void OnTopSolderMaskMaterialSelChange() { maskFieldChanged(true); }
    void OnBottomSolderMaskMaterialSelChange() { maskFieldChanged(false); }
    void OnEnChangeTopSolderMaskDielectric() { maskFieldChanged(true); }
    void OnEnChangeBottomSolderMaskDielectric() { maskFieldChanged(false); }
    void OnEnChangeTopSolderPasteOversize() { pasteFieldChanged(true); }
    void OnEnChangeBottomSolderPasteOversize() { pasteFieldChanged(false); }
    // Saves the stackup into the design (and with a window closes the dialog); true on success.
    bool OnStackUpSave();
    bool SaveData() { return OnStackUpSave(); }
    // Saves the whole design as a technology or template file chosen by the user.
    bool OnStkupSaveAs();
    void AdjustDielectricWidth(float& desired, float& current);

    // The design and the stored stackup (storage Part).
    void addRepositoryComps();
    std::vector<std::string> SaveExtProp() const;
    void AddExtraLayers(size_t index);
    void SaveStackCompProp(uint8_t database);
    void IncreaseSolderPasteThruSize(const std::string& pasteNick, float oversize);
    void fillDocLayerCombo();
    int16_t getDocLayer();

    // The component list.
    void addMetalLayer(size_t index, const LogicalLayer& layer, const std::optional<_STACKCOMP_PROP>& stored);
    void addDielectric(size_t index, const std::optional<_STACKCOMP_PROP>& stored);
    void addSolderComp(int32_t kind, const std::optional<_STACKCOMP_PROP>& stored);
    void addSilkScreenComp(int32_t kind);
    void deleteStackComp(size_t index);
    void shiftCompPos(size_t from, size_t to);
    void updateDielectric();
    void setThicknessText();
    void updateLayerName(const std::string& nick, const std::string& name);
    bool IsDuplicateStackCompName(const std::string& name, size_t except) const;
    bool IsLayerNameDuplicate(const std::string& name) const;
    PCB_StackComp* FindCompByName(const std::string& nick, bool topSide) const;

    // The cross-section (drawing Part).
    void updateCrossSectionHeight();
    int32_t GetStackUpWidth() const { return 372; }
    int32_t GetStackUpHeight() const { return crossSectionHeight_; }
    void createLabelForComp(size_t index);
    void updateScrollSize();
    // The view's label messages (gridcontrols::LabelMessage) and its context menu's commands.
    void labelMessage(int32_t message, int32_t index);
    void contextCommand(int32_t command);

    // Read access for the view, the window and the tests.
    const std::vector<std::unique_ptr<PCB_StackComp>>& stackComp() const { return comps_; }
    const std::vector<StackLabel>& compName() const { return labels_; }
    const PictureMap& compImages() const { return pictures_; }
    size_t TopLayerPos() const;
    int32_t dielectricCount() const;
    int32_t copperCount() const;
    EditorControls& dialogControls() { return controls_; }
    StackUpViewState& view() { return view_; }
    const StackUpViewState& view() const { return view_; }
    const LogicalLayerTable* layerTable() const { return table_.get(); }
    float boardThickness() const { return boardThickness_; }
    float desiredImpedance() const { return desiredImpedance_; }
    int32_t tolerance() const { return tolerance_; }
    float topFoilThickness() const { return topFoilThickness_; }
    float topFoilWeight() const { return topFoilWeight_; }
    float bottomFoilThickness() const { return bottomFoilThickness_; }
    float bottomFoilWeight() const { return bottomFoilWeight_; }
    int16_t drawingLayer() const { return drawingLayer_; }
    const PCB_StackComp::Units& units() const { return units_; }
    int32_t window() const { return window_; }
    uint8_t database() const { return database_; }
    bool changed() const { return changed_; }
    // How the dialog ended: nothing while open, true for OK, false for Cancel.
    std::optional<bool> ended() const { return ended_; }
    // The caption the dialog shows.
    static constexpr const char* caption = "Stackup Editor";
    // The text drawn at the bottom of the cross-section.
    std::string thicknessText() const;
    int32_t originX() const { return window_ ? 75 : 0; }
    int32_t originY() const { return window_ ? 35 : 0; }

private:
    void setUnitsData();
    void relayout();
    void insert(size_t index, std::unique_ptr<PCB_StackComp> comp);
    void markChanged();
    void insertLayer(int32_t kind);
    size_t snapToCopper(size_t index) const;
    int32_t firstIndexOf(int32_t kind) const;
    int32_t lastIndexOf(int32_t kind) const;
    void removeFirst(int32_t kind, bool fromTop);
    void setTopFlags(uint16_t bit, bool on);
    uint16_t currentTopFlags() const;
    bool LayerHasEtch(size_t index);
    bool checkSilkScreen(int32_t kind);
    void maskSwitched(bool top);
    void pasteSwitched(bool top);
    void maskFieldChanged(bool top);
    void pasteFieldChanged(bool top);
    _STACKCOMP_PROP GetSolderMaskData(bool top) const;
    void SetSolderMaskData(bool top, const _STACKCOMP_PROP& p);
    _STACKCOMP_PROP GetSolderPasteData(bool top) const;
    void SetSolderPasteData(bool top, const _STACKCOMP_PROP& p);
    void InitSolderControls();
    void ShowHideControls();
    void runProperties(size_t index);
    UnitFormat unitFormat() const;

    StackupEditorHost* host_;
    std::vector<std::unique_ptr<PCB_StackComp>> comps_;
    std::vector<StackLabel> labels_;
    PictureMap pictures_;
    PCB_StackComp::Units units_;
    int32_t crossSectionHeight_ = 0;
    float boardThickness_ = 0, desiredImpedance_ = 0;
    float topFoilThickness_ = 0, bottomFoilThickness_ = 0, topFoilWeight_ = 0, bottomFoilWeight_ = 0;
    int32_t tolerance_ = 0;
    uint8_t database_ = 0, restoreDatabase_ = 0;
    bool ownsDatabase_ = false;
    int16_t drawingLayer_ = 0;
    EditorControls controls_;
    StackUpViewState view_;
    bool initialised_ = false, changed_ = false;
    int32_t switches_[4] = {-1, -1, -1, -1}; // top mask, bottom mask, top silk, bottom silk
    AnalyzeCallback analyze_ = nullptr;
    std::string designFile_;
    int32_t mode_ = 0, window_ = 1;
    bool topPastePresent_ = false, topSilkPresent_ = false;
    bool loaded_ = false;
    std::unique_ptr<LogicalLayerTable> table_;
    std::vector<std::string> extraLayers_;
    std::string chosenDrawingLayer_;
    std::optional<bool> ended_;
};

} // namespace stackup

#pragma once
// The stackup editor's windows on wxWidgets: the editor dialog with its cross-section view, the
// small dialogs, and the host that shows them. The windows copy controls into the logic before
// each command (toLogic) and show the logic afterwards (fromLogic); the rules are the logic's.

#include "stackup/layer_stack_editor.h"
#include "stackup/side_dialogs.h"
#include "stackup/stackup_host.h"

#include <functional>
#include <vector>
#include <wx/dialog.h>
#include <wx/scrolwin.h>

class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace gridcontrols::wxui {
class LabelWindow;
}

namespace stackup::wxui {

// Control ids of the editor dialog.
enum EditorId : int {
    IdTechnology = 1009,
    IdAdvanced = 1010,
    IdViaProtection = 1011,
    IdInsertSignal = 1012,
    IdInsertPlane = 1013,
    IdProperties = 1014,
    IdDeleteLayer = 1015,
    IdMoveUp = 1016,
    IdMoveDown = 1017,
    IdSilkTop = 1018,
    IdSilkBottom = 1019,
    IdFoilTop = 1020,
    IdFoilBottom = 1021,
    IdPlating = 1022,
    IdMaskTop = 1023,
    IdMaskTopDielectric = 1024,
    IdMaskBottom = 1026,
    IdMaskBottomDielectric = 1027,
    IdPasteTop = 1029,
    IdPasteTopOversize = 1030,
    IdPasteBottom = 1032,
    IdPasteBottomOversize = 1033,
    IdMaskTopMaterial = 6015,
    IdMaskBottomMaterial = 6016,
    IdDrawingLayer = 6017,
    IdSaveAs = 6085,
    IdView = 9999,
    IdDragTip = 9998,
};

class StackupEditorWindow;

// The cross-section: the logic's picture painted at the scroll position, one label window per
// visible label, the drag tip and the context menu.
class StackUpViewWindow : public wxScrolledWindow {
public:
    StackUpViewWindow(StackupEditorWindow* editor, CLayerStackEditor& logic, const wxRect& rect);
    // The labels and scroll size again from the logic.
    void fromLogic();
    const std::vector<gridcontrols::wxui::LabelWindow*>& labels() const { return labels_; }
    // The context menu's items (command id, text).
    static const std::vector<std::pair<int, const char*>>& menuItems();

private:
    void onPaint();
    void onLabel(int message, int index, wxPoint at);
    void openMenu(wxPoint at);
    StackupEditorWindow* editor_;
    CLayerStackEditor& logic_;
    std::vector<gridcontrols::wxui::LabelWindow*> labels_;
    wxStaticText* tip_ = nullptr;
};

class StackupEditorWindow : public wxDialog {
public:
    StackupEditorWindow(wxWindow* parent, CLayerStackEditor& logic);
    void toLogic();
    void fromLogic();
    // Runs a command of the logic the way its control does.
    void run(const std::function<void()>& command);
    StackUpViewWindow* view() { return view_; }

private:
    void build();
    CLayerStackEditor& logic_;
    StackUpViewWindow* view_ = nullptr;
    wxCheckBox *foilTop_ = nullptr, *foilBottom_ = nullptr, *maskTop_ = nullptr, *maskBottom_ = nullptr,
               *pasteTop_ = nullptr, *pasteBottom_ = nullptr;
    wxChoice *maskTopMaterial_ = nullptr, *maskBottomMaterial_ = nullptr, *drawingLayer_ = nullptr;
    bool syncing_ = false;
};

class WxStackupHost : public StackupEditorHost {
public:
    explicit WxStackupHost(wxWindow* parent = nullptr) : parent_(parent) {}
    // Tests: runs while each dialog is shown (after it opened).
    std::function<void(wxDialog&)> whileShown;

    bool runEditor(CLayerStackEditor& editor) override;
    bool runProperties(CPropSetup& dialog) override;
    bool runSolderProperties(SolderPop& dialog) override;
    bool runPlating(CFoilProp& dialog) override;
    bool runAdvanced(CAdvOption& dialog) override;
    DeletionAnswer runDeletionMessage(CStkCompDltMsg& dialog) override;
    std::string chooseSaveFile(const std::string& filter, const std::string& defaultExtension) override;
    void redraw() override;
    void showHelp(int topic) override;

private:
    int showModal(wxDialog& dialog);
    wxWindow* parent_;
    StackupEditorWindow* editor_ = nullptr;
};

} // namespace stackup::wxui

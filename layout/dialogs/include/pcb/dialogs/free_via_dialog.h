#pragma once
// "Add Free Via" / "Edit Test Point" (template 221): the free vias or test points held in the
// working set, or one being added: their via padstack (or a part footprint from the browser),
// net, group, position and lock. OK writes every held one in one edit level, the pin leaving
// its old net and joining the new one; a refusal discards the level and keeps the dialog open.

#include "pcb/dialogs/layout_dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pcb::dialogs {

enum FreeViaControl {
    FvTitle = 2201, FvLock = 2202, FvAsPart = 2203, FvPadstack = 2204, FvNet = 2205, FvGroup = 2206, FvX = 2207,
    FvY = 2208,
};
inline constexpr int FreeViaTemplate = 221;
// The kinds the dialog handles.
inline constexpr int FreeViaKind = 1, TestPointKind = 2;

// Whether via padstack `via` suits every held free via (kind 1) or test point (kind 2): none of
// the other kind is held, the nets that restrict their vias allow it or allow only vias of this
// kind, and it has a pad on some layer.
bool FrViaViaValidForNets(int via, int kind);

class CAddFreeViaOrTestPointDlg : public LayoutDialog {
public:
    explicit CAddFreeViaOrTestPointDlg(LayoutDialogHost& host);
    int templateId() const override { return FreeViaTemplate; }
    std::string caption() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;
    bool OnOK() override;
    bool OnCancel() override;
    int kind() const { return kind_; }

private:
    struct Held {
        int16_t id;
        bool isNew;
    };
    bool single() const { return held_.size() == 1; }

    std::vector<Held> held_;
    int kind_ = FreeViaKind;
    bool adding_ = false;
    std::string shownFootprint_, shownNet_, shownX_, shownY_;
    int picked_ = 0;
};

// Whether every held component is a free via or test point.
bool holdsOnlyFreeViasOrTestPoints();
// The kind the current engine window's free-via (1) and test-point (2) mode bits ask for, 0
// outside both modes; with both the first held component decides.
int FrViaDialogKind();
int FrViaDialogRun(LayoutDialogHost& host);

// What the free via dialogs propose. The net (0 none): the first held free via's or test
// point's, else the first net held; then the last held ones; then the window's picked net, free
// via of the kind or connection; last GND; the first of these that the design has. The footprint
// (0 none): in free-via mode that of the via last added through the dialog, else the design's
// first footprint of the kind (`kind` 1 free via, 2 test point).
int FrViaDefaultNet(int kind);
int FrViaDefaultFootprint(int kind);

} // namespace pcb::dialogs

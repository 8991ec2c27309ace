#pragma once
// The board preview as a window: one layer of the open design as the plot library plots it,
// black and grey on white, zoomed by the wheel about the pointer and panned while the middle
// button is held; and the dialog that holds it with the layer list, the zoom slider and the
// zoom buttons.
#include "pcb/settings/board_preview.h"

#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

class wxChoice;
class wxSlider;

namespace pcb::dialogs {
class LayoutDialogHost;
}

namespace pcb::settings::wxui {

class BoardPreviewWindow : public wxWindow {
public:
    explicit BoardPreviewWindow(wxWindow* parent);
    // Shows another layer (its plot is captured again).
    void showLayer(int16_t layer);
    CIPC2581Preview& preview() { return preview_; }
    const std::vector<PreviewShape>& shapes() const { return shapes_; }
    // Told after a wheel zoom, so the page can move its slider.
    std::function<void()> onZoomed;
    bool panning() const { return panning_; }

private:
    void paint();
    void endPan();
    CIPC2581Preview preview_;
    std::vector<PreviewShape> shapes_;
    wxTimer panTimer_;
    bool panning_ = false;
    wxPoint anchor_, pointer_;
};

class BoardPreviewDialog : public wxDialog {
public:
    // `host` shows the print's dialogs; without one the dialog brings its own.
    explicit BoardPreviewDialog(wxWindow* parent, dialogs::LayoutDialogHost* host = nullptr);
    ~BoardPreviewDialog() override;
    // A print command of the Print button's menu (PreviewPrintCommand); the pages printed.
    int print(int command);
    BoardPreviewWindow& window() { return *window_; }
    wxChoice& layers() { return *layers_; }
    wxSlider& slider() { return *slider_; }
    // The slider moved (or a zoom button stepped it): the factor follows.
    void sliderMoved();

private:
    BoardPreviewWindow* window_;
    wxChoice* layers_;
    wxSlider* slider_;
    std::unique_ptr<dialogs::LayoutDialogHost> ownHost_;
    dialogs::LayoutDialogHost* host_;
};

} // namespace pcb::settings::wxui

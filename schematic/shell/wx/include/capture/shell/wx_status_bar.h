#pragma once
// The status bar as a toolkit window: one widget per element of schedStatusBar, laid out in a
// row (the first group on the left, the others on the right). Buttons, the zoom pane and the
// entries chosen from the lists become commands of the frame.

#include "capture/shell/status_bar.h"

#include <wx/statusbr.h>

#include <functional>
#include <map>
#include <vector>

class wxBoxSizer;

namespace capture {

class wxSchedStatusBar : public wxStatusBar, public statusBarHost {
public:
    // The bar's model is made and its elements are built here.
    wxSchedStatusBar(wxWindow* parent, statusBarFrame* frame);
    ~wxSchedStatusBar() override;

    schedStatusBar& model() { return model_; }
    // Called with the command id of a button, of the zoom pane, and of a combo whose entry the
    // user chose.
    void setCommandHandler(std::function<void(int id)> handler) { handler_ = std::move(handler); }
    wxWindow* widgetOf(int id) const;
    wxWindow* coordinatesWidget() const { return coordinates_; }

    void built() override;
    void elementChanged(const statusElement& element, bool relayout) override;

private:
    void command(int id);
    void layoutWidgets();

    schedStatusBar model_;
    std::function<void(int)> handler_;
    std::map<int, wxWindow*> widgets_;
    std::vector<std::vector<wxWindow*>> groupWidgets_; // by group of the model
    wxWindow* coordinates_ = nullptr;
    wxBoxSizer* row_ = nullptr;
};

} // namespace capture

#pragma once
// A CPropFloatItem as a field of a page: its float edit in a text control (the number in its
// format with the unit after it; only a well-formed number can be typed and the unit stays in
// place) and its float spin's arrows beside it. Every number read from the field goes to the
// item, whose range and validator take or refuse it.

#include "pcb/settings/prop_float.h"

#include <functional>
#include <memory>

#include <wx/panel.h>
#include "platform/ui/spin_arrows.h"

#include <wx/textctrl.h>

namespace pcb::settings::wxui {

class PropFloatField : public wxPanel {
public:
    // The text control gets `id`; the arrows stand to its right.
    PropFloatField(wxWindow* parent, int id, std::shared_ptr<CPropFloatItem> item, const wxSize& editSize);
    // Shows `value` as the item's own (nothing is committed).
    void show(double value);
    CPropFloatItem& item() { return *item_; }
    wxTextCtrl& edit() { return *text_; }
    // After each number handed to the item: whether it took it.
    std::function<void(bool accepted)> onCommit;

private:
    void takeText();
    void showEdit();
    void commit();
    std::shared_ptr<CPropFloatItem> item_;
    dialogs::CFloatEdit edit_;
    dialogs::CFloatSpin spin_;
    wxTextCtrl* text_ = nullptr;
    platform::ui::SpinArrows* arrows_ = nullptr;
    bool showing_ = false;
};

} // namespace pcb::settings::wxui

#pragma once
// CEnhListBox as a window: a list box whose strings go through the `EnhListBox` logic (its
// horizontal extent fits the widest one) and which tells its owner the item under the mouse on
// every move.

#include "gridcontrols/enh_list_box.h"

#include <wx/listbox.h>

#include <functional>
#include <memory>
#include <string>

namespace gridcontrols::wxui {

class EnhListBoxWindow : public wxListBox {
public:
    // `hover` hears the item under the mouse (-1 over no item).
    EnhListBoxWindow(wxWindow* parent, wxWindowID id, const wxSize& size,
                     std::function<void(int)> hover = {});
    EnhListBox& logic() { return *logic_; }

    int addString(const std::string& text);
    int deleteString(int index);
    // The item a point `y` pixels below the list's top shows, as the hover message reports it.
    int itemAtY(int y) const;

private:
    void fromLogic();
    std::unique_ptr<EnhListBox> logic_;
    std::function<void(int)> hover_;
    int lastHover_ = -2;
};

} // namespace gridcontrols::wxui

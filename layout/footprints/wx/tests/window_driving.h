#pragma once
// How the footprint tools' window tests drive and look at a window: settle the event loop, press
// a button and type into a field as the window's own events do, and keep a screenshot of the
// client area in artefacts/.
#include "tsn_test/window.h"
#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <string>

namespace win = tsn::test::window;

namespace pcb::fp::wxui {

// A click on the button: its event as the window sends it. A missing button fails the test
// without leaving the modal loop it runs in.
inline void pressButton(wxWindow& w, int id) {
    auto* button = dynamic_cast<wxButton*>(w.FindWindow(id));
    if (!button) {
        ADD_FAILURE() << "no button " << id;
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// A check box clicked: its value turned and its event as the window sends it.
inline void tick(wxWindow& w, int id) {
    auto* box = dynamic_cast<wxCheckBox*>(w.FindWindow(id));
    if (!box) {
        ADD_FAILURE() << "no check box " << id;
        return;
    }
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->ProcessWindowEvent(event);
}

inline void typeInto(wxWindow& w, int id, const std::string& text) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(w.FindWindow(id)))
        field->SetValue(wxString::FromUTF8(text));
    else
        ADD_FAILURE() << "no field " << id;
}

} // namespace pcb::fp::wxui

// Display Preferences as a window under Xvfb: a layer chosen in the list, the Graphics tab
// pressed, a width picked from the drawn list, Apply; the layer table follows and the dialog
// is photographed on each page.
#include "capture/dialogs/choice_list.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/display_preferences.h"
#include "capture/dialogs/wx_dialog_host.h"

#include "platform/ui/toolkit.h"

#include "window_shots.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/tglbtn.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <wx/odcombo.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

namespace capture {
namespace {

// The steps run inside the dialog's own event loop and only record what they see in local
// variables; the expectations are checked after dlg.run() has returned. User actions are made by
// setting a control's state and then sending it the matching event by hand. The order matters: the
// layer is chosen before the width, and the width before Apply.
TEST(WxDisplayPreferences, AWidthPickedOnTheGraphicsPageReachesTheLayerAtApply) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    // Saving a PNG photograph needs the image handlers registered first.
    wxInitAllImageHandlers();
    layerTable::instance().load("", layerSettings{});
    installWxDialogs();
    mgrDefaultDisplayProperties dlg;
    bool found = false, styleDisabled = false;
    int32_t appliedWidth = -1;
    // Queued before dlg.run(), because the function can only run once an event loop handles
    // pending calls. It captures locals by reference, which stay alive until run() returns.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(dlg);
        if (!window)
            return;
        test::letWindowsSettle(20);
        auto* layers = dynamic_cast<wxui::ChoiceList*>(window->FindWindow(dispid::layers));
        wxWindow* tabs = window->FindWindow(dispid::tabs);
        auto* width = dynamic_cast<wxOwnerDrawnComboBox*>(window->FindWindow(dispid::lineWidth));
        // The casts give null for a missing control or one of another type. Three tabs are
        // required because the strip's child at index 1 is pressed below.
        found = layers && tabs && width && tabs->GetChildren().size() == 3;
        if (found) {
            // The user clicks "Wires" in the list.
            size_t wires = 0;
            while (wires < layers->GetItemCount() && layers->rowText(wires) != "Wires")
                ++wires;
            // Clearing first leaves Wires as the only selected row.
            layers->DeselectAll();
            layers->Select(wires);
            wxCommandEvent pickLayer(wxEVT_LISTBOX, dispid::layers);
            pickLayer.SetEventObject(layers);
            pickLayer.SetInt(int(wires));
            layers->ProcessWindowEvent(pickLayer);
            test::letWindowsSettle();
            window->Update();
            test::photographClient(*window,
                                   tsn::test::artefactDir() / "capture_display_preferences_general.png");
            // The Graphics tab, then the third width (value 2).
            auto* graphics = dynamic_cast<wxToggleButton*>(tabs->GetChildren()[1]);
            // SetValue changes the button without sending an event, so the toggle event has to
            // follow.
            graphics->SetValue(true);
            wxCommandEvent press(wxEVT_TOGGLEBUTTON, graphics->GetId());
            press.SetEventObject(graphics);
            graphics->ProcessWindowEvent(press);
            test::letWindowsSettle();
            width->SetSelection(3);
            wxCommandEvent pick(wxEVT_COMBOBOX, dispid::lineWidth);
            pick.SetEventObject(width);
            width->ProcessWindowEvent(pick);
            test::letWindowsSettle();
            styleDisabled = !window->FindWindow(dispid::lineStyle)->IsEnabled();
            window->Update();
            test::photographClient(*window,
                                   tsn::test::artefactDir() / "capture_display_preferences_graphics.png");
            wxCommandEvent apply(wxEVT_BUTTON, dispid::apply);
            apply.SetEventObject(window->FindWindow(dispid::apply));
            window->FindWindow(dispid::apply)->ProcessWindowEvent(apply);
            // Read before Cancel is pressed, so the value shows what Apply alone wrote. It stays
            // -1 if the controls were not found.
            appliedWidth = layerAt(LAYER_WIRE).info.LineWidth;
        }
        // Outside the check on found, so the dialog also ends, and run() returns, when a control
        // is missing.
        wxCommandEvent cancel(wxEVT_BUTTON, dlgid::cancel);
        cancel.SetEventObject(window->FindWindow(dlgid::cancel));
        window->FindWindow(dlgid::cancel)->ProcessWindowEvent(cancel);
    });
    dlg.run();
    // Comes before the ASSERT, which leaves the test at once on failure.
    removeWxDialogs();
    ASSERT_TRUE(found) << "the layer list, the tab strip and the width list are shown";
    EXPECT_EQ(appliedWidth, 3) << "Apply wrote the width into the table";
    EXPECT_TRUE(styleDisabled) << "a wide line has the solid style only";
    layerTable::instance().load("", layerSettings{});
}

} // namespace
} // namespace capture

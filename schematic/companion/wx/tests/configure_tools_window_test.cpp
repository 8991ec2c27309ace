// Configure Tools as a window under Xvfb: another format picked in the drop-down list shows its
// extensions, a command line typed with quotes and ';' is taken at OK, the settings file holds
// it and gives back the same argument vector; the dialog is photographed.
#include "capture/cfg_keys.h"
#include "capture/cfg_registry.h"
#include "capture/companion/configure_tools.h"
#include "capture/companion/program_control.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/translator_def.h"

#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <wx/odcombo.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

// configureLayoutEditor() blocks in a modal loop, so the user's steps are queued beforehand and
// run inside that loop; found and shownEco carry what they saw back to the checks.
TEST(WxConfigureTools, AFormatPickedAndACommandLineTypedReachTheSettings) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    const std::string ini = platform::toStoredPath(dir / "NimbCapture.ini");
    // The file starts on PADS, so ending on TORVY proves that the pick was stored.
    tsn::test::writeFile(dir / "NimbCapture.ini", "[Brevane]\nLAYOUTFORMAT=PADS\n");
    cfgRegistry::global().load(ini.c_str(), "Brevane");
    installWxDialogs();

    // owned keeps the definitions alive while tools holds bare pointers to them. Both formats
    // share .asc, so only the ECO extension (.swp against .eco) can show which one the dialog
    // displays.
    std::vector<std::unique_ptr<translatorDef>> owned;
    std::vector<translatorDef*> tools;
    for (auto [name, ext, eco] : {std::tuple{"TORVY", ".asc", ".swp"}, {"PADS", ".asc", ".eco"}}) {
        owned.push_back(std::make_unique<translatorDef>(name));
        owned.back()->ext = ext;
        owned.back()->ecoExt = eco;
        tools.push_back(owned.back().get());
    }
    const std::string command = "/opt/nimb/NimbPCB \"/home/d/my board.qel\" ; $(id)";
    bool found = false;
    std::string shownEco;
    wxTheApp->CallAfter([&] {
        wxDialog* window = win::waitForModalDialog();
        if (!window)
            return;
        win::settle(20);
        auto* list = dynamic_cast<wxOwnerDrawnComboBox*>(window->FindWindow(toolsid::formatList));
        auto* line = dynamic_cast<wxTextCtrl*>(window->FindWindow(toolsid::commandLine));
        found = list && line;
        if (found) {
            list->SetSelection(0);
            // SetSelection() sends no event of its own, so the dialog's handler runs only because
            // the pick is sent by hand.
            wxCommandEvent pick(wxEVT_COMBOBOX, toolsid::formatList);
            pick.SetEventObject(list);
            list->ProcessWindowEvent(pick);
            win::settle(10);
            shownEco =
                dynamic_cast<wxTextCtrl*>(window->FindWindow(toolsid::ecoExt))->GetValue().utf8_string();
            line->SetValue(wxString::FromUTF8(command));
            win::settle(10);
            // Pending paints are carried out now, so that the copy below shows the typed command
            // line.
            window->Update();
            const wxSize size = window->GetClientSize();
            wxBitmap bitmap(size);
            wxMemoryDC memory(bitmap);
            wxClientDC client(window);
            memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
            // The bitmap has to leave the memory DC before it is converted and saved.
            memory.SelectObject(wxNullBitmap);
            bitmap.ConvertToImage().SaveFile(
                wxString((tsn::test::artefactDir() / "capture_configure_tools.png").string()),
                wxBITMAP_TYPE_PNG);
        }
        // With a control missing, button 2 is pressed instead of 1, so the modal loop is not left
        // waiting and the test fails on found.
        wxCommandEvent ok(wxEVT_BUTTON, found ? 1 : 2);
        wxWindow* button = window->FindWindow(found ? 1 : 2);
        ok.SetEventObject(button);
        button->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(configureLayoutEditor(tools, [] { return 0; }), 1);
    EXPECT_TRUE(found) << "the list and the command line edit";
    EXPECT_EQ(shownEco, ".swp") << "the picked format's extension is shown";
    EXPECT_EQ(std::string(cfg::LAYOUTFORMAT.c_str()), "TORVY");

    // The value in memory is emptied before the reload, so the command line checked next must come
    // from the file. Quotes keep "my board.qel" in one argument, while ; and $(id) stay plain
    // text: four arguments in all.
    cfg::WENDAROCMD.set("");
    cfgRegistry::global().load(ini.c_str(), "Brevane");
    EXPECT_EQ(companion::splitCommandLine(cfg::WENDAROCMD.c_str()),
              (std::vector<std::string>{"/opt/nimb/NimbPCB", "/home/d/my board.qel", ";", "$(id)"}));
    removeWxDialogs();
}

} // namespace
} // namespace capture

// The windows of the DXF exchange under Xvfb: their captions and controls, and the values
// that Import and Export hand to the logic.
#include "dxf_windows.h"

#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>
#include <tsn_test/window.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using namespace dxfxchg;

TEST(DxfWindows, TheImportAndExportWindowsCarryTheirFieldsToTheLogic) {
    ASSERT_TRUE(platform::ui::displayAvailable()) << "this test runs under Xvfb";
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    CdxfqelDialog import;
    import.mappingFile = "qeldxf.ini";
    {
        DxfImportWindow w(nullptr, import);
        EXPECT_EQ(w.GetTitle(), "DXF  to  QEL");
        EXPECT_EQ(w.mappingField->GetValue(), "qeldxf.ini");
        EXPECT_NE(w.FindWindow(24028), nullptr);
        w.dxfField->SetValue("board.dxf");
        w.purgeBox->SetValue(true);
        w.Apply();
    }
    EXPECT_EQ(import.dxfFile, "board.dxf");
    EXPECT_EQ(import.purge, 1);

    CqeldxfDialog exportDialog;
    {
        DxfExportWindow w(nullptr, exportDialog);
        EXPECT_EQ(w.GetTitle(), "QEL  to  DXF");
        w.outputField->SetValue("out.dxf");
        w.projectionBox->SetValue(true);
        w.omitBox->SetValue(true);
        w.Apply();
    }
    EXPECT_EQ(exportDialog.outputFile, "out.dxf");
    EXPECT_EQ(exportDialog.projectionPlots, 1);
    EXPECT_EQ(exportDialog.omitCrossHairs, 1);

    DxfOverwriteWindow prompt(nullptr, ShortenForPrompt(std::string(60, 'p')));
    EXPECT_EQ(prompt.GetTitle(), "Permission to Overwrite");
    EXPECT_EQ(prompt.message->GetLabel(),
              "File ..." + std::string(47, 'p') + "\n\nalready exists.\n\nOK to overwrite?");
}

// The run's log shows with an OK that has the keyboard: Enter closes it, with no window manager
// to give the window a close box.
TEST(DxfWindows, TheRunsLogClosesFromTheKeyboard) {
    namespace win = tsn::test::window;
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    const tsn::test::TempDir dir("dxf-log-");
    const std::string log = (dir.path() / "run.err").string();
    tsn::test::writeFile(log, "QELDXF  Version 2.0\n");
    bool closed = false;
    win::DialogAnswer answer([&](wxDialog& d) {
        ASSERT_NE(dynamic_cast<wxButton*>(d.FindWindow(wxID_OK)), nullptr);
        ASSERT_TRUE(win::giveFocus(d));
        win::pressKey(WXK_RETURN);
        closed = win::settleUntil([&] { return !d.IsModal(); });
    });
    WxDxfHost().showLog(log);
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(closed) << "Enter closes the log";
}

} // namespace

// The in-place editor as a window: hidden until the edit begins, then shown with the focus and
// the caret at the end, and pasted text in the editor's own colour.
#include "capture/shell/multi_edit_window.h"

#include "platform/ui/toolkit.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

void settleEditor(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

TEST(MultiEditWindow, BeginEditAndPasteInItsOwnFormat) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Drawing", wxDefaultPosition, wxSize(400, 300));
    frame->Show();
    auto* editor = new CMultiEdit({20, 20, 220, 80}, frame, true);
    EXPECT_FALSE(editor->IsShown()) << "not shown before the edit begins";
    editor->ChangeValue("R1");
    const wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
    editor->beginEdit(*wxWHITE, font, *wxRED, 4, 32);
    settleEditor();
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetInsertionPoint(), editor->GetLastPosition());
    ASSERT_TRUE(editor->format().HasTabs());
    EXPECT_EQ(editor->format().GetTabs().size(), 4u);

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(" 10k"));
    wxTheClipboard->Close();
    editor->Paste();
    settleEditor();
    EXPECT_EQ(editor->GetValue(), "R1 10k");
    wxTextAttr style;
    ASSERT_TRUE(editor->GetStyle(editor->GetLastPosition() - 1, style));
    EXPECT_EQ(style.GetTextColour(), *wxRED);
    frame->Destroy();
    settleEditor(3);
}

} // namespace
} // namespace capture

// The in-place editor as a window: hidden until the edit begins, then shown with the focus and
// the caret at the end, and pasted text in the editor's own colour.
#include "capture/shell/multi_edit_window.h"

#include "platform/ui/toolkit.h"

#include <tsn_test/window.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

namespace capture {
namespace {

namespace win = tsn::test::window;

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
    win::settle();
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->GetInsertionPoint(), editor->GetLastPosition());
    ASSERT_TRUE(editor->format().HasTabs());
    EXPECT_EQ(editor->format().GetTabs().size(), 4u);

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(" 10k"));
    wxTheClipboard->Close();
    editor->Paste();
    win::settle();
    EXPECT_EQ(editor->GetValue(), "R1 10k");
    wxTextAttr style;
    ASSERT_TRUE(editor->GetStyle(editor->GetLastPosition() - 1, style));
    EXPECT_EQ(style.GetTextColour(), *wxRED);
    frame->Destroy();
    win::settle(3);
}

} // namespace
} // namespace capture

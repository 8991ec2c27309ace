// The properties pane in the part editor window under Xvfb: the part's rows while nothing is
// selected, a pin clicked with the mouse shows its rows, a name typed into the grid renames
// the pin (Ctrl+Z takes it back, a second edit stays), Ctrl+S saves and the outside reader
// finds the new name in the library file. Then the part's REFDES row clicked with nothing
// selected: its Show On Part box takes a mouse click on "Keep relative orientation", a font
// scale typed and an orientation chosen, and the saved library draws REFDES so.
#include "capture/attribute.h"
#include "capture/pindef.h"
#include "capture/properties/wx/part_properties_window.h"
#include "capture/symdef.h"

#include "part_editor_window_fixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>

namespace capture {
namespace {

std::string gridValue(wxPropertyGrid& grid, const char* name) {
    wxPGProperty* p = grid.GetPropertyByName(name);
    return p ? p->GetValueAsString().utf8_string() : std::string("<no row>");
}

TEST_F(partEditorWindow, ThePropertiesPaneRenamesTheClickedPinAndTheSavedLibraryHasIt) {
    installPartEditorPropertiesPane();
    CSymFrame* frame = openCapacitor();
    CSymFrame::sidePaneFactory() = {};
    ASSERT_NE(frame, nullptr);
    auto* pane = dynamic_cast<CPartPropertiesPane*>(frame->sidePane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(win::settleUntil([&] { return pane->heading().GetLabel() == "Part"; }));
    EXPECT_EQ(gridValue(pane->grid(), "Part Name"), "C");

    // The capacitor's first pin ends at the left edge's middle.
    frame->drawWindow().SetFocus();
    clickAt(*frame, 0, 10);
    ASSERT_TRUE(win::settleUntil([&] { return pane->heading().GetLabel() == "Pin"; }))
        << pane->heading().GetLabel();
    EXPECT_EQ(gridValue(pane->grid(), "Name"), "1");

    pane->grid().ChangePropertyValue("Name", wxString("PLUS"));
    ASSERT_TRUE(win::settleUntil([&] { return frame->GetTitle().StartsWith("*"); })) << frame->GetTitle();
    EXPECT_STREQ(frame->editor().state.symbol->pins[0]->getName(), "PLUS");
    frame->drawWindow().SetFocus();
    win::pressKey('z', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil(
        [&] { return std::string(frame->editor().state.symbol->pins[0]->getName()) == "1"; }));

    clickAt(*frame, 0, 10);
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->grid(), "Name") == "1"; }));
    pane->grid().ChangePropertyValue("Name", wxString("PLUS"));
    pane->grid().ChangePropertyValue("Shape", wxString("Clock"));
    ASSERT_TRUE(win::settleUntil([&] { return gridValue(pane->grid(), "Shape") == "Clock"; }));

    // Nothing selected: the part's rows; its REFDES row clicked fills the Show On Part box.
    win::clickAt(frame->drawWindow(), wxPoint(4, 4));
    ASSERT_TRUE(win::settleUntil([&] { return pane->heading().GetLabel() == "Part"; }))
        << pane->heading().GetLabel();
    wxPGProperty* refdes = pane->grid().GetPropertyByName("REFDES");
    ASSERT_NE(refdes, nullptr);
    const wxRect row = pane->grid().GetPropertyRect(refdes, refdes);
    win::clickAt(pane->grid(), wxPoint(row.x + 40, row.y + row.height / 2));
    showOnPartBox& box = pane->showOnPart();
    ASSERT_TRUE(win::settleUntil([&] { return box.orientation().IsEnabled(); }));
    EXPECT_EQ(box.show().GetStringSelection(), "Value");
    EXPECT_EQ(box.fontScale().GetValue(), "100");
    EXPECT_TRUE(box.keepOrientation().IsEnabled());

    win::clickAt(box.keepOrientation(), wxPoint(8, box.keepOrientation().GetSize().y / 2));
    const auto refdesOf = [&] { return frame->editor().state.symbol->attrs.findByName("REFDES"); };
    ASSERT_TRUE(win::settleUntil([&] { return (refdesOf()->flags & afTurnsWithOwner) != 0; }));
    ASSERT_TRUE(win::giveFocus(box.fontScale()));
    win::pressKey('a', wxMOD_CONTROL);
    win::typeText("150");
    ASSERT_TRUE(win::settleUntil([&] {
        int32_t size = 0;
        refdesOf()->getStyle(nullptr, nullptr, nullptr, nullptr, nullptr, &size);
        return size == 150;
    }));
    box.orientation().SetSelection(box.orientation().FindString("Vertical"));
    wxCommandEvent chosen(wxEVT_CHOICE, box.orientation().GetId());
    chosen.SetEventObject(&box.orientation());
    chosen.SetInt(box.orientation().GetSelection());
    box.orientation().ProcessWindowEvent(chosen);
    ASSERT_TRUE(win::settleUntil([&] {
        char orientation = 0;
        refdesOf()->getStyle(nullptr, nullptr, &orientation, nullptr, nullptr, nullptr);
        return orientation == 'v';
    }));
    ASSERT_TRUE(win::settleUntil([&] { return box.orientation().GetStringSelection() == "Vertical"; }));
    settle(10);
    win::saveShot(win::grabWindow(*frame), "part_editor_show_on_part.png");
    if (const char* shot = std::getenv("PART_PROPERTIES_SHOT"))
        win::grabWindow(*frame).SaveFile(shot, wxBITMAP_TYPE_PNG);

    frame->drawWindow().SetFocus();
    win::pressKey('s', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !frame->GetTitle().StartsWith("*"); })) << frame->GetTitle();
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         "--styles", (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const size_t symbol = r.output.find("symbol C ");
    ASSERT_NE(symbol, std::string::npos) << r.output;
    const std::string mine = r.output.substr(symbol, r.output.find("symbol ", symbol + 1) - symbol);
    EXPECT_NE(mine.find("pin PLUS 1 c 0 10 h"), std::string::npos) << mine;
    EXPECT_NE(mine.find("style REFDES markers sr layers 9 0 place vln size 150"), std::string::npos) << mine;
    frame->Destroy();
    settle(5);
}

} // namespace
} // namespace capture

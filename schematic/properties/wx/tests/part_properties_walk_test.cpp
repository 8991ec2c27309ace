// The properties pane in the part editor window under Xvfb: the part's rows while nothing is
// selected, a pin clicked with the mouse shows its rows, a name typed into the grid renames
// the pin (Ctrl+Z takes it back, a second edit stays), Ctrl+S saves and the outside reader
// finds the new name in the library file.
#include "capture/pindef.h"
#include "capture/properties/wx/part_properties_window.h"
#include "capture/symdef.h"

#include "part_editor_window_fixture.h"

#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>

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
    settle(10);
    if (const char* shot = std::getenv("PART_PROPERTIES_SHOT"))
        win::grabWindow(*frame).SaveFile(shot, wxBITMAP_TYPE_PNG);

    frame->drawWindow().SetFocus();
    win::pressKey('s', wxMOD_CONTROL);
    ASSERT_TRUE(win::settleUntil([&] { return !frame->GetTitle().StartsWith("*"); })) << frame->GetTitle();
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/part_editor/tests/read_symbol_library.py").string(),
         (dir / "sample.slb").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("pin PLUS 1 c 0 10 h"), std::string::npos) << r.output;
    frame->Destroy();
    settle(5);
}

} // namespace
} // namespace capture

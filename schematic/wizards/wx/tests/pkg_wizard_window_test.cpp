// The package wizard and the index repair's findings as windows under Xvfb: a designer walks
// the wizard with clicks and typing into a new package library (every page photographed, a row
// of the pin table picked by the mouse), the library is read back by the outside reader and by
// the package code; the findings of a repair are shown in their list.
#include "capture/cfg_keys.h"
#include "capture/dialogs/edit_grid_window.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/pkgdef.h"
#include "capture/symlib.h"
#include "capture/wizards/library_commands.h"
#include "capture/wizards/pkg_wiz_pages.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wx/part_wizard_window.h"
#include "capture/zpath.h"
#include "tsn_test/window.h"
#include "window_driver.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/vlbox.h>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;
using namespace wxtest;

// A photograph once the last click has been drawn (a radio button's check is animated).
void photographSettled(wxDialog& page, const std::string& name) {
    win::settle(20);
    win::saveShot(win::clientShot(page), name);
}

// The user picks rows of a list (ctrl-click on each) .
void pickRows(wxDialog& page, int id, const std::vector<int>& rows) {
    auto* list = dynamic_cast<wxVListBox*>(page.FindWindow(id));
    ASSERT_NE(list, nullptr) << id;
    for (int r : rows) {
        const wxRect at = list->GetItemRect(static_cast<size_t>(r));
        const wxPoint point(at.x + at.width / 3, at.y + at.height / 2);
        win::moveTo(*list, point);
        win::holdKey(WXK_CONTROL);
        win::clickAt(*list, point);
        win::releaseKey(WXK_CONTROL);
        EXPECT_TRUE(win::settleUntil([&] { return list->IsSelected(static_cast<size_t>(r)); })) << r;
    }
}

// The user clicks a row of a list drawn in columns.
void clickRow(wxVListBox& list, int row) {
    const wxRect r = list.GetItemRect(static_cast<size_t>(row));
    win::clickAt(list, wxPoint(r.x + r.width / 3, r.y + r.height / 2));
    win::settle(4);
}

TEST(PackageWizardWindows, ADesignerWalksTheWizardAndThePackageIsInTheLibrary) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    // Layout settings of its own that list no footprint library: the footprint typed is unknown.
    tsn::test::writeFile(dir / "config" / "Tessarine" / "1.1" / "NimbPCB.ini", "[LIBRARY]\n");
    tsn::test::ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    const fs::path plb = dir / "walked.plb";
    pageDriver driver;
    driver.steps = {
        {"Set Up Packaging",
         [](wxDialog& p) {
             typeInto(p, 301, "HEX2");
             clickOn(p, 201);
             clickOn(p, 203);
             photographSettled(p, "pkgwiz_1_setup.png");
             clickOn(p, wizid::next);
         }},
        {"Set Up Multi-Gate Package",
         [](wxDialog& p) {
             // The counts are set as a paste would (typed keys reached a field twice at times).
             dynamic_cast<wxTextCtrl&>(*p.FindWindow(301)).SetValue("2");
             dynamic_cast<wxTextCtrl&>(*p.FindWindow(302)).SetValue("2");
             clickOn(p, 203);
             photographSettled(p, "pkgwiz_2_multigate.png");
             clickOn(p, wizid::next);
         }},
        {"Specify Footprint",
         [](wxDialog& p) {
             typeInto(p, 301, "DIP8");
             photographSettled(p, "pkgwiz_3_footprint.png");
             clickOn(p, wizid::next);
         }},
        {"Assign Shared Pins",
         [](wxDialog& p) {
             typeInto(p, 302, "VCC");
             typeInto(p, 304, "8");
             clickOn(p, 104);
             typeInto(p, 302, "GND");
             typeInto(p, 304, "4");
             clickOn(p, 104);
             photographSettled(p, "pkgwiz_4_shared.png");
             clickOn(p, wizid::next);
         }},
        {"Assign Pins (Multi Gate)",
         [](wxDialog& p) {
             clickOn(p, 201); // a shared row is shown first: these are gate pins
             typeInto(p, 302, "A");
             typeInto(p, 304, "1,3");
             clickOn(p, 104);
             typeInto(p, 302, "Y");
             typeInto(p, 304, "2,5");
             clickOn(p, 104);
             // The designer clicks the VCC row of the pin table: its name, numbers and shared
             // mark come up in the fields.
             auto* pins = dynamic_cast<wxVListBox*>(p.FindWindow(401));
             ASSERT_NE(pins, nullptr);
             ASSERT_EQ(pins->GetItemCount(), 4u);
             clickRow(*pins, 2);
             EXPECT_EQ(dynamic_cast<wxTextCtrl&>(*p.FindWindow(302)).GetValue(), "VCC");
             EXPECT_EQ(dynamic_cast<wxTextCtrl&>(*p.FindWindow(304)).GetValue(), "8");
             EXPECT_TRUE(dynamic_cast<wxCheckBox&>(*p.FindWindow(201)).GetValue());
             photographSettled(p, "pkgwiz_5_pins.png");
             clickOn(p, wizid::next);
         }},
        {"Set Up Package Pin Swaps",
         [](wxDialog& p) {
             pickRows(p, 401, {0, 1});
             clickOn(p, 103);
             photographSettled(p, "pkgwiz_6_swaps.png");
             clickOn(p, wizid::next);
         }},
        {"Finished",
         [](wxDialog& p) {
             photographSettled(p, "pkgwiz_7_finished.png");
             clickOn(p, wizid::finish);
         }},
    };
    driver.start();
    std::string message;
    const int result = runPackageWizardFor("HEXINV", {}, plb.string(), &message);
    driver.stop();
    EXPECT_FALSE(driver.gaveUp);
    std::string boxes;
    for (const std::string& b : s.boxes)
        boxes += b + "|";
    ASSERT_EQ(result, 0) << message << " seen " << testing::PrintToString(driver.seen) << " boxes " << boxes;
    EXPECT_EQ(boxes,
              "Footprint, DIP8, does not exist in the set of configured libraries.\nContinue anyway?|");
    EXPECT_EQ(driver.seen,
              (std::vector<std::string>{"Set Up Packaging", "Set Up Multi-Gate Package", "Specify Footprint",
                                        "Assign Shared Pins", "Assign Pins (Multi Gate)",
                                        "Set Up Package Pin Swaps", "Finished"}));
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(), plb.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    pkglib lib;
    zpath p;
    p.constructFromString(plb.string());
    ASSERT_EQ(lib.load(p), 0);
    pkgdef* def = nullptr;
    ASSERT_EQ(lib.getPackage("HEX2", &def), 0);
    std::string number;
    EXPECT_EQ(def->findPkgPin("DIP8", "B", "Y", number, nullptr), 0);
    EXPECT_EQ(number, "5");
    int32_t groups = 0;
    def->swapGroupCount(&groups, nullptr);
    EXPECT_EQ(groups, 1);
}

// Escape on a page does what the page's Cancel does: the wizard ends and writes nothing, on
// its first page and on a later one.
TEST(PackageWizardWindows, EscapeCancelsAPageAsCancelDoes) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    tsn::test::TempDir dir;
    const auto leave = [](bool escape) {
        return [escape](wxDialog& p) {
            if (!escape) {
                clickOn(p, wizid::cancel);
                return;
            }
            // The key goes to the field the designer is in.
            p.FindWindow(301)->SetFocus();
            photographSettled(p, "pkgwiz_before_escape.png");
            win::pressKey(WXK_ESCAPE);
        };
    };
    struct walk {
        const char* name;
        bool escape;
        bool onSecondPage;
    };
    for (const walk& w :
         {walk{"cancel", false, false}, walk{"escape", true, false}, walk{"escape later", true, true}}) {
        SCOPED_TRACE(w.name);
        const fs::path plb = dir / (std::string(w.name) + ".plb");
        pageDriver driver;
        if (w.onSecondPage)
            driver.steps = {{"Set Up Packaging",
                             [](wxDialog& p) {
                                 typeInto(p, 301, "HEX2");
                                 clickOn(p, wizid::next);
                             }},
                            {"Specify Footprint", leave(w.escape)}};
        else
            driver.steps = {{"Set Up Packaging", leave(w.escape)}};
        driver.start();
        const int result = runPackageWizardFor("HEXINV", {}, plb.string(), nullptr);
        driver.stop();
        EXPECT_FALSE(driver.gaveUp) << "the page stayed up: " << testing::PrintToString(driver.seen);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(driver.seen.size(), driver.steps.size());
        EXPECT_FALSE(fs::exists(plb)) << "nothing written";
    }
}

TEST(PackageWizardWindows, RepairFindingsAreListed) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "lib.slb",
                         "*version 16.6 0\n@index\nsymloc X 0 1\n*symbol A ako MISSING\nd a\n"
                         "*symbol B b ako C\nd b\n*symbol C b\nd c\n");
    std::vector<std::string> answers = {(dir / "lib.slb").string(), (dir / "out.slb").string()};
    const fileChooser old = setFileChooser([&](const fileChooserRequest&) -> std::optional<std::string> {
        if (answers.empty())
            return std::nullopt;
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    int rows = 0;
    pageDriver driver;
    driver.steps = {{"Indexing Tool Errors", [&](wxDialog& p) {
                         auto* list = dynamic_cast<wxListBox*>(p.FindWindow(CIndexToolErrorDlg::errorList));
                         rows = list ? static_cast<int>(list->GetCount()) : -1;
                         photographSettled(p, "pkgwiz_repair_findings.png");
                         clickOn(p, 1);
                     }}};
    driver.start();
    EXPECT_EQ(runRepairLibraryIndex(), 3);
    driver.stop();
    setFileChooser(old);
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(fs::exists(dir / "out.slb"));
}

// The Part Wizard from its menu command: pins added by the auto sequence, a spreadsheet's table
// pasted, a cell edited in the grid, and the part created in a new library.
TEST(PackageWizardWindows, APartWithManyPinsFromTheGridIntoALibrary) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    installPartWizardWindow();
    tsn::test::TempDir dir;
    const std::string library = (dir / "parts.slb").string();
    // The shapes library on the library path.
    fs::copy_file(tsn::test::projectDir() / "data" / "Tessarine" / "1.1" / "library" / "sample.slb",
                  dir / "wizard.slb");
    const std::string savedPath = cfg::LIBPATH.c_str();
    cfg::LIBPATH.set(dir.path().string().c_str());
    std::string table;
    for (int i = 1; i <= 40; ++i)
        table += std::to_string(100 + i) + "\tD" + std::to_string(i) + "\tNormal\tBidirectional\n";
    table += "5\tBAD NAME\n";
    int pasted = -1;
    pageDriver driver;
    driver.steps = {{"Part Wizard", [&](wxDialog& p) {
                         auto& w = dynamic_cast<PartWizardWindow&>(p);
                         // A shape of the shapes library, then back to a rectangle.
                         clickOn(p, partwizid::other);
                         EXPECT_TRUE(w.pins.hasBody);
                         EXPECT_FALSE(w.pins.state.symbol->graphics.empty());
                         photographSettled(p, "partwiz_other_shape.png");
                         clickOn(p, partwizid::rectangle);
                         EXPECT_EQ(w.pins.state.shape, symshape::rectangular);
                         typeInto(p, w.FindWindowByLabel("Part Name:")->GetNextSibling()->GetId(), "BIGPART");
                         auto field = [&](const char* label) {
                             return dynamic_cast<wxTextCtrl*>(w.FindWindowByLabel(label)->GetNextSibling());
                         };
                         field("Start Name as:")->SetValue("A1");
                         field("Pins:")->SetValue("4");
                         clickOn(p, 1399); // Add Pins: A1..A4 numbered 1..4
                         pasted = w.pasteTable(table);
                         win::settle(4);
                         // The designer retypes one cell of the grid.
                         w.grid(0)->SetCellValue(4, 3, "Output");
                         win::settle(4);
                         // Two rows copied and pasted after the third, with the sequence's
                         // names; one moved up; one sent to the right side.
                         w.selectRows({0, 1});
                         clickOn(p, partwizid::copy);
                         w.selectRows({2});
                         clickOn(p, partwizid::paste);
                         EXPECT_EQ(w.pins.cellText(pinside::left, 3, partColumn::name), "A5");
                         w.selectRows({3});
                         clickOn(p, partwizid::up);
                         EXPECT_EQ(w.pins.cellText(pinside::left, 2, partColumn::name), "A5");
                         EXPECT_EQ(w.selectedRows(), std::vector<int>{2});
                         clickOn(p, partwizid::sideNext);
                         EXPECT_EQ(w.activeSide(), pinside::right);
                         EXPECT_EQ(w.pins.cellText(pinside::right, 0, partColumn::name), "A5");
                         field("Library:")->SetValue(wxString::FromUTF8(library));
                         photographSettled(p, "partwiz_grid.png");
                         clickOn(p, wxID_OK);
                     }}};
    driver.start();
    const int outcome = runPartWizard();
    driver.stop();
    removePartWizardWindow();
    EXPECT_FALSE(driver.gaveUp);
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(pasted, 40);
    ASSERT_FALSE(s.boxes.empty());
    cfg::LIBPATH.set(savedPath.c_str());
    bool named = false;
    for (const std::string& box : s.boxes)
        named = named || box.find("line 41 (not a pin name)") != std::string::npos;
    EXPECT_TRUE(named) << s.boxes.front();
    const auto r = tsn::test::runTool(
        {tsn::test::pythonProgram(),
         (tsn::test::projectDir() / "schematic/library/tests/check_library_file.py").string(), library});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    symlib lib;
    zpath where;
    where.constructFromString(library);
    ASSERT_EQ(lib.load(where), 0);
    symdef* made = nullptr;
    ASSERT_EQ(lib.findSymbol("BIGPART", &made), 0);
    EXPECT_EQ(made->pins.size(), 46u);
    bool d1Output = false;
    for (const auto& pin : made->pins)
        if (std::string(pin->getName()) == "D1")
            d1Output = pin->getErcType() == 'o';
    EXPECT_TRUE(d1Output) << "the grid's edit reached the pin";
}

} // namespace
} // namespace capture

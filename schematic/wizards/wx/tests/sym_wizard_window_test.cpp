// The symbol wizard as windows under Xvfb: a designer walks it with clicks and typing, page by
// page (each page photographed), and the symbol lands in the library; Back and Next keep the
// pages' entries, and Cancel leaves no file.
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/symlib.h"
#include "capture/wizards/sym_lib_picker.h"
#include "capture/wizards/sym_wiz_browse.h"
#include "capture/wizards/sym_wiz_pages.h"
#include "capture/wizards/sym_wiz_pins.h"
#include "capture/wizards/wx/wizard_pictures.h"
#include "capture/zpath.h"
#include "tsn_test/window.h"
#include "window_driver.h"

#include "platform/message_box.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace win = tsn::test::window;

namespace capture {
namespace {

namespace fs = std::filesystem;

using namespace wxtest;

// Walks the wizard from its start page to Finished, package step included, then loads the written
// library from disk to check the symbol. The steps run while wiz.run() is in progress, so whatever
// they learn comes back through locals captured by reference.
TEST(SymbolWizardWindows, ADesignerWalksTheWizardAndTheSymbolIsInTheLibrary) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    const std::string library = (dir / "walked").string();
    bool shapePictureShown = false;
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard",
         [](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_1_start.png");
             clickOn(p, wizid::next);
         }},
        {"Create New Symbol",
         [&](wxDialog& p) {
             typeInto(p, 301, "OPAMP_W");
             typeInto(p, 302, "Walked op amp");
             win::saveShot(win::clientShot(p), "symwiz_2_new_symbol.png");
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape",
         [&](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_3_shape.png");
             clickOn(p, 202);
             // The name is the one paintPicture builds from button id 104. A missing picture
             // leaves a null pointer, which turns the flag false and lets the walk go on to its
             // end, where the flag is checked.
             auto* picture = dynamic_cast<wxStaticBitmap*>(p.FindWindowByName("symbolPicture104", &p));
             shapePictureShown = picture && picture->GetBitmap().IsOk() && picture->IsShown();
             win::saveShot(win::clientShot(p), "symwiz_3_shape_square.png");
             // The picture has been seen by now, so the choice moves from 202 to 201 and the
             // symbol is built with that one.
             clickOn(p, 201);
             clickOn(p, wizid::next);
         }},
        {"Add Pins",
         [](wxDialog& p) {
             // IN is entered first but numbered 2, and OUT second but numbered 1. The check on
             // IN's number can therefore tell the typed number from one counted in order of entry.
             typeInto(p, 301, "IN");
             typeInto(p, 302, "2");
             clickOn(p, 103);
             clickOn(p, 203); // the right side
             typeInto(p, 301, "OUT");
             typeInto(p, 302, "1");
             clickOn(p, 103);
             win::saveShot(win::clientShot(p), "symwiz_4_pins.png");
             clickOn(p, wizid::next);
         }},
        {"Review Pins",
         [](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_5_review.png");
             clickOn(p, wizid::next);
         }},
        // The package step: one gate, the proposed footprint, the symbol's numbers.
        {"Set Up Packaging",
         [](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_5a_package.png");
             clickOn(p, wizid::next);
         }},
        {"Specify Footprint", [](wxDialog& p) { clickOn(p, wizid::next); }},
        {"Assign Pins (Single Gate)",
         [](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_5b_package_pins.png");
             clickOn(p, wizid::next);
         }},
        {"Setup Library",
         [&](wxDialog& p) {
             auto* field = dynamic_cast<wxTextCtrl*>(p.FindWindow(301));
             // The path is given without an extension. The checks after the run look for
             // walked.slb and walked.plb, so the wizard has to derive both names from this one
             // entry.
             field->SetValue(wxString::FromUTF8(library));
             win::saveShot(win::clientShot(p), "symwiz_6_library.png");
             clickOn(p, wizid::next);
         }},
        {"Finished",
         [](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_7_finished.png");
             clickOn(p, wizid::finish);
         }},
    };
    symCreateWiz wiz;
    // The driver has to be started before run(), which returns only once the wizard has ended;
    // started later, nothing would click the first page.
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    EXPECT_EQ(outcome, wizout::finish);
    // The whole list is compared in order, so a page that is skipped, repeated or shown too early
    // fails here even if the symbol comes out right.
    EXPECT_EQ(driver.seen,
              (std::vector<std::string>{"Symbol Wizard", "Create New Symbol", "Select Symbol Shape",
                                        "Add Pins", "Review Pins", "Set Up Packaging", "Specify Footprint",
                                        "Assign Pins (Single Gate)", "Setup Library", "Finished"}));
    // This one is an ASSERT because everything after it reads the stored files; the wizard's own
    // message is printed with the failure.
    ASSERT_EQ(wiz.stored, 0) << wiz.message;
    EXPECT_EQ(wiz.packageStored, 0) << wiz.message;
    EXPECT_TRUE(fs::exists(library + ".plb")) << "the package beside the symbols";
    symlib lib;
    zpath where;
    where.constructFromString(library + ".slb");
    ASSERT_EQ(lib.load(where), 0);
    symdef* sym = nullptr;
    ASSERT_EQ(lib.findSymbol("OPAMP_W", &sym), 0);
    EXPECT_EQ(sym->description, "Walked op amp");
    ASSERT_EQ(sym->getPinCount(), 2);
    EXPECT_STREQ(sym->findPin("IN")->getPinNumber(), "2");
    EXPECT_EQ(sym->findPin("OUT")->orientation, 'u') << "OUT sits on the right side";
    EXPECT_TRUE(shapePictureShown) << "the shape page draws the body chosen";
}

// Steps back from the shape page to the name page, reads the name again, goes forward and cancels
// at Add Pins. The same page title occurs twice in the steps, once for each visit.
TEST(SymbolWizardWindows, BackKeepsTheNameAndCancelLeavesNoFile) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    tsn::test::TempDir dir;
    std::string nameSeenAgain;
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard", [](wxDialog& p) { clickOn(p, wizid::next); }},
        {"Create New Symbol",
         [](wxDialog& p) {
             typeInto(p, 301, "KEEP_ME");
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape", [](wxDialog& p) { clickOn(p, wizid::back); }},
        {"Create New Symbol",
         [&](wxDialog& p) {
             // Read before Next is clicked and without typing anything, so the text can only come
             // from what the wizard kept of the first visit.
             nameSeenAgain = dynamic_cast<wxTextCtrl*>(p.FindWindow(301))->GetValue().utf8_string();
             clickOn(p, wizid::next);
         }},
        {"Select Symbol Shape", [](wxDialog& p) { clickOn(p, wizid::next); }},
        {"Add Pins", [](wxDialog& p) { clickOn(p, wizid::cancel); }},
    };
    symCreateWiz wiz;
    // The library path is set up front inside the temporary directory, so a library stored there
    // in spite of Cancel would make the directory non-empty and fail the last check.
    wiz.state.libraryPath = (dir / "never.slb").string();
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    EXPECT_EQ(outcome, wizout::cancel);
    EXPECT_EQ(nameSeenAgain, "KEEP_ME");
    // Six pages for four titles: start, name, shape, name again, shape again, pins.
    EXPECT_EQ(driver.seen.size(), 6u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A symbol with visible pins and hidden ones (on a global net), one pin every 10 units.
std::unique_ptr<symdef> walkedSymbol(const char* name, int visible, int hidden, const char* description) {
    // For example, 2 visible and 1 hidden give P1, P2 and P3 at y 10, 20 and 30, numbered 1 to 3,
    // with P3 on VCC. Hidden pins always come last.
    auto s = std::make_unique<symdef>(name);
    s->description = description;
    for (int i = 0; i < visible + hidden; ++i) {
        auto p = std::make_unique<pindef>(("P" + std::to_string(i + 1)).c_str(), 'n',
                                          std::to_string(i + 1).c_str());
        p->moveTo(zpoint{0, 10 * (i + 1)});
        // The plain pointer is taken before the move, since p may be empty afterwards while the
        // pin is still needed for its hidden net.
        pindef* pin = p.get();
        s->appendPinDef(std::move(p));
        if (i >= visible)
            setPinHiddenNet(*s, *pin, "VCC");
    }
    return s;
}

// An id that is absent or belongs to another kind of control gives "(none)", so a comparison fails
// with a readable text and the walk does not crash on a null pointer.
std::string labelText(wxDialog& page, int id) {
    auto* label = dynamic_cast<wxStaticText*>(page.FindWindow(id));
    return label ? label->GetLabel().utf8_string() : std::string("(none)");
}

// The existing-symbol sub-wizard as windows: a pattern typed into the name, Valid Symbols
// clicked, the pins matched by their default names, a description typed; the symbol lands in
// the work library with its simulation template.
TEST(SymbolWizardWindows, ADesignerPicksAnExistingSymbolAndMatchesItsPins) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    // REF_X has two terminals, A and K; VREF is an optional parameter of the subcircuit. The
    // symbols stored below are told apart by how many visible pins they have against these two.
    tsn::test::writeFile(dir / "shunt.lib",
                         "*$\r\n.subckt REF_X A K OPTIONAL: VREF=2.5\r\nR1 A K 1\r\n.ends\r\n");
    const fs::path work = dir / "work.slb", other = dir / "parts.slb";
    {
        // The name 7400 is put in both libraries on purpose of the later checks: three visible
        // pins in the work library, two visible and one hidden in the other. The symbols are freed
        // at the end of this block, so the wizard can get them only from the files.
        const auto own = walkedSymbol("7400", 3, 0, "work copy");
        ASSERT_EQ(storeWizardSymbols({own.get()}, work.string()), 0);
        const auto a = walkedSymbol("7400", 2, 1, "library copy");
        const auto b = walkedSymbol("7432", 2, 1, "quad or");
        const auto c = walkedSymbol("LM385", 2, 0, "reference");
        ASSERT_EQ(storeWizardSymbols({a.get(), b.get(), c.get()}, other.string()), 0);
    }
    // The wizard is given the address of this index, so the index is declared first and outlives
    // it.
    modLib index((dir / "shunt.lib").string());
    ASSERT_EQ(index.open(), 0);
    const std::vector<subcktGroup> groups = groupSubcircuits((dir / "shunt.lib").string());
    ASSERT_EQ(groups.size(), 1u);
    existingSymbolSubWiz wiz({"REF_X"}, groups[0], &index, work.string(), {other.string()});

    std::string statusAfterPattern, validityAfterValid, statusAfterValid;
    size_t shownAfterPattern = 0;
    bool pictureShown = false;
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard: Select an existing symbol",
         [&](wxDialog& p) {
             win::saveShot(win::clientShot(p), "symwiz_browser_1.png");
             typeInto(p, 301, "74*");
             // Looks at the page's own rows behind the window. The cast to a reference throws if
             // the top page is not the symbol browser, so a wrong page cannot pass as an empty
             // list.
             auto& logic = dynamic_cast<mgrWizSymBrowse&>(*wiz.top());
             shownAfterPattern = static_cast<size_t>(
                 std::count_if(logic.rows.begin(), logic.rows.end(), [](const auto& r) { return r.shown; }));
             statusAfterPattern = labelText(p, 602);
             clickOn(p, 1000);
             // The click's effects have to reach the window before the label, the field and the
             // picture are read.
             win::settle();
             validityAfterValid = labelText(p, 611);
             // Field 301 held the typed pattern 74*; after the click it is expected to hold the
             // name of the symbol chosen.
             statusAfterValid = dynamic_cast<wxTextCtrl*>(p.FindWindow(301))->GetValue().utf8_string();
             auto* picture = dynamic_cast<wxStaticBitmap*>(p.FindWindowByName("symbolPicture105", &p));
             pictureShown = picture && picture->GetBitmap().IsOk() && picture->IsShown();
             win::saveShot(win::clientShot(p), "symwiz_browser_2_valid.png");
             clickOn(p, wizid::next);
         }},
        {"Symbol Wizard: Match subcircuit terminals to symbol pins",
         [](wxDialog& p) {
             clickOn(p, 104); // Set Default Pin Names
             win::saveShot(win::clientShot(p), "symwiz_match_pins.png");
             clickOn(p, wizid::next);
         }},
        {"Symbol Wizard: Describe the symbol",
         [](wxDialog& p) {
             typeInto(p, 301, "walked shunt");
             win::saveShot(win::clientShot(p), "symwiz_describe.png");
             clickOn(p, wizid::finish);
         }},
    };
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    EXPECT_FALSE(driver.gaveUp);
    EXPECT_EQ(outcome, wizout::finish);
    // Of the four stored symbols three match 74*, but 7400 is in both libraries and counts as one
    // row, which leaves 7400 and 7432.
    EXPECT_EQ(shownAfterPattern, 2u);
    EXPECT_EQ(statusAfterPattern, "Partial List - 74*");
    EXPECT_EQ(validityAfterValid, "The selected symbol is valid.");
    // In the parts library 7400 and 7432 have the same pin counts. Only the work copy of 7400,
    // with three visible pins for two terminals, sets the names apart, and LM385 lies outside the
    // pattern.
    EXPECT_EQ(statusAfterValid, "7432");
    EXPECT_TRUE(pictureShown) << "the chosen symbol is drawn on the picture button";
    symlib lib;
    zpath where;
    where.constructFromString(work.string());
    ASSERT_EQ(lib.load(where), 0);
    symdef* made = nullptr;
    ASSERT_EQ(lib.findSymbol("REF_X", &made), 0);
    EXPECT_EQ(made->description, "walked shunt");
    ASSERT_NE(made->attributeOfKind(akTEMPLATE), nullptr);
    // The new symbol comes from 7432, whose third pin is hidden; the template still lists %P3
    // along with the two visible pins.
    EXPECT_EQ(made->attributeOfKind(akTEMPLATE)->value(), "X^@REFDES %P1 %P2 %P3 @MODEL");
}

// The library picker of "Libraries...": the designer moves to the second library with the
// arrow key, picks its last name the same way and presses OK.
TEST(SymbolWizardWindows, TheLibraryPickerTakesArrowKeysAndOk) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    // The picker gets its libraries and names as plain lists and 7400 as the starting name, so no
    // library files are needed here.
    symLibraryPicker picker({{"/libs/work.slb", {"7400"}}, {"/libs/parts.slb", {"7400", "7432", "LM385"}}},
                            "7400");
    std::vector<std::string> namesShown;
    pageDriver driver;
    driver.steps = {{"Symbol Libraries", [&](wxDialog& p) {
                         win::saveShot(win::clientShot(p), "symwiz_library_picker.png");
                         // A key press goes to the window that has the focus, so each list is
                         // focused, and given time to settle, before its key is sent.
                         p.FindWindow(401)->SetFocus();
                         win::settle(2);
                         win::pressKey(WXK_DOWN);
                         win::settle(4);
                         p.FindWindow(402)->SetFocus();
                         win::settle(2);
                         win::pressKey(WXK_END);
                         win::settle(4);
                         // Read after the library has changed: the first library has one name,
                         // 7400, so three names show that the second list was refilled.
                         if (auto* names = dynamic_cast<wxListBox*>(p.FindWindow(402)))
                             for (unsigned i = 0; i < names->GetCount(); ++i)
                                 namesShown.push_back(names->GetString(i).utf8_string());
                         win::saveShot(win::clientShot(p), "symwiz_library_picker_2.png");
                         clickOn(p, dlgid::ok);
                     }}};
    driver.start();
    const int result = picker.run();
    driver.stop();
    EXPECT_FALSE(driver.gaveUp);
    EXPECT_EQ(result, dlgid::ok);
    EXPECT_EQ(namesShown, (std::vector<std::string>{"7400", "7432", "LM385"}));
    EXPECT_EQ(picker.picked, "LM385");
    EXPECT_EQ(picker.pickedLibrary, "/libs/parts.slb");
}

// The symbol library page of the model chain opens folded; "Advanced Options >>" makes the
// window taller by the page's factor and shows the base library choice with its own row of
// buttons, whose Cancel leaves no library behind.
TEST(SymbolWizardWindows, AdvancedOptionsUnfoldTheSymbolLibraryPage) {
    windowSession s;
    ASSERT_TRUE(s.toolkit.ok()) << "no display";
    wxInitAllImageHandlers();
    tsn::test::TempDir dir;
    tsn::test::writeFile(dir / "vendor.lib", "*$\r\n.MODEL D1N4148 D(IS=2.52n)\r\n");
    // The setting is copied into a string before set() changes it, because a bare c_str() pointer
    // might not survive the change. It is put back as soon as the run is over.
    const std::string savedBase = cfg::SymWizardBaseSymbolFile.c_str();
    cfg::SymWizardBaseSymbolFile.set("");
    int folded = 0, unfolded = 0;
    bool advancedHiddenFolded = false, secondRowShown = false, firstRowHidden = false;
    pageDriver driver;
    driver.steps = {
        {"Symbol Wizard",
         [](wxDialog& p) {
             // Choosing 201 before Next leads to the model library page, where the plain Next of
             // the first test leads to Create New Symbol.
             clickOn(p, 201);
             clickOn(p, wizid::next);
         }},
        {"Symbol Wizard: Select a model library",
         [&](wxDialog& p) {
             typeInto(p, 301, (dir / "vendor.lib").string());
             clickOn(p, wizid::next);
         }},
        {"Symbol Wizard: Select a symbol library",
         [&](wxDialog& p) {
             // The folded height and visibility are recorded before button 104 is clicked, as the
             // same controls are measured again once the page has unfolded.
             folded = p.GetClientSize().y;
             advancedHiddenFolded = !p.FindWindow(302)->IsShown() && !p.FindWindow(107)->IsShown();
             win::saveShot(win::clientShot(p), "symwiz_sym_lib_folded.png");
             clickOn(p, 104);
             win::settle();
             unfolded = p.GetClientSize().y;
             secondRowShown = p.FindWindow(107)->IsShown() && p.FindWindow(109)->IsShown();
             firstRowHidden = !p.FindWindow(wizid::next)->IsShown();
             win::saveShot(win::clientShot(p), "symwiz_sym_lib_unfolded.png");
             // The first row of buttons is hidden by now, so the page is left through 109 in the
             // second row, which must end the wizard just as the ordinary Cancel does.
             clickOn(p, 109);
         }},
    };
    symCreateWiz wiz;
    driver.start();
    const int outcome = wiz.run();
    driver.stop();
    cfg::SymWizardBaseSymbolFile.set(savedBase.c_str());
    EXPECT_FALSE(driver.gaveUp);
    EXPECT_EQ(outcome, wizout::cancel);
    EXPECT_TRUE(advancedHiddenFolded);
    EXPECT_TRUE(secondRowShown);
    EXPECT_TRUE(firstRowHidden);
    // A folded height of 300 would have to become 528. Heights are whole pixels, so a difference
    // of up to 2 is accepted.
    EXPECT_NEAR(unfolded, folded * 1.76, 2.0);
    EXPECT_FALSE(fs::exists(dir / "vendor.slb"));
}

} // namespace
} // namespace capture

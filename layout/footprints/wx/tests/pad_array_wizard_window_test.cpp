// The pad-array wizard in real windows under Xvfb: a designer fills a style page, looks at the
// preview, the alphabet and the padstack dialog, finishes, and the footprint saved into a
// library reads back with an independent reader. The footprint search finds a footprint of a
// configured library and hands it back.
#include "footprint_fixture.h"
#include "tsn_test/window.h"
#include "window_driving.h"

#include "pcb/footprints/wx/footprint_browser_window.h"
#include "pcb/footprints/wx/footprint_commands.h"
#include "pcb/footprints/wx/footprint_search_window.h"
#include "pcb/footprints/wx/pad_array_wizard.h"
#include "pcb/program_ini.h"

#include "boarddb/footprints.h"

#include "platform/message_box.h"
#include "platform/ui/spin_arrows.h"
#include "platform/ui/toolkit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

#include <map>

namespace win = tsn::test::window;

namespace pcb::fp::wxui {
namespace {

// The page of the sheet that is shown: its fields share their ids with the other pages'.
wxWindow& shownPage(wxDialog& d) {
    // The page control is expected as the dialog's first child. When the cast gives null, or no
    // page is selected, the dialog itself is returned, and FindWindow then searches the dialog's
    // whole tree, where an id that pages share gives the first match and not necessarily the
    // visible field.
    auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
    return book && book->GetCurrentPage() ? *book->GetCurrentPage() : static_cast<wxWindow&>(d);
}

// The top-level dialog other than `except` that is shown now.
wxDialog* shownDialog(wxWindow* except) {
    // wxTopLevelWindows is the toolkit's global list of top-level windows. A dialog opened from
    // the wizard appears there while the wizard is still shown, so the wizard has to be passed as
    // the exception or it could be returned itself.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d != except && d->IsShown())
            return d;
    return nullptr;
}

// Gives each test a new temporary directory, a new design with two padstacks, its own INI file and
// a message box sink that records texts. The callbacks passed to the windows under test do the
// designer's work; the checks after the call look at what is left behind.
class WizardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        fptest::newFootprintDesign(dir.path() / "edit.qel");
        fptest::addPadstack("RND60", 1, 1800);
        fptest::addPadstack("SQ40", 2, 1200);
        // Page indexes count from 0, so 2 is the third tab, the Grid Array page. The BGA test
        // checks that the wizard opens there. The file is written before its path is set as the
        // program's INI file.
        tsn::test::writeFile(dir.path() / "NimbPCB.ini", "[FOOTPRINT_WIZARD]\nACTIVE_PAGE=2\n");
        setProgramIniPath(dir.path() / "NimbPCB.ini");
        resetWizardAlphabetState();
        // Image handlers are global to the process and outlive a fixture, so the handler is added
        // just once however many tests run. wxImage takes ownership of it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        // SetActiveTarget hands back the previous target, which now belongs to the caller and is
        // deleted here; deleting null does nothing.
        delete wxLog::SetActiveTarget(new wxLogStderr); // no modal log window in a test
        // A real message box would wait for a click that no one gives. The sink stores the text,
        // answers Ok at once and lets a test compare the wording later.
        sinkWas = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::MbResult::Ok;
        });
    }
    void TearDown() override {
        // The installed sink captures this fixture by pointer, so the earlier sink goes back
        // before the fixture is destroyed.
        platform::setMessageBoxSink(sinkWas);
        DeleteActiveDatabase();
        setProgramIniPath({});
    }
    // Members are built in this order and destroyed in reverse, so the toolkit session exists
    // before the other members and outlasts them.
    platform::ui::ToolkitSession session;
    tsn::test::TempDir dir{"pcb-footprints-wx-"};
    std::vector<std::string> boxes;
    platform::MessageBoxSink sinkWas;
};

TEST_F(WizardWindow, DesignerMakesABgaAndTheLibraryReadsBack) {
    ASSERT_TRUE(session.ok());
    TSN_REQUIRE_PYTHON();
    // Set only inside the callback, so it stays false when the callback does not run to that
    // point.
    bool looked = false;
    const int result = RunPadArrayWizard(nullptr, "BGA16", [&](wxDialog& d) {
        d.SetSize(0, 0, 1100, 760);
        win::settle();
        auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
        const bool onGrid = book && book->GetSelection() == 2;
        wxWindow& page = shownPage(d);
        // The flag of itemId picks the direction: true is X, false is Y. Four by four gives the 16
        // pads expected in the saved file.
        typeInto(page, itemId(true, PadArrayPage::Item::Count), "4");
        typeInto(page, itemId(false, PadArrayPage::Item::Count), "4");
        typeInto(page, itemId(true, PadArrayPage::Item::Spacing), "50");
        typeInto(page, itemId(false, PadArrayPage::Item::Spacing), "50");
        // The start counts from 0, so 0 would be A and 3 is D; four rows then run D, E, F, G.
        typeInto(page, itemId(false, PadArrayPage::Item::Start), "3"); // rows D to G
        win::settle();
        win::saveShot(win::clientShot(d), "pad_array_wizard_grid.png");
        // A count beyond a footprint is refused and the field shows the old value again.
        typeInto(page, itemId(true, PadArrayPage::Item::Count), "3200");
        win::settle();
        auto* count = dynamic_cast<wxTextCtrl*>(page.FindWindow(itemId(true, PadArrayPage::Item::Count)));
        // A missing field gives an empty string, which fails the comparison with "4" further down
        // instead of dereferencing null.
        const wxString kept = count ? count->GetValue() : wxString();
        // A spacing beyond ten inches is outside the float property's range: the old one comes back.
        typeInto(page, itemId(true, PadArrayPage::Item::Spacing), "1e6");
        win::settle();
        auto* spacing = dynamic_cast<wxTextCtrl*>(page.FindWindow(itemId(true, PadArrayPage::Item::Spacing)));
        const wxString spacingKept = spacing ? spacing->GetValue() : wxString();
        // The alphabet dialog, looked at and closed with the standard letters.
        d.CallAfter([&] {
            if (wxDialog* a = shownDialog(&d)) {
                win::settle();
                win::saveShot(win::clientShot(*a), "pad_array_alphabet.png");
                // Cancel leaves the letters as they were, and the pad names D1 and G4 checked at
                // the end depend on that.
                a->EndModal(wxID_CANCEL);
            }
        });
        // The press opens a modal dialog and comes back only after that dialog has ended. The
        // closure that closes it must therefore be queued first, so that the dialog's own event
        // loop runs it; queued afterwards, it would come too late.
        pressButton(d, idAlphabet);
        // The padstack dialog for the pin-1 pad: the square one.
        d.CallAfter([&] {
            if (wxDialog* p = shownDialog(&d)) {
                win::settle();
                auto* list = dynamic_cast<wxListBox*>(p->FindWindow(idPadstackList));
                if (list) {
                    list->SetStringSelection("SQ40");
                    // Selecting a string from code sends no event in wxWidgets, so the selection
                    // event is built and dispatched by hand to make the dialog react as it would
                    // to a click.
                    wxCommandEvent e(wxEVT_LISTBOX, idPadstackList);
                    e.SetEventObject(list);
                    list->ProcessWindowEvent(e);
                }
                win::settle();
                win::saveShot(win::clientShot(*p), "pad_array_padstack.png");
                p->EndModal(wxID_OK);
            }
        });
        // Pressed through the page and not the dialog, because the pages share ids and the search
        // should stay within the visible one.
        pressButton(page, idBrowsePin1);
        win::settle();
        wxWindow* pin1Label = page.FindWindow(22029);
        const wxString pin1 = pin1Label ? pin1Label->GetLabel() : wxString();
        win::saveShot(win::clientShot(d), "pad_array_wizard_finish.png");
        // The results are gathered into one flag while the controls still exist. "50 mils" shows
        // both that 1e6 was refused and that the old value came back with its unit.
        looked = onGrid && kept == "4" && spacingKept == "50 mils" && pin1 == "SQ40";
        pressButton(d, wxID_OK);
    });
    EXPECT_TRUE(looked);
    ASSERT_EQ(result, 1) << (boxes.empty() ? "" : boxes.back());
    ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "bga.llb"));
    const fptest::FileContents file = fptest::readRecordFile(dir.path() / "bga.llb");
    ASSERT_EQ(file.footprints.size(), 1u);
    const fptest::FileFootprint& fp = file.footprints[0];
    EXPECT_EQ(fp.name, "BGA16");
    // The pads come in row order: index 0 is the first column of row D, index 15 the fourth column
    // of row G. Three steps of 50 mils make 150, and y is negative because later rows lie lower.
    // The first pad is thus the origin of these coordinates.
    ASSERT_EQ(fp.pads.size(), 16u);
    EXPECT_EQ(fp.pads[0].name, "D1");
    EXPECT_EQ(fp.pads[15].name, "G4");
    EXPECT_EQ(fp.pads[15].x, 150 * fptest::unitsPerMil);
    EXPECT_EQ(fp.pads[15].y, -150 * fptest::unitsPerMil);
    EXPECT_EQ(UGetProfileString("FOOTPRINT_WIZARD", "ACTIVE_PAGE"), "2");
    // The text is searched for in the whole list, since the refused count was typed early and
    // other boxes may follow it.
    EXPECT_NE(
        std::find(boxes.begin(), boxes.end(), "The number of pads exceeds Layouts limit of 3200 per symbol"),
        boxes.end());
}

// The wizard sized as a designer sees it, on the page of the index.
wxWindow& onPage(wxDialog& d, size_t index) {
    // The fixed size keeps the layout and the screenshots the same from run to run. Settling after
    // the page change lets pending events finish before the visible page is returned. The index
    // must be below the notebook's page count.
    d.SetSize(0, 0, 1100, 760);
    if (auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]))
        book->SetSelection(index);
    win::settle();
    return shownPage(d);
}

// How many pixels of the window's picture have the colour.
int pixelsOf(wxWindow& w, const wxColour& colour) {
    // The count is taken from a screenshot, not from drawing calls. All three channels must match
    // exactly, so a blended edge pixel is not counted; each match adds 1 to the sum.
    const wxImage image = win::clientShot(w);
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                 image.GetBlue(x, y) == colour.Blue();
    return n;
}

// The Dual/Quad page's preview shows the silkscreen outline (red) and the place outline (white)
// as their boxes are checked, before Finish; the markers are drawn on pin 1 and the centre.
TEST_F(WizardWindow, ThePreviewShowsTheOutlinesWhenTheirBoxesAreChecked) {
    ASSERT_TRUE(session.ok());
    // No pixel count can be -1, so a callback that leaves early makes the check for zero red
    // pixels fail.
    int redBefore = -1, redAfter = -1, whiteBefore = -1, whiteAfter = -1;
    RunPadArrayWizard(nullptr, "DIP16", [&](wxDialog& d) {
        wxWindow& page = onPage(d, 0);
        wxWindow* preview = page.FindWindow(idPreview);
        if (!preview) {
            ADD_FAILURE() << "no preview";
            // The dialog is ended before returning, because its modal loop would otherwise go on
            // and the wizard call would not come back.
            d.EndModal(wxID_CANCEL);
            return;
        }
        typeInto(page, itemId(false, PadArrayPage::Item::Count), "8");
        typeInto(page, itemId(true, PadArrayPage::Item::Spacing), "300");
        typeInto(page, itemId(false, PadArrayPage::Item::Spacing), "100");
        if (auto* names = dynamic_cast<wxCheckBox*>(page.FindWindow(idShowNames)); names && names->GetValue())
            tick(page, idShowNames); // names are white too
        win::settle();
        // The baseline is taken after the values are typed and the names are hidden, so that what
        // is added later comes from the outlines.
        redBefore = pixelsOf(*preview, *wxRED);
        whiteBefore = pixelsOf(*preview, *wxWHITE);
        tick(page, idSilkscreen);
        tick(page, idNotch);
        tick(page, idPlace);
        typeInto(page, idPlaceSpacing, "40");
        win::settle();
        redAfter = pixelsOf(*preview, *wxRED);
        whiteAfter = pixelsOf(*preview, *wxWHITE);
        win::saveShot(win::clientShot(*preview), "pad_array_preview_outlines.png");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(redBefore, 0);
    EXPECT_GT(redAfter, 200) << "the silkscreen outline with its notch";
    // White already occurs in the preview, so the gain is measured and not the total: with 50
    // white pixels before, more than 250 are needed after. Red starts from exactly 0 and needs no
    // such difference.
    EXPECT_GT(whiteAfter, whiteBefore + 200) << "the place outline";
}

// The Grid Array page's style sample follows the page: X from 4 to 9 changes its pad count.
TEST_F(WizardWindow, TheStyleSampleChangesWithThePagesValues) {
    ASSERT_TRUE(session.ok());
    bool changed = false, same = false;
    RunPadArrayWizard(nullptr, "BGA", [&](wxDialog& d) {
        wxWindow& page = onPage(d, 2);
        wxWindow* sample = page.FindWindow(idSample);
        if (!sample) {
            ADD_FAILURE() << "no sample";
            d.EndModal(wxID_CANCEL);
            return;
        }
        typeInto(page, itemId(true, PadArrayPage::Item::Count), "4");
        win::settle();
        const wxImage four = win::clientShot(*sample);
        // Typing the same value again is the control case. If the sample varied from one drawing
        // to the next, the difference between 4 and 9 would prove nothing.
        typeInto(page, itemId(true, PadArrayPage::Item::Count), "4");
        win::settle();
        // An image holds three bytes per pixel, so a 100 by 80 sample compares 24000 bytes. Both
        // shots must have the same size, which holds as the window is not resized in between. The
        // unnamed second image lives until the end of this statement, long enough for the
        // comparison.
        same = std::equal(four.GetData(), four.GetData() + four.GetWidth() * four.GetHeight() * 3,
                          win::clientShot(*sample).GetData());
        typeInto(page, itemId(true, PadArrayPage::Item::Count), "9");
        win::settle();
        const wxImage nine = win::clientShot(*sample);
        changed = !std::equal(four.GetData(), four.GetData() + four.GetWidth() * four.GetHeight() * 3,
                              nine.GetData());
        win::saveShot(four, "pad_array_sample_x4.png");
        win::saveShot(nine, "pad_array_sample_x9.png");
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(same) << "the same values draw the same sample";
    EXPECT_TRUE(changed);
}

// The page's numbers are float properties: a length shows its unit, the spin arrows step it by
// the unit's step within its range, and the page takes the new value.
TEST_F(WizardWindow, NumberFieldsHaveSpinArrowsAndUnits) {
    ASSERT_TRUE(session.ok());
    wxString shown, stepped, kept;
    RunPadArrayWizard(nullptr, "BGA", [&](wxDialog& d) {
        wxWindow& page = onPage(d, 2);
        auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
        typeInto(page, itemId(true, PadArrayPage::Item::Spacing), "100");
        win::settle();
        auto* field = dynamic_cast<wxTextCtrl*>(page.FindWindow(itemId(true, PadArrayPage::Item::Spacing)));
        // The field and its arrows share a parent, with the arrows as its second child. Another
        // kind of window there gives null and ends the test early.
        auto* arrows = field ? dynamic_cast<platform::ui::SpinArrows*>(field->GetParent()->GetChildren()[1]) : nullptr;
        if (!arrows) {
            ADD_FAILURE() << "no spin arrows beside the field";
            d.EndModal(wxID_CANCEL);
            return;
        }
        book->SetSelection(0);
        book->SetSelection(2); // the page shows its values again
        win::settle();
        shown = field->GetValue();
        // The click goes to half the width and half the height of the up arrow, measured from the
        // control's corner, so it does not reach the down arrow.
        win::clickAt(*arrows, {arrows->upArrow().width / 2, arrows->upArrow().height / 2});
        // The wait ends as soon as the text changes. Should it never change, the later check for
        // "150 mils" reports it.
        win::settleUntil([&] { return field->GetValue() != shown; });
        stepped = field->GetValue();
        // Leaving the page and returning makes it write its fields anew, so the text read next
        // comes from the stored value and not from what the arrow put into the control: 100 plus
        // one step of 50 is 150.
        book->SetSelection(0);
        book->SetSelection(2);
        win::settle();
        kept = field->GetValue(); // the page's own value shown again
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(shown, "100 mils");
    EXPECT_EQ(stepped, "150 mils");
    EXPECT_EQ(kept, "150 mils");
}

// Each page's labels: the silkscreen spacing named for its style's outline, the place outline's
// own "Spacing From Pin Center:", the circular page's angle; the silkscreen spacing's label is
// enabled by its box, clicked where it shows.
TEST_F(WizardWindow, EachPageNamesItsOutlineFieldsAndTheAngle) {
    ASSERT_TRUE(session.ok());
    std::map<std::string, std::string> silk, place;
    std::string angle;
    bool offBefore = false, onAfter = false;
    RunPadArrayWizard(nullptr, "ANY", [&](wxDialog& d) {
        auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
        for (size_t i = 0; book && i < book->GetPageCount(); ++i) {
            wxWindow& page = onPage(d, i);
            const std::string title = book->GetPageText(i).utf8_string();
            const auto text = [&page](int id) {
                wxWindow* w = page.FindWindow(id);
                // The marker tells a missing label apart from one that exists with empty text.
                return w ? w->GetLabel().utf8_string() : std::string("(none)");
            };
            silk[title] = text(idSilkSpacingLabel);
            // A field's caption has the id of the field plus 5000; the angle caption below follows
            // the same rule.
            place[title] = text(idPlaceSpacing + 5000);
            if (title == "Circular")
                angle = text(idAngle + 5000);
        }
        // The loop ends on the last page, so the first is selected again: the box must be visible
        // to take a real mouse click.
        wxWindow& page = onPage(d, 0);
        wxWindow* label = page.FindWindow(idSilkSpacingLabel);
        wxWindow* box = page.FindWindow(idSilkscreen);
        if (label && box) {
            offBefore = !label->IsEnabled();
            // The check mark sits at the left end of the control, hence 8 pixels in, at half the
            // height.
            win::clickAt(*box, {8, box->GetSize().y / 2});
            onAfter = win::settleUntil([&] { return label->IsEnabled(); }, std::chrono::seconds(5));
        }
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(silk["Dual/Quad Inline"], "Right Spacing from Pin Center:");
    EXPECT_EQ(silk["QFP/Chip Carrier"], "Spacing from Center:");
    // Reading a title that was not collected creates an empty entry, so a renamed or absent page
    // fails here too.
    for (const char* other : {"Grid Array", "Circular", "Connector Stagger X", "Connector Stagger Y"}) {
        EXPECT_EQ(silk[other], "Spacing From Pin Center:") << other;
        EXPECT_EQ(place[other], "Spacing From Pin Center:") << other;
    }
    EXPECT_EQ(angle, "Angle (\u00f8):");
    EXPECT_TRUE(offBefore) << "the label is disabled while the box is clear";
    EXPECT_TRUE(onAfter) << "the box clicked enables the label";
}

// Cancel must leave no trace: although each page was visited, the INI file stays the same byte for
// byte, including the remembered page, and the design gets no footprint.
TEST_F(WizardWindow, EveryStylePageAndCancel) {
    ASSERT_TRUE(session.ok());
    const std::string before = tsn::test::readFile(dir.path() / "NimbPCB.ini");
    const int result = RunPadArrayWizard(nullptr, "ANY", [&](wxDialog& d) {
        d.SetSize(0, 0, 1100, 760);
        auto* book = dynamic_cast<wxNotebook*>(d.GetChildren()[0]);
        for (size_t i = 0; book && i < book->GetPageCount(); ++i) {
            book->SetSelection(i);
            win::settle();
            win::saveShot(win::clientShot(d), "pad_array_page_" + std::to_string(i) + ".png");
        }
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tsn::test::readFile(dir.path() / "NimbPCB.ini"), before);
    EXPECT_EQ(fptest::designHeader().footprintCount, 0);
}

// The frame's "Footprint Wizard": the typed name, cleaned, is the footprint's; a name a
// footprint cannot have is refused before the wizard opens.
TEST_F(WizardWindow, FootprintWizardCommandNamesTheFootprint) {
    ASSERT_TRUE(session.ok());
    bool opened = false;
    // The name has 101 characters, one over the limit. The command returns 1 here and for the
    // successful run below, so the flag and the recorded message are what tell a refusal from a
    // success.
    EXPECT_EQ(RunFootprintWizardCommand(
                  nullptr, [] { return std::optional<std::string>(std::string(101, 'q')); },
                  [&](wxDialog& d) {
                      opened = true;
                      d.EndModal(wxID_CANCEL);
                  }),
              1);
    EXPECT_FALSE(opened);
    // Asserted first, because back() on an empty vector is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Footprint name is limited to 100 characters.");
    EXPECT_EQ(RunFootprintWizardCommand(
                  nullptr, [] { return std::optional<std::string>("  soic8"); },
                  [&](wxDialog& d) {
                      opened = true;
                      win::settle();
                      pressButton(d, wxID_OK);
                  }),
              1);
    EXPECT_TRUE(opened);
    // Exactly one footprint exists, so the refused name created none. The typed "  soic8" loses
    // its leading spaces and is put in capitals, giving "SOIC8" in the file.
    ASSERT_EQ(fptest::designHeader().footprintCount, 1);
    ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "named.llb"));
    const fptest::FileContents file = fptest::readRecordFile(dir.path() / "named.llb");
    ASSERT_EQ(file.footprints.size(), 1u);
    EXPECT_EQ(file.footprints[0].name, "SOIC8");
}

// Puts the box into a given state, unlike the two-argument form used above. SetValue sends no
// event, so one is dispatched by hand, carrying the state as its integer as a real click would. A
// missing box fails the test and returns from this helper only; the caller carries on.
void tick(wxWindow& d, int id, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(d.FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(on);
    wxCommandEvent e(wxEVT_CHECKBOX, id);
    e.SetEventObject(box);
    e.SetInt(on ? 1 : 0);
    box->ProcessWindowEvent(e);
}

// Returns the rows in display order as UTF-8. A missing list gives the same empty result as a list
// without rows.
std::vector<std::string> listed(wxWindow& d, int id) {
    std::vector<std::string> lines;
    if (auto* list = dynamic_cast<wxListBox*>(d.FindWindow(id)))
        for (unsigned i = 0; i < list->GetCount(); ++i)
            lines.emplace_back(list->GetString(i).utf8_str());
    return lines;
}

// A library of two chip carriers, TQFP44 and QFP100, bound in the INI file.
class SearchWindow : public WizardWindow {
protected:
    // The base runs first for the sink and the INI path. Its design is then dropped, the library
    // is built in a second one and saved, and an empty third one becomes active, so that a
    // footprint found later must come from the library file. The INI file is replaced last, at the
    // same path.
    void SetUp() override {
        WizardWindow::SetUp();
        DeleteActiveDatabase();
        fptest::newFootprintDesign(dir.path() / "ic.qel");
        fptest::addPadstack("RND60", 1, 600);
        // The number is the pads per side: 4 times 11 is 44, and 4 times 25 is 100.
        fptest::addChipCarrier("TQFP44", 11);
        fptest::addChipCarrier("QFP100", 25);
        ASSERT_TRUE(fptest::saveAsLibrary(dir.path() / "ic.llb"));
        DeleteActiveDatabase();
        fptest::newFootprintDesign(dir.path() / "board.qel");
        tsn::test::writeFile(dir.path() / "NimbPCB.ini",
                             "[LIBRARY]\nic=" + (dir.path() / "ic.llb").string() + "\n");
    }
};

TEST_F(SearchWindow, DesignerFindsAFootprintByPatternAndAddsIt) {
    ASSERT_TRUE(session.ok());
    std::string footprint, library;
    std::vector<std::string> libraries, footprints;
    bool addEnabledAfterRefusal = true;
    const int result = SearchFootprint(nullptr, footprint, library, [&](wxDialog& d) {
        win::settle();
        // A criterion's controls stay disabled until its box is ticked.
        EXPECT_FALSE(d.FindWindow(idSearchNameText)->IsEnabled());
        EXPECT_FALSE(d.FindWindow(idSearchBrowse)->IsEnabled());
        tick(d, idSearchMin, true);
        // One above the highest accepted value, 3201.
        typeInto(d, idSearchMinText, "3202");
        pressButton(d, idSearchRun);
        // True if either sign of a search that went ahead is present. It starts as true, so the
        // check afterwards also fails when the callback never gets here.
        addEnabledAfterRefusal = d.FindWindow(wxID_OK)->IsEnabled() || !listed(d, idSearchLibraries).empty();
        // The refused criterion is switched off, or it would stop the next search as well.
        tick(d, idSearchMin, false);
        tick(d, idSearchName, true);
        // The pattern ignores case and has to match from the start of the name, so it finds QFP100
        // but not TQFP44.
        typeInto(d, idSearchNameText, "qfp*");
        pressButton(d, idSearchRun);
        win::settle();
        libraries = listed(d, idSearchLibraries);
        footprints = listed(d, idSearchFootprints);
        win::saveShot(win::clientShot(d), "footprint_search.png");
        // No row was picked by the test, so the search itself must have left the match selected
        // for handing over.
        pressButton(d, wxID_OK);
    });
    EXPECT_FALSE(addEnabledAfterRefusal);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Please enter min. pin count between 1 and 3201"),
              boxes.end());
    EXPECT_EQ(libraries, std::vector<std::string>{(dir.path() / "ic.llb").string()});
    EXPECT_EQ(footprints, std::vector<std::string>{"QFP100"});
    ASSERT_EQ(result, 1);
    EXPECT_EQ(footprint, "QFP100");
    EXPECT_EQ(library, (dir.path() / "ic.llb").string());
}

TEST_F(SearchWindow, NothingFoundAndClose) {
    ASSERT_TRUE(session.ok());
    // Both variables start with a marker, so a cancelled search that wrote to the footprint name
    // would be noticed.
    std::string footprint = "kept", library = "kept";
    const int result = SearchFootprint(nullptr, footprint, library, [&](wxDialog& d) {
        tick(d, idSearchName, true);
        typeInto(d, idSearchNameText, "SOIC*");
        pressButton(d, idSearchRun);
        EXPECT_TRUE(listed(d, idSearchLibraries).empty());
        EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(footprint, "kept");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "No matching footprint found in selected library list");
}

// The browser: "Local" and the configured library; a footprint chosen from the library is
// previewed (its pads fill the frame) and handed over with the local flag 0.
TEST_F(SearchWindow, BrowserPreviewsALibraryFootprintAndHandsItOver) {
    ASSERT_TRUE(session.ok());
    std::string preset;
    int acceptedPads = -1, acceptedLocal = -1;
    std::vector<std::string> libraryLines;
    const int result = SelectFootprint(
        nullptr, preset,
        [&](uint8_t database, bool local) {
            // The browser passes the database that holds the chosen footprint. It is made active
            // before its pads are counted, and returning true accepts the choice.
            SetActiveDatabase(database);
            acceptedPads = int(footprintPads(1).pads.size());
            acceptedLocal = local ? 1 : 0;
            return true;
        },
        [&](wxDialog& d) {
            d.SetSize(0, 0, 760, 520);
            win::settle();
            libraryLines = listed(d, idBrowserLibraries);
            auto* libs = dynamic_cast<wxListBox*>(d.FindWindow(idBrowserLibraries));
            ASSERT_NE(libs, nullptr);
            libs->SetSelection(wxNOT_FOUND);
            // Row 0 is "Local", so row 1 is the configured library. The event that follows is sent
            // by hand because selecting from code raises none.
            libs->SetSelection(1);
            wxCommandEvent scan(wxEVT_LISTBOX, idBrowserLibraries);
            scan.SetEventObject(libs);
            libs->ProcessWindowEvent(scan);
            auto* fps = dynamic_cast<wxListBox*>(d.FindWindow(idBrowserFootprints));
            ASSERT_NE(fps, nullptr);
            // Read straight after the event with no settling, so the handler must fill the
            // footprint list before it returns.
            ASSERT_EQ(fps->GetCount(), 2u);
            fps->SetStringSelection("TQFP44");
            wxCommandEvent pick(wxEVT_LISTBOX, idBrowserFootprints);
            pick.SetEventObject(fps);
            fps->ProcessWindowEvent(pick);
            win::settle();
            win::saveShot(win::clientShot(d), "footprint_browser.png");
            pressButton(d, wxID_OK);
        });
    // The browser lists a library by its INI key, "ic", whereas the search lists it by its full
    // path.
    EXPECT_EQ(libraryLines, (std::vector<std::string>{"Local", "ic"}));
    ASSERT_EQ(result, 1) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(preset, "TQFP44");
    // 44 pads, and not 100, show that the database handed over holds the chosen footprint.
    EXPECT_EQ(acceptedPads, 44);
    EXPECT_EQ(acceptedLocal, 0);
}

} // namespace
} // namespace pcb::fp::wxui

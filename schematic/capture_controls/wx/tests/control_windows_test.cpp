// The shared controls in real windows under Xvfb, driven by simulated mouse and keys: the file
// list's click-twice editing and its comma refusal, the attributes grid's cells, the pins grid
// editing several pins at once and its box after a refused name, the aliases grid's new row.
// Screenshots in artefacts/.
#include "capture/capture_controls/wx/control_windows.h"
#include "tsn_test/window.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/capture_controls/column_list_box.h"
#include "capture/capture_controls/pin_shape_palette.h"
#include "capture/capture_controls/wx/formatting_grid_window.h"
#include "capture/capture_controls/wx/pin_shape_gallery.h"
#include "capture/dialogs/grid_item_properties.h"
#include "capture/dialogs/wx_dialog_host.h"
#include "capture/display_layer.h"
#include "platform/message_box.h"
#include "platform/ui/ribbon_list_button.h"
#include "platform/ui/toolkit.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <array>

namespace win = tsn::test::window;

namespace capture::wxui {
namespace {

// Records every box instead of showing it.
struct boxRecorder {
    std::vector<std::string> texts;
    // Constructing the recorder installs the sink and keeps the former one for the destructor to
    // restore. The lambda captures this, so a recorder has to stay where it was built.
    // unattendedAnswer supplies the reply, so the code that raised the box carries on without a
    // user.
    platform::MessageBoxSink old = platform::setMessageBoxSink([this](const platform::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return platform::unattendedAnswer(r);
    });
    ~boxRecorder() { platform::setMessageBoxSink(old); }
};

// Settles after the click so that its events are handled before the caller checks the result.
void clickAt(wxWindow& w, wxPoint client) {
    win::clickAt(w, client);
    win::settle();
}

// The frame comes back hidden with an empty vertical sizer, so a test can add its windows before
// the first Show and Layout.
wxFrame* controlFrame(const char* title, int width, int height) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, title);
    frame->SetSize(0, 0, width, height);
    frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    return frame;
}

TEST(ControlWindows, FileListEditsInPlaceAndRefusesAComma) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    boxRecorder boxes;
    CFileListBox list;
    // Sends the list's refusals through the platform's message box, where the recorder catches
    // them.
    list.showMessage = [](const std::string& m) { platform::messageBox({m, "Files"}); };
    list.addEntry("template", 0x0000C0);
    list.addEntry("/work/projects/a/very/long/folder/name/that/does/not/fit/netlist.tpl");
    wxFrame* frame = controlFrame("File list", 320, 200);
    auto* window = new FileListWindow(frame, list);
    frame->GetSizer()->Add(window, 1, wxEXPAND | wxALL, 6);
    frame->Show();
    frame->Layout();
    win::settle();
    win::saveShot(win::clientShot(*window), "capture_controls_file_list.png");

    // One click selects the row, a second one on it opens the editor over it.
    const wxRect row0 = window->GetItemRect(0);
    // Aims at the row's middle height, 20 pixels in from its left edge.
    clickAt(*window, row0.GetPosition() + wxPoint(20, row0.height / 2));
    EXPECT_EQ(list.selected(), 0);
    EXPECT_FALSE(list.edit().shown);
    clickAt(*window, row0.GetPosition() + wxPoint(20, row0.height / 2));
    ASSERT_TRUE(list.edit().shown);
    EXPECT_TRUE(window->editor()->IsShown());

    window->editor()->SetFocus();
    // The caret goes to the end so that the typed keys extend "template" rather than replace it.
    window->editor()->SetInsertionPointEnd();
    win::settle();
    // Typing s gives "templates", the refused comma brings back "template", and x then makes
    // "templatex".
    win::typeText("s,x");
    win::settle();
    win::saveShot(win::clientShot(*window), "capture_controls_file_list_editing.png");
    win::pressKey(WXK_RETURN);
    win::settle();
    EXPECT_FALSE(list.edit().shown);
    EXPECT_FALSE(window->editor()->IsShown());
    // Stops the test here if no box came up, since the next line reads the first one.
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts[0], filelistmsg::commaReserved);
    // The comma put back the text the edit began with; what followed it reached the entry.
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0], "templatex");

    // NEW: the editor opens on the new-entry row; Enter adds the entry above it.
    list.beginAdd();
    // beginAdd changes the list object; settling lets the window catch up and show its editor
    // before it is checked.
    win::settle();
    ASSERT_TRUE(window->editor()->IsShown());
    window->editor()->SetFocus();
    win::settle();
    win::typeText("pspice.tpl");
    win::pressKey(WXK_RETURN);
    win::settle();
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[2], "pspice.tpl");
    // Three entries and the new-entry row below them make four.
    EXPECT_EQ(window->GetItemCount(), 4u);
    // Destroy only queues a frame for deletion; settling afterwards lets it go while the list and
    // the session it uses still exist.
    frame->Destroy();
    win::settle();
}

TEST(ControlWindows, AttributesGridShowsTheRowsAndTakesTypedValues) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    attrList attrs;
    // The layer pairs passed on are (9, 0) for REFDES, (13, 13) for VALUE and (0, 0) for TOL. The
    // show column checked below follows from them: two zeros read "None", two nonzero layers "Name
    // and Value".
    for (auto [name, value, layer] : {std::tuple{"REFDES", "R1", 9}, {"VALUE", "10k", 13}, {"TOL", "5%", 0}})
        attrs.adopt(std::make_unique<attribute>(name, value))->setLayers(layer, layer == 9 ? 0 : layer);
    CAttributesGrid grid;
    grid.fill(attrs, nullptr);
    grid.enableAllRows();
    wxFrame* frame = controlFrame("Attributes", 640, 200);
    auto* window = new AttributesGridWindow(frame, grid);
    frame->GetSizer()->Add(window, 1, wxEXPAND | wxALL, 6);
    frame->Show();
    frame->Layout();
    win::settle();
    EXPECT_EQ(window->GetNumberRows(), 3);
    EXPECT_EQ(window->GetColLabelValue(4), "Orientation Relative");
    EXPECT_EQ(window->GetCellValue(2, attrgrid::show), "None");
    EXPECT_EQ(window->GetCellValue(1, attrgrid::show), "Name and Value");
    EXPECT_TRUE(window->IsReadOnly(0, attrgrid::name));

    window->SetFocus();
    // EnableCellEditControl opens the editor of the current cell, so the cursor has to be placed
    // first.
    window->SetGridCursor(2, attrgrid::value);
    window->EnableCellEditControl();
    win::settle();
    // Selects the old "5%" so that the typed text replaces it instead of joining it.
    win::pressKey('A', wxMOD_CONTROL);
    win::typeText("1%");
    win::pressKey(WXK_RETURN);
    win::settle();
    // Read from the grid object rather than the window, which proves that the edit reached the
    // data.
    EXPECT_EQ(grid.rowValue(2), "1%");
    win::saveShot(win::clientShot(*window), "capture_controls_attributes_grid.png");
    frame->Destroy();
    win::settle();
    attrs.release(); // the list frees the attributes it owns only when told
}

TEST(ControlWindows, PinsGridEditsTheSelectedPinsAndAliasesStartEmpty) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    boxRecorder boxes;
    CPinsGrid pins;
    pins.initColumns();
    // Gives three pins numbered 1 to 3 and named P1 to P3, so that a change to one row can be told
    // from a change to all.
    for (int i = 0; i < 3; ++i) {
        pins.addRow(i);
        pins.setCell(i, pinsgrid::pin, std::to_string(i + 1));
        pins.setCell(i, pinsgrid::name, "P" + std::to_string(i + 1));
        pins.setCell(i, pinsgrid::type, "Passive");
    }
    CAliasesGrid aliases;
    aliases.addRow("LM324", false);
    wxFrame* frame = controlFrame("Pins", 900, 300);
    auto* pinsWindow = new PinsGridWindow(frame, pins);
    auto* aliasesWindow = new AliasesGridWindow(frame, aliases);
    frame->GetSizer()->Add(pinsWindow, 1, wxEXPAND | wxALL, 6);
    aliasesWindow->SetMinSize(wxSize(280, 90));
    frame->GetSizer()->Add(aliasesWindow, 0, wxALL, 6);
    frame->Show();
    frame->Layout();
    win::settle();
    EXPECT_EQ(pinsWindow->GetNumberCols(), 11);

    // Selects all three rows but types in row 1 only, so a new name in rows 0 and 2 can only have
    // come through the selection.
    auto editName = [&](const char* text) {
        pinsWindow->SetFocus();
        pinsWindow->SelectRow(0);
        // The second argument adds the row to the selection; without it the row selected before
        // would be dropped.
        pinsWindow->SelectRow(1, true);
        pinsWindow->SelectRow(2, true);
        pinsWindow->SetGridCursor(1, pinsgrid::name);
        pinsWindow->EnableCellEditControl();
        win::settle();
        win::pressKey('A', wxMOD_CONTROL);
        win::typeText(text);
        win::pressKey(WXK_RETURN);
        win::settle();
    };
    editName("A 1");
    // Exactly one box for three selected pins: the refusal is reported once, not once a row.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Blanks are not allowed");
    // A refused name must leave all the rows alone, including the one typed in, so P1, P2 and P3
    // are still there.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(pins.cellText(r, pinsgrid::name), "P" + std::to_string(r + 1)) << r;
    editName("A0");
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(pins.cellText(r, pinsgrid::name), "A0") << r;
    win::saveShot(win::clientShot(*pinsWindow), "capture_controls_pins_grid.png");
    // The coded columns are chosen from their captions, the names typed.
    for (const auto& [column, chosen] :
         {std::pair{int(pinsgrid::type), true}, std::pair{int(pinsgrid::ercType), true},
          std::pair{int(pinsgrid::hidden), true}, std::pair{int(pinsgrid::name), false}}) {
        // GetCellEditor hands out a counted reference, which the DecRef below gives back.
        wxGridCellEditor* editor = pinsWindow->GetCellEditor(0, column);
        EXPECT_EQ(dynamic_cast<wxGridCellChoiceEditor*>(editor) != nullptr, chosen) << column;
        editor->DecRef();
    }

    // A new alias opens empty; leaving it empty is refused and the row keeps "<empty>".
    aliasesWindow->SetFocus();
    aliasesWindow->addAlias();
    win::settle();
    // Enter is pressed with nothing typed, which is the empty name under test.
    win::pressKey(WXK_RETURN);
    win::settle();
    // The count includes the box from the refused "A 1", so the new one is at index 1.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "No name specified");
    EXPECT_EQ(aliases.aliases(), (std::vector<std::string>{"LM324", "<empty>"}));
    win::saveShot(win::clientShot(*aliasesWindow), "capture_controls_aliases_grid.png");
    frame->Destroy();
    win::settle();
}

// A wizard page's table: a multiple-selection list box of the dialog framework whose rows a
// column list box composes, shown by the toolkit host with the column list's tab stops.
constexpr int tableListId = 401;

class tablePage : public dlgMgr {
public:
    tablePage() {
        controlDef list = templateControl(tableListId, controlKind::listBox, "", 8, 8, 220, 80);
        list.multiple = true;
        // The stops repeat the pairs given to defineColumn in onInitDialog: 2 and 4, 70 and 72,
        // 110 and 112. Change them together, or the drawn columns no longer match the composed
        // ones.
        list.withTabStops({2, 4, 70, 72, 110, 112});
        tmpl_ = {"TABLE",
                 "Pins",
                 240,
                 120,
                 {list, templateControl(dlgid::ok, controlKind::defaultButton, "OK", 180, 96, 50, 14)}};
    }
    // Called from this destructor's body, while table and tmpl_ still exist; members are destroyed
    // only after the body ends.
    ~tablePage() override { destroyed(); }
    const dialogTemplate& getTemplate() const override { return tmpl_; }
    int onInitDialog() override {
        // The table exists only once the dialog has been initialised; before that the pointer is
        // null.
        table = std::make_unique<columnListBox>(tableListId, *this, 3, 0);
        table->defineColumn(0, 2, 4, 8);
        table->defineColumn(1, 70, 72, 6);
        table->defineColumn(2, 110, 112, 12);
        // The rows are added out of order and in mixed case, so the order the test reads back has
        // to come from the list itself.
        for (auto [pin, number, type] : {std::tuple{"D10", "12", "Input"},
                                         {"D9", "11", "Input"},
                                         {"ADDRESS_BUS0", "1", "Bidirectional"},
                                         {"d2", "3", "Output"}})
            table->addRow({pin, number, type});
        return 0;
    }
    std::unique_ptr<columnListBox> table;

private:
    // getTemplate returns a reference to this, so it is kept for as long as the page.
    dialogTemplate tmpl_;
};

TEST(ControlWindows, AColumnListShowsItsColumnsAndTakesTheClickedRow) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    installWxDialogs();
    tablePage page;
    // Starts at a value other than the expected row 1, so the test fails if the list box was not
    // found.
    int clicked = -2;
    std::vector<std::string> order;
    // Queued before page.run(), which does not return until the dialog ends; the dialog's own
    // event loop then runs this code while the window is open.
    wxTheApp->CallAfter([&] {
        wxDialog* window = wxDialogHost::windowOf(page);
        auto* list = window ? dynamic_cast<wxVListBox*>(window->FindWindow(tableListId)) : nullptr;
        if (list) {
            window->SetSize(0, 0, 420, 260);
            win::settle();
            win::saveShot(win::clientShot(*list), "capture_controls_column_list.png");
            const wxRect row = list->GetItemRect(1);
            clickAt(*list, row.GetPosition() + wxPoint(10, row.height / 2));
            // The selection and the rows are read while the dialog is still open, and checked
            // after it has closed.
            clicked = page.table->singleSelection();
            for (int r = 0; r < page.table->rowCount(); ++r)
                order.push_back(*page.table->cellText(r, 0));
        }
        // OK pressed as the user does: the button's event ends the window's modal loop.
        if (auto* ok = window ? dynamic_cast<wxButton*>(window->FindWindow(dlgid::ok)) : nullptr) {
            // Sent even when the list box was not found, so that a failure ends the dialog instead
            // of leaving the test waiting in it.
            wxCommandEvent click(wxEVT_BUTTON, ok->GetId());
            click.SetEventObject(ok);
            ok->GetEventHandler()->ProcessEvent(click);
        }
    });
    EXPECT_EQ(page.run(), dlgid::ok);
    win::settle();
    // Upper and lower case sort alike, which puts "d2" among the D names, and digits compare as
    // numbers, so 2, 9, 10 rather than 10, 2, 9.
    EXPECT_EQ(order, (std::vector<std::string>{"ADDRESS_BUS0", "d2", "D9", "D10"}));
    EXPECT_EQ(clicked, 1);
}

// The Add Pin palette in the ribbon's pop-up: a click on an entry is the shape Add Pin gives.
TEST(ControlWindows, ThePinGalleryEntryClickedIsTheShapeOfNewPins) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    CAddPinListButton palette;
    wxFrame* frame = controlFrame("Ribbon", 300, 200);
    frame->Show();
    win::settle();
    // The callback holds palette by reference; palette is declared before the frame and outlives
    // the pop-up.
    platform::ui::RibbonListPopup* popup = openPinShapeGallery(
        frame, frame->ClientToScreen(wxPoint(10, 10)), 0, [&palette](int index) { palette.choose(index); });
    win::settle();
    win::saveShot(win::clientShot(*popup), "capture_controls_pin_palette.png");
    // Equal left edges mean that entry 1 stands below entry 0, not beside it.
    EXPECT_EQ(popup->entryRect(1).x, popup->entryRect(0).x) << "one entry a row";
    // Each picture shows its pin: nothing is blank but Zero Length's lead.
    const std::vector<wxBitmap>& pictures = pinShapePictures();
    ASSERT_EQ(pictures.size(), 12u);
    // Reads the red byte of the pixel at x = 30, y = 12 in a picture 48 wide: 12 * 48 + 30 = 606,
    // times 3 bytes is 1818. That point is on the pin's line, left of the body edge at x = 38, so
    // white would mean that no lead was drawn.
    EXPECT_NE(pictures[0].ConvertToImage().GetData()[3 * (12 * 48 + 30)], 255) << "Normal's lead";
    // Taken before the click, since the pop-up destroys itself once it is hidden.
    const wxRect clockLong = popup->entryRect(10);
    clickAt(*popup, clockLong.GetPosition() + wxPoint(clockLong.width / 2, clockLong.height / 2));
    // The 'n' passed in differs from the expected 's', so the answer has to come from the entry
    // clicked.
    EXPECT_EQ(addPinShape(&palette, 'n'), 's');
    frame->Destroy();
    win::settle();
}

TEST(ControlWindows, FormattingGridDrawsItsCellsAsPicturesAndOffersTheFontsByTheRule) {
    platform::ui::ToolkitSession session;
    ASSERT_TRUE(session.ok());
    CFormattingOptionsGrid graphics(1), texts(CFormattingOptionsGrid::textKind);
    wxFrame* frame = controlFrame("Formatting", 800, 500);
    // The window's constructor fills the model's rows and columns, so rowLayer and setNumber are
    // used only after this.
    auto* window = new CFormattingGridWindow(frame, graphics);
    auto* textWindow = new CFormattingGridWindow(frame, texts);
    frame->GetSizer()->Add(window, 1, wxEXPAND);
    frame->GetSizer()->Add(textWindow, 1, wxEXPAND);
    const int wire = 4; // the graphics rows: junction, symbols, port, bus, wire, ...
    // Guards the fixed row number: if the row order changes, the test stops here instead of
    // checking the wrong layer's pixels.
    ASSERT_EQ(graphics.rowLayer(wire), LAYER_WIRE);
    // An empty answer means the value was accepted; -1 stands for no colour.
    ASSERT_EQ(graphics.setNumber(wire, fmtcol::color, -1), "");
    ASSERT_EQ(graphics.setNumber(wire, fmtcol::width, 3), "");
    // The model was changed directly, which the window does not notice, so its cells have to be
    // filled again before the picture is taken.
    window->showRows();
    frame->Show();
    frame->Layout();
    win::settle(10);
    // Taken from the inner grid window, without the column labels, because CellToRect gives
    // positions in that window.
    const wxImage shot = win::clientShot(*window->GetGridWindow());
    win::saveShot(win::clientShot(*frame), "capture_formatting_grid_cells.png");
    // Reads the pixel at an offset from the centre of a cell in the wire row; dx and dy of 0 give
    // the centre itself.
    auto at = [&](int col, int dx, int dy) {
        const wxRect r = window->CellToRect(wire, col);
        const wxPoint p(r.x + r.width / 2 + dx, r.y + r.height / 2 + dy);
        return std::array<int, 3>{shot.GetRed(p.x, p.y), shot.GetGreen(p.x, p.y), shot.GetBlue(p.x, p.y)};
    };
    // Accepts near-black as well, since smoothed edges are seldom pure black: (60, 60, 60) passes,
    // while (255, 0, 0) fails on its red.
    auto dark = [](std::array<int, 3> c) { return c[0] < 80 && c[1] < 80 && c[2] < 80; };
    bool cross = false;
    // The cell's centre is rounded to whole pixels, so the cross may lie one pixel to either side
    // of it.
    for (int d = -1; d <= 1; ++d)
        cross = cross || dark(at(fmtcol::color, d, 0));
    EXPECT_TRUE(cross) << "no colour: a cross, not the word None";
    EXPECT_EQ(at(fmtcol::color, 12, 0), (std::array<int, 3>{255, 255, 255})) << "in a white box";
    EXPECT_TRUE(dark(at(fmtcol::width, 0, 0))) << "width 3: its bar";
    // A different editor class makes the cast give null, which the next line catches before the
    // options are read.
    auto* fonts = dynamic_cast<GridListEditor*>(textWindow->GetCellEditor(0, fmtcol::font));
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->item().options(), fontFaceOptions(toolkitFonts()))
        << "the faces as the rule orders them";
    fonts->DecRef();
    frame->Destroy();
    win::settle();
}

} // namespace
} // namespace capture::wxui

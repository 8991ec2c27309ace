// The ribbon's list button: its groups of captions and list mode, the text size a change
// forgets; under the display, its pop-up opened from a ribbon drop-down, measured, and an entry
// chosen with the mouse. Photographed in both modes.
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbon_list_button.h"
#include "platform/ui/toolkit.h"
#include "tsn_test/window.h"

#include <tsn_test/support.h>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

namespace win = tsn::test::window;

namespace {
namespace pui = platform::ui;

// The sizes expected here are worked out by hand from a 16 by 16 icon and a text size of 100 by
// 14.
TEST(RibbonListModel, GroupsAppendCaptionsAndAnyChangeForgetsTheMeasuredText) {
    pui::RibbonListModel pins({"Input", "Output"}, {16, 16}, false);
    pins.measured(100, 14);
    EXPECT_FALSE(pins.needsMeasuring());
    // The grid width stays at the icon's 16 although the text is 100 wide; only the height grows,
    // to 32.
    EXPECT_EQ(pins.entrySize(), (pui::Size{16, 16 + 14 + 2})) << "grid: the caption under the icon";
    // Switching the mode keeps the measured text: the list width of 139 uses the 100 given above
    // without a second measurement.
    pins.setListMode(true);
    EXPECT_EQ(pins.entrySize(), (pui::Size{139, 18})) << "list: 16 + 100 + 4 + 19 wide";
    pins.addGroup("Power", {"Power In", "Power Out", "Ground"});
    EXPECT_TRUE(pins.needsMeasuring());
    ASSERT_EQ(pins.groups().size(), 2u);
    // A group's first is an index into the flat run of captions: Input and Output hold 0 and 1, so
    // Power starts at 2 and covers 2 to 4.
    EXPECT_EQ(pins.groups()[1].first, 2);
    EXPECT_EQ(pins.groups()[1].count, 3);
    EXPECT_EQ(pins.count(), 5);
    const pui::RibbonListModel copy = pins;
    pins.clear();
    EXPECT_EQ(pins.count(), 0);
    EXPECT_TRUE(pins.groups().empty());
    EXPECT_EQ(copy.count(), 5) << "a copy keeps its own entries";
    EXPECT_TRUE(copy.listMode());
}

TEST(RibbonListPopup, ADropDownOpensTheEntriesAndAClickChoosesOne) {
    // Declared first so that it is destroyed last, after the model, the bitmaps and the handlers.
    pui::ToolkitSession session;
    ASSERT_TRUE(session.ok()) << "no display";
    wxInitAllImageHandlers();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "ribbon", wxPoint(0, 0), wxSize(700, 300));
    const std::vector<pui::RibbonPageSpec> pages = {
        {"Pins", {{"Add", 0, {{33100, "Add Pin", "Add a pin", true, pui::RibbonButtonKind::Dropdown}}}}}};
    auto* ribbon = new pui::RibbonWindow(frame, "File", pages);
    ribbon->SetSize(frame->GetClientSize());
    pui::RibbonListModel model({"Input", "Output", "Bidirectional", "Passive", "Open Collector"}, {64, 32},
                               false);
    std::vector<wxBitmap> icons;
    // Bitmap i belongs to caption i, so there must be one for each entry, drawn at the model's 64
    // by 32 icon size.
    for (int i = 0; i < model.count(); ++i)
        icons.push_back(pui::commandBitmap(33100 + i, model.labels()[static_cast<size_t>(i)], 64, 32));
    // A pop-up per opening, as a menu is.
    pui::RibbonListPopup* popup = nullptr;
    std::vector<int> chosen;
    ribbon->onDropdown = [&](int command, wxWindow* window, wxPoint at) {
        if (command != 33100)
            return;
        if (popup)
            popup->Destroy();
        // The needsMeasuring check below looks at this same captured model, so it expects an
        // opening to leave the caller's model measured.
        popup = new pui::RibbonListPopup(ribbon, model, icons, 3);
        popup->onChoose = [&](int i) { chosen.push_back(i); };
        popup->checked = 1;
        // The point arrives in the client coordinates of the window that reported it, while the
        // pop-up is placed on the screen.
        popup->popupAt(window->ClientToScreen(at));
    };
    frame->Show();
    win::settle();

    auto openAndPick = [&](int entry, const char* shot) {
        wxRibbonButtonBar* bar = ribbon->buttonBarOf(0, 33100);
        if (!bar)
            return false;
        // The handler is called directly instead of clicking the button's arrow; the point is the
        // bar's lower left corner.
        ribbon->onDropdown(33100, bar, wxPoint(0, bar->GetSize().y));
        // A click before the X server shows the popup lands on what lies beneath it.
        if (!win::settleUntil([&] { return popup && win::viewable(*popup); }))
            return false;
        // Refresh only marks the window for painting and Update paints it at once, so the copy
        // below finds drawn pixels.
        popup->Refresh();
        popup->Update();
        win::settle(5);
        const wxSize size = popup->GetClientSize();
        wxBitmap picture(size);
        {
            // The inner scope ends the memory DC, which releases the bitmap before it is converted
            // and saved.
            wxMemoryDC memory(picture);
            wxClientDC client(popup);
            memory.Blit(0, 0, size.x, size.y, &client, 0, 0);
        }
        picture.ConvertToImage().SaveFile(wxString((tsn::test::artefactDir() / shot).string()),
                                          wxBITMAP_TYPE_PNG);
        const wxRect r = popup->entryRect(entry);
        win::clickAtScreen(popup->ClientToScreen(r.GetPosition() + wxSize(r.width / 2, r.height / 2)));
        win::settle();
        return true;
    };
    const bool gridOpened = openAndPick(4, "ribbon_list_button_grid.png");
    const bool measured = !model.needsMeasuring();
    // Read before the switch to list mode, because the entry size follows the current mode.
    const pui::Size gridEntry = model.entrySize();
    model.setListMode(true);
    const bool listOpened = openAndPick(2, "ribbon_list_button_list.png");
    // Read while the pop-up still exists: it is a child of the ribbon and goes with the frame.
    const wxSize listSize = popup->GetClientSize();
    const pui::Size listEntry = model.entrySize();
    frame->Destroy();
    win::settle(5);

    EXPECT_TRUE(gridOpened);
    EXPECT_TRUE(listOpened);
    EXPECT_TRUE(measured) << "the captions are measured before the first pop-up";
    EXPECT_EQ(chosen, (std::vector<int>{4, 2}));
    EXPECT_EQ(gridEntry.width, 64);
    EXPECT_EQ(listSize.x, listEntry.width) << "a list has one column";
    EXPECT_EQ(listSize.y, listEntry.height * 5);
}

} // namespace

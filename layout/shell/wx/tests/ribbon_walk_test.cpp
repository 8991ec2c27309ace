// Every ribbon command of a new design pressed once under Xvfb, as a designer finds the program
// after installing it (the shipped settings, File > New): each button clicked where it shows,
// each drop-down's items and each panel launcher chosen, then the footprint editor's category
// with its editor open. No command answers that it is not there, each set-up button opens its
// dialog (answered with Cancel), and no dialog or menu is left waiting.
#include "program_hand.h"

#include "pcb/shell/frame_commands.h"
#include "pcb/shell/ribbon.h"

#include <wx/dialog.h>

#include <map>
#include <set>

namespace pcb::wxui {
namespace {

struct Pressed {
    std::string dialog; // the title of the dialog the command opened, empty for none
    std::string said;   // the status line and the boxes after it
};

class RibbonHand {
public:
    explicit RibbonHand(ProgramFixture& f) : f_(f) {}

    // Presses the command once (when the frame enables it) and notes what came of it.
    void press(int command, const std::function<void()>& how) {
        if (pressed_.count(command) || !f_.frame().frameState(command).enabled)
            return;
        Pressed& p = pressed_[command];
        f_.boxes.clear();
        {
            win::DialogAnswer cancel([&p](wxDialog& d) {
                p.dialog = d.GetTitle().utf8_string();
                d.EndModal(wxID_CANCEL);
            });
            win::MenuAnswer close([] { wxUIActionSimulator().Char(WXK_ESCAPE); });
            how();
        }
        p.said = Hand{f_}.status();
        for (const std::string& b : f_.boxes)
            p.said += " [" + b + "]";
        // The designer's Escape: the tool a command started ends before the next one.
        f_.window().runMenuCommand(32813);
        // The layout commands toggle: pressed again, they bring the design view back.
        if (command == 32786 || command == 33313 || command == 32815)
            f_.window().runMenuCommand(command);
        f_.frame().setStatusText("");
    }

    void walk(int category) {
        MainFrameWindow& w = f_.window();
        for (const RibbonPanel& panel : ribbonCategories()[size_t(category)].panels) {
            for (const RibbonElement& e : panel.elements) {
                press(e.id, [&] { clickRibbonButton(w, category, e.id); });
                for (const RibbonMenuEntry& m : e.menu)
                    if (m.id > 0)
                        press(m.id, [&] { w.runMenuCommand(m.id); });
            }
            if (panel.launcher)
                press(panel.launcher, [&] { w.runMenuCommand(panel.launcher); });
        }
    }

    const std::map<int, Pressed>& pressed() const { return pressed_; }

private:
    ProgramFixture& f_;
    std::map<int, Pressed> pressed_;
};

TEST(NimbPCBRibbonWalk, EveryRibbonCommandOfANewDesignRunsAndItsSetUpsOpen) {
    ProgramFixture f;
    ASSERT_TRUE(f.session.ok()) << "no display";
    ASSERT_TRUE(f.start({}));
    RibbonHand hand(f);
    for (int c = 0; c < ribboncat::Count; ++c)
        if (c != ribboncat::FootprintEditor)
            hand.walk(c);
    f.window().runMenuCommand(32786);
    settleWindows();
    ASSERT_TRUE(f.window().ribbon().pageShown(ribboncat::FootprintEditor));
    hand.walk(ribboncat::FootprintEditor);

    const std::map<int, std::string> dialogs = {
        {32791, "Find Coordinate or Reference Designator"},
        {32855, "Stackup Editor"},
        {32856, "Design Rules"},
        {32858, "Placement"},
        {32859, "Routing"},
        {32860, "Plane Connections"},
        {32862, "Free Via Array"},
        {32863, "Testpoints"},
        {32864, "Rename Pattern"},
        {32865, "Dimension Settings"},
        {32866, "User Options"},
        {32808, "Drill Table and Chart"},
        {32788, "System Settings"},
        {32869, "Design Statistics"},
        {32879, "Clean Up Design"},
        {32882, "Back Annotate"},
        {32895, "Add Circular Part Array"},
        {32977, "Create Reports"},
        {32824, "Zoom"},
        {33321, "Select Layers for Printing"},
        {33018, "Design and Technology Analyzer"},
        {32949, "Tessarine PCB Ordering Wizard"},
        {33317, "User Options"},
        {33318, "User Options"},
        {33319, "User Options"},
        {32838, "Add/Edit Text"},
    };
    for (const auto& [command, title] : dialogs) {
        SCOPED_TRACE(command);
        const auto it = hand.pressed().find(command);
        ASSERT_NE(it, hand.pressed().end()) << "not pressed: the frame did not enable it";
        EXPECT_EQ(it->second.dialog, title) << it->second.said;
    }
    for (const auto& [command, p] : hand.pressed()) {
        SCOPED_TRACE(command);
        EXPECT_EQ(p.said.find("not available"), std::string::npos) << p.said;
    }
}

} // namespace
} // namespace pcb::wxui

// "Modify Nets": the name proposed shown with the design's nets listed, the name typed (without
// its outer blanks) answered at OK, an empty or overlong name refused with the dialog kept open,
// Cancel answering nothing.
#include "dialogs_fixture.h"

#include "pcb/dialogs/net_name.h"

#include "boarddb/database.h"

#include <gtest/gtest.h>

namespace {

using namespace pcb::dialogs;

TEST(NetNameDialog, AnswersTheNameTypedAndRefusesOneThatCannotBeANetsName) {
    const std::vector<std::string> nets = {"GND", "VCC", "NET_3"};
    struct Case {
        const char* id;
        std::vector<std::string> typed; // each typed and OK pressed in turn, the last kept
        bool cancel;
        std::string answer; // after OK
        size_t refusals;
    } cases[] = {
        {"proposed kept", {}, false, "NET_7", 0},
        {"a new name", {"  AUDIO_L "}, false, "AUDIO_L", 0},
        {"an existing net", {"GND"}, false, "GND", 0},
        {"empty, then typed", {"   ", "SENSE"}, false, "SENSE", 1},
        {"too long, then typed",
         {std::string(260, 'N'), std::string(259, 'N')},
         false,
         std::string(259, 'N'),
         1},
        {"cancelled", {"OTHER"}, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScriptedLayoutDialogHost host;
        int refused = 0;
        host.scripts.push_back([&](LayoutDialog& d) {
            EXPECT_EQ(d.caption(), "Modify Nets");
            EXPECT_EQ(d.controls.text(NetNameLabel), "New net name:");
            EXPECT_EQ(d.controls.at(NetNameCombo).items, nets);
            EXPECT_EQ(d.controls.text(NetNameCombo), "NET_7");
            for (const std::string& t : c.typed) {
                d.controls[NetNameCombo].text = t;
                if (&t != &c.typed.back() && press(d, IdOk) == 0)
                    ++refused;
            }
            return press(d, c.cancel ? IdCancel : IdOk);
        });
        CNetNameDlg dialog(host, "NET_7", nets);
        const int result = host.runModal(dialog);
        EXPECT_EQ(result == ResultOk, !c.cancel);
        EXPECT_EQ(dialog.name, c.answer);
        EXPECT_EQ(size_t(refused), c.refusals);
        EXPECT_EQ(host.messages.size(), c.refusals);
    }
}

class NetNameRun : public dialogstest::BoardFixture {};

// Run on the flow's board: its nets are listed; a cancel keeps the name proposed.
TEST_F(NetNameRun, ListsTheDesignsNetsAndKeepsTheProposedNameWhenCancelled) {
    ScriptedLayoutDialogHost host;
    std::vector<std::string> listed;
    host.scripts.push_back([&](LayoutDialog& d) {
        listed = d.controls.at(NetNameCombo).items;
        d.controls[NetNameCombo].text = "ELSEWHERE";
        return press(d, IdCancel);
    });
    std::string name = "NET_4";
    EXPECT_FALSE(RunNetName(host, name));
    EXPECT_EQ(name, "NET_4");
    DbRec h{};
    DbGet(&h);
    EXPECT_EQ(listed.size(), size_t(h.netCount));
    host.scripts.push_back([](LayoutDialog& d) {
        d.controls[NetNameCombo].text = "CLOCK";
        return press(d, IdOk);
    });
    EXPECT_TRUE(RunNetName(host, name));
    EXPECT_EQ(name, "CLOCK");
}

} // namespace

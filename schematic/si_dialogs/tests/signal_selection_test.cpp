// Choosing the signals and pins an external extraction takes, alone and from the set-up.
#include "capture/si_dialogs/signal_selection.h"

#include "capture/si_dialogs/kestrin_dialog.h"

#include "platform/message_box.h"
#include <tsn_test/support.h>

#include "dialog_scope.h"

#include <gtest/gtest.h>

namespace capture {
namespace {

using selectionScope = test::dialogScope;

// The ids are the dialog's own control numbers: 501 adds the whole layout list, 502 adds one name,
// 503 deletes the chosen one. Nothing is deduplicated, so the chosen list holds six entries before
// the deletion and five after it.
TEST(SignalSelection, SignalsAreAddedAllOrOneAndDeleted) {
    selectionScope scope;
    scope.host.push([](dialog& d) {
        d.command(501);
        d.command(501); // twice: every name twice
        d.command(502); // nothing chosen in the layout list: its first entry
        // Row 0 is one of three CLK entries. Deleting it takes away that single copy, unlike the
        // pin text below, where a deleted pin goes with all its copies.
        d.listSelect(402, 0);
        d.command(503);
        d.command(dlgid::ok);
    });
    mgrSelSigs dlg({"DATA", "CLK"}, {"RESET"});
    ASSERT_EQ(dlg.run(), dlgid::ok);
    // Sorted lists: CLK CLK CLK DATA DATA RESET, less the first.
    EXPECT_EQ(dlg.result(), (std::vector<std::string>{"CLK", "CLK", "DATA", "DATA", "RESET"}));
}

TEST(SignalSelection, PinTextsGrowToTheirLimitAndLoseEveryCopyOfADeletedPin) {
    selectionScope scope;
    std::string afterDelete;
    scope.host.push([&](dialog& d) {
        // The lower-case u1:2 is there to show that deletion ignores case: both spellings go and
        // the remaining pins stay separated by one blank.
        d.setItemText(301, "U1:1 U1:2 u1:2 U1:3");
        d.listSelect(401, 1); // U1:2
        d.command(502);
        afterDelete = d.getItemText(301);
        d.setItemText(301, std::string(1020, 'x'));
        d.command(501); // 1020 + 4 + 1 > 1024
        // The row selected in list 401 is still U1:2, so this second add appends it to the short
        // text without a box.
        d.setItemText(301, "U1:1");
        d.command(501);
        d.command(dlgid::ok);
    });
    mgrSelPkgPin dlg({"U1:1", "U1:2", "U1:3"});
    ASSERT_EQ(dlg.run(), dlgid::ok);
    EXPECT_EQ(afterDelete, "U1:1 U1:3");
    EXPECT_EQ(scope.boxes, std::vector<std::string>{"Cannot add any more pin names"});
    EXPECT_EQ(dlg.result(), "U1:1 U1:2");
}

TEST(SignalSelection, TheSetupChoosesPinsOfTheRoutedBoardsParts) {
    selectionScope scope;
    tsn::test::TempDir dir;
    const std::string board = (dir.path() / "b.asc").string();
    // Q1 is of type BJT, which names the decal SOT23, so its three pins are found only by
    // following part to type to decal.
    tsn::test::writeFile(board, "*PARTDECAL*\nSOT23 I 0 0 2 0 1 3 0\n*PARTTYPE*\nBJT SOT23 TTL 0 0 0 0\n"
                                "*PART*\nQ1 BJT\n*END*\n");
    struct host : siHost {
        int simulate(schematic&, const char*) override { return 0; }
        std::string chooseFile(const std::string&, const std::string&, const std::string&) override {
            return {};
        }
        std::string layoutFormat() override { return "PADS"; }
    } h;
    siJob job;
    job.external = 1;
    job.byDevicePin = 1;
    job.boardFile = board;
    job.minLineLength = "250mils";
    // Scripts are taken in the order the dialogs open. The set-up comes first, and its command 505
    // opens the pin dialog, which takes the second script.
    scope.host.push([](dialog& setup) {
        setup.command(505);
        setup.command(dlgid::cancel);
    });
    scope.host.push([](dialog& pins) {
        pins.listSelect(401, 0);
        pins.command(503); // all of Q1's pins
        pins.command(dlgid::ok);
    });
    mgrKesSetup setup(job, h);
    setup.run();
    // The set-up itself was cancelled, yet the pins are in the job: OK in the pin dialog is what
    // stores them.
    EXPECT_EQ(job.selectedPins, (std::vector<std::string>{"Q1:1", "Q1:2", "Q1:3"}));

    // A board the reader refuses is told, and the pins stay as they were.
    tsn::test::writeFile(board, "*PARTDECAL*\n*PARTTYPE*\nX NODECAL TTL 0 0 0 0\n*PART*\nU9 X\n");
    // One script is enough here, because the refused board ends command 505 with a box and no pin
    // dialog opens.
    scope.host.push([](dialog& s) {
        s.command(505);
        s.command(dlgid::cancel);
    });
    mgrKesSetup again(job, h);
    again.run();
    ASSERT_EQ(scope.boxes.size(), 1u);
    EXPECT_NE(scope.boxes[0].find("cannot be read"), std::string::npos);
    EXPECT_EQ(job.selectedPins.size(), 3u);
}

} // namespace
} // namespace capture

// "Rename Pattern": a design that has none shows "Right, Down" and stores 8 and 2; each pattern
// chosen reaches the strategy record that the renaming command reads.
#include "dialogs_fixture.h"

#include "pcb/dialogs/rename_pattern.h"

#include "boarddb/ps_rec.h"
#include "boarddb/strategies.h"

#include <vector>

namespace {

using namespace pcb::dialogs;
using namespace boarddb;

// Reads the record afresh on each call, so it reports what the dialog stored and not a copy held
// by the test.
std::pair<int, int> storedPattern() {
    uint8_t ps[PsRec::size] = {};
    PsGet(ps);
    return {ps[136], ps[137]};
}

class RenamePatternTest : public dialogstest::BoardFixture {};

TEST_F(RenamePatternTest, EveryPatternReachesTheStrategyRecordAndNoneShowsRightDown) {
    uint8_t ps[PsRec::size] = {};
    PsGet(ps);
    // Two zero bytes stand for a design without a pattern. Opening must then check button 2452
    // alone, and OK must store its 8 and 2.
    ps[136] = ps[137] = 0;
    PsPut(ps);
    std::vector<int> group;
    // The ids of all the pattern buttons, handed to click as the one group they form.
    for (const RenamePattern& p : renamePatterns())
        group.push_back(p.id);
    ScriptedLayoutDialogHost host;
    host.scripts.push_back([&](LayoutDialog& d) {
        for (const RenamePattern& p : renamePatterns())
            EXPECT_EQ(d.controls.checked(p.id), p.id == 2452) << p.text;
        return press(d, IdOk);
    });
    EXPECT_EQ(RunRenamePattern(host), ResultOk);
    EXPECT_EQ(storedPattern(), std::make_pair(8, 2));
    for (const RenamePattern& p : renamePatterns()) {
        SCOPED_TRACE(p.text);
        host.scripts.push_back([&](LayoutDialog& d) {
            click(d, p.id, group);
            return press(d, IdOk);
        });
        EXPECT_EQ(RunRenamePattern(host), ResultOk);
        EXPECT_EQ(storedPattern(), std::make_pair(p.primary, p.secondary));
        // A second run reads the pattern back from the record into the buttons; it ends with
        // Cancel, so it stores nothing itself.
        host.scripts.push_back([&](LayoutDialog& d) {
            EXPECT_TRUE(d.controls.checked(p.id)) << "the stored pattern is shown";
            return press(d, IdCancel);
        });
        RunRenamePattern(host);
    }
}

} // namespace

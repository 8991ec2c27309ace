// Verify Board Design: markers cleared, known-good ones kept and not counted, the message.
#include "board_fixture.h"

#include "pcb/board_edit/verify_board.h"
#include "pcb/preferences.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/error_markers.h"
#include "boarddb/error_rec.h"
#include "boarddb/record_field.h"

namespace boardtest {
namespace {

using namespace boarddb;

class VerifyBoardTest : public BoardFixture {
protected:
    void marker(int32_t x, uint8_t flags) {
        uint8_t e[ErrorRec::size] = {};
        setField(e, ErrorRec::x, x);
        setField(e, ErrorRec::errorType, uint8_t(1));
        setField(e, ErrorRec::flags, flags);
        DbErrorPut(DbErrorCreate(), e);
    }
    int markers() {
        DbRec h;
        DbGet(&h);
        return h.errorCount;
    }
};

TEST_F(VerifyBoardTest, TheMessageCountsAsTheDesignerReadsIt) {
    newDesign();
    EXPECT_EQ(pcb::verifyMessage(false, 0), "Verify Board Design: No errors found.");
    EXPECT_EQ(pcb::verifyMessage(false, 1), "Verify Board Design: One error found.");
    EXPECT_EQ(pcb::verifyMessage(false, 7998), "Verify Board Design: 7998 errors found.");
    EXPECT_EQ(pcb::verifyMessage(false, 7999), "Board Design Check: Too many errors. Check not complete.");
    EXPECT_EQ(pcb::verifyMessage(true, 3), "Design verification terminated. Check not complete.");
}

TEST_F(VerifyBoardTest, KnownGoodMarkersSurviveOnlyWhenThePreferenceKeepsThem) {
    for (const int keep : {0, 1}) {
        newDesign();
        marker(100, 0);
        marker(200, ErrorFlagAuthorised);
        marker(300, 0);
        pcb::preferences().DELETE_KNOWN_GOOD_DRC = keep;
        pcb::verifyOptions() = {};
        pcb::verifyOptions().first = false;
        // No check chosen: what is left is what the clearing kept, and it is known good.
        EXPECT_EQ(pcb::VerifyBoardDesign(), "Verify Board Design: No errors found.");
        EXPECT_EQ(markers(), keep ? 1 : 0) << keep;
    }
}

} // namespace
} // namespace boardtest

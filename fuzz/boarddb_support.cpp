/*
 * Binds BoardDb on the first call and opens one design, whose number is kept for the rest of the
 * process.
 */
#include "fuzz/boarddb_support.h"

#include "boarddb/args.h"
#include "boarddb/database.h"
#include "fuzz/support.h"

#include <string>

namespace fuzz {

namespace {

void onFatal(int32_t code) {
    fault("BoardDb fatal error " + std::to_string(code));
}

} // namespace

uint8_t bindBoardDb() {
    static const uint8_t design = [] {
        ParseArgs("-b");
        if (DllInit(DbInterfaceVersion, nullptr, nullptr, onFatal, "fuzz") != 1)
            fault("cannot bind BoardDb");
        SetWorkFolder(workFolder().c_str());
        CreateDatabase("board.qel");
        DbInit();
        return GetActiveDatabase();
    }();
    // Needed on each call, since a driver may have left another database active.
    SetActiveDatabase(design);
    return design;
}

} // namespace fuzz

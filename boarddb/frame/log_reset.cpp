// Starting layout.log afresh, with the catalogue's line that says so: above both the log
// (debug_output.cpp) and the catalogue (lang.cpp), which never call each other.
#include "boarddb/errors.h"
#include "boarddb/lang.h"
#include "frame/frame_internal.h"
#include "frame/messages.h"

#include <filesystem>
#include <system_error>

void LogReset(void) {
    std::error_code ec;
    std::filesystem::remove(boarddb::logFilePath(), ec);
    LogStr(LangStr(boarddb::kMsgLogReset.number));
}

// Reports (record kind 18, ReportRec): the design's output jobs, and the host's lock callback
// that the record-file writer calls around writing a design file.
#pragma once

#include "boarddb/export.h"
#include "boarddb/rpt_rec.h"

#include <cstdint>

// A new report without a record yet; 0 when the design holds ReportRec::maxReports.
BOARDDB_API int32_t DbReportCreate(void);
BOARDDB_API void DbReportGet(int32_t id, void* buffer);
// Stores the report; a colour count above 64 becomes 64, in the caller's record too.
BOARDDB_API void DbReportPut(int32_t id, void* record);
BOARDDB_API void DbReportDelete(int32_t id);
BOARDDB_API void DbReportOut(const void* record, const char* label);
BOARDDB_API int32_t GetReportMax(void);

// Called with the design file's name and DbLockBeforeWrite before, DbLockAfterWrite after it
// is written, so that the host can release and retake its own lock on the file.
typedef int32_t (*DbLockCallback)(const char* fileName, int32_t phase);
inline constexpr int32_t DbLockBeforeWrite = 0;
inline constexpr int32_t DbLockAfterWrite = 1;
// Stores the callback (process-wide); returns the one stored before.
BOARDDB_API DbLockCallback SetLockCallback(DbLockCallback callback);

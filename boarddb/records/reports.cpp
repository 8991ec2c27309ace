#include "boarddb/reports.h"

#include "boarddb/record_kinds.h"
#include "db_context.h"
#include "record_refs.h"
#include "records_internal.h"
#include "records_state.h"
#include "small_stores_internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace boarddb::rec {
namespace {

constexpr int32_t kReportStep = 100;

// The host's lock callback: process-wide, not tied to a database.
DbLockCallback g_lockCallback = nullptr;

int16_t& reportCount() {
    return dbHeader().reportCount;
}

void checkReportId(int32_t id, int32_t code) {
    if (id < 1 || id > reportCount())
        fatal(code, id);
}

} // namespace

void reportInit() {
    RecordsState& s = activeState(5247201);
    reportCount() = 0;
    s.reports = GrowingStore{};
}

BOARDDB_API int32_t DbReportCreate(void) {
    const int32_t id = activeState(5247214).reports.create(reportCount(), ReportRec::maxReports, kReportStep);
    if (id != 0)
        markModified();
    return id;
}

BOARDDB_API void DbReportGet(int32_t id, void* buffer) {
    RecordsState& s = activeState(5247302);
    checkReportId(id, 5247040);
    if (const uint8_t* r = s.reports.records[size_t(id)])
        std::memcpy(buffer, r, ReportRec::size);
    else
        DbDefault(DbKind::Rpt, buffer, id);
}

BOARDDB_API void DbReportPut(int32_t id, void* record) {
    RecordsState& s = activeState(5247211);
    checkReportId(id, 5247042);
    if (getField(record, ReportRec::colourCount) > ReportRec::maxColours)
        setField(record, ReportRec::colourCount, int16_t(ReportRec::maxColours));
    uint8_t*& stored = s.reports.records[size_t(id)];
    if (!stored)
        stored = s.arena.alloc(ReportRec::size);
    std::memcpy(stored, record, ReportRec::size);
    markModified();
}

BOARDDB_API void DbReportDelete(int32_t id) {
    RecordsState& s = activeState(5247223);
    checkReportId(id, 5247037);
    const int32_t n = reportCount();
    std::vector<int16_t> table(size_t(n) + 1);
    for (int32_t i = 0; i <= n; ++i)
        table[size_t(i)] = int16_t(i < id ? i : i == id ? n : i - 1);
    for (int32_t i = id; i < n; ++i)
        s.reports.records[size_t(i)] = s.reports.records[size_t(i + 1)];
    s.reports.records[size_t(n)] = nullptr;
    reportCount() = int16_t(n - 1);
    markModified();
    followRenumbering(DbKind::Rpt, table.data(), n, n - 1);
}

BOARDDB_API void DbReportOut(const void* record, const char* label) {
    char line[600];
    std::snprintf(
        line, sizeof line, "%s: File=%s, color=%s, device=%s, enabled=%d", label,
        nameText(getField(record, ReportRec::output)), nameText(getField(record, ReportRec::colourSet)),
        nameText(getField(record, ReportRec::device)), getField(record, ReportRec::flags) != 0 ? 1 : 0);
    debugLine(line);
}

BOARDDB_API int32_t GetReportMax(void) {
    return dbHeader(5247302).reportCount;
}

DbLockCallback currentLockCallback() {
    return g_lockCallback;
}

BOARDDB_API DbLockCallback SetLockCallback(DbLockCallback callback) {
    const DbLockCallback before = g_lockCallback;
    g_lockCallback = callback;
    return before;
}

} // namespace boarddb::rec

// DbBackup: a rotating set of numbered copies of the design; DbGarbageCollect: the nets,
// footprints and padstacks that nothing uses go.
#include "boarddb/design_files.h"

#include "boarddb/attr_rec.h"
#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/conn_rec.h"
#include "boarddb/connections.h"
#include "boarddb/footprints.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/nets.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/union_access.h"
#include "files/files_internal.h"
#include "platform/paths.h"
#include "records/records_internal.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace boarddb::files {
namespace {

namespace fs = std::filesystem;

// The design's backup settings: attributes of key 17 on the design (kind 2), id 0 the folder
// and id 1 the number of copies kept.
constexpr uint8_t kAttrKeyBackup = 17;
constexpr int32_t kBackupFolderId = 0;
constexpr int32_t kBackupCountId = 1;
constexpr int32_t kDefaultBackups = 5;
// The garbage collector's mark table.
constexpr int32_t kMarks = 32767;

// Folder "out" and n = 3 give out\BACKUP3.QEL, which is then turned into a native path. An empty
// folder leaves the bare file name.
fs::path backupPath(const std::string& folder, int32_t n) {
    std::string stored = folder;
    if (!stored.empty())
        stored += '\\';
    stored += "BACKUP" + std::to_string(n) + ".QEL";
    return platform::toNativePath(stored);
}

// One entry more than the highest id, so ids index the table directly and entry 0 stays unused.
std::vector<bool> marks() {
    return std::vector<bool>(size_t(kMarks) + 1, false);
}

// Ids outside the table are dropped, so a record that refers to nothing can pass its 0 straight
// in.
void mark(std::vector<bool>& table, int32_t id) {
    if (id >= 1 && id <= kMarks)
        table[size_t(id)] = true;
}

bool marked(const std::vector<bool>& table, int32_t id) {
    return id >= 1 && id <= kMarks && table[size_t(id)];
}

// Nonzero for a footprint derived from another one, whose id it is; 0 for one that stands by
// itself. Reading the head alone spares the pads.
int32_t originalOf(int32_t fp) {
    uint8_t head[SymRec::storedHeadSize];
    SymGetHeader(fp, head);
    return getField(head, SymRec::original);
}

} // namespace

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

// Returns 1 once the new copy stands as number 1, else 0. Number 1 is the newest copy, and higher
// numbers are older.
int32_t DbBackup(void) {
    uint8_t a[AttrRec::size];
    std::string folder;
    if (AttrGet(kAttrKeyBackup, DbKind::Db, kBackupFolderId, 0, a) == 1)
        folder = NameStr(NameId(getField(a, AttrRec::text)));
    int32_t keep = kDefaultBackups;
    // A stored count of zero or less is passed over, so at least one copy is kept.
    if (AttrGet(kAttrKeyBackup, DbKind::Db, kBackupCountId, 0, a) == 1 && getField(a, AttrRec::number) > 0)
        keep = getField(a, AttrRec::number);
    // The new copy is written before the old ones move up: a copy that cannot be written (a full
    // disk) used to cost the oldest copy, and with one copy kept the only one.
    std::error_code ec;
    fs::path written = backupPath(folder, 1);
    written += ".NEW";
    if (DbSave(written.string().c_str(), DbSaveDesign) != 1) {
        fs::remove(written, ec);
        return 0;
    }
    // Finds the first free number, or stops at the last one allowed. With 3 kept and 1 to 3
    // present, n ends at 3: copy 3 is removed, 2 becomes 3, 1 becomes 2 and the new file becomes
    // 1. With only 1 present, n is 2 and nothing is removed.
    int32_t n = 1;
    while (fs::exists(backupPath(folder, n), ec) && n < keep)
        ++n;
    if (fs::exists(backupPath(folder, n), ec))
        fs::remove(backupPath(folder, n), ec);
    // From the highest number down, so that each copy moves to a name just vacated.
    for (int32_t k = n - 1; k >= 1; --k)
        fs::rename(backupPath(folder, k), backupPath(folder, k + 1), ec);
    fs::rename(written, backupPath(folder, 1), ec);
    if (ec) {
        fs::remove(written, ec);
        return 0;
    }
    return 1;
}

// The stages build on each other: footprints go before padstacks, so that the pads of a deleted
// footprint no longer hold their padstacks. The deleting loops run from the highest id down, so a
// deletion does not disturb the lower ids still to be tested.
void DbGarbageCollect(void) {
    const DbRec& h = activeHeader();
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));

    auto used = marks();
    for (int32_t id = 1; id <= h.connCount; ++id) {
        ConnGet(id, r.data());
        mark(used, getField(r.data(), ConnRec::net));
    }
    if (rec::kindAccess(DbKind::Obs).get)
        for (int32_t id = 1, n = rec::kindCount(DbKind::Obs); id <= n; ++id) {
            UnionGet(DbKind::Obs, id, r.data());
            if (getField(r.data(), ObsRec::net) > 0)
                mark(used, getField(r.data(), ObsRec::net));
        }
    // The net named DEFAULT stays even when nothing uses it. If that name is unknown, the id is 0
    // and every unused net goes.
    const NameId defaultNet = NameFind("DEFAULT");
    for (int32_t id = h.netCount; id >= 1; --id) {
        NetGet(id, r.data());
        if (!marked(used, id) && (defaultNet == 0 || NameId(getField(r.data(), NetRec::name)) != defaultNet))
            NetDelete(id);
    }

    auto placed = marks();
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, r.data());
        mark(placed, getField(r.data(), CompRec::footprint));
    }
    // Derived footprints go first, because each one left would keep its original alive in the next
    // pass.
    for (int32_t id = h.footprintCount; id >= 1; --id)
        if (!marked(placed, id) && originalOf(id) != 0)
            SymDelete(id);
    // Taken after the first pass: if footprint 7 derives from 3 and neither is placed, 7 is
    // already gone, 3 gets no mark and goes too.
    auto sources = marks();
    for (int32_t id = 1; id <= h.footprintCount; ++id)
        mark(sources, originalOf(id));
    // Read again from the components, so that no mark from before the deletions is relied on.
    placed = marks();
    for (int32_t id = 1; id <= h.compCount; ++id) {
        CompGet(id, r.data());
        mark(placed, getField(r.data(), CompRec::footprint));
    }
    for (int32_t id = h.footprintCount; id >= 1; --id)
        if (originalOf(id) == 0 && !marked(placed, id) && !marked(sources, id))
            SymDelete(id);

    auto pads = marks();
    for (int32_t id = 1; id <= h.footprintCount; ++id) {
        SymGet(id, r.data());
        for (int32_t i = 0, n = getField(r.data(), SymRec::padCount); i < n; ++i)
            mark(pads, getField(element(r.data(), SymRec::pads, i), SymPad::padstack));
    }
    // The loop stops above the via padstacks, which hold the lowest ids and stay whether used or
    // not.
    for (int32_t id = h.padstackCount; id > h.viaPadstackCount; --id)
        if (!marked(pads, id))
            ThruDelete(id);
}

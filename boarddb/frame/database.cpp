// The registry of open databases and the life of a database.
#include "boarddb/database.h"

#include "boarddb/errors.h"
#include "boarddb/heap.h"
#include "boarddb/lev_rec.h"
#include "frame/db_block.h"
#include "frame/fatal.h"
#include "frame/frame_internal.h"
#include "frame/record_modules.h"

#include "platform/text.h"

#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace boarddb {

DbBlock* detail::activeBlock = nullptr;

void detail::noActiveDb(int32_t code) {
    ComErrVoid(code);
}

namespace {

DbBlock* registry = nullptr;
DbBlock*& active = detail::activeBlock;
uint8_t databaseHeap = 0;
// Blocks of deleted databases, taken again by the next CreateDatabase: slices of the database
// heap are never returned to it, so without reuse every database made and deleted (each load,
// each library look-up) would use up a little more of it until creating one failed.
std::vector<void*> spareBlocks;

// The via padstacks a design may have (the free-via tables hold one entry per via padstack) and
// the padstacks it may have in all.
constexpr int32_t kMaxViaPadstacks = 250;
constexpr int32_t kMaxPadstacks = 1000;

bool sameName(const char* a, const char* b) {
    return platform::compareNoCase(a, b) == 0;
}

DbBlock* findByName(const char* name) {
    for (DbBlock* db = registry; db; db = db->next)
        if (sameName(db->name, name))
            return db;
    return nullptr;
}

void closeActive() {
    DbBlock& db = requireActiveDb(5200024);
    db.header.initialised = 0;
    closeRecordModules(db);
}

// Closes, frees and unlinks `db`, which is active; the newest remaining database becomes
// active.
void dropActive(DbBlock* db) {
    closeActive();
    HeapDeassign(db->heap);
    DbBlock** link = &registry;
    while (*link && *link != db)
        link = &(*link)->next;
    if (*link)
        *link = db->next;
    db->~DbBlock();
    spareBlocks.push_back(db);
    active = registry;
}

} // namespace

DbBlock& requireInitialisedDb(int32_t noDbCode, int32_t notInitialisedCode) {
    DbBlock& db = requireActiveDb(noDbCode);
    if (db.header.initialised == 0)
        ComErrVoid(notInitialisedCode);
    return db;
}

// Changes stored into any database of the process: the shell compares it with the value its panes
// and views last showed, so that every change reaches them, whichever command made it.
namespace {
uint32_t changeCount = 0;
}

void countStoredChange() {
    ++changeCount;
}

void markModified() {
    countStoredChange();
    if (active)
        active->header.modified = 1;
}

} // namespace boarddb

using boarddb::DbBlock;

int32_t CreateDatabase(const char* name) {
    if (boarddb::databaseHeap == 0)
        boarddb::databaseHeap = HeapAssign(5200001);
    void* memory = nullptr;
    if (!boarddb::spareBlocks.empty()) {
        memory = boarddb::spareBlocks.back();
        boarddb::spareBlocks.pop_back();
    } else {
        memory = HeapSlice(static_cast<int32_t>(sizeof(DbBlock)), boarddb::databaseHeap, 5200004);
    }
    auto* db = new (memory) DbBlock();
    boarddb::dbRecDefaults(&db->header);
    db->heap = HeapAssignAny(5200005);
    std::strncpy(db->name, name ? name : "", boarddb::kNameMax);
    db->name[boarddb::kNameMax] = '\0';
    db->bulkUpdate = 0;
    db->next = boarddb::registry;
    boarddb::registry = db;
    db->creationTime = static_cast<uint32_t>(std::time(nullptr));
    boarddb::active = db;
    return 1;
}

void DeleteNamedDatabase(const char* name) {
    DbBlock* db = boarddb::findByName(name ? name : "");
    if (!db)
        ComErrVoid(5200007);
    boarddb::active = db;
    boarddb::dropActive(db);
}

void DeleteActiveDatabase(void) {
    if (boarddb::active)
        boarddb::dropActive(boarddb::active);
}

void DbClose(void) {
    DeleteActiveDatabase();
}

uint8_t GetActiveDatabase(void) {
    return boarddb::requireActiveDb(5200303).heap;
}

void GetActiveDatabaseName(char* buffer) {
    std::strcpy(buffer, boarddb::requireActiveDb(5200304).name);
}

uint32_t DbChangeCount(void) {
    return boarddb::changeCount;
}

uint32_t GetActiveDatabaseSysTime(void) {
    return boarddb::requireActiveDb(5200305).creationTime;
}

void SetActiveDatabase(uint8_t heap) {
    for (DbBlock* db = boarddb::registry; db; db = db->next)
        if (db->heap == heap) {
            boarddb::active = db;
            return;
        }
    ComErrInt(5200306, heap);
}

int32_t SetActiveDatabaseName(const char* name) {
    DbBlock* db = boarddb::findByName(name ? name : "");
    if (!db)
        ComErrVoid(5200307);
    boarddb::active = db;
    return 0;
}

uint8_t FindDatabaseName(const char* name) {
    DbBlock* db = boarddb::findByName(name ? name : "");
    return db ? db->heap : 0;
}

// The header's counts are checked before any module starts, so that a header the layer and
// padstack modules would refuse (one put together from a damaged file, or a caller's wrong count)
// is refused as a whole instead of leaving half the modules initialised.
int32_t DbInit(void) {
    DbBlock& db = boarddb::requireActiveDb(5200021);
    if (db.header.initialised)
        return boarddb::refuse(5200022, {});
    const int32_t layers = db.header.layerCount;
    if (layers < 1 || layers > boarddb::LevRec::maxLayers)
        return boarddb::refuse(21312, boarddb::errorValueText(layers));
    const int32_t vias = db.header.viaPadstackCount;
    if (vias < 1 || vias > boarddb::kMaxViaPadstacks)
        return boarddb::refuse(5225012, boarddb::errorValueText(vias));
    const int32_t padstacks = db.header.padstackCount;
    if (padstacks < vias || padstacks > boarddb::kMaxPadstacks)
        return boarddb::refuse(5225015, boarddb::errorValueText(padstacks));
    boarddb::initRecordModules(db);
    // A new design's header has its derived display factor and decimals before anything formats
    // a value or saves it: the template leaves them 0, which a load would otherwise compute.
    if (db.header.displayFactor == 0) {
        const DbRec header = db.header;
        DbPut(&header);
    }
    db.header.initialised = 1;
    db.header.modified = 0;
    return 0;
}

void DbReset(void) {
    ComErrVoid(5200123);
}

int32_t DbCreateUID(void) {
    DbRec& header = boarddb::requireActiveDb(5200128).header;
    return --header.uidCounter;
}

/*
 * Searches a library file by reading it, record by record, into a scratch database. The run method
 * opens the file, creates the database, expects the Header record and then passes each further
 * record to the caller's handler, which answers go on, found or miss. The handler can hand records
 * back to the shared steps, which write to the active database and draw on one list of pending
 * names. Names come before the record they belong to, so the list fills first and is emptied after
 * the next record of another kind.
 */
#include "files/library_reader.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/file_rec.h"
#include "boarddb/layers.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/thru_rec.h"
#include "files/design_loader.h"
#include "files/files_internal.h"
#include "files/record_file.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "frame/fatal.h"

#include <vector>

namespace boarddb::files {
namespace {

// The most names that may wait for one record of a library.
constexpr int32_t kLibraryNamesMax = 6404;
constexpr int32_t kNameLengthMax = 256;

// Deletes the database of the name, if one is open; false when that was the active one.
bool deleteNamed(const std::string& name) {
    const uint8_t previous = activeNumber();
    const uint8_t existing = FindDatabaseName(name.c_str());
    if (existing == 0)
        return true;
    SetActiveDatabase(existing);
    DeleteActiveDatabase();
    // The remembered number no longer exists, so run must drop it instead of activating it at the
    // end.
    if (previous == existing)
        return false;
    if (previous != 0)
        SetActiveDatabase(previous);
    return true;
}

} // namespace

LibraryReader::LibraryReader(const char* scratchName) : scratchName_(scratchName) {}

uint8_t LibraryReader::run(const char* path, const Handler& handler) {
    uint8_t previous = activeNumber();
    if (!deleteNamed(scratchName_))
        previous = 0;
    uint8_t scratch = 0;
    Step step = Step::Miss;
    {
        FatalTrap trap;
        try {
            if (DbOpenFile(path, 'r') == 1) {
                CreateDatabase(scratchName_.c_str());
                // Noted right after creation, so that a failure in any later read still lets the
                // cleanup below find and delete the scratch database.
                scratch = activeNumber();
                std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
                int32_t kind = 0;
                DbRead(&kind, r.data());
                step = kind == DbKind::Header ? Step::Next : Step::Miss;
                while (step == Step::Next) {
                    const int32_t length = DbRead(&kind, r.data());
                    // Kind 0 ends the reading; the handler has not answered Found by then, so the
                    // search counts as a miss.
                    if (kind == 0) {
                        step = Step::Miss;
                        break;
                    }
                    step = handler(kind, r.data(), length);
                    if (kind != DbKind::Name)
                        names_.clear();
                }
            }
        } catch (const LoadFailure& f) {
            LogStrStr("Error reading library file:",
                      (std::string(path) + " (" + formatErrorReport(f.code, {}) + ")").c_str());
            step = Step::Miss;
        } catch (const FatalTrapped& f) {
            LogStrStr("Error reading library file:",
                      (std::string(path) + " (" + formatErrorReport(f.code, f.text) + ")").c_str());
            step = Step::Miss;
        }
    }
    if (recordFileOpen('r'))
        DbCloseFile('r');
    if (scratch != 0) {
        // designHeader may have set bulkUpdate for a fully saved file; it is reset before the
        // database goes to the caller.
        if (DbBlock* db = activeDb(); db && activeNumber() == scratch)
            db->bulkUpdate = 0;
        if (step != Step::Found) {
            SetActiveDatabase(scratch);
            DeleteActiveDatabase();
            scratch = 0;
        }
    }
    if (previous != 0)
        SetActiveDatabase(previous);
    return scratch;
}

void LibraryReader::common(int32_t kind, uint8_t* r, int32_t length) {
    switch (kind) {
    case DbKind::Db:
        if (length != DbRecSize)
            throw LoadFailure{5243502};
        designHeader(r);
        return;
    case DbKind::Name:
        if (length > kNameLengthMax)
            throw LoadFailure{5243511};
        if (names_.count() >= kLibraryNamesMax || !names_.add(reinterpret_cast<const char*>(r), true))
            throw LoadFailure{5243512};
        return;
    case DbKind::Lev:
        if (length != LevRec::size)
            throw LoadFailure{5243501};
        // Layers count from 0, so maxLayers + 1 records are stored; further ones are counted but
        // dropped.
        if (layers_ <= LevRec::maxLayers) {
            takeNames(DbKind::Lev, r, LevRec::size);
            LevPut(layers_, r);
        }
        ++layers_;
        return;
    default:
        return;
    }
}

void LibraryReader::designHeader(uint8_t* image) {
    if (seenHeader_)
        throw LoadFailure{5243503};
    seenHeader_ = true;
    DbRec h;
    decodeDbRec(image, h);
    if (h.layerCount < 1 || h.layerCount > LevRec::maxLayers)
        throw LoadFailure{5243504};
    if (h.gridDiv < 0)
        throw LoadFailure{5243507};
    if (h.viaGrid < 0)
        throw LoadFailure{5243508};
    h.initialised = 0;
    h.strategyIndex = 0;
    const bool fullSave = h.saveMarker == DbSaveMarker;
    DbPut(&h);
    DbInit();
    clearUnkeptCounts(activeHeader());
    if (fullSave)
        requireActiveDb(5243502).bulkUpdate = 1;
    // This is the file's own count, taken from the decoded record; permanentPadstack also checks
    // against the active header's count.
    permanent_ = h.viaPadstackCount;
}

bool LibraryReader::permanentPadstack(uint8_t* r) {
    // Counts from 1 on each call, so call it once for every padstack record. With a permanent
    // count of 3, the fourth call returns false and leaves the pending names for the caller.
    const int32_t index = ++padstacks_;
    if (index > permanent_ || index > activeHeader().padstackCount)
        return false;
    takeNames(DbKind::Thru, r, ThruRec::size);
    ThruPut(index, r);
    return true;
}

void LibraryReader::takeNames(int32_t kind, uint8_t* r, int32_t length) {
    recordNameFields(kind, r, length, fields_);
    const std::vector<int32_t>& ids = names_.ids();
    // Fields without a name get 0 and surplus names are ignored: three fields with ids 7 and 9
    // become 7, 9 and 0.
    for (size_t i = 0; i < fields_.size(); ++i)
        setField(r, fields_[i], i < ids.size() ? ids[i] : 0);
}

bool LibraryReader::old() const {
    return designUsesV7Layouts();
}

} // namespace boarddb::files

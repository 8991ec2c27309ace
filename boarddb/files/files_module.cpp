// What the record-file module hands to the rest of the library when it starts: the writer of
// the recovery file that a fatal error saves, the design save and load of the edit store's undo
// file, and the grid shift of DbRepair.
#include "boarddb/database.h"
#include "boarddb/design_files.h"
#include "boarddb/record_kinds.h"
#include "files/design_save.h"
#include "files/files_internal.h"
#include "files/record_file.h"
#include "frame/db_block.h"
#include "frame/fatal.h"
#include "platform/message_box.h"
#include "records/edit_store_internal.h"
#include "records/records_internal.h"

namespace boarddb::files {

void registerShiftRepair();

DbRec& activeHeader(int32_t noDbCode) {
    return requireActiveDb(noDbCode).header;
}

void notify(const char* caption, const char* text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = caption;
    box.batchAnswer = platform::MbResult::Ok;
    platform::messageBox(box);
}

uint8_t activeNumber() {
    const DbBlock* db = activeDb();
    return db ? db->heap : 0;
}

ActiveDatabaseScope::ActiveDatabaseScope(uint8_t database) : previous_(activeNumber()) {
    if (database != 0 && database != previous_)
        SetActiveDatabase(database);
}

void ActiveDatabaseScope::restore() const {
    if (previous_ != 0 && activeNumber() != previous_)
        SetActiveDatabase(previous_);
}

void clearUnkeptCounts(DbRec& h) {
    const struct {
        int32_t kind;
        int16_t DbRec::*count;
    } counts[] = {{DbKind::Obs, &DbRec::obsCount},      {DbKind::Text, &DbRec::textCount},
                  {DbKind::Color, &DbRec::colourCount}, {DbKind::Rpt, &DbRec::reportCount},
                  {DbKind::Error, &DbRec::errorCount},  {DbKind::App, &DbRec::apertureCount}};
    for (const auto& c : counts)
        if (!rec::kindAccess(c.kind).create)
            h.*c.count = 0;
}

namespace {

// The recovery file holds the design as it is: no repair and no unique-id pass, which could
// fail again on the state that led to the fatal error. A save that was being written when the
// error came is dropped first; its target keeps its old content.
bool writeRecoveryFile(const char* path) {
    abandonRecordFiles();
    return writeDesignFile(path, DbSaveDesign) == WriteOutcome::Written;
}

int32_t saveUndoFile(const char* path) {
    return DbSave(path, DbSaveDesign);
}

int32_t loadUndoFile(const char* path) {
    return DbLoad(path, DbLoadDesign);
}

const bool g_registered = [] {
    setRecoveryWriter(writeRecoveryFile);
    rec::setDesignFileIo({saveUndoFile, loadUndoFile});
    registerShiftRepair();
    return true;
}();

} // namespace
} // namespace boarddb::files

/*
 * Finds one package by name in a record file and stores it as a new package of the active design.
 * Name records come ahead of the record that uses them, so the scan gathers names until another
 * kind arrives and takes the first name as that of the package. The design gets a new package only
 * after the file is closed and the pins have been checked.
 */
#include "files/pack_load.h"

#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/pack_rec.h"
#include "boarddb/packages.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "files/pending_names.h"
#include "files/record_file.h"
#include "files/record_names.h"

#include <vector>

namespace boarddb::files {
namespace {

// Whether the package can be stored as it is: every pin named, no refused pin kind.
bool storablePackage(const uint8_t* r) {
    for (int32_t i = 0, n = getField(r, PackRec::pinCount); i < n; ++i) {
        const uint8_t* pin = element(r, PackRec::pins, i);
        if (getField(pin, PackPin::pinName) == 0 || (getField(pin, PackPin::pinKind) & PackPinKindRefused))
            return false;
    }
    return true;
}

} // namespace

int32_t PackLoad(const char* name, const char* path) {
    const NameId wanted = NameCreate(name);
    if (DebugMode)
        OutFormat("PackLoad: Reading file: %s", path);
    if (DbOpenFile(path, 'r') != 1) {
        if (DebugMode)
            OutFormat("PackLoad: Unable to open: %s", path);
        return 0;
    }
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    PendingNames names;
    NameFields fields;
    bool found = false;
    for (;;) {
        int32_t kind = 0;
        DbRead(&kind, r.data());
        // Packages are looked for ahead of the components and nets, so the first of either ends
        // the search, as does the end of the file.
        if (kind == 0 || kind == DbKind::Comp || kind == DbKind::Net || kind == DbKind::Eof)
            break;
        if (kind == DbKind::Name) {
            if (!names.add(reinterpret_cast<const char*>(r.data()), true))
                break;
            continue;
        }
        if (kind == DbKind::Pack && names.count() >= 1 && NameId(names.ids()[0]) == wanted) {
            recordNameFields(DbKind::Pack, r.data(), DbSizeOf(DbKind::Pack, r.data()), fields);
            // Names are matched to name fields by position, and fields beyond the last name become
            // 0. With 3 names and 5 fields, the last two are set to 0; a pin name left at 0 makes
            // storablePackage refuse the package.
            for (size_t i = 0; i < fields.size(); ++i)
                setField(r.data(), fields[i], i < names.ids().size() ? names.ids()[i] : 0);
            found = true;
            break;
        }
        // The gathered names belonged to the record just passed over, so the next record starts
        // with none.
        names.clear();
    }
    // Every exit from the loop comes through here, so the file is closed whether or not the
    // package was found. The buffer still holds the package, because nothing is read after a
    // match.
    DbCloseFile('r');
    if (!found || !storablePackage(r.data()))
        return 0;
    // The unique id read from the file is cleared, so it is not carried into this design.
    setField(r.data(), PackRec::uid, 0);
    const int32_t id = PackCreate();
    PackPut(id, r.data());
    if (DebugMode)
        OutFormat("PackLoad: loaded %s from %s", name, path);
    return id;
}

} // namespace boarddb::files

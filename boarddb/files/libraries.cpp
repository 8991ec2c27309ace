// Footprint and padstack libraries: finding an object by name in the configured library files,
// reading just enough of a file into a scratch database, and copying the object into the
// design; and the small readers of a file's design header and version.
#include "boarddb/libraries.h"

#include "boarddb/database.h"
#include "boarddb/db_copy.h"
#include "boarddb/design_files.h"
#include "boarddb/errors.h"
#include "boarddb/file_names.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/obs_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "files/design_loader.h"
#include "files/files_internal.h"
#include "files/late_fixups.h"
#include "files/library_reader.h"
#include "files/owned_objects.h"
#include "files/record_file.h"
#include "files/v7_records.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace boarddb::files {
namespace {

// Fetches a single footprint or padstack from library files into the design by way of a scratch
// database. DbLoadSym and DbLoadThru go through the candidate files, have a LibraryReader callback
// pick the wanted records, copy the result into the design and delete the scratch database. The
// callback depends on file order: padstacks, then footprints, then components, then the graphics
// that refer to them. References in a file are record positions, so the footprint reader counts
// records as they pass. As the active database is shared state, both searches note the design's
// number and make it active again.
constexpr char kSymScratch[] = "DbLoadSymToNewDatabase";
constexpr char kThruScratch[] = "DbLoadThruToNewDatabase";
constexpr char kPadstackLibrary[] = "padstack.llb";
// Marks of the objects a footprint takes from the component that used it.
constexpr int16_t kObsFromComponent = 0x1000;
// Both marks exist only in the scratch database: readOwned sets them, and settleComponentGraphics
// clears them before the footprint is copied to the design.
constexpr uint8_t kTextFromComponent = 0x80;

// The library files of an INI section, found by the file search; names not found are left out.
std::vector<std::string> libraryFiles(const char* section) {
    std::vector<std::string> files;
    for (const auto& [key, value] : iniSection(section)) {
        // An entry may name its file as the value or, when the value is empty, as the key.
        const std::string& entry = value.empty() ? key : value;
        char found[FilePathMax + 1];
        if (SwFindFile(entry.c_str(), found))
            files.emplace_back(found);
    }
    return files;
}

std::string foundFile(const char* name) {
    char found[FilePathMax + 1];
    return SwFindFile(name, found) ? std::string(found) : std::string();
}

// The files a search goes through: the library named, else those of the INI section and then
// the file `last` (when given), each as the file search finds it.
std::vector<std::string> filesToSearch(const char* library, const char* section, const char* last) {
    std::vector<std::string> files;
    // A library named by the caller is the only one searched. If it is not found the list stays
    // empty, with no falling back on the INI section.
    if (library && *library) {
        if (std::string f = foundFile(library); !f.empty())
            files.push_back(f);
        return files;
    }
    files = libraryFiles(section);
    if (last)
        if (std::string f = foundFile(last); !f.empty())
            files.push_back(f);
    return files;
}

// Returns a string of its own, which stays valid whatever happens to the name table later.
std::string nameText(int32_t id) {
    return NameStr(NameId(id));
}

void deleteDatabase(uint8_t database) {
    // DeleteActiveDatabase works on whichever database is active, so the one to go has to be made
    // active first.
    const ActiveDatabaseScope scope(database);
    DeleteActiveDatabase();
}

// The footprint library reader's state of the wanted footprint.
struct WantedFootprint {
    std::string name;
    // Positions count the footprints of the file from 1. They differ from ids in the scratch
    // database, where the wanted footprint is the only one stored.
    int32_t position = 0;           // file position of the wanted footprint, 0 until met
    std::vector<int32_t> originals; // copied-from field of each footprint, by file position
    int32_t donor = 0;              // file position of the component whose graphics it takes
    // Used only when no component is on the footprint itself.
    int32_t copyUser = 0;           // the first component on a copy of it
    int32_t footprints = 0, components = 0;
};

void readWantedFootprint(LibraryReader& reader, WantedFootprint& w, uint8_t* r) {
    // Counted before any test, since later records refer to footprints by this position, whether
    // or not they are the wanted one.
    const int32_t position = ++w.footprints;
    const int32_t pads = getField(r, SymRec::padCount);
    // One name is expected for the footprint and one for each pad, so 8 pads call for 9. Any other
    // number ends the load.
    if (reader.pendingNames() != pads + 1)
        throw LoadFailure{5243524};
    if (reader.old()) {
        // The conversion writes its result into r, so the old record is first set aside in a
        // buffer of its own.
        std::vector<uint8_t> v7(r, r + UnionBufferSize);
        symFromV7(v7.data(), r, false, 0);
    }
    w.originals.resize(size_t(position) + 1, 0);
    // Noted for every footprint, because readComponent must recognise copies of the wanted one,
    // which may stand at other positions.
    w.originals[size_t(position)] = getField(r, SymRec::original);
    // Comes before the comparison below, which looks the name field up in the name table.
    reader.takeNames(DbKind::Sym, r, SymRec::sizeFor(pads));
    // The first footprint of that name wins, whatever its case; later ones are only counted.
    if (w.position != 0 || strcasecmp(nameText(getField(r, SymRec::name)).c_str(), w.name.c_str()) != 0)
        return;
    w.position = position;
    // The footprint it was copied from does not come along, so the reference to it is cleared.
    setField(r, SymRec::original, 0);
    setField(r, SymRec::uid, 0);
    // The single footprint created here gets id 1, the number readOwned sets as owner and
    // DbLoadSym copies.
    SymPut(SymCreate(), r);
}

// Stores nothing and only picks the component whose graphics the footprint will take. With the
// wanted footprint at 3 and a copy of it at 7, component 12 on 7 becomes copyUser, and components
// 15 and 18 on 3 leave 18 as donor.
void readComponent(LibraryReader& reader, WantedFootprint& w, uint8_t* r) {
    // Component positions are needed even before a match, because graphics name their component by
    // the negated position.
    const int32_t position = ++w.components;
    if (reader.pendingNames() < 1 || reader.pendingNames() > 3)
        throw LoadFailure{5243525};
    // Footprints come before components, so if the wanted one has not been met by now no component
    // can matter.
    if (w.position == 0)
        return;
    const int32_t fp = getField(r, CompRec::footprint);
    if (fp == w.position)
        w.donor = position;
    else if (w.copyUser == 0 && fp >= 1 && size_t(fp) < w.originals.size() &&
             w.originals[size_t(fp)] == w.position)
        w.copyUser = position;
}

// An obstacle or text of the wanted footprint, or of the component that gives it its graphics.
void readOwned(LibraryReader& reader, const WantedFootprint& w, int32_t kind, uint8_t* r) {
    if (w.position == 0 || !kindUsable(kind))
        return;
    // The choice is final only when all components have been read, which holds because obstacles
    // and texts follow them in the file.
    const int32_t donor = w.donor != 0 ? w.donor : w.copyUser;
    const RecField<int16_t> ownerField = kind == DbKind::Obs ? ObsRec::owner : TextRec::owner;
    const int32_t owner = getField(r, ownerField);
    const bool fromComponent = donor != 0 && owner == -donor;
    // With the footprint at 3 and donor 18, owners 3 and -18 are accepted and all others are
    // dropped.
    if (owner != w.position && !fromComponent)
        return;
    if (kind == DbKind::Obs && reader.old()) {
        std::vector<uint8_t> v7(r, r + ObsRec::bufferSize);
        obsFromV7(v7.data(), r, activeHeader().oldResolution);
    }
    reader.takeNames(kind, r, DbSizeOf(kind, r));
    // The file's owner number means nothing in the scratch database, where the footprint is number
    // 1. This also turns a component's graphic into one of the footprint.
    setField(r, ownerField, int16_t(1));
    if (kind == DbKind::Obs) {
        // The scratch database takes no nets from the file, so a net number would point at
        // nothing.
        if (getField(r, ObsRec::net) > 0)
            setField(r, ObsRec::net, ObsRec::noNet);
        if (fromComponent)
            setField(r, ObsRec::flags, int16_t(getField(r, ObsRec::flags) | kObsFromComponent));
    } else if (fromComponent) {
        setField(r, TextRec::flags, uint8_t(getField(r, TextRec::flags) | kTextFromComponent));
    }
    UnionPut(kind, UnionCreate(kind), r);
}

// The component's graphics that the footprint already has go; the marks of the rest go.
void settleComponentGraphics() {
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    for (int32_t kind : {DbKind::Obs, DbKind::Text}) {
        if (!kindUsable(kind))
            continue;
        // Goes from the last id down, so that deleting the current record leaves the lower ones to
        // be visited in place.
        for (int32_t id = rec::kindCount(kind); id >= 1; --id) {
            UnionGet(kind, id, r.data());
            const bool marked = kind == DbKind::Obs
                                    ? (getField(r.data(), ObsRec::flags) & kObsFromComponent) != 0
                                    : (getField(r.data(), TextRec::flags) & kTextFromComponent) != 0;
            if (!marked)
                continue;
            // The mark is taken off in the buffer before the search, or it would make the record
            // differ from its twin.
            if (kind == DbKind::Obs)
                setField(r.data(), ObsRec::flags,
                         int16_t(getField(r.data(), ObsRec::flags) & ~kObsFromComponent));
            else
                setField(r.data(), TextRec::flags,
                         uint8_t(getField(r.data(), TextRec::flags) & ~kTextFromComponent));
            const int32_t twin = findSameObject(kind, r.data());
            // The search may come upon the record itself, which is no duplicate. A record that
            // stays is stored again, now without its mark.
            if (twin != 0 && twin != id)
                UnionDelete(kind, id);
            else
                UnionPut(kind, id, r.data());
        }
    }
}

} // namespace
} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

// A result of 1 leaves the loaded database active, and the caller has to delete it, as DbLoadSym
// does.
int32_t DbLoadFpNames(const char* path) {
    DesignLoader loader(path, DbLoadPadstacks | DbLoadParts, LoadPurpose::FootprintNames);
    return loader.run();
}

uint8_t DbLoadPadstackToNewDatabase(const char* name, const char* path) {
    if (!activeDb())
        ComErrInt(5242503, 0);
    LibraryReader reader(kThruScratch);
    return reader.run(path, [&](int32_t kind, uint8_t* r, int32_t length) {
        switch (kind) {
        case DbKind::Db:
        case DbKind::Name:
        case DbKind::Lev:
            reader.common(kind, r, length);
            return LibraryReader::Step::Next;
        case DbKind::Thru:
            if (reader.permanentPadstack(r))
                return LibraryReader::Step::Next;
            // Names are taken before the comparison, which needs them in the name table.
            reader.takeNames(DbKind::Thru, r, ThruRec::size);
            if (strcasecmp(nameText(getField(r, ThruRec::name)).c_str(), name) != 0)
                return LibraryReader::Step::Next;
            setField(r, ThruRec::uid, 0);
            ThruPut(ThruCreate(), r);
            // Ends the reading at the first match, so the scratch database holds no other padstack
            // from the file's records.
            return LibraryReader::Step::Found;
        // Padstacks come before footprints, so the first footprint already shows that the name is
        // missing and the rest need not be read.
        case DbKind::Sym:
        case DbKind::Eof:
            return LibraryReader::Step::Miss;
        case DbKind::Sf:
        case DbKind::Ps:
        case DbKind::App:
        case DbKind::PinMap:
        case DbKind::Resizable:
            return LibraryReader::Step::Next;
        default:
            if (kind >= DbKind::Pack && kind <= DbKind::Error)
                return LibraryReader::Step::Next;
            throw LoadFailure{5243530};
        }
    });
}

uint8_t DbLoadSymToNewDatabase(const char* name, const char* path) {
    if (!activeDb())
        ComErrInt(5242403, 0);
    LibraryReader reader(kSymScratch);
    WantedFootprint wanted;
    // A std::string must not be built from a null pointer, so a null name is replaced by an empty
    // one.
    wanted.name = name ? name : "";
    return reader.run(path, [&](int32_t kind, uint8_t* r, int32_t length) {
        switch (kind) {
        case DbKind::Db:
        case DbKind::Name:
        case DbKind::Lev:
            reader.common(kind, r, length);
            return LibraryReader::Step::Next;
        case DbKind::Thru:
            // All other padstacks are kept, because the footprint that refers to them comes later
            // and it is not yet known which ones it uses.
            if (!reader.permanentPadstack(r)) {
                reader.takeNames(DbKind::Thru, r, ThruRec::size);
                ThruPut(ThruCreate(), r);
            }
            return LibraryReader::Step::Next;
        case DbKind::Sym:
            readWantedFootprint(reader, wanted, r);
            return LibraryReader::Step::Next;
        case DbKind::Comp:
            readComponent(reader, wanted, r);
            return LibraryReader::Step::Next;
        case DbKind::Obs:
        case DbKind::Text:
            readOwned(reader, wanted, kind, r);
            return LibraryReader::Step::Next;
        case DbKind::Eof:
            if (wanted.position == 0)
                return LibraryReader::Step::Miss;
            // Waits for the end of the file, since a component's graphic can be compared only when
            // all those of the footprint are there. For the same reason a match on the name does
            // not stop the reading.
            settleComponentGraphics();
            return LibraryReader::Step::Found;
        // Extended records, and every kind DbRead reports as one, are skipped: libraries are
        // saved with them.
        case DbKind::Header:
            throw LoadFailure{5243530};
        default:
            return LibraryReader::Step::Next;
        }
    });
}

int16_t DbLoadSym(const char* name, const char* library) {
    if (!activeDb())
        ComErrInt(5242403, 0);
    const uint8_t design = activeNumber();
    for (const std::string& file : filesToSearch(library, "LIBRARY", nullptr)) {
        // A first pass reads names only, so the longer read is made just for a file that has the
        // footprint. A file that fails to load is passed over.
        if (DbLoadFpNames(file.c_str()) != 1)
            continue;
        // Looked up before the names database is deleted; the design is active again before the
        // next file is tried.
        const bool found = SymFind(name) != 0;
        DeleteActiveDatabase();
        SetActiveDatabase(design);
        if (!found)
            continue;
        const uint8_t scratch = DbLoadSymToNewDatabase(name, file.c_str());
        // The file was seen to hold the name, so a failure here ends the search instead of moving
        // on to the next library.
        if (scratch == 0)
            return 0;
        int32_t id = 0;
        {
            const ActiveDatabaseScope scope(scratch);
            if (activeHeader().footprintCount < 1)
                ComErrInt(5242403, 1);
        }
        // The copy has to be made while the scratch database still exists; only its id in the
        // design is kept.
        id = DbCopyFootprint(scratch, 1, design, 0);
        deleteDatabase(scratch);
        SetActiveDatabase(design);
        return int16_t(id);
    }
    SetActiveDatabase(design);
    return 0;
}

int16_t DbLoadThru(const char* name, const char* library) {
    if (!activeDb())
        ComErrInt(5242503, 0);
    const uint8_t design = activeNumber();
    for (const std::string& file : filesToSearch(library, "PADSTACK_LIB", kPadstackLibrary)) {
        const uint8_t scratch = DbLoadPadstackToNewDatabase(name, file.c_str());
        // The padstack is missing here or the file could not be used, so the next library is
        // tried. There is no names pass as there is for footprints.
        if (scratch == 0)
            continue;
        SetActiveDatabase(scratch);
        const int32_t found = ThruFind(name);
        // The reader has just reported a hit under this name, so not finding it is an internal
        // error.
        if (found == 0)
            ComErrInt(5242406, 0);
        uint8_t r[ThruRec::size];
        ThruGet(found, r);
        const int32_t id = DbCopyThru(scratch, r, design, 0);
        DeleteActiveDatabase();
        SetActiveDatabase(design);
        return int16_t(id);
    }
    SetActiveDatabase(design);
    return 0;
}

int32_t DbLoadVersion(const char* path, int16_t* major, int16_t* minor) {
    if (DbOpenFile(path, 'r') != 1)
        return 0;
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    int32_t kind = 0;
    DbRead(&kind, r.data());
    // A file whose first record is not a header is refused without reading further.
    bool ok = kind == DbKind::Header;
    while (ok) {
        DbRead(&kind, r.data());
        if (kind == 0) {
            ok = false;
        } else if (kind == DbKind::Db) {
            DbRec h;
            decodeDbRec(r.data(), h);
            // Either pointer may be null when the caller wants only the other number.
            if (major)
                *major = h.versionMajor;
            if (minor)
                *minor = h.versionMinor;
            break;
        } else if (kind == DbKind::Eof) {
            break;
        }
    }
    DbCloseFile('r');
    return ok ? 1 : 0;
}

int32_t DbLoadHeader(const char* path, void* out) {
    if (!activeDb())
        ComErrInt(5242513, 0);
    if (DbOpenFile(path, 'r') != 1)
        return 0;
    std::vector<uint8_t> r(static_cast<size_t>(UnionBufferSize));
    int32_t kind = 0;
    DbRead(&kind, r.data());
    int32_t result = 0;
    if (kind == DbKind::Header) {
        for (;;) {
            DbRead(&kind, r.data());
            if (kind == 0 || kind == DbKind::Eof)
                break;
            if (kind == DbKind::Db) {
                // Copies the record as it stands in the file, undecoded, so the caller must
                // provide DbRecSize bytes. They are written only when the result is 1.
                std::memcpy(out, r.data(), DbRecSize);
                result = 1;
                break;
            }
        }
    }
    // Every way out of the reading comes through here, so the file is closed whatever was found.
    DbCloseFile('r');
    return result;
}

void DbVerifyDrillSymbols(void) {
    uint8_t image[DbRecSize];
    encodeDbRec(activeHeader(), image);
    // The count is capped at the size of the table, so that a larger stored number does not lead
    // past its end.
    const int32_t n = std::min<int32_t>(getField(image, DrillEntry::count), DrillEntry::maxCount);
    // Each pair is compared once, so 4 entries take at most 6 comparisons. The first match gives
    // the warning and ends the check, and fewer than two entries never warn.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (getField(element(image, DrillEntry::entries, i), DrillEntry::symbol) ==
                getField(element(image, DrillEntry::entries, j), DrillEntry::symbol)) {
                notify("Drill Chart Duplicate", "Warning: At least one drill drawing symbol is used for two "
                                                "different drills.  Please check Drill Chart Spreadsheet.");
                return;
            }
}

// DbSave: the active design, or one of its fixed selections, as a record file. The order of the
// records and the Name records in front of each are the writer's half of the format whose
// reader is design_load.cpp.
#include "boarddb/design_files.h"

#include "boarddb/attributes.h"
#include "boarddb/comp_rec.h"
#include "boarddb/components.h"
#include "boarddb/connections.h"
#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/file_rec.h"
#include "boarddb/footprints.h"
#include "boarddb/lang.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/nets.h"
#include "boarddb/note_rec.h"
#include "boarddb/notes.h"
#include "boarddb/obs_rec.h"
#include "boarddb/packages.h"
#include "boarddb/padstacks.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/resizable_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/union_access.h"
#include "files/design_reach.h"
#include "files/design_save.h"
#include "files/files_internal.h"
#include "files/late_fixups.h"
#include "files/record_file.h"
#include "files/record_writer.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "frame/fatal.h"
#include "frame/record_modules.h"
#include "records/footprints_internal.h"
#include "records/record_refs.h"
#include "records/records_internal.h"
#include "records/small_stores_internal.h"
#include "records/texts_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace boarddb::files {
namespace {

struct SaveState {
    bool inProgress = false;
};

SaveState& saveState() {
    static SaveState s;
    return s;
}

// Bytes of the record buffer cleared before each get: every kind's fixed part.
constexpr size_t kClearedHead = 1102;

// The technology subsets write this many padstacks (those the design has).
constexpr int32_t kTechnologyPadstacks = 23;

// The file's own extension decides whether a full save writes the technology subset.
bool technologySubset(const char* path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".imp" || ext == ".met";
}

// Components without a footprint are not written; every reference to one goes with it.
class ComponentSelection {
public:
    ComponentSelection() {
        const int32_t n = activeHeader().compCount;
        std::vector<int16_t> table(size_t(n) + 1, 0);
        int32_t next = 0;
        for (int32_t id = 1; id <= n; ++id) {
            uint8_t c[CompRec::size];
            CompGet(id, c);
            if (getField(c, CompRec::footprint) != 0)
                table[size_t(id)] = int16_t(++next);
        }
        if (next != n) {
            table_ = std::move(table);
            count_ = n;
        }
    }
    bool keeps(int32_t comp) const {
        return table_.empty() || comp < 1 || comp > count_ || table_[size_t(comp)] != 0;
    }
    // Rewrites the component references of a record; false when it refers to a dropped one.
    bool follow(int32_t kind, uint8_t* record) const {
        if (table_.empty())
            return true;
        if (!refersToKept(kind, record))
            return false;
        rec::renumberRecordRefs(DbKind::Comp, table_.data(), count_, kind, record);
        return true;
    }

private:
    bool refersToKept(int32_t kind, const uint8_t* r) const;

    std::vector<int16_t> table_;
    int32_t count_ = 0;
};

bool ComponentSelection::refersToKept(int32_t kind, const uint8_t* r) const {
    switch (kind) {
    case DbKind::Conn:
        return keeps(getField(r, ConnRec::fromComp)) && keeps(getField(r, ConnRec::toComp));
    case DbKind::Obs:
        return getField(r, ObsRec::owner) >= 0 || keeps(-getField(r, ObsRec::owner));
    case DbKind::Text:
        return getField(r, TextRec::owner) >= 0 || keeps(-getField(r, TextRec::owner));
    case DbKind::Attr:
        return (getField(r, AttrRec::majorKind) != DbKind::Comp || keeps(getField(r, AttrRec::majorId))) &&
               (getField(r, AttrRec::minorKind) != DbKind::Comp || keeps(getField(r, AttrRec::minorId)));
    default:
        return true;
    }
}

class DesignWriter {
public:
    DesignWriter(bool v7) : out_(v7), record_(size_t(UnionBufferSize)) {}

    void header() {
        out_.frame(DbKind::Header);
        if (activeHeader().resizableMarker != 0) {
            uint8_t marker[ResizableRec::size];
            setField(marker, ResizableRec::marker, ResizableRec::markerValue);
            out_.plain(DbKind::Resizable, marker, ResizableRec::size);
        }
    }
    void designHeader(bool withMarker) {
        DbRec h = activeHeader();
        clearUnkeptCounts(h);
        if (withMarker)
            h.saveMarker = DbSaveMarker;
        uint8_t image[DbRecSize];
        encodeDbRec(h, image);
        if (getField(image, DrillEntry::count) > DrillEntry::maxCount)
            ComErrInt(21976, getField(image, DrillEntry::count));
        out_.designHeader(image);
    }
    void strategies() {
        if (rec::kindAccess(DbKind::Sf).get)
            for (int32_t slot = 0; slot <= 8; ++slot)
                generic(DbKind::Sf, slot, false);
        if (rec::kindAccess(DbKind::Ps).get)
            generic(DbKind::Ps, 1, false);
    }
    void layers() {
        for (int32_t lev = 0; lev <= LevRec::maxLayers; ++lev) {
            LevGet(lev, record_.data());
            out_.named(DbKind::Lev, record_.data(), LevRec::size);
        }
    }
    void padstacks(int32_t last) {
        for (int32_t id = 1; id <= last; ++id) {
            ThruGet(id, record_.data());
            out_.named(DbKind::Thru, record_.data(), ThruRec::size);
        }
    }
    void parts(const ComponentSelection& comps) {
        for (int32_t id = 1, n = activeHeader().footprintCount; id <= n; ++id) {
            std::memset(record_.data(), 0, SymRec::pads.offset);
            SymGet(id, record_.data());
            out_.named(DbKind::Sym, record_.data(), DbSizeOf(DbKind::Sym, record_.data()));
        }
        for (int32_t id = 1, n = activeHeader().packageCount; id <= n; ++id) {
            // A package without pins reads back as the default package: its header is its own.
            std::memset(record_.data(), 0, PackRec::pins.offset);
            if (PackPads(id) == 0)
                PackGetHeader(id, record_.data());
            else
                PackGet(id, record_.data());
            out_.named(DbKind::Pack, record_.data(), DbSizeOf(DbKind::Pack, record_.data()));
        }
        for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
            CompGet(id, record_.data());
            if (getField(record_.data(), CompRec::footprint) != 0 &&
                comps.follow(DbKind::Comp, record_.data()))
                out_.named(DbKind::Comp, record_.data(), CompRec::size);
        }
    }
    void nets(const ComponentSelection& comps) {
        for (int32_t id = 1, n = activeHeader().netCount; id <= n; ++id) {
            NetGet(id, record_.data());
            out_.named(DbKind::Net, record_.data(), NetRec::size);
        }
        for (int32_t id = 1, n = activeHeader().connCount; id <= n; ++id) {
            ConnGet(id, record_.data());
            if (comps.follow(DbKind::Conn, record_.data()))
                out_.plain(DbKind::Conn, record_.data(), DbSizeOf(DbKind::Conn, record_.data()));
        }
    }
    // Every object of a kind with dense ids, through the generic access.
    void all(int32_t kind, const ComponentSelection& comps, bool withNames = true) {
        if (!rec::kindAccess(kind).get)
            return;
        for (int32_t id = 1, n = rec::kindCount(kind); id <= n; ++id)
            if (!generic(kind, id, withNames, &comps))
                continue;
    }
    // Texts are written as stored: the string of a reference or package text is its macro
    // ("&Comp", "&Pack"), not the display form that TextGet fills in.
    void texts(const ComponentSelection& comps) {
        if (!rec::kindAccess(DbKind::Text).get)
            return;
        for (int32_t id = 1, n = rec::kindCount(DbKind::Text); id <= n; ++id) {
            std::memset(record_.data(), 0, kClearedHead);
            if (const uint8_t* stored = rec::textRecord(id))
                std::memcpy(record_.data(), stored, TextRec::size);
            else
                UnionGet(DbKind::Text, id, record_.data());
            if (comps.follow(DbKind::Text, record_.data()))
                out_.named(DbKind::Text, record_.data(), TextRec::size);
        }
    }
    // Notes are their text with its terminating zero.
    void notes() {
        for (int32_t n = 1, count = activeHeader().noteCount; n <= count; ++n) {
            NoteGet(n, reinterpret_cast<char*>(record_.data()));
            const auto text = reinterpret_cast<const char*>(record_.data());
            out_.plain(DbKind::Note, record_.data(), int32_t(strnlen(text, NoteRec::maxLength)) + 1);
        }
    }
    void attributes(const ComponentSelection& comps) {
        AttrSearch(0, 0, 0, 0);
        while (AttrNext(record_.data()))
            if (comps.follow(DbKind::Attr, record_.data()))
                out_.named(DbKind::Attr, record_.data(), AttrRec::size);
    }
    void pinMaps() {
        const rec::PinMapAccess* access = rec::pinMapAccess();
        if (!access)
            return;
        std::vector<uint8_t> pads(static_cast<size_t>(SymRec::bufferSize));
        for (int32_t id = 1, n = activeHeader().compCount; id <= n; ++id) {
            uint8_t c[CompRec::size];
            CompGet(id, c);
            const int32_t fp = getField(c, CompRec::footprint);
            if (fp == 0)
                continue;
            SymGet(fp, pads.data());
            for (int32_t i = 0, m = getField(pads.data(), SymRec::padCount); i < m; ++i) {
                const int32_t pin = getField(element(pads.data(), SymRec::pads, i), SymPad::pinName);
                if (access->get(getField(c, CompRec::uid), pin, record_.data()) == 1)
                    out_.named(DbKind::PinMap, record_.data(), PinMapRec::size);
            }
        }
    }
    void extended() {
        uint8_t cursor[ExtCursor::size] = {};
        for (int32_t n = GetFirstExtendedRecord(cursor, record_.data(), UnionBufferSize); n > 0;
             n = GetNextExtendedRecord(cursor, record_.data(), UnionBufferSize))
            out_.named(DbKind::Extended, record_.data(), n);
    }
    void end() { out_.frame(DbKind::Eof); }

private:
    bool generic(int32_t kind, int32_t id, bool withNames, const ComponentSelection* comps = nullptr) {
        std::memset(record_.data(), 0, kClearedHead);
        UnionGet(kind, id, record_.data());
        if (comps && !comps->follow(kind, record_.data()))
            return false;
        const int32_t length = DbSizeOf(kind, record_.data());
        if (withNames)
            out_.named(kind, record_.data(), length);
        else
            out_.plain(kind, record_.data(), length);
        return true;
    }

    RecordWriter out_;
    std::vector<uint8_t> record_;
};

void writeSelection(int32_t type, bool subset) {
    DesignWriter w(designUsesV7Layouts());
    w.header();
    if (type == DbSavePostProcess) {
        w.all(DbKind::Rpt, ComponentSelection{});
        w.end();
        return;
    }
    if (type == DbSaveColourScheme) {
        w.layers();
        w.all(DbKind::Color, ComponentSelection{}, false);
        w.end();
        return;
    }
    if (type == DbSaveStrategyFile) {
        w.designHeader(false);
        w.strategies();
        w.layers();
        w.all(DbKind::Color, ComponentSelection{}, false);
        w.end();
        return;
    }
    w.designHeader(true);
    // The rescale record of the design is cleared once it has been written.
    activeHeader().scaledValue988 = 0;
    if (!(activeHeader().stateWord & DbStateNoStrategySave))
        w.strategies();
    w.layers();
    if (subset) {
        w.padstacks(std::min<int32_t>(kTechnologyPadstacks, activeHeader().padstackCount));
        w.all(DbKind::Color, ComponentSelection{}, false);
        w.end();
        return;
    }
    const ComponentSelection comps;
    w.padstacks(activeHeader().padstackCount);
    w.parts(comps);
    w.nets(comps);
    w.all(DbKind::Obs, comps);
    w.texts(comps);
    w.notes();
    w.all(DbKind::Color, comps, false);
    w.all(DbKind::Rpt, comps);
    w.attributes(comps);
    w.all(DbKind::Error, comps);
    w.all(DbKind::App, comps, false);
    w.pinMaps();
    if (type != DbSaveNoExtended)
        w.extended();
    w.end();
}

// Calls the host's lock callback once before writing and, when that call locked, once after
// on every path the save takes.
class LockBracket {
public:
    explicit LockBracket(const char* path) : path_(path) {
        if (DbLockCallback cb = rec::currentLockCallback()) {
            const int32_t answer = cb(path_, 0);
            refused_ = answer == DbLockRefuse;
            relock_ = answer != 0 && !refused_;
        }
    }
    ~LockBracket() {
        if (DbLockCallback cb = rec::currentLockCallback(); cb && relock_)
            cb(path_, 1);
    }
    LockBracket(const LockBracket&) = delete;
    LockBracket& operator=(const LockBracket&) = delete;
    // The host keeps the file from being written.
    bool refused() const { return refused_; }

private:
    const char* path_;
    bool relock_ = false;
    bool refused_ = false;
};

// A load gives every component a copy of its footprint's graphics; when those copies would pass
// a table's limit the load leaves them out, and the save says so now.
void reportCopiesBeyondLimits() {
    const struct {
        int32_t kind;
        const char* what;
    } kinds[] = {{DbKind::Obs, "Warning: footprint obstacles a load cannot copy to their components:"},
                 {DbKind::Text, "Warning: footprint texts a load cannot copy to their components:"}};
    for (const auto& k : kinds) {
        const int64_t copies = footprintCopiesOnLoad(k.kind);
        if (copies > 0 && rec::kindCount(k.kind) + copies > kObjectTableLimit)
            LogStrStr(k.what, std::to_string(copies).c_str());
    }
    // The load sizes the footprint table by the count the file holds.
    const int32_t footprints = activeHeader().footprintCount, copies = privateFootprintsOnLoad();
    if (copies > 0 && footprints + copies > rec::symTableReach(footprints))
        LogStrStr("Warning: components a load cannot give footprints of their own (footprint table full):",
                  std::to_string(copies).c_str());
}

} // namespace

WriteOutcome writeDesignFile(const char* path, int32_t type) {
    if (DbOpenFile(path, 'w') != 1)
        return WriteOutcome::NotOpened;
    writeSelection(type, (type == DbSaveDesign || type == DbSaveNoExtended) && technologySubset(path));
    return DbCloseFile('w') == 1 ? WriteOutcome::Written : WriteOutcome::WriteFailed;
}

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

int32_t DbSave(const char* path, int32_t type) {
    SaveState& state = saveState();
    // A save started from inside a save (the lock callback, a repair step) writes nothing; the
    // outer save goes on undisturbed.
    if (state.inProgress)
        return 0;
    // The flag is up before the lock callback runs, so that a save it starts is refused.
    state.inProgress = true;
    struct InProgress {
        ~InProgress() { saveState().inProgress = false; }
    } const clearOnExit;
    const LockBracket lock(path);
    if (lock.refused()) {
        LogStrStr("Not written: another program holds", path);
        return 0;
    }
    const ActiveDatabaseScope keeper;
    if (type < 0 || type > DbSaveNoExtended)
        ComErrInt(21980, type);
    if (!activeDb())
        ComErrInt(21901, type);
    if (type >= 4 && type <= 6)
        ComErrInt(21945, type);
    clearShiftRefusal();
    DbRepair();
    // A design the repair cannot move into the workspace whole is not written: the old file
    // stays as it was.
    if (!shiftRefusal().empty()) {
        LogStrStr("Error saving file:", (std::string(path) + " (" + shiftRefusal() + ")").c_str());
        return 0;
    }
    repairUniqueIds();
    // The extents are derived: the file gets them as the objects give them now.
    DbCalcAllMinMax();
    // Nothing is written that the loader would refuse: the old file stays as it was.
    try {
        checkDesignReach();
    } catch (const LoadFailure& f) {
        LogStrStr("Error saving file:",
                  (std::string(path) + " (" + formatErrorReport(f.code, f.text) + ")").c_str());
        return 0;
    }
    switch (writeDesignFile(path, type)) {
    case WriteOutcome::NotOpened:
        LogStrStr("Error opening file:", path);
        return 0;
    case WriteOutcome::WriteFailed:
        LogStrStr("Error writing to file:", path);
        return 0;
    case WriteOutcome::Written:
        break;
    }
    if (activeHeader().flags & DbFlagFailSave) {
        keeper.restore();
        fatal(21999, LangStr(21999));
    }
    if (type == DbSaveDesign || type == DbSaveNoExtended)
        reportCopiesBeyondLimits();
    if (type == DbSaveDesign)
        LogStrStr(LangStr(21938), path);
    return 1;
}

int32_t DbSaveV70(const char* path, int32_t type) {
    activeHeader().versionMajor = DesignVersionV7Major;
    activeHeader().versionMinor = 0;
    const int32_t result = DbSave(path, type);
    activeHeader().versionMajor = DesignVersionMajor;
    activeHeader().versionMinor = DesignVersionMinor;
    return result;
}

// DbLoad and DbLoadExtended: the reader's driver, the Name records, the design header, layers,
// padstacks and the strategy records. The other kinds' steps are in load_*.cpp.
#include "boarddb/design_files.h"

#include "boarddb/app_rec.h"
#include "boarddb/color_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/error_rec.h"
#include "boarddb/errors.h"
#include "boarddb/file_rec.h"
#include "boarddb/free_vias.h"
#include "boarddb/layers.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/padstacks.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/rescale.h"
#include "boarddb/rpt_rec.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strings.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"
#include "boarddb/union_access.h"
#include "boarddb/units.h"
#include "files/design_loader.h"
#include "files/design_reach.h"
#include "files/files_internal.h"
#include "files/late_fixups.h"
#include "files/owned_objects.h"
#include "files/record_file.h"
#include "frame/db_block.h"
#include "frame/db_rec_codec.h"
#include "frame/fatal.h"
#include "records/db_snapshot.h"
#include "records/records_internal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace boarddb::files {
namespace {

constexpr uint16_t kDbLoadTypeFlags[] = {kWholeDesignFlags, 0x0403, 0x1401, 0x2001, 0x13F9, 0x93F9};
// Flag word bits that a load clears in a new design and keeps from the open one in a merge.
constexpr uint16_t kFlagSavedOrAsked = 0x4;
constexpr uint16_t kFlagRepairRequest8 = 0x8;
constexpr uint16_t kFlagRepairNets = 0x10;
constexpr uint16_t kFlagRepairConns = 0x20;
// Files older than this version set the free vias up again.
constexpr int32_t kFreeViaVersion = 9 * 100 + 1;

void showNote(const char* text) {
    notify("Database", text);
}

bool isOld(int16_t major, int16_t minor) {
    return major < DesignVersionV7Major || (major == DesignVersionV7Major && minor <= 0);
}

std::string upper(const char* text) {
    std::string s(text);
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first design layer (1..count) whose name, else whose nickname, is the text.
int32_t findLayerByName(const char* name, const char* nickname) {
    const int32_t n = activeHeader().layerCount;
    uint8_t lev[LevRec::size];
    for (RecField<int32_t> field : {LevRec::name, LevRec::nickname}) {
        const char* wanted = field.offset == LevRec::name.offset ? name : nickname;
        if (!*wanted)
            continue;
        for (int32_t i = 1; i <= n; ++i) {
            LevGet(i, lev);
            char text[256];
            NameLoad(NameId(getField(lev, field)), 255, text);
            if (std::strcmp(text, wanted) == 0)
                return i;
        }
    }
    return 0;
}

// The record counts of a file's design header size the new design's tables before its records
// arrive: each is bounded by the records the file can hold, and the padstacks count at least the
// permanent ones.
void boundCounts(DbRec& h) {
    const int64_t left = readBytesLeft();
    const struct {
        int16_t DbRec::*count;
        int32_t smallest; // the smallest record of the kind
    } counts[] = {{&DbRec::noteCount, 1},
                  {&DbRec::padstackCount, ThruRec::size},
                  {&DbRec::footprintCount, SymRec::pads.offset},
                  {&DbRec::compCount, CompRec::size},
                  {&DbRec::netCount, NetRec::size},
                  {&DbRec::connCount, ConnRec::headerSize},
                  {&DbRec::obsCount, ObsRec::headerSize},
                  {&DbRec::textCount, TextRec::size},
                  {&DbRec::packageCount, PackRec::pins.offset},
                  {&DbRec::colourCount, ColorRec::size},
                  {&DbRec::reportCount, ReportRec::size},
                  {&DbRec::errorCount, ErrorRec::size},
                  {&DbRec::apertureCount, AppRec::size}};
    for (const auto& c : counts)
        h.*c.count = int16_t(std::clamp<int64_t>(h.*c.count, 0, left / (DbRecordHeader::size + c.smallest)));
    if (h.viaPadstackCount < 1)
        h.viaPadstackCount = 1;
    if (h.padstackCount < h.viaPadstackCount)
        h.padstackCount = h.viaPadstackCount;
}

// Stores a record of a whole design as the file has it: one that was never stored in its own
// design (unique id 0) keeps that mark, which the put would otherwise fill in, and the id the
// put drew is given back.
void putKeepingUid(int32_t id, uint8_t* r, void (*put)(int32_t, void*), void* (*pointer)(int32_t),
                   RecField<int32_t> uid) {
    const bool unset = getField(r, uid) == 0;
    const int32_t counter = activeHeader().uidCounter;
    put(id, r);
    if (unset) {
        setField(pointer(id), uid, 0);
        activeHeader().uidCounter = counter;
    }
}

} // namespace

DesignLoader::DesignLoader(const char* path, uint16_t flags, LoadPurpose purpose)
    : path_(path ? path : ""), flags_(flags), purpose_(purpose), merge_((flags & DbLoadMerge) != 0),
      buffer_(size_t(UnionBufferSize)) {}

DesignLoader::~DesignLoader() = default;

int32_t DesignLoader::run() {
    FatalTrap trap;
    try {
        begin();
        readRecords();
    } catch (const LoadFailure& f) {
        finishFailure(f.code, f.text);
        return 0;
    } catch (const FatalTrapped& f) {
        finishFailure(f.code, f.text);
        return 0;
    }
    try {
        finishSuccess();
    } catch (const LoadFailure& f) {
        finishFailure(f.code, f.text);
        return 0;
    } catch (const FatalTrapped& f) {
        finishFailure(f.code, f.text);
        return 0;
    }
    return 1;
}

void DesignLoader::begin() {
    if (DbBlock* db = activeDb()) {
        hadFlag4_ = true;
        flag4_ = db->header.flags & kFlagSavedOrAsked;
    }
    if (merge_) {
        // A merge that fails halfway leaves the design exactly as it was.
        if (activeDb() && activeHeader().initialised)
            before_ = std::make_unique<rec::DbSnapshot>(21901);
        reportLine("Loading merge file " + path_);
        layerMap_.fill(0);
        if (!activeDb()) {
            CreateDatabase(path_.c_str());
            DbInit();
        }
        if (has(DbLoadParts))
            activeHeader().flags |= kFlagRepairNets | kFlagRepairConns;
    } else {
        previousDb_ = activeNumber();
        CreateDatabase(path_.c_str());
        createdDb_ = true;
    }
    // Merged colour rules replace the design's rules for the same objects and layers one by one
    // (onColour); the design's other rules stay.
    names_.clear();
    index_.fill(1);
    index_[size_t(DbKind::Lev)] = 0;
}

void DesignLoader::readRecords() {
    if (DbOpenFile(path_.c_str(), 'r') != 1)
        throw LoadFailure{0};
    struct CloseOnExit {
        ~CloseOnExit() {
            if (recordFileOpen('r'))
                DbCloseFile('r');
        }
    } const closer;
    int32_t kind = 0;
    int32_t length = DbRead(&kind, buffer_.data());
    if (kind == 0)
        throw LoadFailure{length};
    if (kind != DbKind::Header)
        throw LoadFailure{kLoadNoHeader};
    for (;;) {
        length = DbRead(&kind, buffer_.data());
        if (kind == 0)
            throw LoadFailure{length == DbReadEnd ? kLoadNoEnd : length};
        if (kind == DbKind::Eof)
            break;
        dispatch(kind, buffer_.data(), length);
        if (stopped_)
            break;
    }
    putDeferredAttributes();
}

void DesignLoader::dispatch(int32_t kind, uint8_t* r, int32_t length) {
    if (purpose_ == LoadPurpose::FootprintNames) {
        if (kind == DbKind::Net || kind == DbKind::Conn || kind == DbKind::Obs || kind == DbKind::Text) {
            stopped_ = true;
            return;
        }
        if (kind == DbKind::Pack || kind == DbKind::Extended) {
            names_.clear();
            return;
        }
    }
    // Names wait for the record they belong to; strategy, post-process, note and connection
    // records and the resizable marker leave them waiting for the next.
    switch (kind) {
    case DbKind::Name:
        onName(r, length);
        return;
    case DbKind::Resizable:
        return;
    case DbKind::Sf:
        onStrategy(r);
        return;
    case DbKind::Ps:
        onPostProcess(r);
        return;
    case DbKind::Note:
        if (has(DbLoadNotes))
            onNote(r, length);
        return;
    case DbKind::Conn:
        if (has(DbLoadNets))
            onConnection(r, length);
        return;
    case DbKind::Db:
        onDesignHeader(r);
        break;
    case DbKind::Lev:
        if (has(DbLoadMerge | DbLoadLayers))
            onLayer(r);
        break;
    case DbKind::Thru:
        if (has(DbLoadPadstacks))
            onPadstack(r);
        break;
    case DbKind::Sym:
        if (has(DbLoadParts))
            onFootprint(r);
        break;
    case DbKind::Pack:
        if (has(DbLoadParts))
            onPackage(r);
        break;
    case DbKind::Comp:
        if (has(DbLoadParts))
            onComponent(r);
        break;
    case DbKind::Net:
        if (has(DbLoadNets))
            onNet(r);
        break;
    case DbKind::Obs:
        if (has(DbLoadObstacles))
            onObstacle(r);
        break;
    case DbKind::Text:
        if (has(DbLoadTexts))
            onText(r);
        break;
    case DbKind::Color:
        if (has(DbLoadColours))
            onColour(r);
        break;
    case DbKind::Attr:
        if (has(DbLoadNotes) || (has(DbLoadMerge) && has(DbLoadParts) && has(DbLoadNets)))
            onAttribute(r);
        break;
    case DbKind::Rpt:
        if (has(DbLoadReports))
            onReport(r);
        break;
    case DbKind::Error:
        if (has(DbLoadNotes))
            onError(r);
        break;
    case DbKind::App:
        if (has(DbLoadNotes))
            onAperture(r);
        break;
    case DbKind::PinMap:
        if (has(DbLoadNotes))
            onPinMap(r);
        break;
    case DbKind::Extended:
        onExtended(r, length);
        break;
    default:
        throw LoadFailure{kLoadUnexpectedKind};
    }
    names_.clear();
}

void DesignLoader::onName(const uint8_t* r, int32_t length) {
    if (length > 256)
        throw LoadFailure{kLoadBadName};
    const DbBlock* db = activeDb();
    // DbRead passed the record only as a text of length - 1 with its one NUL at the end.
    const std::string_view text(reinterpret_cast<const char*>(r), size_t(std::max(length - 1, 0)));
    if (!names_.add(text, db && db->header.initialised))
        throw LoadFailure{kLoadTooManyNames};
}

void DesignLoader::takeNames(int32_t kind, uint8_t* r, int32_t length, int32_t minNames, int32_t code) {
    recordNameFields(kind, r, length, fields_);
    const std::vector<int32_t>& ids = names_.ids();
    if (int32_t(ids.size()) < minNames || ids.size() > fields_.size())
        throw LoadFailure{code};
    for (size_t i = 0; i < fields_.size(); ++i)
        setField(r, fields_[i], i < ids.size() ? ids[i] : 0);
}

void DesignLoader::takeExpectedNames(int32_t kind, uint8_t* r, int32_t length) {
    recordNameFields(kind, r, length, fields_);
    const std::vector<int32_t>& ids = names_.ids();
    for (size_t i = 0; i < fields_.size(); ++i)
        setField(r, fields_[i], i < ids.size() ? ids[i] : 0);
}

int32_t DesignLoader::mapLayer(int32_t fileLayer) const {
    if (fileLayer < 0 || fileLayer >= int32_t(layerMap_.size()))
        return -1;
    return int32_t(layerMap_[size_t(fileLayer)]) - 1;
}

void DesignLoader::shift(uint8_t* r, RecField<int32_t> field, int64_t by) {
    const int64_t moved = int64_t(getField(r, field)) + by;
    if (moved <= -kCoordinateReach || moved >= kCoordinateReach)
        throw LoadFailure{kLoadOutOfRange,
                          "a merged coordinate moves out of reach: " + std::to_string(moved)};
    setField(r, field, int32_t(moved));
}

int32_t DesignLoader::mapId(const std::vector<int32_t>& map, int32_t fileId) {
    return fileId >= 1 && size_t(fileId) < map.size() ? map[size_t(fileId)] : 0;
}

void DesignLoader::record(std::vector<int32_t>& map, int32_t index, int32_t id) {
    if (index >= 1 && size_t(index) < map.size())
        map[size_t(index)] = id;
}

void DesignLoader::sizeMaps(const DbRec& file) {
    // A file cannot hold more records than bytes: the counts it announces are bounded by that.
    const int64_t most = readBytesLeft() / (DbRecordHeader::size + 1) + 1;
    const auto sized = [&](std::vector<int32_t>& map, int32_t count) {
        map.assign(size_t(std::clamp<int64_t>(count, 0, most)) + 1, 0);
    };
    sized(thruMap_, file.padstackCount);
    sized(symMap_, file.footprintCount);
    sized(packMap_, file.packageCount);
    sized(compMap_, file.compCount);
    sized(netMap_, file.netCount);
    symOriginal_.assign(symMap_.size(), 0);
    symPins_.assign(symMap_.size(), 0);
}

void DesignLoader::reportLine(const std::string& line) {
    MergeReport::line(line);
}

void DesignLoader::onDesignHeader(uint8_t* image) {
    if (seenDesignHeader_)
        throw LoadFailure{kLoadSecondDesignHeader};
    seenDesignHeader_ = true;
    DbRec file;
    decodeDbRec(image, file);
    fileMajor_ = file.versionMajor;
    fileMinor_ = file.versionMinor;
    old_ = isOld(fileMajor_, fileMinor_);
    // A merge takes no unit size from the file (one of 0 only means the file does not set it); a
    // design takes the file's, which the header's put would otherwise make an inch.
    checkUnitsReach(file, merge_);
    fileLayers_ = file.layerCount;
    filePermanentThrus_ = file.viaPadstackCount;
    if (merge_)
        mergeDesignHeader(file);
    else
        newDesignHeader(file, image);
    // The records after the header are read in the file's layouts.
    activeHeader().versionMajor = fileMajor_;
    activeHeader().versionMinor = fileMinor_;
    unitFactor_ = v7UnitFactor();
    sizeMaps(file);
}

// A technology file of other units rescales the open design; a factor that would carry the
// design out of reach of its coordinates fails the merge before anything moves.
void DesignLoader::rescaleForMerge(double factor) {
    DbCalcAllMinMax();
    const DbRec& h = activeHeader();
    if (h.minX <= h.maxX) {
        const double reach = std::max({std::fabs(double(h.minX)), std::fabs(double(h.maxX)),
                                       std::fabs(double(h.minY)), std::fabs(double(h.maxY))});
        if (!(reach * factor < double(kCoordinateReach)))
            throw LoadFailure{kLoadBadUnits,
                              "rescaling by " + std::to_string(factor) + " carries the design out of reach"};
    }
    DbScale(factor, 0, 0);
}

void DesignLoader::mergeDesignHeader(const DbRec& file) {
    if (old_)
        showNote("Note: You are loading an older binary onto a newer design.\n"
                 "You should first open the template you are merging and save it as a new binary.");
    if (has(DbLoadTechnology)) {
        checkGridsReach(file);
        const DbRec& design = activeHeader();
        const bool fileMetric = file.flags & DbFlagMetric, designMetric = design.flags & DbFlagMetric;
        if (fileMetric && !designMetric)
            showNote("Note: You are loading a metric technology file onto an inch based design.\n"
                     "If this was not intended, reload the board without saving.");
        else if (designMetric && !fileMetric)
            showNote("Note: You are loading an inch based technology file onto a metric design.\n"
                     "If this was not intended, reload the board without saving.");
        if (file.resolution != design.resolution && file.inchesPerBase > 0)
            rescaleForMerge(design.inchesPerBase / file.inchesPerBase);
        DbRec& h = activeHeader();
        if (file.gridDiv > 0)
            h.gridDiv = file.gridDiv;
        if (file.placeGrid[0] > 0)
            h.placeGrid[0] = file.placeGrid[0];
        if (file.placeGrid[1] > 0)
            h.placeGrid[1] = file.placeGrid[1];
        if (file.viaGrid >= 0)
            h.viaGrid = file.viaGrid;
    }
    DbRec& h = activeHeader();
    dx_ = int64_t(h.datumX) - file.datumX;
    dy_ = int64_t(h.datumY) - file.datumY;
    if (std::max(std::llabs(dx_), std::llabs(dy_)) >= kCoordinateReach)
        throw LoadFailure{kLoadOutOfRange, "the grid origins lie too far apart"};
    if (has(DbLoadStrategy) && !old_) {
        h.hostSetting1012 = file.hostSetting1012;
        std::memcpy(h.fanoutSwitches, file.fanoutSwitches, sizeof h.fanoutSwitches);
        h.fanoutSetting1034 = file.fanoutSetting1034;
        h.fanoutSetting1040 = file.fanoutSetting1040;
        h.fanoutSetting1042 = file.fanoutSetting1042;
        h.fanoutSetting1044 = file.fanoutSetting1044;
        h.fanoutSetting1045 = file.fanoutSetting1045;
    }
}

void DesignLoader::newDesignHeader(DbRec& file, uint8_t* image) {
    if (file.layerCount < 1 || file.layerCount > LevRec::maxLayers)
        throw LoadFailure{kLoadBadLayerCount};
    if (file.gridDiv < 0)
        throw LoadFailure{kLoadBadRoutingGrid};
    if (file.viaGrid < 0)
        throw LoadFailure{kLoadBadViaGrid};
    if (getField(image, DrillEntry::count) > DrillEntry::maxCount)
        throw LoadFailure{kLoadBadDesignNames};
    checkHeaderReach(file);
    file.minX = file.minY = DbNoValue;
    file.maxX = file.maxY = -DbNoValue;
    // A design from before free-via components asks the layout program to set its free vias up again.
    if (fileMajor_ * 100 + fileMinor_ < kFreeViaVersion)
        FrViaSetReset();
    // Files of older versions kept the six default dimensions one field later.
    if (old_ && file.scaledValue988 != 0) {
        const int32_t later[6] = {file.defaultDims[1], file.defaultDims[2], file.defaultDims[3],
                                  file.defaultDims[4], file.defaultDims[5], file.scaledValue988};
        std::memcpy(file.defaultDims, later, sizeof later);
    }
    file.scaledValue988 = 0;
    // The bit that makes every save end the process is a test switch of a running design, never
    // something a file may turn on.
    file.flags &= uint16_t(~(kFlagSavedOrAsked | kFlagRepairRequest8 | DbFlagFailSave));
    flag4_ = 0;
    hadFlag4_ = false;
    file.initialised = 0;
    file.strategyIndex = 0;
    if (file.displayUnit == DisplayUser || file.displayUnit == DisplayBase)
        file.displayUnit = (file.flags & DbFlagMetric) ? DisplayMillimetres : DisplayMils;
    if (file.displayUnit > DisplayBase)
        file.displayUnit = DisplayMils;
    fullSaveFile_ = file.saveMarker == DbSaveMarker;
    boundCounts(file);
    DbPut(&file);
    DbInit();
    clearUnkeptCounts(activeHeader());
    designNameFields(image, old_, fields_);
    const std::vector<int32_t>& ids = names_.ids();
    if (ids.size() != fields_.size())
        throw LoadFailure{kLoadBadDesignNames};
    uint8_t stored[DbRecSize];
    encodeDbRec(activeHeader(), stored);
    for (size_t i = 0; i < fields_.size(); ++i)
        setField(stored, fields_[i], ids[i]);
    decodeDbRec(stored, activeHeader());
    if (fullSaveFile_)
        requireActiveDb(21901).bulkUpdate = 1;
}

void DesignLoader::onStrategy(uint8_t* r) {
    if (!activeDb() || !activeHeader().initialised) {
        if (!activeDb())
            CreateDatabase(path_.c_str());
        DbInit();
    }
    if (!has(DbLoadStrategy) || !rec::kindAccess(DbKind::Sf).put)
        return;
    if (merge_) {
        uint8_t design[SfRec::size];
        UnionGet(DbKind::Sf, activeHeader().strategyIndex, design);
        for (RecArray table :
             {SfRec::layerEnabled, SfRec::layerDirections, SfRec::layerCosts, SfRec::layerBottlenecks}) {
            for (int32_t i = 0; i <= LevRec::maxLayers; ++i)
                if (const int32_t d = mapLayer(i); d >= 0)
                    setField(design, fieldAt<uint8_t>(table, d), getField(r, fieldAt<uint8_t>(table, i)));
            for (int32_t i = 0; i <= LevRec::maxLayers; ++i)
                setField(r, fieldAt<uint8_t>(table, i), getField(design, fieldAt<uint8_t>(table, i)));
        }
    }
    DbRec& h = activeHeader();
    UnionPut(DbKind::Sf, h.strategyIndex, r);
    if (h.strategyIndex < 8)
        ++h.strategyIndex;
}

void DesignLoader::onPostProcess(uint8_t* r) {
    if (has(DbLoadStrategy) && rec::kindAccess(DbKind::Ps).put)
        UnionPut(DbKind::Ps, 1, r);
}

void DesignLoader::onLayer(uint8_t* r) {
    const int32_t fileIndex = index_[size_t(DbKind::Lev)]++;
    // A file without a design header (a colour scheme) does not say how many of its layers are
    // in use: each is matched by name, none is added.
    if (merge_ && seenDesignHeader_ && fileIndex > fileLayers_)
        return;
    takeNames(DbKind::Lev, r, LevRec::size, 1, kLoadBadLayerNames);
    if (fileIndex > LevRec::maxLayers)
        return;
    if (wholeDesign()) {
        putKeepingUid(fileIndex, r, LevPut, LevGetPtr, LevRec::uid);
        layerMap_[size_t(fileIndex)] = uint8_t(fileIndex + 1);
        return;
    }
    if (!merge_ && !has(DbLoadLayersByName))
        return;
    int32_t design = 0;
    if (fileIndex != 0) {
        char name[256], nick[256];
        NameLoad(NameId(getField(r, LevRec::name)), 255, name);
        NameLoad(NameId(getField(r, LevRec::nickname)), 255, nick);
        design = findLayerByName(name, nick);
    }
    if (fileIndex == 0 || design != 0) {
        layerMap_[size_t(fileIndex)] = uint8_t(design + 1);
        if (merge_ && fileIndex != 0 && has(DbLoadLayerProperties)) {
            uint8_t own[LevRec::size];
            LevGet(design, own);
            // The layer's properties: its first seven lengths.
            std::memcpy(own + LevRec::lengths.at(0), r + LevRec::lengths.at(0),
                        LevRec::lengths.at(LevRec::lengthCount - 1) - LevRec::lengths.at(0));
            LevPut(design, own);
        }
        return;
    }
    if (!merge_ || !seenDesignHeader_)
        return;
    if (const int32_t created = LevCreate(); created != 0) {
        setField(r, LevRec::uid, 0);
        LevPut(created, r);
        layerMap_[size_t(fileIndex)] = uint8_t(created + 1);
    }
}

void DesignLoader::onPadstack(uint8_t* r) {
    const int32_t fileIndex = index_[size_t(DbKind::Thru)]++;
    checkPadstackReach(r);
    takeExpectedNames(DbKind::Thru, r, ThruRec::size);
    if (merge_) {
        char name[256];
        NameLoad(NameId(getField(r, ThruRec::name)), 255, name);
        const int32_t found = ThruFind(name);
        if (found == 0) {
            if (fileIndex <= filePermanentThrus_)
                return;
            setField(r, ThruRec::uid, 0);
            const int32_t id = ThruCreate();
            ThruPut(id, r);
            record(thruMap_, fileIndex, id);
            return;
        }
        uint8_t own[ThruRec::size];
        ThruGet(found, own);
        setField(own, ThruRec::flags, getField(r, ThruRec::flags));
        for (int32_t i = 0; i <= LevRec::maxLayers; ++i)
            if (const int32_t d = mapLayer(i); d >= 0)
                std::memcpy(element(own, ThruRec::pads, d), element(r, ThruRec::pads, i), ThruPad::size);
        ThruPut(found, own);
        record(thruMap_, fileIndex, found);
        return;
    }
    if (fileIndex <= filePermanentThrus_ && fileIndex <= activeHeader().padstackCount) {
        char name[256];
        NameLoad(NameId(getField(r, ThruRec::name)), 255, name);
        setField(r, ThruRec::name, int32_t(NameCreate(upper(name).c_str())));
        putKeepingUid(fileIndex, r, ThruPut, ThruGetPtr, ThruRec::uid);
        record(thruMap_, fileIndex, fileIndex);
        return;
    }
    const int32_t id = ThruCreate();
    putKeepingUid(id, r, ThruPut, ThruGetPtr, ThruRec::uid);
    record(thruMap_, fileIndex, id);
}

void DesignLoader::cleanUp() {
    if (!activeDb())
        return;
    DbRec& h = activeHeader();
    // A design read from its file is as saved; one that took another file in is changed.
    h.modified = merge_ ? 1 : 0;
    h.strategyIndex = 0;
    if (hadFlag4_)
        h.flags = uint16_t((h.flags & ~kFlagSavedOrAsked) | flag4_);
    if (merge_ || !seenDesignHeader_) {
        h.versionMajor = DesignVersionMajor;
        h.versionMinor = DesignVersionMinor;
    }
}

void DesignLoader::finishFailure(int32_t code, const std::string& text) {
    abandonRecordFiles();
    cleanUp();
    if (code != 0)
        LogStrStr("Error loading file:", (path_ + " (" + formatErrorReport(code, text) + ")").c_str());
    else
        LogStrStr("Error opening file:", path_.c_str());
    if (before_) {
        before_->restore();
        before_.reset();
        return;
    }
    if (DbBlock* db = activeDb()) {
        db->header.initialised = 0;
        db->bulkUpdate = 0;
        if (merge_) {
            db->header.initialised = 1;
            return;
        }
    }
    if (createdDb_ && activeDb()) {
        const std::string name = activeDb()->name;
        DeleteNamedDatabase(name.c_str());
    }
    if (previousDb_ != 0)
        SetActiveDatabase(previousDb_);
}

void DesignLoader::finishSuccess() {
    cleanUp();
    DbBlock& db = requireActiveDb(21901);
    if (!merge_ && lastMinorVersionRead() == FileVersionMinorFootprintTexts)
        copyFootprintTextsToComponents();
    db.header.initialised = 1;
    LogStrStr("Loaded file ", path_.c_str());
    const bool fullSave = db.bulkUpdate != 0;
    db.bulkUpdate = 0;
    if (purpose_ == LoadPurpose::FootprintNames)
        removeFreeViaComponents();
    else
        performLateFixups(flags_, LateFixupFile{fileMajor_, fileMinor_, fullSave});
    DbRec& h = activeHeader();
    h.versionMajor = DesignVersionMajor;
    h.versionMinor = DesignVersionMinor;
    // The repair's shift decides by the extents: those the file holds may not be its objects'.
    DbCalcMinMax(0, 0);
    clearShiftRefusal();
    DbRepair();
    // A design the repair cannot move into the workspace whole is not opened; what its rescale
    // and grid shift could not keep in reach fails the load here, as the load of its next save
    // would fail.
    if (!shiftRefusal().empty())
        throw LoadFailure{kLoadOutOfRange, shiftRefusal()};
    checkDesignReach();
}

} // namespace boarddb::files

using namespace boarddb;
using namespace boarddb::files;

int32_t DbLoadExtended(const char* path, int32_t flags) {
    DesignLoader loader(path, uint16_t(flags));
    return loader.run();
}

int32_t DbLoad(const char* path, int32_t type) {
    if (type < 0 || type > 7)
        ComErrInt(21880, type);
    if (type >= 6)
        ComErrInt(21845, type);
    const bool report = type == DbLoadBoardMerge || type == DbLoadBoardCopy;
    if (report)
        MergeReport::open(type == DbLoadBoardCopy ? "Starting (copy all comps)" : "Starting",
                          path ? path : "");
    const int32_t result = DbLoadExtended(path, kDbLoadTypeFlags[type]);
    if (report)
        MergeReport::close("Complete");
    return result;
}

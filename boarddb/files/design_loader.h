#pragma once
// The reader under DbLoadExtended: one record file into a new database, or selected kinds of it
// merged into the open design through id maps, a layer map and the shift between the two grid
// origins. One object per call; it keeps nothing after the call.

#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"
#include "files/merge_report.h"
#include "files/pending_names.h"
#include "files/record_names.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace boarddb::rec {
class DbSnapshot;
}

namespace boarddb::files {

// A load that cannot go on: the file is damaged or foreign. The code says what was wrong.
struct LoadFailure {
    int32_t code;
    std::string text = {}; // what was wrong, when the code alone does not say
};

// Codes of damaged files found by the loader itself (beside DbRead's codes).
inline constexpr int32_t kLoadNoHeader = 21801; // the first record is not a Header
inline constexpr int32_t kLoadSecondDesignHeader = 21814;
inline constexpr int32_t kLoadBadLayerCount = 21312; // design header with a layer count outside 1..30
inline constexpr int32_t kLoadBadRoutingGrid = 21865;
inline constexpr int32_t kLoadBadViaGrid = 21866;
inline constexpr int32_t kLoadBadUnits = 21867;   // a unit size or unit count no design can have
inline constexpr int32_t kLoadOutOfRange = 21868; // a coordinate or length out of the arithmetic's reach
inline constexpr int32_t kLoadBadName = 21838;    // Name longer than 255 characters
inline constexpr int32_t kLoadTooManyNames = 21837;
inline constexpr int32_t kLoadBadDesignNames = 21849;
inline constexpr int32_t kLoadBadLayerNames = 21853;
inline constexpr int32_t kLoadBadSymNames = 21851;
inline constexpr int32_t kLoadBadPackNames = 21855;
inline constexpr int32_t kLoadBadCompNames = 21839;
inline constexpr int32_t kLoadBadConnLength = 21817;
inline constexpr int32_t kLoadBadNote = 21811;
inline constexpr int32_t kLoadBadReportNames = 21887;
inline constexpr int32_t kLoadUnexpectedKind = 21898;
inline constexpr int32_t kLoadNoEnd = 21899; // the file ends without its end record

// The flags of a whole design's load: every kind, into a new database.
inline constexpr uint16_t kWholeDesignFlags = 0xFFFE;

// What a load is for: a design (DbLoadExtended), or the names of a footprint library, which
// reads the padstacks, footprints and components up to the first net, connection, obstacle or
// text and takes nothing else.
enum class LoadPurpose { Design, FootprintNames };

class DesignLoader {
public:
    DesignLoader(const char* path, uint16_t flags, LoadPurpose purpose = LoadPurpose::Design);
    ~DesignLoader();
    DesignLoader(const DesignLoader&) = delete;
    DesignLoader& operator=(const DesignLoader&) = delete;
    // 1 loaded, 0 not (the reason is in layout.log).
    int32_t run();

private:
    // The steps of the load.
    void begin();
    void readRecords();
    void finishSuccess();
    void finishFailure(int32_t code, const std::string& text);
    void cleanUp();

    void dispatch(int32_t kind, uint8_t* record, int32_t length);
    void onName(const uint8_t* record, int32_t length);
    void onDesignHeader(uint8_t* record);
    void mergeDesignHeader(const DbRec& file);
    void newDesignHeader(DbRec& file, uint8_t* image);
    void onStrategy(uint8_t* record);
    void onPostProcess(uint8_t* record);
    void onLayer(uint8_t* record);
    void onPadstack(uint8_t* record);
    void onFootprint(uint8_t* record);
    void onPackage(uint8_t* record);
    void onComponent(uint8_t* record);
    void onNet(uint8_t* record);
    void onConnection(uint8_t* record, int32_t length);
    void onObstacle(uint8_t* record);
    void onText(uint8_t* record);
    void onNote(const uint8_t* record, int32_t length);
    void onColour(uint8_t* record);
    void onAttribute(uint8_t* record);
    void onReport(uint8_t* record);
    void onError(uint8_t* record);
    void onAperture(uint8_t* record);
    void onPinMap(uint8_t* record);
    void onExtended(uint8_t* record, int32_t length);
    void putDeferredAttributes();

    // Helpers.
    bool has(uint16_t bits) const { return (flags_ & bits) != 0; }
    bool merging() const { return merge_; }
    // The load of a whole design into a new database (DbLoad type 0).
    bool wholeDesign() const { return flags_ == kWholeDesignFlags; }
    // Sets the record's name fields from the pending names, in order; the count of names must
    // lie in minNames..fields (failure `code` otherwise); fields without a name become 0.
    void takeNames(int32_t kind, uint8_t* record, int32_t length, int32_t minNames, int32_t code);
    // The same for an exact count that is only expected (missing names leave 0).
    void takeExpectedNames(int32_t kind, uint8_t* record, int32_t length);
    int32_t mapLayer(int32_t fileLayer) const; // design layer, or -1 when unmapped
    static int32_t mapId(const std::vector<int32_t>& map, int32_t fileId);
    // Moves a coordinate of a merged record by the merge offset; a result beyond the reach of
    // coordinates fails the merge.
    static void shift(uint8_t* record, RecField<int32_t> field, int64_t by);
    void rescaleForMerge(double factor);
    static void record(std::vector<int32_t>& map, int32_t index, int32_t id);
    void sizeMaps(const DbRec& file);
    // Obstacles and texts owned by a component of the file, mapped, mirrored with it.
    bool mapOwner(int32_t& owner, bool& mirror) const;
    void reportLine(const std::string& line);
    // Records of a kind that no module of this library stores are left out, with one log line.
    void noteUnserved(int32_t kind);
    // A new object of a kind with dense ids holding the record, through the generic access.
    void addGeneric(int32_t kind, const void* record);

    std::string path_;
    uint16_t flags_;
    LoadPurpose purpose_;
    bool stopped_ = false; // a library's names end before the file does
    bool merge_;
    uint8_t previousDb_ = 0;
    bool createdDb_ = false;
    bool hadFlag4_ = false;
    uint16_t flag4_ = 0;
    bool seenDesignHeader_ = false;
    bool old_ = false; // the file's format version is 7.0 or below
    int16_t fileMajor_ = 0;
    int16_t fileMinor_ = 0;
    int32_t fileLayers_ = 0;
    int32_t filePermanentThrus_ = 0;
    int64_t dx_ = 0, dy_ = 0;
    int32_t unitFactor_ = 1;
    bool fullSaveFile_ = false;

    PendingNames names_;
    NameFields fields_;
    std::array<uint8_t, 31> layerMap_{}; // file layer i -> design layer + 1; 0 unmapped
    std::vector<int32_t> thruMap_, symMap_, packMap_, compMap_, netMap_;
    std::vector<int32_t> symOriginal_; // file footprint -> its byte-14 field
    std::vector<int32_t> symPins_;     // file footprint -> its pin count
    std::array<int32_t, 34> index_{};  // running index of each kind in the file
    std::vector<std::vector<uint8_t>> attributes_;
    std::array<bool, 34> reportedUnserved_{};
    std::vector<uint8_t> buffer_;
    // The open design as it was before a merge, put back when the merge fails.
    std::unique_ptr<rec::DbSnapshot> before_;
};

} // namespace boarddb::files

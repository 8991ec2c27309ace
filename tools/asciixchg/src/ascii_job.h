#pragma once
// The state of one ASCII netlist conversion and its directive handlers. The handlers live in
// one source file per group of directives; each is entered with its keyword as the current
// token and leaves the current token at the first one it did not consume (normally the next
// directive's keyword, or the end of the input).

#include "asciixchg/ascii_job.h"
#include "asciixchg/measure.h"
#include "asciixchg/tokenizer.h"
#include "report_file.h"

#include "toolshell/catalogue.h"

#include "boarddb/db_rec.h"
#include "boarddb/memory.h"
#include "boarddb/names.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace asciixchg {

inline constexpr int32_t FootprintNumberMax = 16000; // *SYMBOL numbers 0..16000
inline constexpr int32_t PadstackCodeMax = 1000;     // *THRU codes 0..1000
inline constexpr int32_t ComponentNumberMax = 32000; // components a design can hold
inline constexpr int32_t NetNumberMax = 32000;

// A buffer that holds any record (a footprint of 3201 pads is the largest).
inline std::vector<uint8_t> recordBuffer() {
    return std::vector<uint8_t>(static_cast<size_t>(UnionBufferSize));
}

// The reader's debug switches (*DEBUG).
struct DebugSwitches {
    bool comp = false;
    bool conn = false;
    bool sym = false;
    bool io = false;
    bool main = false;
    bool thru = false;
    bool obs = false;
};

// A designator's entry in the reference-designator table.
struct RefDesEntry {
    int16_t number = 0;
    std::string partName;
};

// The routing strategy that *STRATEGY fills (one of nine) and the placement settings of
// *PLACE. They belong to the scratch design, which is never saved.
struct StrategySettings {
    std::string name;
    std::array<int32_t, 3> colours{}; // edge, component outline, component name
    int32_t diagonal = 0;             // 0 off, 1 on, 2 max
    int32_t primary = 0;              // 1 up, 2 down, 3 left, 4 right, 5 next
    int32_t secondary = 0;
    std::array<uint16_t, 5> passFlags{};
    std::map<int32_t, std::array<int32_t, 3>> layerRows; // layer -> direction, cost, between
    std::array<std::array<uint8_t, 5>, 4> rows{};        // VIA, RETRY, LIMIT, ATTEMPS
    std::array<uint8_t, 2> boxPercent{};
    int32_t background = 0;
};

struct PlacementSettings {
    std::array<int32_t, 4> box{};
    std::array<std::array<uint8_t, 2>, 12> passFlags{};
    std::array<std::array<uint8_t, 12>, 3> rows{}; // ITERATIONS, ATTEMP, CLUSTERS; slots 1..11
};

// The number and the name that open a *LAYER, *VIA or *THRU directive.
struct DefinitionHeader {
    std::optional<int32_t> number;
    std::optional<std::string> name;
};

// A component entry of *COMP while it is read.
struct CompEntry {
    std::string designator;
    std::string partName;
    std::string footprint;
    bool hasPosition = false;
    int32_t x = InvalidMeasure;
    int32_t y = InvalidMeasure;
    int32_t flags = 0;
    int32_t rotation = 0;
    int32_t group = 0;
    int32_t package = 0;
    std::optional<std::string> value;
    NameId valueName = 0;
    int32_t errors = 0;
};

class AsciiJob {
public:
    AsciiJob(const AsciiJobFiles& files, const NetlistSaver& save);
    ~AsciiJob();
    AsciiJob(const AsciiJob&) = delete;
    AsciiJob& operator=(const AsciiJob&) = delete;

    // Steps 3 to 10 of the job: report file, output, scratch database, reading, end record.
    AsciiJobResult run();

private:
    using Handler = void (AsciiJob::*)();
    struct Directive {
        const char* keyword;
        Handler beforeStart;
        Handler afterStart;
    };
    static const Directive* findDirective(std::string_view keyword);

    // --- messages (ascii_job.cpp) ---
    void logLine(const std::string& text);
    void logWarning(const std::string& text);
    void reportParseError(const std::string& message);
    bool checkedMeasure(int32_t value);
    // One error line: "Error:" in the report file, else the next error status line and
    // layout.log (there too with `alwaysLogged`). At most 200 characters.
    void errorLine(std::string text, bool alwaysLogged);
    // The text to the report file as a plain line, or to status line `line` without one.
    void announce(int16_t line, const std::string& text);
    // An error that is not tied to an input line: to the report file, else to status and log.
    void reportJobError(const std::string& text);
    void countError();

    // --- tokens and values (ascii_job.cpp) ---
    bool next(int32_t mask = TokAny) { return tok_.getToken(mask); }
    const Token& token() const { return tok_.token(); }
    // The current number token's value within [low, high]; a value outside is reported and
    // clamped.
    int32_t numberIn(int32_t low, int32_t high);
    MeasureUnits units() const;
    bool getCoordPair(int32_t& x, int32_t& y);
    // ROT= with its number current: the degrees in arc minutes plus the arc minutes of an
    // optional "[minutes]"; the token after them is current. False when the ']' is missing
    // (the token in its place is current).
    bool readRotation(int64_t& minutes);
    // The layer mask of a comma-separated list of nicknames; -1 for an empty list; an
    // unknown nickname is reported and ends the list with -1 (strict) or 0.
    int32_t layerMaskFromList(std::string_view list, bool strict);

    // --- output ---
    void writeName(std::string_view text) { out_.name(text); }
    void writeRecord(boarddb::DbRecordKind kind, const void* record) { out_.record(kind, record); }

    // --- reading (ascii_job.cpp) ---
    int32_t readAsciiFile();
    void readSchGlobal();
    void putHeaderIntoScratch();
    void skipDirective();
    void directiveEnd();
    void directiveStart();
    void directiveSecondStart();
    void directiveDebug();
    void directiveVersion();
    void directiveUser();
    void directiveConn();
    void directiveGrid();
    void directiveViaGrid();
    void directiveInch();
    void directiveCenter();
    void directiveHeight();
    void directiveWidth();
    void directiveOffGrid();
    void directiveMultiVia();
    void directiveMetric();
    void directiveBackupInterval();
    void directiveBackupSweep();
    void directiveTimeUsed();
    void directiveLayerCount();
    void directiveViaCount();
    // *USER, *CONN, *GRID, *VGRID: the number into the job copy, the copy into the header.
    void unitSetting(int32_t& copy, int32_t& field);
    void flagSetting(std::string_view word, uint16_t bit);

    // --- components (job_components.cpp) ---
    void directiveComp();
    bool readCompOption(CompEntry& entry, bool& endDirective);
    void defineComponents(const CompEntry& entry);
    void writeOneComp(int16_t number, const CompEntry& entry, const std::string& designator);
    // The component number of a designator; 0 when unknown, or a new number with `create`.
    int16_t findRefDes(const std::string& designator, const std::string& partName, bool create);
    int16_t findPackageByName(std::string_view name) const;

    // --- footprints, packages and the pin map (job_library.cpp) ---
    void directiveSymbol();
    void directivePackage();
    void directivePinMap();

    // --- nets and pins (job_nets.cpp) ---
    void directiveNet();
    void directiveSeg();
    void getNetPins(int16_t net);
    bool getSegPins(int16_t net);
    void writeOneNode(const std::string& designator, const std::string& pin, int16_t net);
    void writeSegNode(const std::string& designator, int32_t pin, int16_t net);
    int16_t findNetName(const std::string& name, bool create, bool* created = nullptr);
    // A product in base units; one beyond 32 bits is reported and saturated.
    int32_t baseUnits(int64_t value);
    // A width in base units: within 32 bits and no wider than the workspace.
    int32_t widthUnits(int64_t value);
    int16_t nextNetNumber();
    // Calls `write` for the designator, or for each designator of its bracketed range.
    template <class F> void forEachDesignator(const std::string& designator, bool seg, F&& write);

    // --- attributes (job_attributes.cpp) ---
    struct AttributeFields {
        int32_t key;
        int32_t ownerKind;
        int32_t secondKind;
        int32_t owner;
        int32_t secondNumber;
        NameId valueName;
        int32_t valueNumber;
    };
    // The value's Name record and the attribute record.
    void writeAttribute(const AttributeFields& fields, const std::string& valueText);
    void directiveAttr();
    int16_t findOwner(int32_t ownerKind, const std::string& name);
    int32_t writeNamedAttributes(int32_t ownerKind, int16_t owner);
    int32_t findAttrNumber(int32_t ownerKind, const std::string& name);
    void attributeWarning(const std::string& text, const char* hint);

    // --- layers, vias and padstacks (job_padstacks.cpp) ---
    void directiveLayer();
    void directiveVia();
    void directiveThru();
    struct PadLine;
    // False (the directive dropped, the error reported) after a second number or name, or
    // when neither came.
    bool readDefinitionHeader(DefinitionHeader& header, toolshell::CatalogueMessage<int32_t> secondNumber,
                              toolshell::CatalogueMessage<const char*> secondName,
                              toolshell::CatalogueMessage<> neither);
    bool getPadLine(PadLine& pad, bool inVia, int32_t via);
    bool readPadLines(std::vector<uint8_t>& padstack, bool inVia, int32_t via);
    int16_t levFind(std::string_view name) const;

    // --- strategy, placement and notes (job_settings.cpp) ---
    void directiveStrategy();
    void directivePlace();
    void directiveNote();
    bool getStrategyPass(StrategySettings& strategy);
    bool getStrategyLayer(StrategySettings& strategy);
    void getPlacePass(PlacementSettings& placement);

    // --- state ---
    AsciiJobFiles files_;
    NetlistSaver save_;
    RecordStream out_;
    ReportFile report_;
    NetlistInput input_;
    Tokenizer tok_;

    int32_t errorCount_ = 0;
    int16_t errorStatusLine_ = 19;
    bool started_ = false;
    bool ended_ = false;
    bool interrupted_ = false;
    std::string directiveName_;
    DebugSwitches debug_;
    uint8_t scratchDatabase_ = 0;

    DbRec header_{};
    int32_t defaultUnit_ = 60;
    int32_t userCopy_ = 0;
    int32_t connCopy_ = 0;
    int32_t gridCopy_ = 0;
    int32_t viaGridCopy_ = 0;
    int16_t layerCount_ = 8;
    int16_t viaTypes_ = 1;
    uint16_t headerFlags_ = 0;

    std::unordered_map<std::string, RefDesEntry> refDes_;
    int16_t compCount_ = 0;
    std::vector<std::string> footprintNames_; // by footprint number 0..16000
    std::vector<std::string> packageNames_;   // by package index - 1
    std::unordered_map<std::string, int16_t> netNames_;
    int16_t netCount_ = 0;
    int32_t attributeCount_ = 0;
    int32_t pinMapCount_ = 0;
    std::vector<int16_t> padstackCodes_; // code 0..1000 -> padstack in the scratch design
    int16_t layerCounter_ = 0;
    int16_t viaCounter_ = 0;
    std::array<StrategySettings, 9> strategies_;
    PlacementSettings placement_;
    std::vector<std::string> notes_;
};

} // namespace asciixchg

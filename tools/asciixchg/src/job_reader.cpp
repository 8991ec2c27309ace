// The directive reader: the loop over directives, the directive table, the directives that set
// the design header, and *START, which writes it.
#include "ascii_job.h"
#include "messages.h"
#include "netlist_records.h"

#include "toolshell/tool_shell.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/ini.h"
#include "boarddb/record_kinds.h"

#include "platform/paths.h"

#include <charconv>
#include <cstring>

namespace asciixchg {

using boarddb::DbRecordKind;

namespace {

constexpr double kInchesPerBaseDefault = 1.0 / 60000.0;
constexpr double kInchesPerBaseMetric = 3.937007874016e-8;
constexpr int32_t kMetricUnit = 1000;
constexpr int32_t kMetricGrid = 1000000;
constexpr uint16_t kFlagOffGrid = 0x0001;
constexpr uint16_t kFlagMultiVia = 0x0008;
constexpr int16_t kFileVersionMajor = 10;
constexpr int16_t kFileVersionMinor = 2;
constexpr size_t kIniTextSize = 514; // ComIniSection and ComIniCommand fill up to 512 characters

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The 38 directives: what each does before and after *START. A null handler skips the
// directive: the reading loop passes over its operands.
const AsciiJob::Directive* AsciiJob::findDirective(std::string_view keyword) {
    static const Directive kTable[] = {
        {"*ATTR", nullptr, &AsciiJob::directiveAttr},
        {"*BACKUPINTERVAL", &AsciiJob::directiveBackupInterval, &AsciiJob::directiveBackupInterval},
        {"*BACKUPSWEEP", &AsciiJob::directiveBackupSweep, &AsciiJob::directiveBackupSweep},
        {"*CENTER", &AsciiJob::directiveCenter, &AsciiJob::directiveCenter},
        {"*COMMENT", nullptr, nullptr},
        {"*COMP", nullptr, &AsciiJob::directiveComp},
        {"*CONN", &AsciiJob::directiveConn, &AsciiJob::directiveConn},
        {"*DEBUG", &AsciiJob::directiveDebug, &AsciiJob::directiveDebug},
        {"*END", &AsciiJob::directiveEnd, &AsciiJob::directiveEnd},
        {"*GRID", &AsciiJob::directiveGrid, &AsciiJob::directiveGrid},
        {"*HEIGHT", &AsciiJob::directiveHeight, &AsciiJob::directiveHeight},
        {"*INCH", &AsciiJob::directiveInch, &AsciiJob::directiveInch},
        {"*LAYER", &AsciiJob::directiveLayerCount, &AsciiJob::directiveLayer},
        {"*METRIC", &AsciiJob::directiveMetric, &AsciiJob::directiveMetric},
        {"*MULTIVIA", &AsciiJob::directiveMultiVia, &AsciiJob::directiveMultiVia},
        {"*NET", nullptr, &AsciiJob::directiveNet},
        {"*NETLIST", nullptr, nullptr},
        {"*NOTE", nullptr, &AsciiJob::directiveNote},
        {"*OBS", nullptr, nullptr},
        {"*OFFGRID", &AsciiJob::directiveOffGrid, &AsciiJob::directiveOffGrid},
        {"*PACKAGE", nullptr, &AsciiJob::directivePackage},
        {"*PINMAP", nullptr, &AsciiJob::directivePinMap},
        {"*PLACE", nullptr, &AsciiJob::directivePlace},
        {"*SEG", nullptr, &AsciiJob::directiveSeg},
        {"*START", &AsciiJob::directiveStart, &AsciiJob::directiveSecondStart},
        {"*STRATEGY", nullptr, &AsciiJob::directiveStrategy},
        {"*SYMBOL", nullptr, &AsciiJob::directiveSymbol},
        {"*TEXT", nullptr, nullptr},
        {"*THRU", nullptr, &AsciiJob::directiveThru},
        {"*TIMEUSED", &AsciiJob::directiveTimeUsed, &AsciiJob::directiveTimeUsed},
        {"*TOLBRAND", nullptr, nullptr},
        {"*TORVY", nullptr, nullptr},
        {"*USER", &AsciiJob::directiveUser, &AsciiJob::directiveUser},
        {"*VERSION", &AsciiJob::directiveVersion, &AsciiJob::directiveVersion},
        {"*VGRID", &AsciiJob::directiveViaGrid, &AsciiJob::directiveViaGrid},
        {"*VIA", nullptr, &AsciiJob::directiveVia},
        {"*VIAS", &AsciiJob::directiveViaCount, &AsciiJob::directiveViaCount},
        {"*WIDTH", &AsciiJob::directiveWidth, &AsciiJob::directiveWidth},
    };
    for (const Directive& d : kTable)
        if (keyword == d.keyword)
            return &d;
    return nullptr;
}

int32_t AsciiJob::readAsciiFile() {
    bool opened = input_.open(files_.input);
    if (!opened) {
        if (auto found = platform::resolveIgnoringCase(files_.input))
            opened = input_.open(*found);
    }
    if (!opened) {
        reportParseError(catalogueText(MsgCannotOpenInput, files_.input.c_str()));
        return 0;
    }
    announce(2, catalogueText(MsgReadingInput, files_.input.c_str()));

    userCopy_ = defaultUnit_;
    connCopy_ = defaultUnit_;
    gridCopy_ = defaultUnit_ * 25;
    viaGridCopy_ = 0;
    layerCount_ = 8;
    viaTypes_ = 1;
    started_ = false;
    ended_ = false;
    next();
    while (!ended_) {
        if (toolshell::AskInterrupt() != 0) {
            // An interrupted conversion is incomplete: it fails, and says where it stopped.
            reportParseError(catalogueText(MsgInterrupted, directiveName_.c_str()));
            break;
        }
        while (!tok_.atDirective())
            next();
        if (token().kind == TokEnd) {
            // The file ends before *END: what was read is written, and the job fails.
            reportParseError(
                catalogueText(MsgEndOfInput, directiveName_.empty() ? "*START" : directiveName_.c_str()));
            break;
        }
        const Directive* directive = findDirective(token().text);
        if (!directive) {
            reportParseError(catalogueText(MsgUnknownDirective, token().text.c_str()));
            next();
            continue;
        }
        directiveName_ = token().text;
        const Handler handler = started_ ? directive->afterStart : directive->beforeStart;
        if (handler)
            (this->*handler)();
        else
            skipDirective();
    }
    input_.close();
    if (!started_) {
        if (debug_.main)
            OutFormat("Failed to parse *START");
        return 0;
    }
    return 1;
}

void AsciiJob::skipDirective() {
    next();
}

void AsciiJob::directiveEnd() {
    ended_ = true;
}

// --- the design header ---

void AsciiJob::unitSetting(int32_t& copy, int32_t& field) {
    if (next(TokNumber)) {
        copy = numberIn(1, INT32_MAX);
        next();
    }
    field = copy;
}

void AsciiJob::directiveUser() {
    int32_t field = 0;
    unitSetting(userCopy_, field);
    header_.resolution = field;
}

void AsciiJob::directiveConn() {
    int32_t field = 0;
    unitSetting(connCopy_, field);
    header_.oldResolution = field;
}

void AsciiJob::directiveGrid() {
    int32_t field = 0;
    unitSetting(gridCopy_, field);
    header_.gridDiv = field;
}

void AsciiJob::directiveViaGrid() {
    int32_t field = 0;
    if (next(TokNumber)) {
        viaGridCopy_ = numberIn(0, INT32_MAX);
        next();
    }
    field = viaGridCopy_;
    header_.viaGrid = field;
}

void AsciiJob::directiveCenter() {
    if (!next(TokNumber))
        return;
    const int32_t x = token().value;
    if (!next(TokNumber))
        return;
    const int32_t y = token().value;
    next();
    header_.batchWindow[0] = x;
    header_.batchWindow[1] = y;
}

void AsciiJob::directiveHeight() {
    if (next(TokNumber))
        header_.batchWindow[2] = token().value;
}

void AsciiJob::directiveWidth() {
    if (next(TokNumber))
        header_.batchWindow[3] = token().value;
}

void AsciiJob::flagSetting(std::string_view word, uint16_t bit) {
    if (!next(TokName))
        return;
    if (token().text == word)
        headerFlags_ |= bit;
    header_.flags = uint16_t(header_.flags | headerFlags_);
    next();
}

void AsciiJob::directiveOffGrid() {
    flagSetting("NO", kFlagOffGrid);
}

void AsciiJob::directiveMultiVia() {
    flagSetting("YES", kFlagMultiVia);
}

void AsciiJob::directiveMetric() {
    flagSetting("YES", DbFlagMetric);
}

void AsciiJob::directiveBackupSweep() {
    if (!next(TokName))
        return;
    header_.backupAfterPass = token().text == "YES" ? 1 : 0;
    next();
}

void AsciiJob::directiveBackupInterval() {
    if (!next(TokNumber))
        return;
    header_.backupInterval = int16_t(numberIn(0, INT16_MAX));
    next();
}

void AsciiJob::directiveTimeUsed() {
    if (!next(TokNumber))
        return;
    header_.hostSetting228 = token().value;
    next();
}

void AsciiJob::directiveLayerCount() {
    if (!next(TokNumber))
        return;
    layerCount_ = int16_t(numberIn(0, LevRec::maxLayers));
    next();
}

void AsciiJob::directiveViaCount() {
    if (!next(TokNumber))
        return;
    viaTypes_ = int16_t(numberIn(0, INT16_MAX));
    next();
}

void AsciiJob::directiveInch() {
    if (!next(TokNumber))
        return;
    const std::string integer = token().text;
    next();
    if (!(token().kind == TokPunct && token().text == ".")) {
        reportParseError(catalogueText(MsgBadInchFactor));
        return;
    }
    // The fraction is taken as its digits (a name token), so that leading zeros count and no
    // digit is lost to an integer's range.
    if (!next(TokName))
        return;
    const std::string text = integer + "." + token().text;
    double factor = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), factor);
    if (ec != std::errc() || end != text.data() + text.size() || !(factor > 0)) {
        reportParseError(catalogueText(MsgNumberOutOfRange, text.c_str()));
        return;
    }
    header_.inchesPerBase = factor;
    next();
}

void AsciiJob::directiveVersion() {
    if (!next(TokNumber))
        return;
    const int32_t major = token().value;
    next();
    if (!(token().kind == TokPunct && token().text == ".")) {
        reportParseError(catalogueText(MsgBadVersion));
        return;
    }
    if (!next(TokNumber))
        return;
    announce(3, catalogueText(MsgVersion, major, token().value));
    next();
}

void AsciiJob::directiveDebug() {
    next();
    while (token().kind == TokName && !tok_.atDirective()) {
        const std::string& word = token().text;
        DebugMode = 1;
        if (word == "COMP")
            debug_.comp = true;
        else if (word == "CONN")
            debug_.conn = true;
        else if (word == "SYM")
            debug_.sym = true;
        else if (word == "IO")
            debug_.io = true;
        else if (word == "MAIN")
            debug_.main = true;
        else if (word == "THRU")
            debug_.thru = true;
        else if (word == "OBS")
            debug_.obs = true;
        else if (word == "OFF") {
            debug_ = DebugSwitches{};
            DebugMode = 0;
        }
        next();
    }
}

// --- *START ---

void AsciiJob::directiveSecondStart() {
    reportParseError(catalogueText(MsgSecondStart));
    next();
}

void AsciiJob::readSchGlobal() {
    if (ComIniOpen() != 1)
        return;
    char section[kIniTextSize];
    char key[kIniTextSize];
    char value[kIniTextSize];
    const auto warn = [this](const std::string& format, const char* argument) {
        if (report_.isOpen())
            logWarning(format + argument);
        else
            LogStrStr(format.c_str(), argument);
    };
    bool stop = false;
    while (!stop && ComIniSection(section)) {
        if (std::strcmp(section, "SCHGLOBAL") != 0)
            continue;
        while (!stop && ComIniCommand(key, value)) {
            const std::string_view v = value;
            int32_t number = 0;
            if (std::strlen(key) > NameTextMax) {
                warn("SCHGLOBAL value too long: ", key);
                stop = true;
            } else if (!allDigits(v)) {
                warn("Attribute value must be an integer: ", value);
                stop = true;
            } else if (v.empty() ||
                       std::from_chars(v.data(), v.data() + v.size(), number).ec != std::errc() ||
                       number == 0) {
                // A unit of 0 would leave the design without units.
                warn("Attribute number out-of-range: ", value);
                stop = true;
            } else {
                defaultUnit_ = number;
            }
        }
    }
    ComIniClose();
}

void AsciiJob::putHeaderIntoScratch() {
    // The scratch design keeps the counts of what it holds (layers, padstacks, ...) and its
    // own state: everything else comes from the netlist's header.
    DbRec scratch{};
    DbGet(&scratch);
    DbRec merged = header_;
    std::memcpy(reinterpret_cast<uint8_t*>(&merged) + offsetof(DbRec, layerCount),
                reinterpret_cast<const uint8_t*>(&scratch) + offsetof(DbRec, layerCount),
                offsetof(DbRec, minX) - offsetof(DbRec, layerCount));
    merged.initialised = scratch.initialised;
    merged.modified = scratch.modified;
    merged.uidCounter = scratch.uidCounter;
    merged.strategyIndex = 0;
    DbPut(&merged);
}

void AsciiJob::directiveStart() {
    readSchGlobal();
    if (header_.resolution == 0) {
        DbDefault(boarddb::kindNo(DbRecordKind::Db), &header_, 0);
        header_.layerCount = 0;
        header_.viaPadstackCount = 0;
        header_.resolution = defaultUnit_;
        header_.oldResolution = defaultUnit_;
        header_.displayResolution = defaultUnit_;
        int32_t grid = defaultUnit_ * 25;
        double inchFactor = kInchesPerBaseDefault;
        if (defaultUnit_ == kMetricUnit) {
            header_.flags = uint16_t(header_.flags | DbFlagMetric);
            inchFactor = kInchesPerBaseMetric;
            grid = kMetricGrid;
        }
        header_.inchesPerBase = inchFactor;
        header_.gridDiv = grid;
        header_.viaGrid = grid;
        header_.placeGrid[0] = grid;
        header_.placeGrid[1] = grid;
        header_.shapeGrid[0] = grid;
        header_.shapeGrid[1] = grid;
    } else if (!(header_.inchesPerBase > 0)) {
        // Without *INCH a measurement in physical units has no meaning: the usual factor of
        // 1/60000 inch per base unit stands in, and the report says so.
        header_.inchesPerBase = kInchesPerBaseDefault;
        const std::string warning = catalogueText(MsgNoInchFactor);
        if (report_.isOpen())
            logWarning(warning);
        else
            LogStrStr("Warning:", warning.c_str());
    }
    header_.versionMajor = kFileVersionMajor;
    header_.versionMinor = kFileVersionMinor;
    putHeaderIntoScratch();
    writeRecord(DbRecordKind::Db, &header_);

    footprintNames_.assign(FootprintNumberMax + 1, std::string());
    padstackCodes_.assign(PadstackCodeMax + 1, 0);
    started_ = true;
    next();
}

} // namespace asciixchg

// Reads file B record by record into the job's store. Every name becomes a name id of board A,
// so the stored records can be put into A as they are. Bad input (a read error, a name count
// that does not fit its record, too many names) is an error line that fails the job; it never
// ends the process.
#include "eco_merge_parts.h"
#include "eco_steps.h"
#include "file_b_v7.h"

#include "boarddb/attr_rec.h"
#include "boarddb/comp_rec.h"
#include "boarddb/conn_rec.h"
#include "boarddb/database.h"
#include "boarddb/lev_rec.h"
#include "boarddb/memory.h"
#include "boarddb/net_rec.h"
#include "boarddb/obs_rec.h"
#include "boarddb/pack_rec.h"
#include "boarddb/pin_map_rec.h"
#include "boarddb/record_files.h"
#include "boarddb/record_kinds.h"
#include "boarddb/sym_rec.h"
#include "boarddb/text_rec.h"
#include "boarddb/thru_rec.h"

#include "toolshell/workspace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace ecoeditor {
namespace {

using boarddb::DbRecordKind;
using boarddb::element;
using boarddb::getField;
using boarddb::setField;

// The attribute key whose number tells a netlist's units (above 100: metric).
constexpr uint8_t UnitsAttributeKey = 27;
constexpr int32_t MetricUnitsAbove = 100;

// Folds only a to z, so bytes outside ASCII stay as they are and the locale has no say. "Gnd" and
// "GND" both ask for the name "GND", which lets names be compared by id.
NameId upperName(const std::string& text) {
    std::string upper = text;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return NameCreate(upper.c_str());
}

// Keeps the letter case, for texts such as layer names, part names, values and attribute texts,
// which folding would alter.
NameId asWritten(const std::string& text) {
    return NameCreate(text.c_str());
}

const char* kindLabel(int32_t kind) {
    switch (DbRecordKind(kind)) {
    case DbRecordKind::Lev:
        return "layer";
    case DbRecordKind::Thru:
        return "padstack";
    case DbRecordKind::Sym:
        return "footprint";
    case DbRecordKind::Pack:
        return "package";
    case DbRecordKind::Comp:
        return "component";
    case DbRecordKind::Net:
        return "net";
    case DbRecordKind::Conn:
        return "connection";
    case DbRecordKind::Obs:
        return "obstacle";
    case DbRecordKind::Text:
        return "text";
    case DbRecordKind::Attr:
        return "attribute";
    case DbRecordKind::PinMap:
        return "pin map";
    default:
        return "record";
    }
}

// Works in one pass: names pile up in names_ until the record they belong to arrives, then store
// checks their number, turns them into name ids and appends the record to the job's store. An
// instance serves a single readAll, since the collected names, the version-7 state and the clash
// flag are not reset.
class FileBReader {
public:
    explicit FileBReader(EcoJobState& job) : job_(job), b_(job.b) {}

    // 1 when the whole file was read up to its end record; 0 after an error line. The working
    // design reads in B's record format meanwhile and gets its own back at the end.
    int32_t readAll() {
        // The result is held until the format has been restored, so a failed read also leaves the
        // working design in its own format. A letter-case clash does not stop the reading; it
        // turns the result into 0 here.
        const int32_t read = readRecords();
        version_.restore();
        return read && !netCaseClash_;
    }

private:
    int32_t readRecords() {
        std::vector<uint8_t> buffer(size_t(UnionBufferSize) + 8, 0);
        int32_t ordinal = 0;
        // A record is taken up to its length, so only what the last one filled is cleared (the
        // whole buffer for every record cost more than the rest of the read).
        size_t used = 0;
        for (;;) {
            std::fill(buffer.begin(), buffer.begin() + std::ptrdiff_t(used), uint8_t(0));
            int32_t kind = 0;
            const int32_t length = DbRead(&kind, buffer.data());
            // A negative length is a code and not a size, so it counts as no bytes filled. The
            // upper bound keeps the next clearing inside the buffer.
            used = std::min(buffer.size(), size_t(std::max<int32_t>(length, 0)));
            // Kind 0 means that no record arrived, and the length then tells why. Running out of
            // data is an error too, because a complete file stops at its Eof record, which returns
            // 1 below.
            if (kind == 0) {
                if (length == DbReadEnd)
                    return fail("ERROR: FILE-B ends before its end record\n");
                return fail(ecoFormat("ERROR: Cannot read FILE-B (code %d)\n", int(length)));
            }
            if (kind == int32_t(DbRecordKind::Name)) {
                // Names are held until a record claims them, so this cap keeps a long run of names
                // without a record from growing the list on and on.
                if (names_.size() >= size_t(MaxNamesPerRecord))
                    return fail(ecoFormat("ERROR: FILE-B has more than %d names before one record\n",
                                          int(MaxNamesPerRecord)));
                // The text runs to its first zero byte, which the cleared rest of the buffer
                // supplies when the record carries none.
                names_.emplace_back(reinterpret_cast<const char*>(buffer.data()));
                continue;
            }
            if (kind == int32_t(DbRecordKind::Eof))
                return 1;
            // The copy has just the length read, which may be shorter than the full record of its
            // kind; store widens it before setting fields.
            Record rec(buffer.begin(), buffer.begin() + std::max<int32_t>(length, 0));
            // The Db record sets v7_ while it is being stored, so widening starts with the record
            // after it. It has to happen before store, which reads fields such as pad and pin
            // counts from the record.
            if (v7_) {
                if (const std::string why = widenV7Record(kind, rec, v7Multiplier_); !why.empty())
                    return fail("ERROR: FILE-B holds " + why + "\n");
            }
            // The ordinal counts the records that are neither names nor the end record, so a
            // stored connection keeps its place in the file's order.
            if (!store(kind, std::move(rec), ++ordinal))
                return 0;
            // Left in place, these names would count towards the next record and make its name
            // check fail.
            names_.clear();
        }
    }

    int32_t fail(const std::string& line) {
        job_.report.error(line);
        return 0;
    }

    // Returns false in every case, so a branch of store can report and stop in one statement.
    // Layers, components and connections accept more than one name count; for them the expected
    // number in the message is just one of those accepted.
    bool badNames(int32_t kind, size_t expected) {
        fail(ecoFormat("ERROR: FILE-B %s record with %zu names, expected %zu\n", kindLabel(kind),
                       names_.size(), expected));
        return false;
    }

    // Widens a record to the buffer size of its kind so that fields past its length read 0.
    static void widen(Record& rec, size_t size) {
        if (rec.size() < size)
            rec.resize(size, 0);
    }

    // False means that an error line has been written and reading must stop. Components are found
    // again by position, number 1 being element 0, so they have to be appended in file order with
    // none left out.
    bool store(int32_t kind, Record rec, int32_t ordinal) {
        switch (DbRecordKind(kind)) {
        case DbRecordKind::Header:
            return true;
        case DbRecordKind::Db:
            // The copy below takes a whole DbRec, so a shorter record is refused instead of being
            // widened. fail gives 0, and the comparison turns that into false.
            if (rec.size() < sizeof(DbRec))
                return fail("ERROR: FILE-B design header is too short\n") != 0;
            std::memcpy(&b_.header, rec.data(), sizeof(DbRec));
            b_.haveHeader = true;
            // Version 7 is recognised from this header alone, so it has to come before the records
            // whose layout depends on it. The format taken over here is given back by readAll.
            if (fileBIsV7(b_.header)) {
                v7_ = true;
                v7Multiplier_ = v7WidthMultiplier(b_.header);
                version_.take(b_.header);
            }
            return true;
        case DbRecordKind::Lev: {
            if (names_.empty() || names_.size() > 3)
                return badNames(kind, 1);
            if (int32_t(b_.layers.size()) > b_.header.layerCount)
                return true; // beyond B's layer count
            widen(rec, size_t(boarddb::LevRec::size));
            setField(rec.data(), boarddb::LevRec::name, int32_t(asWritten(names_[0])));
            // Nickname and library name are optional; a missing one is stored as name id 0.
            setField(rec.data(), boarddb::LevRec::nickname,
                     int32_t(names_.size() > 1 ? asWritten(names_[1]) : 0));
            setField(rec.data(), boarddb::LevRec::libraryName,
                     int32_t(names_.size() > 2 ? asWritten(names_[2]) : 0));
            b_.layers.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::Thru:
            if (names_.size() != 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::ThruRec::size));
            setField(rec.data(), boarddb::ThruRec::name, int32_t(upperName(names_[0])));
            b_.padstacks.push_back(std::move(rec));
            return true;
        case DbRecordKind::Sym: {
            const int32_t pads = getField(rec.data(), boarddb::SymRec::padCount);
            // A footprint brings its own name and one pin name per pad, so 8 pads need 9 names. A
            // negative count is refused first, since as a size_t it would become huge.
            if (pads < 0 || names_.size() != size_t(pads) + 1)
                return badNames(kind, size_t(std::max(pads, 0)) + 1);
            // Room for all the pads is made before the loop, so each element it writes to exists
            // even when the record read was short.
            widen(rec, size_t(boarddb::SymRec::sizeFor(pads)));
            setField(rec.data(), boarddb::SymRec::name, int32_t(upperName(names_[0])));
            for (int32_t i = 0; i < pads; ++i)
                setField(element(rec.data(), boarddb::SymRec::pads, i), boarddb::SymPad::pinName,
                         int32_t(upperName(names_[size_t(i) + 1])));
            b_.footprints.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::Pack: {
            const int32_t pins = getField(rec.data(), boarddb::PackRec::pinCount);
            // After the package name come pairs of gate name and pin name. With 3 pins there must
            // be 7 names, and the second pin (i = 1) takes names_[3] and names_[4].
            if (pins < 0 || names_.size() != 2 * size_t(pins) + 1)
                return badNames(kind, 2 * size_t(std::max(pins, 0)) + 1);
            // Tested before widening, so the record's size is computed only for an accepted pin
            // count.
            if (pins > boarddb::PackRec::maxPins)
                return fail(ecoFormat("ERROR: FILE-B package %s has %d pins; a package has at most %d\n",
                                      names_[0].c_str(), int(pins), int(boarddb::PackRec::maxPins))) != 0;
            widen(rec, size_t(boarddb::PackRec::sizeFor(pins)));
            setField(rec.data(), boarddb::PackRec::name, int32_t(upperName(names_[0])));
            for (int32_t i = 0; i < pins; ++i) {
                uint8_t* pin = element(rec.data(), boarddb::PackRec::pins, i);
                setField(pin, boarddb::PackPin::gateName, int32_t(upperName(names_[2 * size_t(i) + 1])));
                setField(pin, boarddb::PackPin::pinName, int32_t(upperName(names_[2 * size_t(i) + 2])));
                // What the board's package table refuses is refused here, before anything is merged.
                if (getField(pin, boarddb::PackPin::pinName) == 0 ||
                    (getField(pin, boarddb::PackPin::pinKind) & boarddb::PackPinKindRefused))
                    return fail(ecoFormat("ERROR: FILE-B package %s is damaged at pin %d\n",
                                          names_[0].c_str(), int(i + 1))) != 0;
            }
            b_.packages.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::Comp: {
            if (names_.empty() || names_.size() > 4)
                return badNames(kind, 4);
            widen(rec, size_t(boarddb::CompRec::size));
            BComponent c;
            setField(rec.data(), boarddb::CompRec::name, int32_t(upperName(names_[0])));
            setField(rec.data(), boarddb::CompRec::partName,
                     int32_t(names_.size() > 1 ? asWritten(names_[1]) : 0));
            // The footprint name is the fourth name; version-7 files swap the third and fourth.
            const size_t valueAt = v7_ ? 3 : 2;
            // For the names R1, RES, 0805, 10K a version-7 file has footprint 0805 and value 10K;
            // in other files the same places give value 0805 and footprint 10K.
            const size_t footprintAt = v7_ ? 2 : 3;
            setField(rec.data(), boarddb::CompRec::value,
                     int32_t(names_.size() > valueAt ? asWritten(names_[valueAt]) : 0));
            // A missing or empty name leaves footprintName at its initial value, and no name is
            // created for it.
            if (names_.size() > footprintAt && !names_[footprintAt].empty())
                c.footprintName = upperName(names_[footprintAt]);
            c.rec = std::move(rec);
            b_.components.push_back(std::move(c));
            return true;
        }
        case DbRecordKind::Net: {
            if (names_.size() != 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::NetRec::size));
            const NameId name = upperName(names_[0]);
            setField(rec.data(), boarddb::NetRec::name, int32_t(name));
            // The board knows a net name in one letter case only: two nets that differ only by
            // case would become one, and the second's pins would join no net.
            if (const auto [first, added] = netNamesAsWritten_.emplace(name, names_[0]); !added) {
                // The net is still stored after the error, so reading goes on, further clashes are
                // reported in the same run and the positions of later nets do not shift. The map
                // keeps the first spelling for the message.
                job_.report.error(ecoFormat("ERROR: Nets %s and %s differ only in letter case\n",
                                            first->second.c_str(), names_[0].c_str()));
                netCaseClash_ = true;
            }
            applyNetDefaults(rec);
            b_.nets.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::Conn: {
            if (names_.size() > 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::ConnRec::sizeFor(0)));
            BConnection e;
            // Both ends taken from one record share this ordinal.
            e.ordinal = ordinal;
            e.net = getField(rec.data(), boarddb::ConnRec::net);
            // With a pin name only the from end counts: the record gives one entry, its pin number
            // is set to PinByName and the name identifies the pin. Such a record is not kept in
            // fullConnections.
            if (names_.size() == 1) {
                e.comp = getField(rec.data(), boarddb::ConnRec::fromComp);
                e.pin = PinByName;
                e.pinName = upperName(names_[0]);
                b_.connections.push_back(e);
                return true;
            }
            // A connection without a pin name (a *SEG pin, or a connection of a board given as
            // file B) puts each of its ends on its net by pad number. Free vias are not pins of
            // a netlist: the board's own vias go through the ECO by themselves.
            for (const boarddb::ConnEnd end : {boarddb::ConnEnd::From, boarddb::ConnEnd::To}) {
                e.comp = getField(rec.data(), boarddb::ConnRec::comp(end));
                e.pin = getField(rec.data(), boarddb::ConnRec::pin(end));
                // An end without a positive component and pin number adds no entry, so one record
                // may give two entries, one or none.
                if (e.comp > 0 && e.pin > 0 && !viaLike(e.comp))
                    b_.connections.push_back(e);
            }
            // The whole record is moved away last, after both ends have been read from it.
            b_.fullConnections.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::Obs:
            if (names_.size() != 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::ObsRec::headerSize));
            setField(rec.data(), boarddb::ObsRec::name, int32_t(upperName(names_[0])));
            b_.obstacles.push_back(std::move(rec));
            return true;
        case DbRecordKind::Text:
            if (names_.size() != 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::TextRec::size));
            setField(rec.data(), boarddb::TextRec::name, int32_t(upperName(names_[0])));
            b_.texts.push_back(std::move(rec));
            return true;
        case DbRecordKind::Attr: {
            if (names_.size() != 1)
                return badNames(kind, 1);
            widen(rec, size_t(boarddb::AttrRec::size));
            setField(rec.data(), boarddb::AttrRec::text, int32_t(asWritten(names_[0])));
            // The comparison is strict, so a number of 100 does not make B metric while 101 does.
            // The flag can only add to the header: EcoReadFileB takes B as metric when either of
            // the two says so.
            if (getField(rec.data(), boarddb::AttrRec::key) == UnitsAttributeKey) {
                b_.sawUnitsAttribute = true;
                if (getField(rec.data(), boarddb::AttrRec::number) > MetricUnitsAbove)
                    b_.metricByAttribute = true;
            }
            b_.attributes.push_back(std::move(rec));
            return true;
        }
        case DbRecordKind::PinMap:
            if (names_.size() != 3)
                return badNames(kind, 3);
            widen(rec, size_t(boarddb::PinMapRec::size));
            // Both pin names are folded like the pin names of packages and footprints, while the
            // origin uid between them keeps its case.
            setField(rec.data(), boarddb::PinMapRec::pin, int32_t(upperName(names_[0])));
            setField(rec.data(), boarddb::PinMapRec::originUid, int32_t(asWritten(names_[1])));
            setField(rec.data(), boarddb::PinMapRec::originPin, int32_t(upperName(names_[2])));
            b_.pinMaps.push_back(std::move(rec));
            return true;
        default:
            // Other kinds are passed over without an error, and their names are dropped with them.
            return true; // kinds a netlist merge does not use
        }
    }

    // Whether B's component (already read) is a free via or a test point.
    bool viaLike(int16_t comp) const {
        // The caller has already ruled out numbers below 1, which the shift by one further down
        // relies on. A number past the components read so far gives false, so that connection end
        // is kept.
        if (size_t(comp) > b_.components.size())
            return false;
        const uint16_t kind =
            getField(b_.components[size_t(comp) - 1].rec.data(), boarddb::CompRec::kindFlags);
        return (kind & (boarddb::CompKindFreeVia | boarddb::CompKindTestPoint)) != 0;
    }

    // A net without weight, style or widths takes those of A's default net.
    void applyNetDefaults(Record& rec) {
        DbRec a{};
        DbGet(&a);
        const uint8_t* d = a.defaultNet;
        // Each field is judged by itself, and 0 means not given: a net with width 12 and minimum 0
        // keeps its 12 and takes the minimum from A.
        if (getField(rec.data(), boarddb::NetRec::weight) == 0)
            setField(rec.data(), boarddb::NetRec::weight, getField(d, boarddb::NetRec::weight));
        if (getField(rec.data(), boarddb::NetRec::style) == 0)
            setField(rec.data(), boarddb::NetRec::style, getField(d, boarddb::NetRec::style));
        for (const auto& f : {boarddb::NetRec::minWidth, boarddb::NetRec::width, boarddb::NetRec::maxWidth})
            if (getField(rec.data(), f) == 0)
                setField(rec.data(), f, getField(d, f));
    }

    EcoJobState& job_;
    FileBStore& b_;
    std::vector<std::string> names_;
    RecordVersionOverride version_;
    std::map<NameId, std::string> netNamesAsWritten_; // by the upper-cased name
    // Set when two net names fall together after folding; it fails the job only once reading has
    // ended.
    bool netCaseClash_ = false;
    bool v7_ = false;
    int32_t v7Multiplier_ = 1;
};

// Rounds to a whole unit and limits the result to plus or minus 2147483647, because converting a
// double beyond the int32_t range is undefined. With factor 2, a length of 1500000000 would give
// 3000000000 and is cut to 2147483647.
int32_t scaleLength(int32_t v, double factor) {
    const double s = std::nearbyint(double(v) * factor);
    if (s > 2147483647.0)
        return 2147483647;
    if (s < -2147483647.0)
        return -2147483647;
    return int32_t(s);
}

// Scales B's coordinates and widths to A's base units: A itself is never rescaled.
void scaleFileBToA(FileBStore& b, double factor) {
    for (BComponent& c : b.components) {
        setField(c.rec.data(), boarddb::CompRec::x,
                 scaleLength(getField(c.rec.data(), boarddb::CompRec::x), factor));
        setField(c.rec.data(), boarddb::CompRec::y,
                 scaleLength(getField(c.rec.data(), boarddb::CompRec::y), factor));
    }
    for (Record& n : b.nets)
        for (const auto& f : {boarddb::NetRec::minWidth, boarddb::NetRec::width, boarddb::NetRec::maxWidth})
            setField(n.data(), f, scaleLength(getField(n.data(), f), factor));
    for (Record& fp : b.footprints)
        for (int32_t i = 0; i < getField(fp.data(), boarddb::SymRec::padCount); ++i) {
            // The element exists for each i because store widened the footprint to its pad count.
            uint8_t* pad = element(fp.data(), boarddb::SymRec::pads, i);
            setField(pad, boarddb::SymPad::x, scaleLength(getField(pad, boarddb::SymPad::x), factor));
            setField(pad, boarddb::SymPad::y, scaleLength(getField(pad, boarddb::SymPad::y), factor));
        }
    for (Record& conn : b.fullConnections) {
        const int32_t n = std::clamp<int32_t>(getField(conn.data(), boarddb::ConnRec::cornerCount), 0,
                                              boarddb::ConnRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = element(conn.data(), boarddb::ConnRec::corners, i);
            for (const auto& f : {boarddb::ConnCorner::x, boarddb::ConnCorner::y, boarddb::ConnCorner::width})
                setField(c, f, scaleLength(getField(c, f), factor));
        }
    }
    for (Record& o : b.obstacles) {
        const int32_t n = std::clamp<int32_t>(getField(o.data(), boarddb::ObsRec::cornerCount), 0,
                                              boarddb::ObsRec::maxCorners);
        for (int32_t i = 0; i < n; ++i) {
            uint8_t* c = element(o.data(), boarddb::ObsRec::corners, i);
            for (const auto& f : {boarddb::ObsCorner::x, boarddb::ObsCorner::y, boarddb::ObsCorner::width})
                setField(c, f, scaleLength(getField(c, f), factor));
        }
    }
}

// Widths of B's nets wider than the workspace would carry the board's extents past 32 bits.
bool netWidthsFit(EcoJobState& job, int32_t limit) {
    bool fit = true;
    for (const Record& n : job.b.nets)
        for (const auto& f : {boarddb::NetRec::minWidth, boarddb::NetRec::width, boarddb::NetRec::maxWidth})
            if (const int32_t w = getField(n.data(), f); w > limit) {
                // Each net is reported at most once, for the first of its three widths past the
                // limit, but the loop goes on to the other nets so that one run names all that are
                // too wide.
                job.report.error(ecoFormat(
                    "ERROR: Net %s is %d base units wide, wider than the workspace (%d)\n",
                    ecoNameText(getField(n.data(), boarddb::NetRec::name)).c_str(), int(w), int(limit)));
                fit = false;
                break;
            }
    return fit;
}

} // namespace

// The steps depend on their order: units are compared before anything is scaled, widths are
// checked after scaling, and sections and footprints are handled last. Each early return of 0
// comes after an error line, written here or by the step that failed.
int32_t EcoReadFileB(EcoJobState& job) {
    FileBReader reader(job);
    const int32_t read = reader.readAll();
    // Closed before the result is looked at, so a failed read does not leave the file open.
    DbCloseFile('r');
    if (!read)
        return 0;
    FileBStore& b = job.b;
    // The end record can arrive without a Db record before it, and then there are no units or
    // scale to go by. The comma yields 0 after the error call, which returns nothing.
    if (!b.haveHeader)
        return job.report.error("ERROR: FILE-B has no design header\n"), 0;

    DbRec a{};
    DbGet(&a);
    const bool metricA = (a.flags & DbFlagMetric) != 0;
    const bool metricB = (b.header.flags & DbFlagMetric) != 0 || b.metricByAttribute;
    // Metric and english are not converted into each other; only a different base size within the
    // same system is scaled below. The message spans two lines but counts as one error.
    if (metricB && !metricA) {
        job.report.error(
            "Cannot load a metric netlist on top of an english board or template.\nPlease convert.\n");
        return 0;
    }
    if (!metricB && metricA) {
        job.report.error(
            "Cannot load an english netlist on top of a metric board or template.\nPlease convert.\n");
        return 0;
    }
    // The negated test catches zero, negative values and NaN alike and falls back on a default for
    // B's unit system. It has to come before the scale is used in the division below.
    if (!(b.header.inchesPerBase > 0))
        b.header.inchesPerBase = metricB ? 3.937007874015748e-7 : 1.6666666666666667e-05;
    // The tolerance is relative, so tiny rounding differences between the two scales do not
    // trigger a rescale. With 2e-5 in B and 1e-5 in A the factor is 2, and a component at x = 150
    // moves to 300. Without a positive scale in A, B's lengths stay as read.
    if (a.inchesPerBase > 0 && std::fabs(b.header.inchesPerBase / a.inchesPerBase - 1.0) > 1e-9)
        scaleFileBToA(b, b.header.inchesPerBase / a.inchesPerBase);
    // Checked after scaling, because the limit comes from A's header and is compared in A's base
    // units.
    if (!netWidthsFit(job, toolshell::workspaceHalf(a)))
        return 0;

    // Sections are joined first, so footprints are resolved for the components that remain.
    EcoCollapseSections(job);
    return EcoExtractFootprints(job);
}

} // namespace ecoeditor

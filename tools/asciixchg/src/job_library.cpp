// *SYMBOL, *PACKAGE and *PINMAP: footprints, packages and the pin map.
//
// A footprint or package record is written with one Name record per name field, in field
// order (the record's name, then per pad its pin name, or per pin its gate and pin name), so
// that a reader assigning names by position always matches; pads and pins the netlist leaves
// out keep their defaults. Nothing of a directive dropped for an error reaches the file.
#include "ascii_job.h"
#include "messages.h"
#include "netlist_records.h"
#include "word_tables.h"

#include "toolshell/status_lines.h"

#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"

#include <vector>

namespace asciixchg {

using boarddb::DbRecordKind;

namespace {

// Combined by OR, so a pin may carry several type words.
constexpr WordTable<uint8_t> kPinTypes[] = {{"SOURCE", rec::PinTypeSource},
                                            {"LOAD", rec::PinTypeLoad},
                                            {"TERMINATOR", rec::PinTypeTerminator},
                                            {"GLOBAL", rec::PinTypeGlobal}};

// The tokens that footprint and pad entries, and a package's own number and name, are made of; the
// loops over those stop at the first token of another kind.
bool isNumberOrString(const Token& t) {
    return t.kind == TokNumber || t.kind == TokString;
}

// The text a name field of a record holds: what the netlist gave, else the default's name.
std::string nameFieldText(const std::optional<std::string>& given, int32_t field) {
    // A name that was given but is empty still counts as given; only an absent one falls back to
    // the default.
    if (given)
        return *given;
    return NameStr(NameId(field));
}

} // namespace

// Reads the whole directive before writing, because an error in a late pad entry returns early and
// must leave no Name records behind. The footprint's number and name may come in either order, and
// a second number ends that part and starts the pads. A directive without either is refused.
void AsciiJob::directiveSymbol() {
    next();
    int32_t number = 0;
    bool haveNumber = false;
    std::optional<std::string> name;
    while (isNumberOrString(token())) {
        if (token().kind == TokNumber) {
            if (haveNumber)
                break; // the first pad entry
            number = token().value;
            if (number < 0 || number > FootprintNumberMax) {
                reportParseError(catalogueText(MsgFootprintNumber, number));
                return;
            }
            haveNumber = true;
        } else {
            if (name) {
                reportParseError(catalogueText(MsgSecondFootprintName, name->c_str()));
                return;
            }
            name = token().text;
            // Filed under the number read so far, which is how SYMBOL= in *COMP turns a number
            // into a name.
            footprintNames_[size_t(number)] = *name;
        }
        next();
    }
    if (!haveNumber && !name) {
        reportParseError(catalogueText(MsgFootprintWithoutId));
        return;
    }

    // Indexed by pad number, so slot 0 stays unused. An empty optional marks a pad the netlist did
    // not list, while a pad listed without a name holds an empty string.
    std::vector<std::optional<std::string>> padNames(size_t(SymRec::maxPads) + 1);
    int32_t entries = 0;
    int32_t padCount = 0;
    while (!tok_.atDirective()) {
        if (!isNumberOrString(token())) {
            reportParseError(catalogueText(MsgBadPadEntry, token().text.c_str()));
            return;
        }
        int32_t pad = 0;
        std::optional<std::string> padName;
        while (isNumberOrString(token())) {
            if (token().kind == TokNumber) {
                // Zero can stand for "no number yet" because the range check below admits nothing
                // under 1.
                if (pad != 0)
                    break; // the next entry
                pad = token().value;
                if (pad < 1 || pad > SymRec::maxPads) {
                    reportParseError(catalogueText(MsgPadNumber, pad));
                    return;
                }
            } else {
                if (padName) {
                    reportParseError(catalogueText(MsgSecondPadName, padName->c_str()));
                    return;
                }
                padName = token().text;
            }
            next();
        }
        ++entries;
        const int32_t at = pad > 0 ? pad : entries;
        if (at > SymRec::maxPads) {
            reportParseError(catalogueText(MsgPadNumber, at));
            return;
        }
        padNames[size_t(at)] = padName.value_or(std::string());
        // At least the highest pad number, so that gaps are written too: pads 1 and 4 give a count
        // of 4, and pads 2 and 3 go out with their default names.
        padCount = std::max({padCount, entries, at});
    }

    std::vector<uint8_t> record = recordBuffer();
    DbDefault(boarddb::kindNo(DbRecordKind::Sym), record.data(), 0);
    writeName(name.value_or(std::string()));
    for (int32_t pad = 1; pad <= padCount; ++pad) {
        uint8_t* entry = element(record.data(), SymRec::pads, pad - 1);
        // The default's name has to be read from the record before the field is replaced. The text
        // written as a Name record and the id in the field then stand for the same name, whether
        // given or default.
        const std::string text = nameFieldText(padNames[size_t(pad)], getField(entry, SymPad::pinName));
        if (padNames[size_t(pad)])
            setField(entry, SymPad::pinName, int32_t(NameCreate(text.c_str())));
        setField(entry, SymPad::x, 0);
        setField(entry, SymPad::y, 0);
        setField(entry, SymPad::padstack, 0);
        writeName(text);
    }
    // Added to the flags the default record already has, not set in their place.
    setField(record.data(), SymRec::flags,
             uint8_t(getField(record.data(), SymRec::flags) | rec::SymFlagFromNetlist));
    setField(record.data(), SymRec::padCount, padCount);
    writeRecord(DbRecordKind::Sym, record.data());
    if (!report_.isOpen())
        toolshell::UStatusLine(8, catalogueText(MsgFootprintStatus, number).c_str());
    if (debug_.sym)
        OutFormat("Sym # %d (%s), pad %d, [%ld %ld] thru %d", int(number), name.value_or("").c_str(),
                  int(padCount), 0L, 0L, 0);
}

// The package number only shows that the package is identified; its value is not kept. The place
// in packageNames_ is taken before the pins are read, so a directive dropped at a bad pin still
// uses up an index and later packages keep theirs. A package without a name holds its place with
// an empty one.
void AsciiJob::directivePackage() {
    next(TokString | TokNumber);
    bool haveNumber = false;
    std::optional<std::string> name;
    while (isNumberOrString(token())) {
        if (token().kind == TokNumber) {
            if (haveNumber)
                break; // the first pin
            haveNumber = true;
        } else {
            if (name) {
                reportParseError(catalogueText(MsgSecondPackageName, name->c_str()));
                return;
            }
            name = token().text;
        }
        next();
    }
    if (!haveNumber && !name) {
        reportParseError(catalogueText(MsgPackageWithoutId));
        return;
    }
    // The package's index for PACKAGE= is its place among the *PACKAGE directives.
    packageNames_.push_back(name.value_or(std::string()));

    struct PinNames {
        std::string gate;
        std::string pin;
    };
    // Names are held back until every pin has been read, as pins may come in any order while their
    // Name records must go out by rising pin number. Slot 0 is unused.
    std::vector<std::optional<PinNames>> pinNames(size_t(PackRec::maxPins) + 1);
    std::vector<uint8_t> record = recordBuffer();
    DbDefault(boarddb::kindNo(DbRecordKind::Pack), record.data(), 0);
    int32_t pinCount = 0;
    while (!tok_.atDirective()) {
        // A pin entry is its number, gate name, pin name, gate number, a second number and then
        // type words. For example, 3 "A" "Y" 1 2 LOAD fills the pin at index 2 with gate A, pin Y,
        // gateGroup 1, pinGroup 2 and the LOAD type.
        if (token().kind != TokNumber) {
            reportParseError(catalogueText(MsgPackagePinNumber));
            return;
        }
        const int32_t pin = token().value;
        if (pin < 1 || pin > PackRec::maxPins) {
            reportParseError(catalogueText(MsgPackagePinRange, pin));
            return;
        }
        PinNames names;
        next();
        if (token().kind != TokString) {
            reportParseError(catalogueText(MsgPackageGateName));
            return;
        }
        names.gate = token().text;
        next();
        if (token().kind != TokString) {
            reportParseError(catalogueText(MsgPackagePinName));
            return;
        }
        names.pin = token().text;
        next();
        if (token().kind != TokNumber) {
            reportParseError(catalogueText(MsgPackageGateNumber));
            return;
        }
        const int32_t gateNumber = numberIn(0, UINT8_MAX);
        next();
        if (token().kind != TokNumber) {
            reportParseError(catalogueText(MsgPackageSecondNumber));
            return;
        }
        const int32_t secondNumber = numberIn(INT16_MIN, INT16_MAX);
        uint8_t types = 0;
        // The token that starts the next directive has to end the type words as well, hence the
        // second test. A word missing from the table adds no bits.
        for (next(); token().kind == TokName && !tok_.atDirective(); next())
            types |= valueOfWord(kPinTypes, token().text).value_or(0);

        uint8_t* entry = element(record.data(), PackRec::pins, pin - 1);
        setField(entry, PackPin::gateName, int32_t(NameCreate(names.gate.c_str())));
        setField(entry, PackPin::pinName, int32_t(NameCreate(names.pin.c_str())));
        setField(entry, PackPin::pinGroup, secondNumber);
        setField(entry, PackPin::gateGroup, uint8_t(gateNumber));
        setField(entry, PackPin::pinKind, uint8_t(getField(entry, PackPin::pinKind) | types));
        pinNames[size_t(pin)] = std::move(names);
        // The highest pin number seen, not the number of entries: a package listing only pins 2
        // and 5 has a count of 5.
        pinCount = std::max(pinCount, pin);
    }

    writeName(name.value_or(std::string()));
    for (int32_t pin = 1; pin <= pinCount; ++pin) {
        const uint8_t* entry = element(record.data(), PackRec::pins, pin - 1);
        const std::optional<PinNames>& names = pinNames[size_t(pin)];
        // An unlisted pin still has the default's ids in its record, and their texts go out here,
        // so each pin accounts for exactly two Name records.
        writeName(names ? names->gate : nameFieldText(std::nullopt, getField(entry, PackPin::gateName)));
        writeName(names ? names->pin : nameFieldText(std::nullopt, getField(entry, PackPin::pinName)));
    }
    setField(record.data(), PackRec::pinCount, pinCount);
    writeRecord(DbRecordKind::Pack, record.data());
    if (!report_.isOpen())
        toolshell::UStatusLine(9, catalogueText(MsgPackageStatus, int32_t(packageNames_.size())).c_str());
}

// The three text fields are accepted only in the order of kFields, while DBUID= may stand anywhere
// among them. Anything else, a repeated text field included, drops the directive before the first
// write. Fields missing at the end are written as empty names.
void AsciiJob::directivePinMap() {
    static constexpr const char* kFields[] = {"DBPIN=", "ORIGINUID=", "ORIGINPIN="};
    int32_t uid = 0;
    std::string names[3];
    size_t nextField = 0;
    next();
    while (!tok_.atDirective()) {
        if (tok_.isName("DBUID=")) {
            // Leaves without writing when the operand is not a number.
            if (!next(TokNumber))
                return;
            uid = token().value;
        } else if (nextField < std::size(kFields) && tok_.isName(kFields[nextField])) {
            // The bound is tested first, because `nextField` is 3 once all the fields are in and
            // would index past the table.
            if (next(); token().kind != TokString)
                return;
            names[nextField] = token().text;
            NameCreate(token().text.c_str());
            ++nextField;
        } else {
            return; // an entry out of order is left out
        }
        next();
    }
    // Written in the order of the pin, originUid and originPin fields set below.
    for (const std::string& text : names)
        writeName(text);
    uint8_t record[PinMapRec::size];
    DbDefault(boarddb::kindNo(DbRecordKind::PinMap), record, 0);
    setField(record, PinMapRec::componentUid, uid);
    setField(record, PinMapRec::pin, int32_t(NameCreate(names[0].c_str())));
    setField(record, PinMapRec::originUid, int32_t(NameCreate(names[1].c_str())));
    setField(record, PinMapRec::originPin, int32_t(NameCreate(names[2].c_str())));
    writeRecord(DbRecordKind::PinMap, record);
    // Counts written pin maps only, so a dropped directive does not move the number in the status
    // line.
    ++pinMapCount_;
    if (!report_.isOpen())
        toolshell::UStatusLine(15, catalogueText(MsgPinMapStatus, pinMapCount_).c_str());
}

} // namespace asciixchg

// *COMP: the components with their reference designators, and the designator table that nets
// and attributes find them by.
#include "ascii_job.h"
#include "designator_range.h"
#include "messages.h"
#include "netlist_records.h"

#include "toolshell/status_lines.h"

#include "boarddb/errors.h"
#include "boarddb/record_kinds.h"

#include <charconv>
#include <string>

namespace asciixchg {

using boarddb::DbRecordKind;

// Expects the degrees as the current token and leaves the token after a complete rotation current.
// Bracketed minutes are added to the degrees: 90 followed by [30] gives 90 * 60 + 30 = 5430. The
// sum is kept in 64 bits so that a large degree count cannot overflow before the caller checks its
// range. False means the closing bracket did not come; `minutes` holds a value even then.
bool AsciiJob::readRotation(int64_t& minutes) {
    constexpr int64_t kArcMinutesPerDegree = 60;
    minutes = int64_t(token().value) * kArcMinutesPerDegree;
    next();
    if (!tok_.isName("["))
        return true;
    if (next(TokNumber))
        minutes += token().value;
    next();
    if (!(token().kind == TokPunct && token().text == "]"))
        return false;
    next();
    return true;
}

// Numbers start at 1 and follow the order of creation, which leaves 0 free for "not found" and,
// with `create`, for "table full". A designator already in the table gives its existing number
// even with `create`, and its stored part name does not change. The net directives look
// designators up with `create` false, so a component has to be defined before a net names it.
int16_t AsciiJob::findRefDes(const std::string& designator, const std::string& partName, bool create) {
    if (auto found = refDes_.find(designator); found != refDes_.end())
        return found->second.number;
    if (!create)
        return 0;
    if (compCount_ >= ComponentNumberMax) {
        reportParseError(catalogueText(MsgTooManyComponents));
        return 0;
    }
    ++compCount_;
    refDes_.emplace(designator, RefDesEntry{compCount_, partName});
    return compCount_;
}

// Searches from the newest package back, so the last of several equal names wins: with the names
// A, B, A a search for A gives 3. The result is the place in packageNames_ counted from 1, and 0
// means no match.
int16_t AsciiJob::findPackageByName(std::string_view name) const {
    for (size_t i = packageNames_.size(); i-- > 0;)
        if (packageNames_[i] == name)
            return int16_t(i + 1);
    return 0;
}

// The Name records go out ahead of the Comp record in a fixed order: designator, part, value, then
// the footprint if the entry has one. Without VALUE= the part name is repeated as the value, so
// the third name is present either way.
void AsciiJob::writeOneComp(int16_t number, const CompEntry& entry, const std::string& designator) {
    writeName(designator);
    writeName(entry.partName);
    writeName(entry.value ? *entry.value : entry.partName);
    if (!entry.footprint.empty())
        writeName(entry.footprint);

    uint8_t record[CompRec::size];
    // The defaults have to be laid down before any field is set. The position keeps its default
    // when the entry gave no coordinates; the fields after it are set from the entry in either
    // case.
    DbDefault(boarddb::kindNo(DbRecordKind::Comp), record, number);
    if (entry.hasPosition) {
        setField(record, CompRec::x, entry.x);
        setField(record, CompRec::y, entry.y);
    }
    setField(record, CompRec::state, entry.flags);
    setField(record, CompRec::group, entry.group);
    setField(record, CompRec::rotation, entry.rotation);
    setField(record, CompRec::package, entry.package);
    setField(record, CompRec::value, int32_t(entry.valueName));
    writeRecord(DbRecordKind::Comp, record);

    if (DebugMode) {
        OutFormat("writeOneComp: Comp %s part %s", designator.c_str(), entry.partName.c_str());
        OutFormat("writeOneComp: sym %s rot %d", entry.footprint.c_str(), int(entry.rotation));
    }
    if (!report_.isOpen())
        toolshell::UStatusLine(10, catalogueText(MsgComponentStatus, number).c_str());
}

void AsciiJob::defineComponents(const CompEntry& entry) {
    const std::string& designator = entry.designator;
    const auto defineOne = [&](const std::string& name) {
        // A lookup without `create` has to come first, because with `create` an existing number
        // and a new one look the same. A duplicate leaves the first definition as it is.
        if (findRefDes(name, entry.partName, false) != 0) {
            reportParseError("Duplicate reference designator: " + name);
            return;
        }
        if (const int16_t number = findRefDes(name, entry.partName, true); number != 0)
            writeOneComp(number, entry, name);
    };
    if (designator.find('[') == std::string::npos) {
        defineOne(designator);
        return;
    }
    const std::optional<DesignatorRange> range = splitDesignatorRange(designator);
    if (!range) {
        reportParseError(catalogueText(MsgRangeBracket, designator.c_str()));
        return;
    }
    if (range->trailing)
        reportParseError(catalogueText(MsgRangeTrailing, designator.c_str()));
    // With prefix R, low 1 and high 3 this defines R1, R2 and R3, all sharing the part, position
    // and options of the one entry. The numbers are appended without leading zeros, and a
    // duplicate skips only its own number.
    for (int32_t n = range->low; n <= range->high; ++n)
        defineOne(range->prefix + std::to_string(n));
}

// One option of a component entry, the current token being its word. False when the token is
// no option (it then starts the next entry); `endDirective` when an error ends the whole
// directive. The token after the option is current afterwards.
bool AsciiJob::readCompOption(CompEntry& entry, bool& endDirective) {
    // A reference to the current token, not a copy: after each next() below, `t` is the operand.
    // The option word is copied for that reason.
    const Token& t = token();
    if (t.kind != TokName || t.quoted)
        return false;
    const std::string word = t.text;
    // Cleared when an operand is missing: the token that came in its place is read next.
    bool consumed = true;
    if (word == "[") {
        int32_t x = 0;
        int32_t y = 0;
        if (getCoordPair(x, y)) {
            entry.hasPosition = true;
            entry.x = x;
            entry.y = y;
            entry.flags |= rec::CompFlagPlaced;
        } else {
            ++entry.errors;
        }
    } else if (word == "ROT=") {
        if (!next(TokNumber)) {
            reportParseError(catalogueText(MsgMissingRotation));
            ++entry.errors;
            consumed = false;
        } else {
            int64_t minutes = 0;
            if (!readRotation(minutes)) {
                reportParseError(catalogueText(MsgRotationBracket));
                ++entry.errors;
            }
            // Limits the rotation to 16 bits: 546 whole degrees are 32760 minutes and pass, 547
            // are 32820 and do not. The counted error keeps directiveComp from defining the
            // component, so the narrowed value below is not written.
            if (minutes < INT16_MIN || minutes > INT16_MAX) {
                reportParseError(catalogueText(MsgNumberOutOfRange, std::to_string(minutes).c_str()));
                ++entry.errors;
            }
            entry.rotation = int32_t(minutes);
            // readRotation has already stepped past its last token, so the shared next() at the
            // end would swallow one.
            return true;
        }
    } else if (word == "SYMBOL=" || word == "FOOTPRINT=") {
        if (!next(TokNumber | TokName | TokString)) {
            reportParseError(catalogueText(MsgBadFootprint));
            ++entry.errors;
            consumed = false;
        } else if (t.kind == TokNumber) {
            const int32_t number = t.value;
            // The number indexes the names that *SYMBOL files, so that directive has to come
            // before this one. An empty slot counts as undefined.
            if (number < 0 || number > FootprintNumberMax || footprintNames_[size_t(number)].empty()) {
                reportParseError(catalogueText(MsgBadFootprintNumber, number));
                endDirective = true;
                return true;
            }
            entry.footprint = footprintNames_[size_t(number)];
        } else {
            entry.footprint = t.text;
        }
    } else if (word == "MSYMBOL=" || word == "MFOOTPRINT=") {
        if (!next(TokName | TokString)) {
            reportParseError(catalogueText(MsgBadMirrorFootprint));
            ++entry.errors;
            consumed = false;
        } else if (debug_.comp) {
            OutFormat("Msymbol=%s", t.text.c_str());
        }
    } else if (word == "GROUP=") {
        if (!next(TokNumber)) {
            reportParseError(catalogueText(MsgMissingGroup));
            ++entry.errors;
            consumed = false;
        } else {
            entry.group = numberIn(INT16_MIN, INT16_MAX);
        }
    } else if (word == "PACK=" || word == "PACKAGE=") {
        next();
        if (t.kind == TokNumber) {
            entry.package = numberIn(0, INT16_MAX);
        } else if (t.kind == TokString) {
            if (debug_.comp)
                OutFormat("Package=%s", t.text.c_str());
            // Finds only packages whose *PACKAGE directive has already been read.
            entry.package = findPackageByName(t.text);
            if (entry.package == 0) {
                reportParseError("Undefined Package (" + t.text + ")");
                endDirective = true;
                return true;
            }
        } else {
            reportParseError("Bad Package reference");
            endDirective = true;
            return true;
        }
    } else if (word == "VALUE=") {
        next();
        if (t.kind != TokNumber && t.kind != TokString) {
            reportParseError("Bad Comp Value");
            endDirective = true;
            return true;
        }
        // writeOneComp needs both forms: the text for its Name record and the name id for the Comp
        // record.
        entry.value = t.text;
        entry.valueName = NameCreate(t.text.c_str());
    } else if (word == "NOROUTE") {
        entry.flags |= rec::CompFlagNoRoute;
    } else if (word == "ROUTE") {
        entry.flags &= ~rec::CompFlagNoRoute;
    } else if (word == "KEY=") {
        entry.flags |= rec::CompFlagKey;
    } else if (word == "LOCKED") {
        entry.flags |= rec::CompFlagLocked;
    } else if (word == "FIXED") {
        entry.flags |= rec::CompFlagFixed;
    } else if (word == "MIRRORED") {
        entry.flags |= rec::CompFlagMirrored;
    } else {
        return false;
    }
    // The token that starts the next directive must stay current, since directiveComp's loop ends
    // on it.
    if (consumed && !tok_.atDirective())
        next();
    return true;
}

// Collects one entry at a time: designator, part, then options until readCompOption refuses a
// token. The refused token is not stepped over, so the next pass of the loop reads it as the next
// designator. An entry with counted errors is read to its end but not defined, which keeps the
// following entries in step.
void AsciiJob::directiveComp() {
    enum class EntryState { Designator, Part, Options };
    EntryState state = EntryState::Designator;
    CompEntry entry;
    bool haveDesignator = false;
    next();
    while (!tok_.atDirective()) {
        switch (state) {
        case EntryState::Designator:
            entry.designator = token().text;
            haveDesignator = true;
            next(TokName);
            state = EntryState::Part;
            break;
        case EntryState::Part:
            entry.partName = token().text;
            next();
            state = EntryState::Options;
            break;
        case EntryState::Options: {
            bool endDirective = false;
            if (readCompOption(entry, endDirective)) {
                // Drops the entry in progress and the rest of the directive; entries completed
                // earlier are already written.
                if (endDirective)
                    return;
                break;
            }
            if (debug_.comp)
                OutFormat("COMP [%ld, %ld]  rot %d sym %s", long(entry.x), long(entry.y), int(entry.rotation),
                          entry.footprint.c_str());
            if (entry.errors == 0)
                defineComponents(entry);
            entry = CompEntry{};
            haveDesignator = false;
            state = EntryState::Designator;
            break;
        }
        }
    }
    // The last entry is ended by the next directive rather than by a refused token, so it is
    // defined here.
    if (haveDesignator && entry.errors == 0)
        defineComponents(entry);
}

} // namespace asciixchg

// *NET and *SEG: nets with their settings, and the component pins they connect.
#include "ascii_job.h"
#include "designator_range.h"
#include "messages.h"
#include "netlist_records.h"
#include "word_tables.h"

#include "toolshell/status_lines.h"
#include "toolshell/workspace.h"

#include "boarddb/database.h"
#include "boarddb/errors.h"
#include "boarddb/memory.h"
#include "boarddb/record_kinds.h"

#include <algorithm>
#include <vector>

namespace asciixchg {

using boarddb::DbRecordKind;

namespace {

// Used when *NET gives no WT: option.
constexpr int32_t kDefaultWeight = 50;
// The same value as STD in kReconRules.
constexpr int32_t kDefaultReconRule = 16;

// Each rule has a bit of its own, and the largest, 64, fits the single byte the style field is
// given.
constexpr WordTable<uint8_t> kReconRules[] = {{"NONE", 1}, {"VERT", 2}, {"HORZ", 4}, {"MIN", 8},
                                              {"STD", 16}, {"MAX", 32}, {"ECL", 64}};

// Flag words set their flag; ROUTE, SHOVE, RIPUP, SHARE and RECON clear that of their NO form.
constexpr WordTable<int32_t> kNetFlagsSet[] = {
    {"NOROUTE", rec::NetFlagNoRoute},          {"NOSHOVE", rec::NetFlagNoShove},
    {"NORIPUP", rec::NetFlagNoRipup},          {"NOSHARE", rec::NetFlagNoShare},
    {"NORECON", rec::NetFlagNoRecon},          {"NETVIARESTRICT", rec::NetFlagViaRestrict},
    {"NETWIDTHLEV", rec::NetFlagWidthByLayer}, {"HIGHLIGHT", rec::NetFlagHighlight},
    {"NETSPACE", rec::NetFlagSpacing},         {"NETTESTPT", rec::NetFlagTestPoint}};
// Each word maps to the flag of its NO form. directiveSeg uses the same table for both forms by
// cutting off a leading NO.
constexpr WordTable<int32_t> kNetFlagsCleared[] = {{"ROUTE", rec::NetFlagNoRoute},
                                                   {"SHOVE", rec::NetFlagNoShove},
                                                   {"RIPUP", rec::NetFlagNoRipup},
                                                   {"SHARE", rec::NetFlagNoShare},
                                                   {"RECON", rec::NetFlagNoRecon}};

bool isPunct(const Token& t, char c) {
    return t.kind == TokPunct && t.text.size() == 1 && t.text[0] == c;
}

} // namespace

// Hands out 1, 2, 3 and so on to *NET and *SEG alike and does not reuse a number. Since 0 is never
// given out, it tells the caller that the limit was reached, which has been reported by then.
int16_t AsciiJob::nextNetNumber() {
    if (netCount_ >= NetNumberMax) {
        reportParseError(catalogueText(MsgTooManyNets));
        return 0;
    }
    return ++netCount_;
}

// `created` is only ever set to true, so the caller has to initialise it to false; it may be null.
// When the numbers have run out, the name is not stored and the result is 0.
int16_t AsciiJob::findNetName(const std::string& name, bool create, bool* created) {
    if (auto found = netNames_.find(name); found != netNames_.end())
        return found->second;
    if (!create)
        return 0;
    const int16_t number = nextNetNumber();
    if (number != 0) {
        netNames_.emplace(name, number);
        if (created)
            *created = true;
    }
    return number;
}

// Calls `write` once for a plain designator, or once per number of a range: prefix U, low 1 and
// high 3 give U1, U2 and U3. A range that cannot be split is reported and gives no calls. `seg`
// selects the *SEG wording and leaves text after the range unreported. The body has to be visible
// where it is called, because the callers pass lambdas.
template <class F> void AsciiJob::forEachDesignator(const std::string& designator, bool seg, F&& write) {
    if (designator.find('[') == std::string::npos) {
        write(designator);
        return;
    }
    const std::optional<DesignatorRange> range = splitDesignatorRange(designator);
    if (!range) {
        reportParseError(seg ? catalogueText(MsgSegBadPinItem, designator.c_str())
                             : catalogueText(MsgPinRangeBracket, designator.c_str()));
        return;
    }
    if (range->trailing && !seg)
        reportParseError(catalogueText(MsgPinRangeTrailing, designator.c_str()));
    for (int32_t n = range->low; n <= range->high; ++n)
        write(range->prefix + std::to_string(n));
}

// Writes one pin as a Name record with the pin's name followed by a Conn record whose fromPin is
// ConnPinByName, the mark that the pin is found by name.
void AsciiJob::writeOneNode(const std::string& designator, const std::string& pin, int16_t net) {
    if (DebugMode)
        OutFormat("Call writeOneNode");
    // Looked up before anything is written, so an unknown designator leaves no stray Name record.
    // `create` is false, as a net must not bring components into being.
    const int16_t comp = findRefDes(designator, {}, false);
    if (comp == 0) {
        reportParseError(catalogueText(MsgUndefinedRefDes, designator.c_str()));
        return;
    }
    writeName(pin);
    std::vector<uint8_t> record = recordBuffer();
    DbDefault(boarddb::kindNo(DbRecordKind::Conn), record.data(), 0);
    setField(record.data(), ConnRec::fromComp, comp);
    setField(record.data(), ConnRec::fromPin, rec::ConnPinByName);
    setField(record.data(), ConnRec::net, net);
    setField(record.data(), ConnRec::cornerCount, 0);
    writeRecord(DbRecordKind::Conn, record.data());
    if (DebugMode)
        OutFormat("Finish Call writeOneNode");
}

// The *SEG counterpart of writeOneNode: the pin number goes straight into the record, so no Name
// record precedes it.
void AsciiJob::writeSegNode(const std::string& designator, int32_t pin, int16_t net) {
    const int16_t comp = findRefDes(designator, {}, false);
    if (comp == 0) {
        reportParseError(catalogueText(MsgSegUndefinedRefDes, designator.c_str()));
        return;
    }
    std::vector<uint8_t> record = recordBuffer();
    DbDefault(boarddb::kindNo(DbRecordKind::Conn), record.data(), 0);
    setField(record.data(), ConnRec::fromComp, comp);
    setField(record.data(), ConnRec::fromPin, pin);
    setField(record.data(), ConnRec::net, net);
    setField(record.data(), ConnRec::cornerCount, 0);
    writeRecord(DbRecordKind::Conn, record.data());
}

// Values outside 32 bits are reported and pinned to the nearest limit, so the caller always gets
// something it can store.
int32_t AsciiJob::baseUnits(int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX)
        return int32_t(value);
    reportParseError(catalogueText(MsgNumberOutOfRange, std::to_string(value).c_str()));
    return value < 0 ? INT32_MIN : INT32_MAX;
}

// A width may be at most half the workspace; a wider one is reported and cut to that limit. The
// comparison is made in 64 bits, before any narrowing.
int32_t AsciiJob::widthUnits(int64_t value) {
    const int32_t limit = toolshell::workspaceHalf(header_);
    if (value <= limit)
        return baseUnits(value);
    reportParseError("Width " + std::to_string(value) + " is wider than the workspace (" + std::to_string(limit) +
                     " base units)");
    return limit;
}

// Reads the options, creates the net if its name is new, then hands the remaining tokens to
// getNetPins. An option with a bad operand is reported and keeps its default, so a faulty setting
// does not cost the net its pins.
void AsciiJob::directiveNet() {
    int32_t width = 0;
    int32_t minWidth = -1; // -1: not given
    int32_t maxWidth = -1;
    // Every bit set, and stored as it stands, so the net's layer mask is full unless NETLEV:
    // narrows it.
    int32_t layer = -1;
    int32_t weight = kDefaultWeight;
    int32_t group = 0;
    int32_t rule = kDefaultReconRule;
    int32_t flags = 0;

    next();
    const std::string name = token().text;
    next();
    // A number operand of an option; nothing when none came, and the token that came instead
    // stays current.
    bool consumed = true;
    // When it fails it clears `consumed`, which makes the caller skip its own next() and look at
    // the unexpected token again as an option or a pin.
    const auto number = [this, &consumed](const auto& missing) -> std::optional<int32_t> {
        next();
        if (token().kind != TokNumber) {
            reportParseError(catalogueText(missing));
            consumed = false;
            return std::nullopt;
        }
        return token().value;
    };
    // Accepted only directly after the name. Further on, W: ends the option loop and getNetPins
    // reads it as belonging to a pin.
    if (tok_.isName("W:")) {
        if (auto w = number(MsgMissingNetWidth)) {
            width = *w;
            if (width < 0) {
                reportParseError(catalogueText(MsgNegativeWidth, width));
                width = 0;
            }
        }
        if (consumed && !tok_.atDirective())
            next(TokName);
    }
    for (;;) {
        const Token& t = token();
        consumed = true;
        if (tok_.isName("MIN:")) {
            if (auto m = number(MsgMissingMinWidth)) {
                minWidth = *m;
                if (minWidth < 0) {
                    reportParseError(catalogueText(MsgNegativeMinWidth, minWidth));
                    // Back to "not given", so the net's plain width is used instead.
                    minWidth = -1;
                }
            }
        } else if (tok_.isName("MAX:")) {
            if (auto m = number(MsgMissingMaxWidth)) {
                maxWidth = *m;
                if (maxWidth < 0) {
                    reportParseError(catalogueText(MsgNegativeMaxWidth, maxWidth));
                    maxWidth = -1;
                }
            }
        } else if (tok_.isName("NETLEV:")) {
            next();
            // A number is taken as the mask itself; other text is turned into one by
            // layerMaskFromList.
            layer = t.kind == TokNumber ? t.value : layerMaskFromList(t.text, true);
        } else if (tok_.isName("WT:")) {
            if (auto w = number(MsgMissingWeight))
                weight = *w;
        } else if (tok_.isName("GROUP:")) {
            if (auto g = number(MsgMissingNetGroup))
                group = *g;
        } else if (tok_.isName("RECONRULE:")) {
            next();
            if (t.kind == TokName && !t.quoted && !tok_.atDirective()) {
                // A word that is not in the table selects rule 0, not the default.
                rule = valueOfWord(kReconRules, t.text).value_or(0);
            } else {
                reportParseError(catalogueText(MsgMissingReconRule));
                consumed = false;
            }
        } else if (const auto flag =
                       t.kind == TokName && !t.quoted ? valueOfWord(kNetFlagsSet, t.text) : std::nullopt) {
            // The words are applied in order, so the last of NOROUTE and ROUTE decides.
            flags |= *flag;
        } else if (const auto cleared = t.kind == TokName && !t.quoted ? valueOfWord(kNetFlagsCleared, t.text)
                                                                       : std::nullopt) {
            flags &= ~*cleared;
        } else {
            // Not stepped over, because getNetPins has to start with this token. A quoted word
            // always ends up here, which allows a component to share its name with a flag word.
            break; // the first pin
        }
        if (consumed && !tok_.atDirective())
            next(TokName);
    }

    bool created = false;
    const int16_t net = findNetName(name, true, &created);
    if (net == 0)
        return;
    // A *NET with a name seen before only adds pins to that net; its options have been read but
    // the existing record is not written again.
    if (created) {
        writeName(name);
        std::vector<uint8_t> record = recordBuffer();
        DbDefault(boarddb::kindNo(DbRecordKind::Net), record.data(), net);
        // Held in 64 bits so that the products below cannot overflow: a resolution of 1000 and a
        // width of 3000000 make 3000000000, more than 32 bits hold.
        const int64_t u = header_.resolution;
        const int32_t base = widthUnits(u * width);
        // A minimum counts only when it lies between 0 and the width, and a maximum only when it
        // is above the width. With W: 10, MIN: 12 and MAX: 8 all three fields get the base units
        // of 10, so the width never falls outside its own limits.
        const int32_t low = minWidth > 0 && minWidth < width ? widthUnits(u * minWidth) : base;
        const int32_t high = maxWidth > width ? widthUnits(u * maxWidth) : base;
        setField(record.data(), NetRec::layerMask, layer);
        setField(record.data(), NetRec::minWidth, low);
        setField(record.data(), NetRec::width, base);
        setField(record.data(), NetRec::maxWidth, high);
        setField(record.data(), NetRec::group, uint8_t(group));
        setField(record.data(), NetRec::weight, uint8_t(weight));
        setField(record.data(), NetRec::style, uint8_t(rule));
        setField(record.data(), NetRec::flags, flags);
        writeRecord(DbRecordKind::Net, record.data());
        if (!report_.isOpen())
            toolshell::UStatusLine(13, catalogueText(MsgNetStatus, net).c_str());
    }
    DbGet(&header_);
    getNetPins(net);
}

// Reads pins up to the next directive and writes a Conn record for each. Layer, width, via and
// coordinates of a pin are read only to get past them. A bad item is reported and reading goes on,
// so one mistake does not lose the rest of the net. The option words are tested before the general
// name branch, which would take them for designators.
void AsciiJob::getNetPins(int16_t net) {
    std::string pin;
    while (!tok_.atDirective()) {
        const Token& t = token();
        if (DebugMode) {
            OutFormat("GetNetPins: Token %s", t.text.c_str());
            OutFormat("getNetPins: token %s", t.text.c_str());
        }
        if (tok_.isName("L:") || tok_.isName("W:") || tok_.isName("V:")) {
            // Chosen before next(), since `t` refers to the current token and changes with it.
            const auto missing = t.text == "L:"   ? MsgMissingPinLayer
                                 : t.text == "W:" ? MsgMissingPinWidth
                                                  : MsgMissingPinVia;
            next();
            if (t.kind != TokNumber) {
                reportParseError(catalogueText(missing));
                // The unexpected token stays current and is read as the next pin item.
                continue;
            }
        } else if (tok_.isName("[")) {
            int32_t x = 0;
            int32_t y = 0;
            getCoordPair(x, y);
        } else if (tok_.isName("LOCKED") || tok_.isName("LATCHED")) {
        } else if (t.kind == TokName) {
            const std::string designator = t.text;
            next();
            if (!isPunct(t, '.')) {
                reportParseError(catalogueText(MsgMissingPinDot));
                continue; // that token is the next pin item
            }
            next();
            // A pin may be a string, a number or a bare name, and its text is kept in each case.
            // The name that starts the next directive is not taken for a pin.
            if (t.kind == TokString || t.kind == TokNumber || (t.kind == TokName && !tok_.atDirective())) {
                pin = t.text;
            } else {
                reportParseError(catalogueText(MsgBadPinItem, t.text.c_str()));
                if (tok_.atDirective())
                    break;
                next();
                continue;
            }
            // A range shares its pin: U1 to U3 with pin 7 connects U1.7, U2.7 and U3.7.
            forEachDesignator(designator, false, [&](const std::string& d) { writeOneNode(d, pin, net); });
        } else {
            reportParseError(catalogueText(MsgBadPinItem, t.text.c_str()));
        }
        next();
    }
}

// Stricter than *NET: a string for the name and W: with a number are required in that order, and
// an error before the net is created drops the directive. Of the settings only the width reaches
// the Net record; the others keep the default's values.
void AsciiJob::directiveSeg() {
    if (!next(TokString))
        return;
    const std::string name = token().text;
    next();
    if (!tok_.isName("W:")) {
        reportParseError(catalogueText(MsgSegMissingWidth));
        return;
    }
    if (!next(TokNumber))
        return;
    const int32_t width = token().value;
    if (width < 0) {
        reportParseError(catalogueText(MsgSegNegativeWidth, width));
        return;
    }
    next();
    for (;;) {
        const Token& t = token();
        if (tok_.isName("MIN:") || tok_.isName("MAX:")) {
            // Remembered here because `t` is the number after next().
            const bool isMin = t.text == "MIN:";
            if (!next(TokNumber))
                return;
            if (t.value < 0) {
                reportParseError(isMin ? catalogueText(MsgSegNegativeMinWidth, t.value)
                                       : catalogueText(MsgSegNegativeMaxWidth, t.value));
                return;
            }
        } else if (tok_.isName("NETLEV:") || tok_.isName("WT:")) {
            // The operand has to be a number here; a list of layers, which *NET takes, ends the
            // directive.
            if (!next(TokNumber))
                return;
        } else if (t.kind == TokName && !t.quoted &&
                   (valueOfWord(kNetFlagsCleared, t.text) ||
                    (t.text.starts_with("NO") &&
                     valueOfWord(kNetFlagsCleared, std::string_view(t.text).substr(2))))) {
            // The older form reads the routing words and keeps none of them.
        } else {
            break;
        }
        next();
    }

    // Takes a new number without consulting netNames_, so every *SEG makes a net of its own, and
    // findNetName does not know it.
    const int16_t net = nextNetNumber();
    if (net == 0)
        return;
    writeName(name);
    std::vector<uint8_t> record = recordBuffer();
    DbDefault(boarddb::kindNo(DbRecordKind::Net), record.data(), net);
    // Widened before the multiplication, so widthUnits sees the true product and can cut it to the
    // limit.
    setField(record.data(), NetRec::width, widthUnits(int64_t(header_.resolution) * width));
    writeRecord(DbRecordKind::Net, record.data());
    if (!report_.isOpen())
        toolshell::UStatusLine(13, catalogueText(MsgSegNetStatus, net).c_str());
    getSegPins(net);
}

// Works like getNetPins with two differences: pins are numbers, and an item that cannot start a
// pin ends the reading with false instead of being skipped. Connections written before that point
// stay.
bool AsciiJob::getSegPins(int16_t net) {
    int32_t pin = 0;
    while (!tok_.atDirective()) {
        const Token& t = token();
        if (tok_.isName("L:") || tok_.isName("W:") || tok_.isName("V:")) {
            next();
            // The token that came instead of the number is read again as the next item.
            if (t.kind != TokNumber)
                continue;
        } else if (tok_.isName("[")) {
            int32_t x = 0;
            int32_t y = 0;
            // The coordinates are read only to move past them; neither is stored.
            getCoordPair(x, y);
        } else if (tok_.isName("LOCKED") || tok_.isName("LATCHED") || tok_.isName("P:")) {
        } else if (t.kind == TokName) {
            const std::string designator = t.text;
            next();
            if (!isPunct(t, '.')) {
                reportParseError(catalogueText(MsgSegMissingPinDot));
                continue;
            }
            next();
            if (t.kind == TokNumber) {
                // Pin numbers are held to the non-negative 16-bit range before they go into the
                // Conn record.
                pin = numberIn(0, INT16_MAX);
            } else {
                reportParseError(catalogueText(MsgSegPinNumber, t.text.c_str()));
                if (tok_.atDirective())
                    break;
            }
            forEachDesignator(designator, true, [&](const std::string& d) { writeSegNode(d, pin, net); });
        } else {
            reportParseError(catalogueText(MsgSegBadPinItem, t.text.c_str()));
            return false;
        }
        next();
    }
    return true;
}

} // namespace asciixchg

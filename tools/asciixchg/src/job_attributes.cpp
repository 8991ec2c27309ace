// *ATTR: attributes of components and nets. The named form ("Named" ... "Count" name value)
// carries per-layer and per-via net settings, or an attribute that the product settings
// number.
#include "ascii_job.h"
#include "messages.h"
#include "netlist_records.h"
#include "word_tables.h"

#include "toolshell/status_lines.h"

#include "boarddb/errors.h"
#include "boarddb/ini.h"
#include "boarddb/record_kinds.h"

#include "platform/text.h"

#include <charconv>
#include <cstring>
#include <set>
#include <vector>

namespace asciixchg {

using boarddb::DbRecordKind;
using boarddb::kindNo;

namespace {

// These numbers must agree with the tables below, because directiveAttr compares looked-up values
// with them: "Named" yields 19 and "Count" yields 22.
constexpr int32_t kKeyViaRestrict = 7;
constexpr int32_t kKeyLayerNet = 12;
constexpr int32_t kKeyNetSpacing = 16;
constexpr int32_t kKeyWidthByLayer = 18;
constexpr int32_t kKeyNamed = 19;
constexpr int32_t kSecondCount = 22;
constexpr int32_t kMaxVia = 16;
constexpr int32_t kAttrNumberMax = 250;
constexpr size_t kAttrIniTextSize = 514;

// The number ends up in a one-byte field of the attribute record. 17 and 20 have no word here.
constexpr WordTable<int32_t> kAttrKeys[] = {
    {"Err", 0},          {"AltSym", 1},          {"Jumper", 2},        {"Was", 3},
    {"User", 4},         {"Height", 5},          {"GroupRestrict", 6}, {"ViaRestrict", 7},
    {"GateId", 8},       {"NetMax", 9},          {"NetMin", 10},       {"NetParallel", 11},
    {"LevNet", 12},      {"SourceFile", 13},     {"ObsHole", 14},      {"ReportComment", 15},
    {"NetSpace", 16},    {"NetwidthByLev", 18},  {"Named", 19},        {"PadsFpXmod", 21},
    {"PadsFpYmod", 22},  {"PadsCompXmod", 23},   {"PadsCompYmod", 24}, {"PourSeedAttr", 25},
    {"GateUIDAttr", 26}, {"SourceModeAttr", 27},
};

constexpr WordTable<int32_t> kOwnerKinds[] = {
    {"Ioerr", 0}, {"Header", 1}, {"DB", 2},    {"Sf", 3},     {"Ps", 4},         {"Name", 5},
    {"L", 6},     {"Thru", 7},   {"Sym", 8},   {"Pack", 9},   {"Comp", 10},      {"Net", 11},
    {"Conn", 12}, {"Obs", 13},   {"Text", 14}, {"Note", 15},  {"Color", 16},     {"Attr", 17},
    {"Rpt", 18},  {"Error", 19}, {"Eof", 20},  {"Count", 22}, {"Resizable", 33},
};

// Kept apart from the owner kinds because the words differ: a layer is "L" as owner but "Lev"
// here, and "noattr" and "Pin" exist only here.
constexpr WordTable<int32_t> kSecondKinds[] = {
    {"IoErr", 0},   {"Header", 1}, {"Db", 2},     {"Sf", 3},         {"Ps", 4},   {"Name", 5},   {"Lev", 6},
    {"Thru", 7},    {"Sym", 8},    {"Pack", 9},   {"Comp", 10},      {"Net", 11}, {"Conn", 12},  {"Obs", 13},
    {"Text", 14},   {"Note", 15},  {"Color", 16}, {"Attr", 17},      {"Rpt", 18}, {"Error", 19}, {"Eof", 20},
    {"noattr", 21}, {"Count", 22}, {"Pin", 23},   {"Resizable", 33},
};

// An unknown word leaves `value` as it was and returns false.
template <size_t N>
bool lookUpKind(const WordTable<int32_t> (&table)[N], std::string_view text, int32_t& value) {
    const std::optional<int32_t> found = valueOfWord(table, text);
    value = found.value_or(value);
    return found.has_value();
}

// Empty items are kept: "A,,B" gives three items, and an empty list gives one empty item, so
// callers see at least one.
std::vector<std::string> splitAtCommas(std::string_view list) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        items.emplace_back(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return items;
        start = comma + 1;
    }
}

// The match is exact: "VIA3" gives 3, while "via3", "VIA03" and "VIA17" give 0, which means
// unknown.
int32_t viaFromName(std::string_view name) {
    for (int32_t n = 1; n <= kMaxVia; ++n)
        if (name == "VIA" + std::to_string(n))
            return n;
    return 0;
}

} // namespace

void AsciiJob::writeAttribute(const AttributeFields& a, const std::string& valueText) {
    uint8_t record[AttrRec::size];
    // The defaults go in first, since the fields set below replace some of them.
    DbDefault(kindNo(DbRecordKind::Attr), record, 0);
    setField(record, AttrRec::key, uint8_t(a.key));
    setField(record, AttrRec::majorKind, uint8_t(a.ownerKind));
    setField(record, AttrRec::minorKind, uint8_t(a.secondKind));
    setField(record, AttrRec::majorId, a.owner);
    setField(record, AttrRec::minorId, a.secondNumber);
    setField(record, AttrRec::text, int32_t(a.valueName));
    setField(record, AttrRec::number, a.valueNumber);
    // The name goes out even when the text is empty, so that each attribute record has its Name
    // record directly before it.
    writeName(valueText);
    writeRecord(DbRecordKind::Attr, record);
}

// Lookups never create an entry: an attribute cannot bring a component or net into being. Names of
// other owner kinds give 0, so such owners have to be given by number.
int16_t AsciiJob::findOwner(int32_t ownerKind, const std::string& name) {
    if (ownerKind == kindNo(DbRecordKind::Comp))
        return findRefDes(name, {}, false);
    if (ownerKind == kindNo(DbRecordKind::Net))
        return findNetName(name, false);
    return 0;
}

// The translation warnings of the named attributes: not errors, so the report gives them as
// warnings and the job goes on.
void AsciiJob::attributeWarning(const std::string& text, const char* hint) {
    if (report_.isOpen()) {
        logWarning(hint ? text + " " + hint : text);
        return;
    }
    LogStr(("Warning: " + text).c_str());
    if (hint)
        LogStr((std::string("\t") + hint).c_str());
}

// Finds the number that the settings file assigns to an attribute name, in "SYMATTR" for
// components and in "NETATTR" for nets. The result is 0..250, or -1 when the file does not open,
// the name is not listed or its value is unusable.
int32_t AsciiJob::findAttrNumber(int32_t ownerKind, const std::string& name) {
    if (ComIniOpen() != 1)
        return -1;
    const char* wanted = ownerKind == kindNo(DbRecordKind::Comp) ? "SYMATTR" : "NETATTR";
    char section[kAttrIniTextSize];
    char key[kAttrIniTextSize];
    char value[kAttrIniTextSize];
    const auto warn = [this](const std::string& prefix, const char* argument) {
        if (report_.isOpen())
            logWarning(prefix + argument);
        else
            LogStrStr(prefix.c_str(), argument);
    };
    int32_t result = -1;
    bool done = false;
    // A section without the name does not end the search, so a later section of the same title is
    // read as well.
    while (!done && ComIniSection(section)) {
        if (std::strcmp(section, wanted) != 0)
            continue;
        while (!done && ComIniCommand(key, value)) {
            // The comparison is exact, and writeNamedAttributes passes the name in upper case.
            if (name != key)
                continue;
            // The first match ends the search even when its value turns out to be bad.
            done = true;
            const std::string_view v = value;
            int32_t number = -1;
            // The digit test also refuses signs and blanks, which leaves overflow as the only way
            // for the conversion to fail: "-3" is not an integer here, "250" is accepted and "251"
            // is out of range.
            if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
                warn("Attribute value must be an integer: ", value);
            else if (std::from_chars(v.data(), v.data() + v.size(), number).ec != std::errc() ||
                     number > kAttrNumberMax)
                warn("Attribute number out-of-range: ", value);
            else
                result = number;
        }
    }
    ComIniClose();
    return result;
}

// Entered with the attribute's name as the current token; the value must follow as a quoted
// string. Returns how many records were written, which the caller adds to its count.
int32_t AsciiJob::writeNamedAttributes(int32_t ownerKind, int16_t owner) {
    if (ownerKind != kindNo(DbRecordKind::Comp) && ownerKind != kindNo(DbRecordKind::Net))
        return 0;
    // Quoted strings keep their case, so the name is upper-cased before it is compared.
    const std::string name = platform::toUpperAscii(token().text);
    next();
    if (token().kind != TokString)
        return 0;
    const std::string value = token().text;

    int32_t written = 0;
    const auto write = [&](int32_t key, int32_t attrOwnerKind, int32_t secondKind, int32_t second,
                           const std::string& valueText, NameId valueName, int32_t valueNumber) {
        writeAttribute({key, attrOwnerKind, secondKind, owner, second, valueName, valueNumber}, valueText);
        ++written;
    };
    const int32_t netKind = kindNo(DbRecordKind::Net);
    const int32_t layerKind = kindNo(DbRecordKind::Lev);

    if (name == "THERMALLAYERS" || name == "VIAPERNET") {
        const bool layers = name == "THERMALLAYERS";
        // The whole list is translated before anything is written, so one unknown item drops all
        // of it. The set also sorts and removes duplicates: "VIA3,VIA1,VIA3" writes via 1 and then
        // via 3.
        std::set<int32_t> numbers;
        for (const std::string& item : splitAtCommas(value)) {
            const int32_t n = layers ? layerFromNickname(item) : viaFromName(item);
            if (layers ? n == LayerNone : n == 0) {
                if (layers)
                    attributeWarning("Unable to translate layer name \"" + item + "\"",
                                     "Use standard three letter nicknames (TOP, BOT, IN1, etc.)");
                else
                    attributeWarning("Unable to translate via name \"" + item + "\"",
                                     "Use standard via names (VIA1, VIA2, VIA3, etc.)");
                return 0;
            }
            numbers.insert(n);
        }
        for (int32_t n : numbers) {
            if (layers)
                write(kKeyLayerNet, netKind, layerKind, n, {}, 0, 1);
            else
                write(kKeyViaRestrict, netKind, kindNo(DbRecordKind::Thru), n, {}, 0, 1);
        }
        return written;
    }
    if (name == "WIDTHBYLAYER" || name == "SPACINGBYLAYER") {
        const int32_t key = name == "WIDTHBYLAYER" ? kKeyWidthByLayer : kKeyNetSpacing;
        // Here each item is written as soon as it is read, so those before a bad one stay: if
        // "TOP=8" is followed by "BOT=x", the first is written, the second gives a warning and the
        // result is 1.
        for (const std::string& item : splitAtCommas(value)) {
            const size_t equals = item.find('=');
            if (equals == std::string::npos) {
                attributeWarning("Unable to translate width per layer \"" + item + "\"", nullptr);
                break;
            }
            const std::string nickname = item.substr(0, equals);
            const std::string numberText = item.substr(equals + 1);
            const int16_t layer = layerFromNickname(nickname);
            if (layer == LayerNone) {
                attributeWarning("Unable to translate layer name \"" + nickname + "\"",
                                 "Use standard three letter nicknames (TOP, BOT, IN1, etc.)");
                break;
            }
            int32_t number = 0;
            const auto [end, ec] =
                std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
            // The number must fill the rest of the item and be at least 1, so "12.5", "12mil" and
            // "0" are refused.
            if (ec != std::errc() || end != numberText.data() + numberText.size() || number < 1) {
                attributeWarning(
                    "Unable to translate width per layer \"" + nickname + "=" + numberText + "\"", nullptr);
                break;
            }
            // The product is formed in 64 bits so that it cannot overflow before widthUnits limits
            // it. With the initial unit of 60, a width of 8 becomes 480 base units.
            write(key, netKind, layerKind, layer, {}, 0, widthUnits(int64_t(number) * defaultUnit_));
        }
        return written;
    }
    // Names not handled above are looked up in the settings file. 0 is a valid attribute number,
    // so only a negative result means that there is nothing to write.
    const int32_t number = findAttrNumber(ownerKind, name);
    if (number >= 0)
        write(kKeyNamed, ownerKind, kSecondCount, number, value, NameCreate(value.c_str()), 0);
    return written;
}

// Walks through owner kind and owner, second kind and number, then value text and number. A token
// out of place clears `ok`; the rest is then passed over up to the next directive and no record is
// written at the end.
void AsciiJob::directiveAttr() {
    enum class AttrState { Owner, SecondKind, Value, Done };
    AttrState state = AttrState::Owner;
    bool ok = true;
    int32_t key = 0;
    int32_t ownerKind = 0;
    int16_t owner = 0;
    int32_t secondKind = 0;
    int32_t second = 0;
    std::string value;
    int32_t valueNumber = 0;

    next();
    while (!tok_.atDirective()) {
        // This refers to the tokenizer's own token, so after each next() it shows the new one. The
        // tests below rely on that; a copy would still hold the old token.
        const Token& t = token();
        if (!ok) {
            next();
            continue;
        }
        // Checked ahead of the state, so the key may stand before or between the pairs, though not
        // inside one. The named form needs it before "Count", and without it the key stays 0.
        if (tok_.isName("KEY=")) {
            next();
            ok = t.kind == TokString && lookUpKind(kAttrKeys, t.text, key);
            if (ok)
                next();
            continue;
        }
        switch (state) {
        case AttrState::Owner:
            if (t.kind != TokString || !lookUpKind(kOwnerKinds, t.text, ownerKind)) {
                ok = false;
                break;
            }
            next();
            if (t.kind == TokNumber)
                owner = int16_t(numberIn(0, INT16_MAX));
            else if (t.kind == TokString)
                owner = findOwner(ownerKind, t.text);
            // Zero covers an unknown name, a token of the wrong kind and a written 0 alike.
            if (owner == 0) {
                ok = false;
                break;
            }
            state = AttrState::SecondKind;
            next();
            break;
        case AttrState::SecondKind:
            if (t.kind != TokString || !lookUpKind(kSecondKinds, t.text, secondKind)) {
                ok = false;
                break;
            }
            next();
            if (t.kind == TokNumber) {
                // Unlike the owner, the second number may be negative or zero.
                second = numberIn(INT16_MIN, INT16_MAX);
                state = AttrState::Value;
                next();
            } else if (t.kind == TokString && key == kKeyNamed && secondKind == kSecondCount) {
                if (const int32_t written = writeNamedAttributes(ownerKind, owner); written > 0) {
                    attributeCount_ += written;
                    if (!report_.isOpen())
                        toolshell::UStatusLine(14,
                                               catalogueText(MsgAttributeStatus, attributeCount_).c_str());
                }
                // The named form has written its own records by now. Clearing `ok` is how it skips
                // the remaining tokens and keeps the single record at the end from being written
                // too.
                ok = false;
            } else {
                ok = false;
            }
            break;
        case AttrState::Value:
        // A further text and number replace the earlier ones, so "A" 1 "B" 2 writes one record,
        // with "B" and 2.
        case AttrState::Done:
            if (t.kind != TokString) {
                ok = false;
                break;
            }
            value = t.text;
            next();
            if (t.kind != TokNumber) {
                ok = false;
                break;
            }
            valueNumber = t.value;
            state = AttrState::Done;
            next();
            break;
        }
    }
    // Input that ends before the value's number leaves the state short of Done, and nothing is
    // written.
    if (!ok || state != AttrState::Done)
        return;
    writeAttribute({key, ownerKind, secondKind, owner, second, 0, valueNumber}, value);
    ++attributeCount_;
    if (!report_.isOpen())
        toolshell::UStatusLine(14, catalogueText(MsgAttributeStatus, attributeCount_).c_str());
}

} // namespace asciixchg

/*
 * Turns the attribute texts of IPC-2581 elements into numbers, flags, dates and small model
 * records. The Read functions fetch each text through the element parser's attribute lookup,
 * convert it with the StringTo functions and return the finished record. References by id are
 * looked up in the reader's dictionary tables, so the answer depends on what has been read by
 * then, and for an unresolved id also on Import mode. Nothing is kept here between calls: the
 * current units and the tables belong to the reader.
 */
#include "readers.h"

#include <cmath>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace IPC2581ImportModule {

namespace {

// Leading blanks and a '+' are passed over, as a stream extraction does.
const char* numberStart(const std::string& text) {
    // std::from_chars accepts neither leading blanks nor a '+', so both are stepped over here. A
    // '+' in front of a '-' stays, which makes "+-5" fail to convert instead of being read as -5.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    if (*p == '+' && p[1] != '-')
        ++p;
    return p;
}

template <class T> T integerFrom(const std::string& text) {
    T value{};
    const char* p = numberStart(text);
    // A number at the front is enough: "12mm" gives 12. No digits, a value too large for T, or a
    // '-' before an unsigned number sets ec and gives 0.
    auto [end, ec] = std::from_chars(p, p + std::strlen(p), value);
    (void)end;
    return ec == std::errc() ? value : T{};
}

// Reads an unsigned field at `at`, moving past it; 0 when no digit stands there.
unsigned fieldAt(const std::string& text, std::size_t& at) {
    unsigned value = 0;
    if (at >= text.size())
        return 0;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (ec != std::errc())
        return 0;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

} // namespace

double StringToDouble(const std::string& text) {
    std::string copy = text;
    // Just the first comma is replaced: "1,5" becomes "1.5", while "1,234,5" becomes "1.234,5" and
    // converts to 1.234.
    if (auto comma = copy.find(','); comma != std::string::npos)
        copy[comma] = '.';
    const char* p = numberStart(copy);
    double value = 0;
    const auto [end, ec] = std::from_chars(p, p + std::strlen(p), value);
    // A number too small to hold is 0; one too large, or not finite, is refused.
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small alike and leaves value at 0, so strtod, which
        // gives a huge number or one near 0, tells them apart: "1e400" is refused, "1e-400"
        // becomes 0.
        if (std::fabs(std::strtod(std::string(p, end).c_str(), nullptr)) > 1)
            throw CNumberRefused(text);
        return 0.0;
    }
    // from_chars takes words such as "inf" and "nan" without an error, so they have to be caught
    // after a successful conversion.
    if (ec == std::errc() && !std::isfinite(value))
        throw CNumberRefused(text);
    return ec == std::errc() ? value : 0.0;
}

bool CheckSize(const CIPC2581ElementParser& parser, const std::string& what, double value, bool positive) {
    if (std::isfinite(value) && (positive ? value > 0 : value >= 0))
        return true;
    if (parser.IsImportMode())
        CIPC2581ParserErrorExcpt("Incorrect " + what + " " + NumberText(value)).Handle(parser.Handler());
    return false;
}

void ClampOptionalSize(const CIPC2581ElementParser& parser, const std::string& what, double& value) {
    // Called with `positive` unset, so 0 itself is accepted without a report.
    if (!CheckSize(parser, what, value, false))
        value = 0;
}

int StringToInt(const std::string& text) {
    return integerFrom<int>(text);
}
unsigned int StringToUnsigned(const std::string& text) {
    return integerFrom<unsigned int>(text);
}
bool StringToBool(const std::string& text) {
    return text == "true" || text == "TRUE" || text == "1";
}

int StringToUnits(const std::string& text) {
    return text == "INCH" ? 1 : text == "MILLIMETER" ? 2 : text == "MICRON" ? 3 : 0;
}

// Walks the text once with `at` as cursor: next() reads digits, skip() passes one character
// whatever it is. For "2020-05-06T07:08:09.5-03:30" the fields become 2020, 5, 6, 7, 8 and 9.5,
// and the zone becomes -3 hours and -30 minutes.
S::DateTime StringToDateTime(const std::string& text) {
    S::DateTime result;
    std::size_t at = 0;
    const auto next = [&] { return fieldAt(text, at); };
    const auto skip = [&] {
        if (at < text.size())
            ++at;
    };
    result.year = static_cast<uint16_t>(next());
    skip();
    result.month = static_cast<uint8_t>(next());
    skip();
    result.day = static_cast<uint8_t>(next());
    skip();
    result.hour = static_cast<uint8_t>(next());
    skip();
    result.minute = static_cast<uint8_t>(next());
    skip();
    if (at < text.size()) {
        float seconds = 0;
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), seconds);
        if (ec == std::errc()) {
            result.second = seconds;
            at = static_cast<std::size_t>(end - text.data());
        }
    }
    if (at >= text.size())
        return result;
    const bool negative = text[at] == '-';
    const bool zone = negative || text[at] == '+';
    ++at;
    if (!zone)
        return result;
    const int hours = static_cast<int>(next() & 0xFFu);
    int minutes = 0;
    if (at < text.size() && text[at] == ':') {
        ++at;
        // The remainder keeps the minutes within 0..59, so they fit int8_t with either sign.
        minutes = static_cast<int>(next() % 60);
    }
    result.timeZone = static_cast<int8_t>(negative ? -hours : hours);
    // Minutes carry the sign as well: in "-00:30" the hour is 0 and cannot show the direction.
    result.timeZoneMinute = static_cast<int8_t>(negative ? -minutes : minutes);
    return result;
}

int CodeOfText(std::string (*textOf)(int), int first, int last, const std::string& text) {
    // An empty text must not match a code whose own text is empty, so it is answered before the
    // search.
    if (text.empty())
        return 0;
    for (int code = first; code <= last; ++code)
        if (textOf(code) == text)
            return code;
    return 0;
}

S::LineDescGroup ReadLineDesc(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    std::string width;
    std::string end;
    parser.Required(attributes, "LineDesc", "lineWidth", width);
    parser.Required(attributes, "LineDesc", "lineEnd", end);
    // A width that does not convert gives 0, and a lineEnd other than the two named gives NONE;
    // the record is returned either way.
    S::LineDescGroup group(StringToDouble(width), end == "ROUND"    ? S::ROUND
                                                  : end == "SQUARE" ? S::SQUARE
                                                                    : S::NONE);
    // A width means nothing without its unit, so the units in force at this moment are stored with
    // it.
    group.units = parser.Reader()->Root().currentUnits;
    return group;
}

S::LineDescGroup ReadLineDescRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    std::string id;
    if (!parser.Required(attributes, "LineDescRef", "id", id))
        return {};
    const auto& table = parser.Reader()->Tables().lineDescs;
    if (auto found = table.find(id); found != table.end())
        return found->second;
    // Before the line description dictionary was read, the reference is resolved when it comes
    // (or reported when Content ends without it).
    if (parser.IsImportMode() && parser.Reader()->Tables().lineDescsRead)
        CIPC2581ParserErrorExcpt("Unresolved LineDescrRef " + id).Handle(parser.Handler());
    S::LineDescGroup group;
    group.refId = id;
    return group;
}

S::ColorGroup ReadColor(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    std::string r, g, b;
    parser.Required(attributes, "Color", "r", r);
    parser.Required(attributes, "Color", "g", g);
    parser.Required(attributes, "Color", "b", b);
    const auto byte = [](const std::string& text) {
        // Only the low eight bits are kept: "255" stays 255, "256" becomes 0 and "300" becomes 44.
        return static_cast<unsigned char>(StringToUnsigned(text) & 0xFFu);
    };
    return S::ColorGroup(byte(r), byte(g), byte(b));
}

S::ColorGroup ReadColorRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    std::string id;
    if (!parser.Required(attributes, "ColorRef", "id", id))
        return {};
    const auto& table = parser.Reader()->Tables().colors;
    if (auto found = table.find(id); found != table.end())
        return found->second;
    // Unlike a line description, a color reference is not deferred: in Import mode an id that is
    // not yet in the table is reported at once.
    if (parser.IsImportMode())
        CIPC2581ParserErrorExcpt("Unresolved ColorRef " + id).Handle(parser.Handler());
    S::ColorGroup group;
    group.refId = id;
    return group;
}

// A rotation or scale that is present is added even when it changes nothing, whereas a mirror
// needs a true value and an offset needs a coordinate other than 0.
S::XForm ReadXform(const AttributeTable& attributes) {
    S::XForm xform;
    std::string text;
    if (CIPC2581ElementParser::Optional(attributes, "rotation", text))
        xform.AddRotation(StringToDouble(text));
    if (CIPC2581ElementParser::Optional(attributes, "mirror", text) && StringToBool(text))
        xform.AddMirror();
    if (CIPC2581ElementParser::Optional(attributes, "scale", text))
        xform.AddScale(StringToDouble(text));
    double x = 0;
    double y = 0;
    if (CIPC2581ElementParser::Optional(attributes, "xOffset", text))
        x = StringToDouble(text);
    if (CIPC2581ElementParser::Optional(attributes, "yOffset", text))
        y = StringToDouble(text);
    if (x != 0 || y != 0)
        xform.AddOffset(S::Point(x, y));
    return xform;
}

namespace {

S::Shape* readPrimitiveRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes,
                           const char* element,
                           const std::map<std::string, std::unique_ptr<S::Shape>>& table) {
    std::string id;
    if (!parser.Required(attributes, element, "id", id))
        return nullptr;
    // The table is searched first in both modes, so the pointer can belong to the table outside
    // Import mode too; only ShapeReference::Create below makes a shape for the caller to own.
    if (auto found = table.find(id); found != table.end())
        return found->second.get();
    if (parser.IsImportMode()) {
        CIPC2581ParserErrorExcpt(std::string("Unresolved ") + element + " " + id).Handle(parser.Handler());
        return nullptr;
    }
    return S::ShapeReference::Create(id);
}

} // namespace

S::Shape* ReadStandardPrimitiveRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    return readPrimitiveRef(parser, attributes, "StandardPrimitiveRef",
                            parser.Reader()->Tables().standardPrimitives);
}

S::Shape* ReadUserPrimitiveRef(const CIPC2581ElementParser& parser, const AttributeTable& attributes) {
    return readPrimitiveRef(parser, attributes, "UserPrimitiveRef", parser.Reader()->Tables().userPrimitives);
}

std::unique_ptr<S::FirmwareGroup> ReadCachedFirmware(const CIPC2581ElementParser& parser,
                                                     const AttributeTable& attributes) {
    // The hex text is stored as it stands, undecoded. An entry comes back even when the attribute
    // is missing, so the result is never null.
    auto entry = std::make_unique<S::FirmwareGroup>();
    parser.Required(attributes, "CachedFirmware", "hexEncodedBinary", entry->hexEncodedBinary);
    return entry;
}

const S::FirmwareGroup* ReadFirmwareRef(const CIPC2581ElementParser& parser,
                                        const AttributeTable& attributes) {
    std::string id;
    if (!parser.Required(attributes, "FirmwareRef", "id", id))
        return nullptr;
    const auto& table = parser.Reader()->Tables().firmware;
    // The table keeps ownership, so the pointer is good only while the entry stays there.
    if (auto found = table.find(id); found != table.end())
        return found->second.get();
    if (parser.IsImportMode())
        CIPC2581ParserErrorExcpt("Unresolved FirmwareRef " + id).Handle(parser.Handler());
    return nullptr;
}

S::LayerSpan ReadLayerSpan(const AttributeTable& attributes) {
    S::LayerSpan span;
    CIPC2581ElementParser::Optional(attributes, "fromLayer", span.fromLayer);
    CIPC2581ElementParser::Optional(attributes, "toLayer", span.toLayer);
    return span;
}

} // namespace IPC2581ImportModule

namespace IPC2581ImportModule {

std::string NumberText(double value) {
    // The longest %g output, such as "-1.23457e-308", takes 13 characters, so 32 are ample.
    // 1234567 is shown as "1.23457e+06".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

} // namespace IPC2581ImportModule

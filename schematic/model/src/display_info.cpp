/*
 * Converts display settings (line, arrow head, fill, frame and font) to and from text, and
 * compares or copies them field by field. There are two text forms: toText and fromText use
 * key:value pairs in which order does not matter, while toOwnText and fromOwnText use
 * comma-separated fields known by position. In the positional form a set bit in the flags means
 * that the field is not the item's own and is left empty. The same bits name fields in
 * differingDisplayBits, copyDisplayFields and commonDisplayInfo, so one mask can pass between
 * them. The small parsers at the top serve both forms and mostly fall back to a default instead of
 * reporting an error.
 */
#include "capture/display_info.h"

#include <capture/cfg_keys.h>
#include <platform/text.h>

#include <charconv>
#include <cstdio>
#include <vector>

namespace capture {

namespace {

// Gives one piece more than there are separators, so positions are kept: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty piece. The pieces are views and live no longer than the
// text.
std::vector<std::string_view> splitKeepEmpty(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Runs of separators count as one here: "1//2" gives two pieces. Use it where pieces are counted,
// not where their position matters.
std::vector<std::string_view> splitDropEmpty(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (std::string_view piece : splitKeepEmpty(text, sep))
        if (!piece.empty())
            out.push_back(piece);
    return out;
}

// The leading decimal number of a text, as atoi reads it: blanks, a sign, digits; 0 when none.
int32_t leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && platform::isBlank(text[i]))
        ++i;
    // from_chars accepts neither leading blanks nor a plus sign, so both are taken off first.
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    // The result code is not needed: on failure from_chars leaves value at 0, also when the number
    // does not fit. "12px" gives 12 and "px" gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A colour whose text is three numbers split by "/" or blanks; none when it is not.
bool numbersColor(std::string_view text, colorref& out) {
    int32_t v[3];
    if (scanIntTriple(text, '/', v) || scanIntTriple(text, ' ', v)) {
        out = rgbColor(v[0], v[1], v[2]);
        return true;
    }
    return false;
}

// The fallback equals DARKGREEN in the table below, so a caller cannot tell an unreadable colour
// from that one by its value.
constexpr colorref unknownDisplayColor = rgbColor(0, 128, 0);

struct namedDisplayColor {
    const char* name;
    colorref value;
};
constexpr namedDisplayColor displayColorNames[] = {
    {"BLACK", rgbColor(0, 0, 0)},          {"BLUE", rgbColor(0, 0, 255)},
    {"GREEN", rgbColor(0, 255, 0)},        {"CYAN", rgbColor(0, 255, 255)},
    {"RED", rgbColor(255, 0, 0)},          {"MAGENTA", rgbColor(255, 0, 255)},
    {"YELLOW", rgbColor(255, 255, 0)},     {"BRIGHTWHITE", rgbColor(255, 255, 255)},
    {"BROWN", rgbColor(0, 128, 128)},      {"LIGHTGRAY", rgbColor(192, 192, 192)},
    {"DARKGRAY", rgbColor(128, 128, 128)}, {"DARKBLUE", rgbColor(0, 0, 128)},
    {"DARKGREEN", rgbColor(0, 128, 0)},    {"DARKCYAN", rgbColor(128, 128, 0)},
    {"DARKRED", rgbColor(128, 0, 0)},      {"DARKMAGENTA", rgbColor(128, 0, 128)},
};

const char* onOffText(int32_t v) {
    return v ? "ON" : "OFF";
}

// Any text other than ON, in whatever case, is off; that includes "1" and the empty text.
bool isOn(std::string_view v) {
    return platform::compareNoCase(v, "ON") == 0;
}

// "dash" and "dot", or the number the keyed form itself writes (1 or 2): reading only the
// words turned every dashed or dotted layer solid once its settings were saved and read back.
int32_t styleOfWord(std::string_view v) {
    if (platform::compareNoCase(v, "dash") == 0 || v == "1")
        return 1;
    if (platform::compareNoCase(v, "dot") == 0 || v == "2")
        return 2;
    return 0;
}

// The order is a contract: the index here is the case number in fromText and the position in the
// values of toText. A new key must be added at the same place in all three.
constexpr const char* displayKeys[14] = {
    "LineOn", "LineColor",  "LineWidth",  "LineStyle",  "ArrowHead",    "Fill",     "FillColor",
    "Frame",  "FrameColor", "FrameWidth", "FrameStyle", "FrameRounded", "FontName", "FontHeight"};

// Reads up to four "/"-separated numbers into the arrow head, keeping those that are missing.
void readArrowNumbers(std::string_view text, struct arrowHead& a) {
    // The slots follow the order that arrowHead::toText writes.
    int32_t* slots[4] = {&a.kind, &a.style, &a.width, &a.length};
    const auto pieces = splitKeepEmpty(text, '/');
    for (size_t i = 0; i < pieces.size() && i < 4; ++i) {
        std::string_view p = platform::trimBlanks(pieces[i]);
        if (!p.empty() && p.front() == '+')
            p.remove_prefix(1);
        int32_t v = 0;
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
        // Reading stops at the first piece that is not a number, and what was stored before it
        // stays. "2//5/6" sets the kind to 2 and leaves style, width and length as they were.
        // Trailing characters are accepted, so "3x" reads as 3.
        if (ec != std::errc() || p.empty())
            return;
        *slots[i] = v;
        (void)end;
    }
}

} // namespace

// The lowest byte is written first: 0x0000FF becomes "255/0/0". Bits above the third byte are
// dropped.
std::string colorText(colorref color) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d/%d/%d", static_cast<int>(color & 0xff),
                  static_cast<int>((color >> 8) & 0xff), static_cast<int>((color >> 16) & 0xff));
    return buf;
}

colorref parseDisplayColor(std::string_view text) {
    // Three pieces mean numbers. Such a text is never looked up as a name, so it gives the
    // fallback colour when the numbers cannot be read.
    if (splitDropEmpty(text, '/').size() == 3 || splitDropEmpty(text, ' ').size() == 3) {
        colorref c = 0;
        return numbersColor(text, c) ? c : unknownDisplayColor;
    }
    const std::string_view name = platform::trimBlanks(text);
    for (const namedDisplayColor& n : displayColorNames)
        if (platform::compareNoCase(name, n.name) == 0)
            return n.value;
    return unknownDisplayColor;
}

// Takes numbers only, as the positional form writes them; a colour name gives the fallback.
colorref parseColorNumbers(std::string_view text) {
    colorref c = 0;
    return numbersColor(text, c) ? c : unknownDisplayColor;
}

// The five words stand for configured sizes. Any other text is read as a number, so "8" gives 8
// and an unknown word gives 0.
int32_t parseLineWidth(std::string_view text) {
    const std::string_view t = platform::trimBlanks(text);
    if (platform::compareNoCase(t, "VERYTHIN") == 0)
        return cfg::VERYTHINLINESIZE.value;
    if (platform::compareNoCase(t, "THIN") == 0)
        return cfg::THINLINESIZE.value;
    if (platform::compareNoCase(t, "MEDIUM") == 0)
        return cfg::MEDIUMLINESIZE.value;
    if (platform::compareNoCase(t, "THICK") == 0)
        return cfg::THICKLINESIZE.value;
    if (platform::compareNoCase(t, "VERYTHICK") == 0)
        return cfg::VERYTHICKLINESIZE.value;
    return leadingInt(t);
}

void arrowHead::set(int32_t k, int32_t s, int32_t w, int32_t l) {
    kind = k;
    style = s;
    width = w;
    length = l;
}

bool arrowHead::equals(const arrowHead& other) const {
    return *this == other;
}

std::string arrowHead::toText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d/%d", kind, style, width, length);
    return buf;
}

// All or nothing, unlike readArrowNumbers: the values go into a copy that is stored only after a
// strict check. "1/2/3" and "1/2/3/4x" are refused and leave the head unchanged, while pieces
// after the fourth are ignored.
bool arrowHead::parse(std::string_view textValue) {
    const auto parts = splitKeepEmpty(textValue, '/');
    if (parts.size() < 4)
        return false;
    arrowHead read = *this;
    readArrowNumbers(textValue, read);
    int32_t check[4];
    for (int i = 0; i < 4; ++i) {
        std::string_view p = platform::trimBlanks(parts[static_cast<size_t>(i)]);
        if (!p.empty() && p.front() == '+')
            p.remove_prefix(1);
        const auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), check[i]);
        // The whole piece must be used up, which the tolerant reader above does not ask for.
        if (ec != std::errc() || end != p.data() + p.size())
            return false;
    }
    *this = read;
    return true;
}

// Returns 0 after copying and 1 when asked to copy onto itself, which changes nothing.
int displayInfo::copy(const displayInfo& other) {
    if (&other == this)
        return 1;
    LineOn = other.LineOn;
    LineColor = other.LineColor;
    LineWidth = other.LineWidth;
    LineStyle = other.LineStyle;
    ArrowHead = other.ArrowHead;
    Fill = other.Fill;
    FillColor = other.FillColor;
    Frame = other.Frame;
    FrameColor = other.FrameColor;
    FrameWidth = other.FrameWidth;
    FrameStyle = other.FrameStyle;
    FrameRounded = other.FrameRounded;
    FontName = other.FontName;
    FontHeight = other.FontHeight;
    return 0;
}

// The arrow head has three bits: placement for the kind, size for width and length together, and
// mode for the style. Heads 1/0/4/6 and 1/0/4/8 differ in dbArrowSize alone. copyDisplayFields
// must keep the same division, or a mask made here would copy the wrong parts.
uint32_t differingDisplayBits(const displayInfo& a, const displayInfo& b, bool fontNameAnyCase) {
    uint32_t bits = 0;
    if (a.LineOn != b.LineOn)
        bits |= dbLineOn;
    if (a.LineColor != b.LineColor)
        bits |= dbLineColor;
    if (a.LineWidth != b.LineWidth)
        bits |= dbLineWidth;
    if (a.LineStyle != b.LineStyle)
        bits |= dbLineStyle;
    if (a.ArrowHead.kind != b.ArrowHead.kind)
        bits |= dbArrowPlacement;
    if (a.ArrowHead.width != b.ArrowHead.width || a.ArrowHead.length != b.ArrowHead.length)
        bits |= dbArrowSize;
    if (a.ArrowHead.style != b.ArrowHead.style)
        bits |= dbArrowMode;
    if (a.Fill != b.Fill)
        bits |= dbFill;
    if (a.FillColor != b.FillColor)
        bits |= dbFillColor;
    if (a.Frame != b.Frame)
        bits |= dbFrame;
    if (a.FrameColor != b.FrameColor)
        bits |= dbFrameColor;
    if (a.FrameWidth != b.FrameWidth)
        bits |= dbFrameWidth;
    if (a.FrameStyle != b.FrameStyle)
        bits |= dbFrameStyle;
    if (a.FrameRounded != b.FrameRounded)
        bits |= dbFrameRounded;
    if (fontNameAnyCase ? platform::compareNoCase(a.FontName, b.FontName) != 0 : a.FontName != b.FontName)
        bits |= dbFontName;
    if (a.FontHeight != b.FontHeight)
        bits |= dbFontHeight;
    return bits;
}

// Font names must match in case here, while commonDisplayInfo lets the case differ.
bool displayInfo::equals(const displayInfo& other) const {
    return differingDisplayBits(*this, other, false) == 0;
}

// Copies the fields whose bits are set and leaves the others in the target alone.
void copyDisplayFields(displayInfo& to, const displayInfo& from, uint32_t mask) {
    if (mask & dbLineOn)
        to.LineOn = from.LineOn;
    if (mask & dbLineColor)
        to.LineColor = from.LineColor;
    if (mask & dbLineWidth)
        to.LineWidth = from.LineWidth;
    if (mask & dbLineStyle)
        to.LineStyle = from.LineStyle;
    if (mask & dbArrowPlacement)
        to.ArrowHead.kind = from.ArrowHead.kind;
    if (mask & dbArrowSize) {
        to.ArrowHead.width = from.ArrowHead.width;
        to.ArrowHead.length = from.ArrowHead.length;
    }
    if (mask & dbArrowMode)
        to.ArrowHead.style = from.ArrowHead.style;
    if (mask & dbFill)
        to.Fill = from.Fill;
    if (mask & dbFillColor)
        to.FillColor = from.FillColor;
    if (mask & dbFrame)
        to.Frame = from.Frame;
    if (mask & dbFrameColor)
        to.FrameColor = from.FrameColor;
    if (mask & dbFrameWidth)
        to.FrameWidth = from.FrameWidth;
    if (mask & dbFrameStyle)
        to.FrameStyle = from.FrameStyle;
    if (mask & dbFrameRounded)
        to.FrameRounded = from.FrameRounded;
    if (mask & dbFontName)
        to.FontName = from.FontName;
    if (mask & dbFontHeight)
        to.FontHeight = from.FontHeight;
}

// Writes all fourteen keys, starting like "LineOn:ON,LineColor:255/0/0". Styles go out as numbers,
// which is why styleOfWord has to accept "1" and "2".
std::string displayInfo::toText() const {
    std::string out;
    const std::string values[14] = {onOffText(LineOn),
                                    colorText(LineColor),
                                    std::to_string(LineWidth),
                                    std::to_string(LineStyle),
                                    ArrowHead.toText(),
                                    onOffText(Fill),
                                    colorText(FillColor),
                                    onOffText(Frame),
                                    colorText(FrameColor),
                                    std::to_string(FrameWidth),
                                    std::to_string(FrameStyle),
                                    onOffText(FrameRounded),
                                    FontName,
                                    std::to_string(FontHeight)};
    for (int i = 0; i < 14; ++i) {
        if (i)
            out += ',';
        out += displayKeys[i];
        out += ':';
        out += values[i];
    }
    return out;
}

// Fields whose keys do not occur keep their values, so the text may be partial. A result of 1
// reports an unknown or repeated key, but the rest of the text is still applied.
int displayInfo::fromText(std::string_view textValue) {
    int result = 0;
    bool seen[14] = {};
    for (std::string_view item : splitDropEmpty(textValue, ',')) {
        const auto pieces = splitDropEmpty(item, ':');
        // An item without a value, such as "FontName:", is passed over and does not count as an
        // error.
        if (pieces.size() < 2)
            continue;
        int key = -1;
        for (int i = 0; i < 14; ++i)
            if (platform::compareNoCase(pieces[0], displayKeys[i]) == 0)
                key = i;
        // The first occurrence of a key wins; a second one is not applied.
        if (key < 0 || seen[key]) {
            result = 1;
            continue;
        }
        seen[key] = true;
        const std::string_view v = pieces[1];
        switch (key) {
        case 0:
            LineOn = isOn(v);
            break;
        case 1:
            LineColor = parseDisplayColor(v);
            break;
        case 2:
            LineWidth = parseLineWidth(v);
            break;
        case 3:
            LineStyle = styleOfWord(v);
            break;
        case 4:
            // All four numbers must be there, or the head stays as it was.
            if (splitDropEmpty(v, '/').size() >= 4)
                readArrowNumbers(v, ArrowHead);
            break;
        case 5:
            Fill = isOn(v);
            break;
        case 6:
            FillColor = parseDisplayColor(v);
            break;
        case 7:
            Frame = isOn(v);
            break;
        case 8:
            FrameColor = parseDisplayColor(v);
            break;
        case 9:
            FrameWidth = leadingInt(v);
            break;
        case 10:
            FrameStyle = styleOfWord(v);
            break;
        case 11:
            FrameRounded = isOn(v);
            break;
        case 12:
            FontName = std::string(v);
            break;
        default:
            FontHeight = leadingInt(v);
            break;
        }
    }
    return result;
}

// When every bit is set there is nothing of its own to write and the text is empty. Otherwise each
// field ends with a comma, even an empty one, so that positions hold. With only the line width its
// own, at 3, the text is ",,3," followed by eleven more commas.
std::string displayInfo::toOwnText(uint32_t flags) const {
    if ((flags & dbAll) == dbAll)
        return {};
    std::string out;
    const auto field = [&](uint32_t bit, const std::string& value) {
        if (!(flags & bit))
            out += value;
        out += ',';
    };
    field(dbLineOn, onOffText(LineOn));
    field(dbLineColor, colorText(LineColor));
    field(dbLineWidth, std::to_string(LineWidth));
    field(dbLineStyle, std::to_string(LineStyle));
    // The head is a single field for several bits: it is written whole unless all of them are set.
    // Reading it back clears them all, even if only one was clear before.
    if ((flags & dbArrowHead) != dbArrowHead)
        out += ArrowHead.toText();
    out += ',';
    field(dbFill, onOffText(Fill));
    field(dbFillColor, colorText(FillColor));
    field(dbFrame, onOffText(Frame));
    field(dbFrameColor, colorText(FrameColor));
    field(dbFrameWidth, std::to_string(FrameWidth));
    field(dbFrameStyle, std::to_string(FrameStyle));
    // Written as 1 or 0 and not as ON or OFF, because fromOwnText compares this field with "1".
    field(dbFrameRounded, std::to_string(FrameRounded ? 1 : 0));
    field(dbFontName, FontName);
    field(dbFontHeight, std::to_string(FontHeight));
    return out;
}

int displayInfo::fromOwnText(std::string_view textValue, uint32_t& flags) {
    const auto fields = splitKeepEmpty(textValue, ',');
    // At least eleven fields are required. The empty text from toOwnText splits into one piece, so
    // it returns 0 and leaves both the settings and the caller's flags untouched.
    if (fields.size() <= 10)
        return 0;
    // Every field starts as not its own, and each one that has text clears its bit. The value of
    // an empty field stays as it was.
    flags = dbAll;
    // The length test lets a text of eleven to thirteen fields pass, with the last ones taken as
    // empty.
    const auto has = [&](size_t i) { return i < fields.size() && !fields[i].empty(); };
    if (has(0)) {
        LineOn = isOn(fields[0]);
        flags &= ~dbLineOn;
    }
    if (has(1)) {
        LineColor = parseColorNumbers(fields[1]);
        flags &= ~dbLineColor;
    }
    if (has(2)) {
        LineWidth = leadingInt(fields[2]);
        flags &= ~dbLineWidth;
    }
    if (has(3)) {
        LineStyle = leadingInt(fields[3]);
        flags &= ~dbLineStyle;
    }
    if (has(4)) {
        readArrowNumbers(fields[4], ArrowHead);
        flags &= ~dbArrowHead;
    }
    if (has(5)) {
        Fill = isOn(fields[5]);
        flags &= ~dbFill;
    }
    if (has(6)) {
        FillColor = parseColorNumbers(fields[6]);
        flags &= ~dbFillColor;
    }
    if (has(7)) {
        Frame = isOn(fields[7]);
        flags &= ~dbFrame;
    }
    if (has(8)) {
        FrameColor = parseColorNumbers(fields[8]);
        flags &= ~dbFrameColor;
    }
    if (has(9)) {
        FrameWidth = leadingInt(fields[9]);
        flags &= ~dbFrameWidth;
    }
    if (has(10)) {
        FrameStyle = leadingInt(fields[10]);
        flags &= ~dbFrameStyle;
    }
    if (has(11)) {
        FrameRounded = fields[11] == "1" ? 1 : 0;
        flags &= ~dbFrameRounded;
    }
    if (has(12)) {
        FontName = std::string(fields[12]);
        flags &= ~dbFontName;
    }
    if (has(13)) {
        FontHeight = leadingInt(fields[13]);
        flags &= ~dbFontHeight;
    }
    return 1;
}

// Returns the bits of the fields in which all the infos agree; for line widths 1, 1 and 2,
// dbLineWidth is cleared. Comparing each with the first is enough. The output is a full copy of
// the first, so fields outside the mask hold its values and not common ones. An empty list gives
// dbAll and leaves the output untouched.
uint32_t commonDisplayInfo(const std::vector<displayInfo>& infos, displayInfo& out) {
    uint32_t mask = dbAll;
    if (infos.empty())
        return mask;
    displayInfo working = infos.front();
    for (size_t i = 1; i < infos.size(); ++i)
        mask &= ~differingDisplayBits(working, infos[i], true);
    out = working;
    return mask;
}

} // namespace capture

#include "capture/display_info.h"

#include <platform/text.h>

#include <charconv>
#include <cstdio>
#include <vector>

namespace capture {

namespace {

std::vector<std::string_view> splitKeep(std::string_view text, char sep) {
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

template <typename T> bool parseNumber(std::string_view text, T& out) {
    text = platform::trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// "ON"/"OFF" or a number.
bool parseSwitch(std::string_view text, int32_t& out) {
    text = platform::trimBlanks(text);
    if (platform::compareNoCase(text, "ON") == 0) {
        out = 1;
        return true;
    }
    if (platform::compareNoCase(text, "OFF") == 0) {
        out = 0;
        return true;
    }
    return parseNumber(text, out);
}

const char* onOff(int32_t v) {
    return v ? "ON" : "OFF";
}

// The attributes in their fixed order with their bits, shared by both text forms.
struct field {
    const char* key;
    uint32_t bit;
};
constexpr field fields[14] = {
    {"LineOn", dbLineOn},         {"LineColor", dbLineColor},   {"LineWidth", dbLineWidth},
    {"LineStyle", dbLineStyle},   {"ArrowHead", dbArrowHead},   {"Fill", dbFill},
    {"FillColor", dbFillColor},   {"Frame", dbFrame},           {"FrameColor", dbFrameColor},
    {"FrameWidth", dbFrameWidth}, {"FrameStyle", dbFrameStyle}, {"FrameRounded", dbFrameRounded},
    {"FontName", dbFontName},     {"FontHeight", dbFontHeight},
};

std::string valueText(const displayInfo& d, int index) {
    switch (index) {
    case 0:
        return onOff(d.LineOn);
    case 1:
        return std::to_string(d.LineColor);
    case 2:
        return std::to_string(d.LineWidth);
    case 3:
        return std::to_string(d.LineStyle);
    case 4:
        return d.ArrowHead.toText();
    case 5:
        return onOff(d.Fill);
    case 6:
        return std::to_string(d.FillColor);
    case 7:
        return onOff(d.Frame);
    case 8:
        return std::to_string(d.FrameColor);
    case 9:
        return std::to_string(d.FrameWidth);
    case 10:
        return std::to_string(d.FrameStyle);
    case 11:
        return std::to_string(d.FrameRounded);
    case 12:
        return d.FontName;
    default:
        return std::to_string(d.FontHeight);
    }
}

void setValue(displayInfo& d, int index, std::string_view v) {
    switch (index) {
    case 0:
        parseSwitch(v, d.LineOn);
        break;
    case 1:
        parseNumber(v, d.LineColor);
        break;
    case 2:
        parseNumber(v, d.LineWidth);
        break;
    case 3:
        parseNumber(v, d.LineStyle);
        break;
    case 4:
        d.ArrowHead.parse(v);
        break;
    case 5:
        parseSwitch(v, d.Fill);
        break;
    case 6:
        parseNumber(v, d.FillColor);
        break;
    case 7:
        parseSwitch(v, d.Frame);
        break;
    case 8:
        parseNumber(v, d.FrameColor);
        break;
    case 9:
        parseNumber(v, d.FrameWidth);
        break;
    case 10:
        parseNumber(v, d.FrameStyle);
        break;
    case 11:
        parseSwitch(v, d.FrameRounded);
        break;
    case 12:
        d.FontName = std::string(v);
        break;
    default:
        parseNumber(v, d.FontHeight);
        break;
    }
}

bool sameField(const displayInfo& a, const displayInfo& b, int index) {
    switch (index) {
    case 0:
        return a.LineOn == b.LineOn;
    case 1:
        return a.LineColor == b.LineColor;
    case 2:
        return a.LineWidth == b.LineWidth;
    case 3:
        return a.LineStyle == b.LineStyle;
    case 4:
        return a.ArrowHead == b.ArrowHead;
    case 5:
        return a.Fill == b.Fill;
    case 6:
        return a.FillColor == b.FillColor;
    case 7:
        return a.Frame == b.Frame;
    case 8:
        return a.FrameColor == b.FrameColor;
    case 9:
        return a.FrameWidth == b.FrameWidth;
    case 10:
        return a.FrameStyle == b.FrameStyle;
    case 11:
        return a.FrameRounded == b.FrameRounded;
    case 12:
        return a.FontName == b.FontName;
    default:
        return a.FontHeight == b.FontHeight;
    }
}

} // namespace

void copyDisplayFields(displayInfo& to, const displayInfo& from, uint32_t mask) {
    if (mask & dbLineOn)
        to.LineOn = from.LineOn;
    if (mask & dbLineColor)
        to.LineColor = from.LineColor;
    if (mask & dbLineWidth)
        to.LineWidth = from.LineWidth;
    if (mask & dbLineStyle)
        to.LineStyle = from.LineStyle;
    if (mask & dbArrowHead)
        to.ArrowHead = from.ArrowHead;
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

bool arrowHead::parse(std::string_view textValue) {
    const auto parts = splitKeep(textValue, '/');
    if (parts.size() < 4)
        return false;
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!parseNumber(parts[static_cast<size_t>(i)], v[i]))
            return false;
    set(v[0], v[1], v[2], v[3]);
    return true;
}

bool arrowHead::isValidText(std::string_view textValue) {
    size_t pieces = 0;
    for (std::string_view p : splitKeep(textValue, '/'))
        if (!p.empty())
            ++pieces;
    return pieces > 3;
}

std::string displayInfo::toText() const {
    std::string out;
    for (int i = 0; i < 14; ++i) {
        if (i)
            out += ',';
        out += fields[i].key;
        out += ':';
        out += valueText(*this, i);
    }
    return out;
}

void displayInfo::fromText(std::string_view textValue) {
    for (std::string_view item : splitKeep(textValue, ',')) {
        while (!item.empty() && item.front() == ':')
            item.remove_prefix(1);
        const size_t colon = item.find(':');
        if (item.empty() || colon == std::string_view::npos)
            continue;
        const std::string_view key = item.substr(0, colon);
        const std::string_view value = item.substr(colon + 1);
        for (int i = 0; i < 14; ++i)
            if (key == fields[i].key && (!value.empty() || i == 12))
                setValue(*this, i, value);
    }
}

std::string displayInfo::toPositionText(uint32_t inheritMask) const {
    std::string out;
    for (int i = 0; i < 14; ++i) {
        if (!(inheritMask & fields[i].bit))
            out += valueText(*this, i);
        out += ',';
    }
    return out;
}

uint32_t displayInfo::fromPositionText(std::string_view textValue) {
    const auto parts = splitKeep(textValue, ',');
    uint32_t inherit = 0;
    for (int i = 0; i < 14; ++i) {
        const size_t idx = static_cast<size_t>(i);
        if (idx >= parts.size() || parts[idx].empty()) {
            inherit |= fields[i].bit;
            continue;
        }
        setValue(*this, i, parts[idx]);
    }
    return inherit;
}

uint32_t commonDisplayInfo(const std::vector<displayInfo>& infos, displayInfo& out) {
    if (infos.empty())
        return 0;
    out = infos.front();
    uint32_t mask = dbAll;
    for (const displayInfo& d : infos)
        for (int i = 0; i < 14; ++i)
            if (!sameField(out, d, i))
                mask &= ~fields[i].bit;
    return mask;
}

} // namespace capture

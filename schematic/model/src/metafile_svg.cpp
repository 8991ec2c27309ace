#include "metafile_svg.h"

#include <platform/encoding.h>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/macro.h>
#include <libwmf/font.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <type_traits>

namespace capture::metafileSvg {

namespace {

// A face name as it may stand in the document's style: letters, digits, blanks, '-' and '_';
// a face the metafile does not name is the sans-serif face.
std::string faceName(const char* name) {
    std::string face;
    // The player's names end within its 32-character field; no more than that is read here.
    for (const char* c = name; c && *c && c - name < 64; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == ' ' || *c == '-' || *c == '_')
            face += *c;
    if (face.find_first_not_of(' ') == std::string::npos)
        face = "Sans";
    return face;
}

char* faceFor(wmfAPI* api, const char* name) {
    const std::string face = faceName(name);
    char* out = static_cast<char*>(wmf_malloc(api, face.size() + 1));
    if (out)
        std::memcpy(out, face.c_str(), face.size() + 1);
    return out;
}

// The fonts the player made while one metafile plays, by where they stand. The player keeps its
// objects in one table of unions: a damaged metafile can have the device context select a slot
// that now holds a pen or a brush, whose bytes then stand where a font's name and data pointers
// would be. A text is drawn only in a font made here, and its face is the one kept here.
struct madeFont {
    const wmfIPAFont* ipa;
    std::string face;
};
std::map<const wmfFont*, madeFont>*& madeFonts() {
    static std::map<const wmfFont*, madeFont>* fonts = nullptr;
    return fonts;
}

// Texts are drawn by the device's own fonts (fontconfig finds the face the metafile names, or
// its nearest), so libwmf's font files are not needed: the face keeps its name and a text's
// width, which the player needs only to align it, is estimated. (The SVG device itself names
// only the standard PostScript families; the text wrapper below writes the face back.)
void mapFont(wmfAPI* api, wmfFont* font) {
    auto* ipa = static_cast<wmfIPAFont*>(wmf_malloc(api, sizeof(wmfIPAFont)));
    if (!ipa)
        return;
    ipa->ps_name = faceFor(api, font->lfFaceName);
    ipa->ft_face = nullptr;
    font->user_data = ipa;
    if (madeFonts() && ipa->ps_name)
        (*madeFonts())[font] = {ipa, ipa->ps_name};
}

// The font of a text as the player made it; none when the slot the context names holds no font
// of ours.
const madeFont* madeFontOf(const wmfFont* font) {
    if (!font || !madeFonts())
        return nullptr;
    const auto it = madeFonts()->find(font);
    return it != madeFonts()->end() && it->second.ipa == font->user_data ? &it->second : nullptr;
}

// In units of the font's height: an average advance of a proportional face.
float textWidth(wmfAPI*, wmfFont*, char* text) {
    return text ? 0.55f * static_cast<float>(std::strlen(text)) : 0.0f;
}

// ---- the document's text, and the colours it names ----

// The device layer writes into our own stream, so that what each drawing call wrote can be
// mended before the next one.
int putText(char* text, void* context) {
    if (text)
        static_cast<std::string*>(context)->append(text);
    return 0;
}
int resetText(void* context) {
    static_cast<std::string*>(context)->clear();
    return 0;
}

std::string hexColour(const wmfRGB& c) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (const unsigned char v : {c.r, c.g, c.b}) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

enum class which { all, last, allButLast };

// Replaces the values of `property` ("fill:" or "stroke:") written from `from` on that are colour
// names (not "none", not a pattern) with the exact colour: all of them, the last, or all but it.
void setColour(std::string& text, size_t from, const char* property, const wmfRGB& colour,
               which pick = which::all) {
    const size_t length = std::strlen(property);
    std::vector<size_t> values;
    for (size_t at = text.find(property, from); at != std::string::npos; at = text.find(property, at + length)) {
        const char before = at > 0 ? text[at - 1] : ' ';
        if (std::isalnum(static_cast<unsigned char>(before)) || before == '-')
            continue;
        values.push_back(at + length);
    }
    if (pick == which::last && values.size() > 1)
        values.erase(values.begin(), values.end() - 1);
    if (pick == which::allButLast && !values.empty())
        values.pop_back();
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        size_t start = *it;
        while (start < text.size() && text[start] == ' ')
            ++start;
        size_t end = start;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string name = text.substr(start, end - start);
        if (name.empty() || name == "none" || (end < text.size() && text[end] != ';' && text[end] != '"'))
            continue;
        text.replace(start, end - start, hexColour(colour));
    }
}

// The value of each `property` written from `from` on (up to ';' or the closing quote) becomes
// `value`.
void setProperty(std::string& text, size_t from, const char* property, const std::string& value) {
    const size_t length = std::strlen(property);
    for (size_t at = text.find(property, from); at != std::string::npos; at = text.find(property, at + length)) {
        const size_t start = at + length;
        const size_t end = text.find_first_of(";\"", start);
        if (end == std::string::npos)
            return;
        text.replace(start, end - start, value);
    }
}

// A text in the face, slant and weight of the metafile's font.
void mendFont(std::string& text, size_t from, const wmfFont* font, const madeFont& made) {
    setProperty(text, from, "font-family:", made.face);
    setProperty(text, from, "font-style:", WMF_FONT_ITALIC(font) ? "italic" : "normal");
    const unsigned weight = WMF_FONT_WEIGHT(font);
    setProperty(text, from, "font-weight:", std::to_string(weight == 0 ? 400 : std::clamp(weight, 100u, 900u)));
}

// A line thinner than one unit of the document (a cosmetic pen of width 0 or 1 among them) is one
// unit wide, as the system draws such a pen one pixel wide; its dashes, which the device makes in
// proportion to the width, grow with it.
void widenHairlines(std::string& text, size_t from) {
    static const char widthProperty[] = "stroke-width:";
    static const char dashProperty[] = "stroke-dasharray:";
    double factor = 1;
    for (size_t at = text.find(widthProperty, from); at != std::string::npos; at = text.find(widthProperty, at + 1)) {
        const size_t start = at + sizeof widthProperty - 1;
        size_t end = start;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                     text[end] == ' '))
            ++end;
        const double width = std::atof(text.substr(start, end - start).c_str());
        if (end > start && width < 1.0) {
            factor = width > 0 ? 1.0 / width : 1;
            text.replace(start, end - start, "1");
        }
    }
    if (factor == 1)
        return;
    for (size_t at = text.find(dashProperty, from); at != std::string::npos; at = text.find(dashProperty, at + 1)) {
        const size_t start = at + sizeof dashProperty - 1;
        const size_t end = text.find_first_of(";\"", start);
        if (end == std::string::npos)
            return;
        std::string scaled;
        const std::string values = text.substr(start, end - start);
        const char* c = values.c_str();
        char* next = nullptr;
        for (double v = std::strtod(c, &next); next != c; v = std::strtod(c, &next)) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.4f", scaled.empty() ? "" : " ", v * factor);
            scaled += number;
            c = next;
        }
        if (!scaled.empty())
            text.replace(start, end - start, scaled);
    }
}

// libwmf's SVG device names the nearest of the SVG colour names in place of a colour; the
// wrappers below put the metafile's own colours back into what each call wrote.
enum class paints { shape, text, pixel, none };

wmfFunctionReference& svgDevice() {
    static wmfFunctionReference device{};
    return device;
}

std::string& documentOf(wmfAPI* api) {
    return *static_cast<std::string*>(WMF_SVG_GetData(api)->out->context);
}

template <class Arg> void mendColours(std::string& text, size_t from, const Arg* arg, paints kind) {
    wmfDC* dc = arg->dc;
    if (!dc)
        return;
    if (kind == paints::text) {
        // An opaque text's background box comes before the text itself.
        setColour(text, from, "fill:", *WMF_DC_BACKGROUND(dc), which::allButLast);
        setColour(text, from, "fill:", *WMF_DC_TEXTCOLOR(dc), which::last);
        return;
    }
    if constexpr (std::is_same_v<Arg, wmfDrawPixel_t>) {
        setColour(text, from, "fill:", arg->color);
        setColour(text, from, "stroke:", arg->color);
        return;
    }
    if (kind != paints::shape)
        return;
    if (wmfBrush* brush = WMF_DC_BRUSH(dc); brush && WMF_BRUSH_STYLE(brush) == BS_SOLID)
        setColour(text, from, "fill:", *WMF_BRUSH_COLOR(brush));
    if (wmfPen* pen = WMF_DC_PEN(dc); pen && WMF_PEN_STYLE(pen) != PS_NULL)
        setColour(text, from, "stroke:", *WMF_PEN_COLOR(pen));
}

// A metafile's text as it may stand in the document: the bytes of the ANSI code page as UTF-8,
// the characters of markup escaped (the device layer writes the bytes as they are).
std::string markupText(const char* ansi) {
    std::string out;
    for (const char c : platform::ansiToUtf8(ansi ? ansi : "")) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        default: out += c;
        }
    }
    return out;
}

template <auto Slot, paints Kind, class Arg> void mended(wmfAPI* api, Arg* arg) {
    std::string& text = documentOf(api);
    const size_t from = text.size();
    if constexpr (std::is_same_v<Arg, wmfDrawText_t>) {
        const wmfFont* font = arg->dc ? WMF_DC_FONT(arg->dc) : nullptr;
        const madeFont* made = madeFontOf(font);
        if (!made)
            return;
        char* const original = arg->str;
        std::string escaped = markupText(original);
        arg->str = escaped.data();
        (svgDevice().*Slot)(api, arg);
        arg->str = original;
        mendFont(text, from, font, *made);
    } else {
        (svgDevice().*Slot)(api, arg);
    }
    mendColours(text, from, arg, Kind);
    widenHairlines(text, from);
}

template <auto Slot, paints Kind> void wrap(wmfFunctionReference& device) {
    device.*Slot = &mended<Slot, Kind>;
}

void mendedDevice(wmfAPI* api) {
    wmf_svg_function(api);
    if (api->err != wmf_E_None || !api->function_reference)
        return;
    auto& device = *static_cast<wmfFunctionReference*>(api->function_reference);
    svgDevice() = device;
    using f = wmfFunctionReference;
    wrap<&f::draw_pixel, paints::pixel>(device);
    wrap<&f::draw_pie, paints::shape>(device);
    wrap<&f::draw_chord, paints::shape>(device);
    wrap<&f::draw_arc, paints::shape>(device);
    wrap<&f::draw_ellipse, paints::shape>(device);
    wrap<&f::draw_line, paints::shape>(device);
    wrap<&f::poly_line, paints::shape>(device);
    wrap<&f::draw_polygon, paints::shape>(device);
    wrap<&f::draw_polypolygon, paints::shape>(device);
    wrap<&f::draw_rectangle, paints::shape>(device);
    wrap<&f::rop_draw, paints::shape>(device);
    wrap<&f::draw_text, paints::text>(device);
    wrap<&f::region_frame, paints::shape>(device);
    wrap<&f::region_paint, paints::shape>(device);
}

// What an XML parser takes: invalid UTF-8 sequences and the control characters XML forbids
// become U+FFFD, so that a text the player passed on as it found it cannot refuse the document.
std::string wellFormedText(std::string text) {
    std::string out;
    out.reserve(text.size());
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            out += (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ? "\xEF\xBF\xBD" : std::string(1, char(c));
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        bool ok = len > 0 && i + len <= n;
        uint32_t code = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (b[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (b[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are refused as well.
        ok = ok && !(len == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) &&
             !(len == 4 && (code < 0x10000 || code > 0x10FFFF)) && code != 0xFFFE && code != 0xFFFF;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// libemf2svg writes each text as <![CDATA[...]]></text>, which a text holding "]]>" ends early
// (the document then cannot be read): the texts are written as escaped character data instead.
std::string escapedTexts(std::string svg) {
    static const std::string open = "<![CDATA[";
    static const std::string close = "]]></text>";
    std::string out;
    size_t done = 0;
    for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, done)) {
        const size_t end = svg.find(close, at + open.size());
        if (end == std::string::npos)
            break;
        out.append(svg, done, at - done);
        for (size_t i = at + open.size(); i < end; ++i) {
            switch (svg[i]) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            default: out += svg[i];
            }
        }
        out += "</text>";
        done = end + close.size();
    }
    out.append(svg, done, std::string::npos);
    return out;
}

} // namespace

played fromWindowsMetafile(const std::vector<uint8_t>& file) {
    played out;
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = mendedDevice;
    const unsigned long flags =
        WMF_OPT_IGNORE_NONFATAL | WMF_OPT_FUNCTION | WMF_OPT_NO_DEBUG | WMF_OPT_NO_ERROR;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return out;
    }
    std::map<const wmfFont*, madeFont> made;
    madeFonts() = &made;
    auto* fonts = static_cast<wmfFontData*>(api->font_data);
    fonts->map = mapFont;
    fonts->stringwidth = textWidth;
    // libwmf reads through a pointer to mutable bytes; it gets a copy of its own.
    std::vector<uint8_t> bytes = file;
    bool ok = wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None;
    wmfD_Rect box{};
    ok = ok && wmf_scan(api, 0, &box) == wmf_E_None;
    ok = ok && wmf_size(api, &out.width, &out.height) == wmf_E_None;
    ok = ok && std::isfinite(out.width) && std::isfinite(out.height);
    unsigned int width = 0;
    unsigned int height = 0;
    ok = ok && wmf_display_size(api, &width, &height, 72, 72) == wmf_E_None && width > 0 && height > 0;
    wmf_svg_t* svg = WMF_SVG_GetData(api);
    std::string document;
    wmfStream stream{&document, putText, resetText};
    if (ok) {
        svg->out = &stream;
        svg->Description = const_cast<char*>("picture");
        svg->bbox = box;
        svg->width = width;
        svg->height = height;
        // Bitmaps in the metafile go into the document as data, never into files beside it.
        svg->flags |= WMF_SVG_INLINE_IMAGES;
        ok = wmf_play(api, 0, &box) == wmf_E_None;
        svg->out = nullptr;
    }
    if (ok)
        out.svg = wellFormedText(std::move(document));
    wmf_mem_close(api);
    wmf_api_destroy(api);
    madeFonts() = nullptr;
    return out;
}

} // namespace capture::metafileSvg

// libemf2svg finalises fontconfig (FcFini) after it looked up a face it does not know, which
// frees the caches every other user of fontconfig in the process holds (Pango's, for every text
// drawn since) and fontconfig then aborts the process. A running program never needs fontconfig
// finalised: this definition stands for the library's in every program that plays metafiles
// (the executable's symbol comes before the shared library's).
extern "C" __attribute__((visibility("default"))) void FcFini() {}

namespace capture::metafileSvg {

played fromEnhancedMetafile(const std::vector<uint8_t>& file) {
    played out;
    std::vector<char> bytes(file.begin(), file.end());
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = false;
    char* text = nullptr;
    size_t length = 0;
    const int ok = emf2svg(bytes.data(), bytes.size(), &text, &length, &options);
    if (ok && text)
        out.svg = wellFormedText(escapedTexts(std::string(text, length)));
    std::free(text);
    return out;
}

} // namespace capture::metafileSvg

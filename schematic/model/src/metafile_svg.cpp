#include "metafile_svg.h"
#include "picture_document.h"

#include <platform/encoding.h>

#include <emf2svg.h>
#include <uemf.h>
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
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>

namespace capture::metafileSvg {

namespace {

// A face name as the metafile names it, in UTF-8; a face the metafile does not name is the
// sans-serif face. The player's names end within its 32-character field; no more than that is
// read here.
std::string faceName(const char* name) {
    std::string face;
    for (const char* c = name; c && *c && c - name < 64; ++c)
        face += *c;
    face = platform::ansiToUtf8(face);
    if (face.find_first_not_of(' ') == std::string::npos)
        face = "Sans";
    return face;
}

// The device is given a face of plain letters: the face itself is set in the document
// (pictureDocument), where it is quoted.
char* deviceFace(wmfAPI* api) {
    static const char plain[] = "Sans";
    char* out = static_cast<char*>(wmf_malloc(api, sizeof plain));
    if (out)
        std::memcpy(out, plain, sizeof plain);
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
// only the standard PostScript families; the pass over the document sets the face kept here.)
void mapFont(wmfAPI* api, wmfFont* font) {
    auto* ipa = static_cast<wmfIPAFont*>(wmf_malloc(api, sizeof(wmfIPAFont)));
    if (!ipa)
        return;
    ipa->ps_name = deviceFace(api);
    ipa->ft_face = nullptr;
    font->user_data = ipa;
    if (madeFonts() && ipa->ps_name)
        (*madeFonts())[font] = {ipa, faceName(font->lfFaceName)};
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

// ---- the document and what each call paints ----

// The device layer writes into our own stream; a marker before each drawing call ties what the
// call wrote to the paint it was made with (the metafile's colours and font at that call).
struct playing {
    std::string document;
    std::vector<pictureDocument::callPaint> calls;
};

int putText(char* text, void* context) {
    if (text)
        static_cast<playing*>(context)->document.append(text);
    return 0;
}
int resetText(void* context) {
    static_cast<playing*>(context)->document.clear();
    return 0;
}

playing& playingOf(wmfAPI* api) {
    return *static_cast<playing*>(WMF_SVG_GetData(api)->out->context);
}

wmfFunctionReference& svgDevice() {
    static wmfFunctionReference device{};
    return device;
}

pictureDocument::rgb rgbOf(const wmfRGB& c) {
    return {c.r, c.g, c.b};
}

using paintKind = pictureDocument::callPaint::what;

template <class Arg> pictureDocument::callPaint paintOf(const Arg* arg, paintKind kind) {
    pictureDocument::callPaint paint;
    paint.kind = kind;
    wmfDC* dc = arg->dc;
    if constexpr (std::is_same_v<Arg, wmfDrawPixel_t>) {
        paint.fill = rgbOf(arg->color);
        return paint;
    }
    if (!dc)
        return paint;
    if (kind == paintKind::text) {
        paint.fill = rgbOf(*WMF_DC_TEXTCOLOR(dc));
        paint.background = rgbOf(*WMF_DC_BACKGROUND(dc));
        return paint;
    }
    if (wmfBrush* brush = WMF_DC_BRUSH(dc); brush && WMF_BRUSH_STYLE(brush) == BS_SOLID)
        paint.fill = rgbOf(*WMF_BRUSH_COLOR(brush));
    if (wmfPen* pen = WMF_DC_PEN(dc); pen && WMF_PEN_STYLE(pen) != PS_NULL)
        paint.stroke = rgbOf(*WMF_PEN_COLOR(pen));
    return paint;
}

// libwmf's stream printf formats into the API's buffer and, when what it formats does not fit,
// grows the buffer and formats again from the argument list it has already used: a text of 127
// characters or more crashed the program. The buffer is made large enough before each call.
bool roomFor(wmfAPI* api, size_t bytes) {
    const unsigned long needed = static_cast<unsigned long>(bytes) + 4096;
    if (api->string_buffer.length >= needed)
        return true;
    char* grown = static_cast<char*>(wmf_realloc(api, api->string_buffer.buffer, needed));
    if (!grown)
        return false;
    api->string_buffer.buffer = grown;
    api->string_buffer.length = needed;
    return true;
}

template <auto Slot, paintKind Kind, class Arg> void marked(wmfAPI* api, Arg* arg) {
    playing& play = playingOf(api);
    pictureDocument::callPaint paint = paintOf(arg, Kind);
    if constexpr (std::is_same_v<Arg, wmfDrawText_t>) {
        const wmfFont* font = arg->dc ? WMF_DC_FONT(arg->dc) : nullptr;
        const madeFont* made = madeFontOf(font);
        if (!made)
            return;
        paint.face = made->face;
        paint.italic = WMF_FONT_ITALIC(font) != 0;
        paint.weight = WMF_FONT_WEIGHT(font);
        // The bytes of the ANSI code page as UTF-8, the characters of markup shielded (the
        // device layer writes the text as it is given).
        std::string text = pictureDocument::shielded(platform::ansiToUtf8(arg->str ? arg->str : ""));
        if (!roomFor(api, text.size()))
            return;
        play.document += pictureDocument::callMarker(play.calls.size());
        play.calls.push_back(std::move(paint));
        char* const original = arg->str;
        arg->str = text.data();
        (svgDevice().*Slot)(api, arg);
        arg->str = original;
    } else {
        if (!roomFor(api, 0))
            return;
        play.document += pictureDocument::callMarker(play.calls.size());
        play.calls.push_back(std::move(paint));
        (svgDevice().*Slot)(api, arg);
    }
}

template <auto Slot, paintKind Kind> void wrap(wmfFunctionReference& device) {
    device.*Slot = &marked<Slot, Kind>;
}

void mendedDevice(wmfAPI* api) {
    wmf_svg_function(api);
    if (api->err != wmf_E_None || !api->function_reference)
        return;
    auto& device = *static_cast<wmfFunctionReference*>(api->function_reference);
    svgDevice() = device;
    using f = wmfFunctionReference;
    wrap<&f::draw_pixel, paintKind::pixel>(device);
    wrap<&f::draw_pie, paintKind::shape>(device);
    wrap<&f::draw_chord, paintKind::shape>(device);
    wrap<&f::draw_arc, paintKind::openLine>(device);
    wrap<&f::draw_ellipse, paintKind::shape>(device);
    wrap<&f::draw_line, paintKind::openLine>(device);
    wrap<&f::poly_line, paintKind::openLine>(device);
    wrap<&f::draw_polygon, paintKind::shape>(device);
    wrap<&f::draw_polypolygon, paintKind::shape>(device);
    wrap<&f::draw_rectangle, paintKind::shape>(device);
    wrap<&f::rop_draw, paintKind::shape>(device);
    wrap<&f::draw_text, paintKind::text>(device);
    wrap<&f::region_frame, paintKind::shape>(device);
    wrap<&f::region_paint, paintKind::shape>(device);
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
    playing play;
    wmfStream stream{&play, putText, resetText};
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
    if (ok) {
        pictureDocument::finished done = pictureDocument::finish(play.document, play.calls);
        out.svg = std::move(done.svg);
        out.largestText = done.largestText;
    }
    wmf_mem_close(api);
    wmf_api_destroy(api);
    madeFonts() = nullptr;
    return out;
}

namespace {

uint32_t recordU32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// `units` UTF-16 units from `at` shielded in place, within [0, end).
void shieldUnits(std::vector<char>& b, size_t at, uint64_t units, size_t end) {
    for (uint64_t i = 0; i < units && at + 2 * i + 2 <= end; ++i) {
        char16_t unit = 0;
        std::memcpy(&unit, b.data() + at + 2 * i, 2);
        unit = pictureDocument::shieldedUnit(unit);
        std::memcpy(b.data() + at + 2 * i, &unit, 2);
    }
}

void putRecordU32(std::vector<char>& b, size_t at, uint32_t value) {
    std::memcpy(b.data() + at, &value, 4);
}

// The UTF-16 units of text in code page 1252 (every character of it is in the basic plane).
std::u16string ansiToUtf16(std::string_view ansi) {
    const std::string utf8 = platform::ansiToUtf8(ansi);
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t code = len == 1 ? c : len == 2 ? c & 0x1F : c & 0x0F;
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += static_cast<char16_t>(code);
        i += len;
    }
    return out;
}

// An 8-bit text record as the same text in UTF-16 (EMR_EXTTEXTOUTW): libemf2svg writes an 8-bit
// text's bytes as they are, where no character of markup can be shielded. Its spacing follows
// the string as it did; none when the record's string is not inside it.
std::optional<std::vector<char>> widenedText(const std::vector<char>& b, size_t at, size_t size) {
    constexpr size_t kTextAt = offsetof(U_EMREXTTEXTOUTA, emrtext);
    if (size < kTextAt + sizeof(U_EMRTEXT))
        return std::nullopt;
    // The text's rectangle stands between its fields and the spacing's offset unless the options
    // say there is none.
    const uint32_t options = recordU32(b, at + kTextAt + offsetof(U_EMRTEXT, fOptions));
    const size_t dxAt = kTextAt + sizeof(U_EMRTEXT) + ((options & U_ETO_NO_RECT) ? 0 : sizeof(U_RECTL));
    const size_t kFixed = dxAt + 4;
    if (size < kFixed)
        return std::nullopt;
    const uint64_t chars = recordU32(b, at + kTextAt + offsetof(U_EMRTEXT, nChars));
    const uint64_t offset = recordU32(b, at + kTextAt + offsetof(U_EMRTEXT, offString));
    const uint64_t dx = recordU32(b, at + dxAt);
    if (offset < kFixed || offset + chars > size || dx < kFixed || dx > size)
        return std::nullopt;
    std::u16string text = ansiToUtf16(std::string_view(b.data() + at + offset, static_cast<size_t>(chars)));
    for (char16_t& unit : text)
        unit = pictureDocument::shieldedUnit(unit);
    const size_t stringBytes = (text.size() * 2 + 3) / 4 * 4;
    std::vector<char> out(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + kFixed));
    out.resize(kFixed + stringBytes, '\0');
    std::memcpy(out.data() + kFixed, text.data(), text.size() * 2);
    out.insert(out.end(), b.begin() + static_cast<long>(at + dx), b.begin() + static_cast<long>(at + size));
    putRecordU32(out, 0, U_EMR_EXTTEXTOUTW);
    putRecordU32(out, 4, static_cast<uint32_t>(out.size()));
    putRecordU32(out, kTextAt + offsetof(U_EMRTEXT, nChars), static_cast<uint32_t>(text.size()));
    putRecordU32(out, kTextAt + offsetof(U_EMRTEXT, offString), static_cast<uint32_t>(kFixed));
    putRecordU32(out, dxAt, static_cast<uint32_t>(kFixed + stringBytes));
    return out;
}

// The file as libemf2svg is to read it: the face names and texts it writes into the document
// shielded (it writes a face into an attribute and a text into character data as they are),
// and 8-bit texts made UTF-16 so that they can be. The header's size follows.
std::vector<char> shieldedStrings(const std::vector<char>& b) {
    constexpr size_t kFaceAt = offsetof(U_EMREXTCREATEFONTINDIRECTW, elfw) + offsetof(U_LOGFONT, lfFaceName);
    constexpr size_t kTextAt = offsetof(U_EMREXTTEXTOUTW, emrtext);
    std::vector<char> out;
    out.reserve(b.size());
    for (size_t at = 0; at + 8 <= b.size();) {
        const uint32_t type = recordU32(b, at);
        const uint64_t size = recordU32(b, at + 4);
        if (size < 8 || at + size > b.size())
            break;
        const size_t end = at + static_cast<size_t>(size);
        std::optional<std::vector<char>> widened;
        if (type == U_EMR_EXTTEXTOUTA)
            widened = widenedText(b, at, static_cast<size_t>(size));
        const size_t start = out.size();
        if (widened)
            out.insert(out.end(), widened->begin(), widened->end());
        else
            out.insert(out.end(), b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(end));
        const size_t mine = out.size();
        if (type == U_EMR_EXTCREATEFONTINDIRECTW)
            shieldUnits(out, start + kFaceAt, U_LF_FACESIZE, mine);
        if (type == U_EMR_EXTTEXTOUTW && kTextAt + sizeof(U_EMRTEXT) <= size) {
            const uint64_t chars = recordU32(out, start + kTextAt + offsetof(U_EMRTEXT, nChars));
            const uint64_t offset = recordU32(out, start + kTextAt + offsetof(U_EMRTEXT, offString));
            if (offset < size)
                shieldUnits(out, start + static_cast<size_t>(offset), chars, mine);
        }
        at = end;
        if (type == U_EMR_EOF)
            break;
    }
    if (out.size() >= offsetof(U_EMRHEADER, nBytes) + 4)
        putRecordU32(out, offsetof(U_EMRHEADER, nBytes), static_cast<uint32_t>(out.size()));
    return out;
}

} // namespace

played fromEnhancedMetafile(const std::vector<uint8_t>& file) {
    played out;
    std::vector<char> bytes = shieldedStrings(std::vector<char>(file.begin(), file.end()));
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.svgDelimiter = true;
    options.emfplus = false;
    char* text = nullptr;
    size_t length = 0;
    const int ok = emf2svg(bytes.data(), bytes.size(), &text, &length, &options);
    if (ok && text) {
        pictureDocument::finished done = pictureDocument::finish(std::string_view(text, length));
        out.svg = std::move(done.svg);
        out.largestText = done.largestText;
    }
    std::free(text);
    return out;
}

} // namespace capture::metafileSvg

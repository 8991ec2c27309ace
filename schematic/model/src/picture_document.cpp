#include "picture_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace capture::pictureDocument {

namespace {

// Shielded characters stand at U+E000 plus their code.
constexpr std::string_view kMarkup = "<>&\"']";
constexpr char16_t kShieldBase = 0xE000;

// The text renderer gives up on a text more than about 65,000 units high, in the document's
// units or on the device (FreeType refuses the font, which then leaks), and aborts the process
// past about two million (Pango counts sizes in 1/1024 in 32 bits, and librsvg asserts that the
// text's height is positive). A text larger than twice the picture shows no more than a part of
// one glyph: it is made that large, and never larger than the renderer measures in its own units.
constexpr double kLargestTextUnits = 20000;

constexpr const char* kMarkerPrefix = "picture-call ";

// What an XML parser takes: invalid UTF-8 sequences and the control characters XML forbids
// become U+FFFD, so that a text the player passed on as it found it cannot refuse the document.
std::string wellFormedText(std::string_view text) {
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

// The shielded characters of a value turned back (U+E000 + c is EE 80|(c>>6) 80|(c&63)).
std::string unshielded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == 0xEE && i + 2 < text.size()) {
            const unsigned b1 = static_cast<unsigned char>(text[i + 1]);
            const unsigned b2 = static_cast<unsigned char>(text[i + 2]);
            const unsigned c = ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && c < 0x80 && kMarkup.find(char(c)) != std::string_view::npos) {
                out += char(c);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Whether a value holds a character of the private-use row the shield uses (its first byte).
bool mayBeShielded(const xmlChar* value) {
    return value && std::strchr(reinterpret_cast<const char*>(value), '\xEE') != nullptr;
}

std::string textOf(const xmlChar* value) {
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}
const xmlChar* xml(const std::string& s) {
    return reinterpret_cast<const xmlChar*>(s.c_str());
}
const xmlChar* xml(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

std::string trimmed(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

std::string hexColour(const rgb& c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", c.r, c.g, c.b);
    return out;
}

// A face name as one quoted CSS family: the style cannot be ended or split by it.
std::string quotedFamily(std::string_view face) {
    std::string out = "'";
    for (const char c : face) {
        if (static_cast<unsigned char>(c) < 0x20)
            continue;
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// Whether the value is one CSS string in single quotes, as quotedFamily writes it.
bool isQuotedFamily(const std::string& value) {
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'')
        return false;
    size_t i = 1;
    while (i + 1 < value.size()) {
        if (value[i] == '\\')
            i += 2; // an escaped character, the closing quote too when it is the last
        else if (value[i] == '\'')
            return false;
        else
            ++i;
    }
    return i + 1 == value.size();
}

// A family list written by a player: kept when it is plain names, else one quoted name.
std::string familyValue(const std::string& value) {
    const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == ',';
    });
    if (value.empty())
        return "sans-serif";
    return plain || isQuotedFamily(value) ? value : quotedFamily(value);
}

// The number a length starts with, and where its unit begins.
bool leadingNumber(const std::string& s, double& value, size_t& end) {
    const char* start = s.c_str();
    while (*start == ' ')
        ++start;
    char* stop = nullptr;
    value = std::strtod(start, &stop);
    if (stop == start)
        return false;
    end = static_cast<size_t>(stop - s.c_str());
    return true;
}

// One element's presentation: its style attribute's properties and its own attributes.
class presentation {
public:
    explicit presentation(xmlNode* node) : node_(node) {
        xmlChar* style = xmlGetProp(node, xml("style"));
        hadStyle_ = style != nullptr;
        parseStyle(textOf(style));
        xmlFree(style);
    }

    std::optional<std::string> get(const char* name) const {
        for (const auto& [n, v] : style_)
            if (n == name)
                return v;
        if (xmlChar* a = xmlGetProp(node_, xml(name))) {
            std::string v = trimmed(textOf(a));
            xmlFree(a);
            return v;
        }
        return std::nullopt;
    }

    // The style's property when it has it, else the attribute when there is one, else a new
    // property of the style.
    void set(const char* name, const std::string& value) {
        for (auto& [n, v] : style_)
            if (n == name) {
                v = value;
                changed_ = true;
                return;
            }
        if (xmlHasProp(node_, xml(name))) {
            xmlSetProp(node_, xml(name), xml(value));
            return;
        }
        style_.push_back({name, value});
        changed_ = true;
    }

    void write() {
        if (!changed_)
            return;
        std::string text;
        for (const auto& [n, v] : style_)
            text += (text.empty() ? "" : "; ") + n + ":" + v;
        if (hadStyle_ || !text.empty())
            xmlSetProp(node_, xml("style"), xml(text));
    }

    // The font sizes of the element bounded; the largest left.
    double boundFontSizes(double limit) {
        double largest = 0;
        const auto bounded = [&](std::string value) {
            double v = 0;
            size_t end = 0;
            if (!leadingNumber(value, v, end))
                return value;
            if (!std::isfinite(v) || std::fabs(v) > limit) {
                char number[32];
                std::snprintf(number, sizeof number, "%.4f", limit);
                value = number + value.substr(end);
                v = limit;
            }
            largest = std::max(largest, std::fabs(v));
            return value;
        };
        for (auto& [n, v] : style_)
            if (n == "font-size") {
                const std::string b = bounded(v);
                changed_ = changed_ || b != v;
                v = b;
            }
        if (xmlChar* a = xmlGetProp(node_, xml("font-size"))) {
            const std::string v = textOf(a);
            xmlFree(a);
            const std::string b = bounded(v);
            if (b != v)
                xmlSetProp(node_, xml("font-size"), xml(b));
        }
        return largest;
    }

private:
    void parseStyle(const std::string& text) {
        size_t start = 0;
        char quote = 0;
        for (size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : ';';
            if (quote) {
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c != ';')
                continue;
            const std::string_view item(text.data() + start, i - start);
            start = i + 1;
            const size_t colon = item.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string name = trimmed(item.substr(0, colon));
            if (!name.empty())
                style_.push_back({std::move(name), trimmed(item.substr(colon + 1))});
        }
    }

    xmlNode* node_;
    std::vector<std::pair<std::string, std::string>> style_;
    bool hadStyle_ = false;
    bool changed_ = false;
};

bool isColourValue(const std::optional<std::string>& v) {
    return v && !v->empty() && *v != "none" && v->rfind("url(", 0) != 0;
}

void applyPaint(presentation& p, const std::string& element, const callPaint& paint) {
    const bool isText = element == "text" || element == "tspan";
    switch (paint.kind) {
    case callPaint::what::text:
        if (isText) {
            if (paint.fill)
                p.set("fill", hexColour(*paint.fill));
            p.set("font-family", quotedFamily(paint.face));
            p.set("font-style", paint.italic ? "italic" : "normal");
            p.set("font-weight", std::to_string(std::clamp(paint.weight == 0 ? 400u : paint.weight, 100u, 900u)));
        } else if (paint.background && isColourValue(p.get("fill"))) {
            p.set("fill", hexColour(*paint.background));
        }
        return;
    case callPaint::what::pixel:
        if (paint.fill) {
            p.set("fill", hexColour(*paint.fill));
            if (isColourValue(p.get("stroke")))
                p.set("stroke", hexColour(*paint.fill));
        }
        return;
    case callPaint::what::openLine:
        // An open line is stroked and never filled (SVG's default fill of a polyline is black).
        p.set("fill", "none");
        break;
    case callPaint::what::shape:
        // A solid brush keeps its colour, as it is (the device writes brushes half transparent).
        if (paint.fill && isColourValue(p.get("fill"))) {
            p.set("fill", hexColour(*paint.fill));
            p.set("fill-opacity", "1");
        }
        break;
    }
    if (paint.stroke && isColourValue(p.get("stroke")))
        p.set("stroke", hexColour(*paint.stroke));
}

// A line thinner than one unit of the document (a cosmetic pen of width 0 or 1 among them) is one
// unit wide, as the system draws such a pen one pixel wide; its dashes, which the device makes in
// proportion to the width, grow with it.
void widenHairline(presentation& p) {
    const std::optional<std::string> width = p.get("stroke-width");
    double w = 0;
    size_t end = 0;
    if (!width || !leadingNumber(*width, w, end) || !(w < 1.0))
        return;
    p.set("stroke-width", "1");
    const double factor = w > 0 ? 1.0 / w : 1.0;
    const std::optional<std::string> dashes = p.get("stroke-dasharray");
    if (factor == 1.0 || !dashes || *dashes == "none")
        return;
    std::string scaled;
    const char* c = dashes->c_str();
    char* next = nullptr;
    for (double v = std::strtod(c, &next); next != c; v = std::strtod(c, &next)) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.4f", scaled.empty() ? "" : " ", v * factor);
        scaled += number;
        c = next;
        while (*c == ',' || *c == ' ')
            ++c;
    }
    if (!scaled.empty())
        p.set("stroke-dasharray", scaled);
}

// The user units of the root: its view box when it has one, else its width and height.
double largestSide(xmlNode* root) {
    const auto number = [root](const char* name) {
        xmlChar* a = xmlGetProp(root, xml(name));
        const std::string v = textOf(a);
        xmlFree(a);
        double d = 0;
        size_t end = 0;
        return leadingNumber(v, d, end) && std::isfinite(d) ? std::fabs(d) : 0.0;
    };
    if (xmlChar* box = xmlGetProp(root, xml("viewBox"))) {
        double v[4] = {0, 0, 0, 0};
        const int n = std::sscanf(reinterpret_cast<const char*>(box), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &v[0], &v[1],
                                  &v[2], &v[3]);
        xmlFree(box);
        if (n == 4 && std::isfinite(v[2]) && std::isfinite(v[3]))
            return std::max(std::fabs(v[2]), std::fabs(v[3]));
    }
    return std::max(number("width"), number("height"));
}

// The call a marker comment names; none for another comment.
std::optional<size_t> markerCall(xmlNode* comment) {
    const std::string text = textOf(comment->content);
    const size_t prefix = std::strlen(kMarkerPrefix);
    if (text.compare(0, prefix, kMarkerPrefix) != 0)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text.c_str() + prefix, &end, 10);
    if (end == text.c_str() + prefix)
        return std::nullopt;
    return static_cast<size_t>(n);
}

// The next node in document order after `node`, its children first unless `skipChildren`.
xmlNode* following(xmlNode* node, xmlNode* root, bool skipChildren) {
    if (!skipChildren && node->children)
        return node->children;
    for (; node && node != root; node = node->parent)
        if (node->next)
            return node->next;
    return nullptr;
}

} // namespace

std::string callMarker(size_t index) {
    return "<!--" + std::string(kMarkerPrefix) + std::to_string(index) + "-->";
}

char16_t shieldedUnit(char16_t unit) {
    return unit < 0x80 && kMarkup.find(char(unit)) != std::string_view::npos ? char16_t(kShieldBase + unit) : unit;
}

std::string shielded(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (kMarkup.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        const unsigned code = kShieldBase + static_cast<unsigned char>(c);
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

finished finish(std::string_view svg, const std::vector<callPaint>& calls) {
    finished out;
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    const std::string text = wellFormedText(svg);
    // No network, no external document type, no entities expanded, no complaint on the standard
    // error: the document is the player's output and nothing beside it.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(std::min<size_t>(text.size(), INT32_MAX)), nullptr,
                                "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return out;
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || textOf(root->name) != "svg") {
        xmlFreeDoc(doc);
        return out;
    }
    const double side = largestSide(root);
    const double limit = std::min(side > 0 ? 2 * side : kLargestTextUnits, kLargestTextUnits);
    const callPaint* paint = nullptr;
    for (xmlNode* node = root; node;) {
        if (node->type == XML_COMMENT_NODE) {
            if (const std::optional<size_t> call = markerCall(node))
                paint = *call < calls.size() ? &calls[*call] : nullptr;
            xmlNode* next = following(node, root, true);
            xmlUnlinkNode(node);
            xmlFreeNode(node);
            node = next;
            continue;
        }
        if (node->type == XML_TEXT_NODE && !mayBeShielded(node->content)) {
            node = following(node, root, false);
            continue;
        }
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            // Character data is written escaped: a text holding "]]>" or "<" stays a text.
            const std::string value = unshielded(textOf(node->content));
            xmlNode* replacement = xmlNewDocTextLen(doc, xml(value), static_cast<int>(value.size()));
            xmlNode* next = following(node, root, true);
            xmlReplaceNode(node, replacement);
            xmlFreeNode(node);
            node = next;
            continue;
        }
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttr* a = node->properties; a; a = a->next) {
                if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE &&
                    !mayBeShielded(a->children->content))
                    continue;
                xmlChar* value = xmlNodeListGetString(doc, a->children, 1);
                const std::string v = textOf(value);
                xmlFree(value);
                const std::string u = unshielded(v);
                if (u != v)
                    xmlSetProp(node, a->name, xml(u));
            }
            presentation p(node);
            if (paint) {
                applyPaint(p, textOf(node->name), *paint);
                widenHairline(p);
            }
            if (const std::optional<std::string> family = p.get("font-family")) {
                const std::string v = familyValue(*family);
                if (v != *family)
                    p.set("font-family", v);
            }
            out.largestText = std::max(out.largestText, p.boundFontSizes(limit));
            p.write();
        }
        node = following(node, root, false);
    }
    xmlChar* written = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(doc, &written, &length, "UTF-8");
    if (written && length > 0)
        out.svg.assign(reinterpret_cast<const char*>(written), static_cast<size_t>(length));
    xmlFree(written);
    xmlFreeDoc(doc);
    return out;
}

} // namespace capture::pictureDocument

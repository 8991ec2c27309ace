/*
 * Holds a string anchored at a point on a layer, and draws, erases, measures, hit-tests and stores
 * it. Records come in through parseLine or read and go out through recordText. There are two
 * drawing paths: drawWithInfo turns the text together with its surroundings and takes its box from
 * layoutRotated, while drawText only moves the anchor through transformedAnchor, keeps the text's
 * own orientation and takes its box from layoutBox. Both remove the backslashes on layers that
 * allow overbars and leave the bars to drawOverbars. Measuring and drawing need a current drawenv,
 * and fontScope puts its former font back after use.
 */
#include "capture/text.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/name_checks.h"
#include "line_scan.h"

#include <capture/cfg_keys.h>
#include <capture/zfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace capture {

// Angles are in tenths of a degree, so 900 is a quarter turn and sums are reduced modulo 3600.
// Letters other than the three listed count as unturned.
int32_t orientationAngle(char letter) {
    switch (letter) {
    case 'v':
        return 900;
    case 'u':
        return 1800;
    case 'd':
        return 2700;
    default:
        return 0;
    }
}


namespace {

// Mirroring exchanges left and right only; 'c' and other letters come back unchanged.
char swapLeftRight(char j) {
    return j == 'l' ? 'r' : (j == 'r' ? 'l' : j);
}

// A null b stands for no displacement, so callers can pass an optional offset straight through.
zpoint plus(const zpoint& a, const zpoint* b) {
    return b ? zpoint{a.x + b->x, a.y + b->y} : a;
}

// The pivot is given without the offset, so it has to travel with it: offset (10,0) and pivot
// (5,5) give (15,5). With both null the result is (0,0).
zpoint turningPoint(const zpoint* offset, const zpoint* pivot) {
    const zpoint t = offset ? *offset : zpoint{};
    return plus(t, pivot);
}

// Sets a font for the time of a measure or draw.
class fontScope {
public:
    // setFont returns the font it replaces, which is kept for the destructor. Scopes may nest, as
    // when measure runs inside drawWithInfo, because they unwind in reverse order. The environment
    // must outlive the scope, which holds only a reference.
    fontScope(drawenv& env, const std::string& name, int32_t height)
        : env_(env), previous_(env.setFont(fontSpec{name, height})) {}
    ~fontScope() { env_.setFont(previous_); }
    fontScope(const fontScope&) = delete;
    fontScope& operator=(const fontScope&) = delete;

private:
    drawenv& env_;
    fontSpec previous_;
};

} // namespace

text::text(const char* str) : gprim(LAYER_SYMBOLS) {
    display.setLayerInfo(layerInfo(layer));
    if (str)
        setString(str);
}

text::text(const text& other) : gprim(LAYER_SYMBOLS) {
    copyFrom(other);
}

text::~text() = default;

// Copying onto itself changes nothing and returns 1; otherwise the result is that of the base
// class copy. The cached extent is taken along, so the copy need not be measured again.
int text::copyFrom(const text& other) {
    if (this == &other)
        return 1;
    orientation = other.orientation;
    orientation2 = other.orientation2;
    hJust = other.hJust;
    vJust = other.vJust;
    layer = other.layer;
    size = other.size;
    string_ = other.string_;
    hasString_ = other.hasString_;
    textFlags = other.textFlags;
    origin = other.origin;
    extent = other.extent;
    return copy(other);
}

// Null means no string was set, which differs from an empty one. The pointer is into string_ and
// is good only until the string changes.
const char* text::getText() const {
    return hasString_ ? string_.c_str() : nullptr;
}

// Each output may be null when the caller has no interest in it.
int text::getTextStyle(int32_t* layerOut, char* orientationOut, char* hJustOut, char* vJustOut,
                       int32_t* sizeOut) const {
    if (layerOut)
        *layerOut = layer;
    if (orientationOut)
        *orientationOut = orientation;
    if (hJustOut)
        *hJustOut = hJust;
    if (vJustOut)
        *vJustOut = vJust;
    if (sizeOut)
        *sizeOut = size;
    return 0;
}

gprim* text::clone() const {
    return new text(*this);
}

int text::moveBy(const zpoint& offset) {
    origin = {origin.x + offset.x, origin.y + offset.y};
    return 0;
}

int text::moveTo(const zpoint& p) {
    origin = p;
    return 0;
}

// Only the anchor is turned; the orientation letter keeps its value.
int text::rotate90(const zpoint& pivot, int) {
    origin.rotateAround(pivot, 0, 0, 900, false);
    return 0;
}

// Reflects the anchor in the vertical line through the pivot: pivot.x 50 and origin.x 30 give 70.
// A result below the limit (0 when lowestX is null) is refused with 1 before anything has changed.
// The justification letters are not touched.
int text::mirror(const zpoint& pivot, const int32_t* lowestX) {
    const int32_t x = 2 * pivot.x - origin.x;
    if (x < (lowestX ? *lowestX : 0))
        return 1;
    origin.x = x;
    return 0;
}

// A null str keeps the present string, and a size below 1 becomes 100, the same fallback that
// parseLine and read use.
void text::setTextStyle(int32_t newLayer, int32_t x, int32_t y, char newOrientation, char newHJust,
                        char newVJust, int32_t newSize, const char* str) {
    setLayer(newLayer);
    setOrigin(zpoint{x, y});
    orientation = newOrientation;
    hJust = newHJust;
    vJust = newVJust;
    size = newSize < 1 ? 100 : newSize;
    if (str)
        setString(str);
}

// The number is stored as given even when invalid, while the display settings then fall back to
// layer 0. The drawing methods therefore test isValidLayer(layer) again before they index the
// layer table.
void text::setLayer(int32_t newLayer) {
    layer = newLayer;
    display.setLayerInfo(layerInfo(isValidLayer(newLayer) ? newLayer : 0));
}

// hasString_ records whether str was null, because string_ is empty both for null and for "".
void text::setString(const char* str) {
    textFlags &= static_cast<uint8_t>(~tfNameNotOwned);
    hasString_ = str != nullptr;
    string_ = str ? str : "";
}

// The characters are copied just as in setString; the difference is the flag, which a later
// setString clears again.
void text::setStringUnowned(const char* str) {
    hasString_ = str != nullptr;
    string_ = str ? str : "";
    textFlags |= tfNameNotOwned;
}

void text::freeString() {
    hasString_ = false;
    string_.clear();
}

// Four numbers of at most 11 characters, three letters and five blanks take 52 characters, so the
// header fits the buffer. The string is appended outside it and may have any length.
std::string text::styleText() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d %d %d %c%c%c %d ", layer, origin.x, origin.y, orientation, hJust,
                  vJust, size);
    return buf + string_;
}

// The length in the header tells parseLine how many bytes to take from the following line, so the
// string itself may contain line breaks. Layer 3, origin (10,20), letters u, l, b, size 100 and
// the string R1 give "z 3 10 20 ulb 100 2", then the display token, a line break and R1.
std::string text::recordText() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "z %d %d %d %c%c%c %d %zu", layer, origin.x, origin.y, orientation, hJust,
                  vJust, size, string_.size());
    return buf + display.tokenText() + "\n" + string_ + "\n";
}

int text::write(zfile& file) const {
    return writeText(file, recordText());
}

// The letters are taken by position: orientation, horizontal, vertical. A style that is null or
// too short hands 0 to the checks for the missing ones, and the length tests keep the reads within
// the string. Only the low bit of replaced is returned, so the result is 0 or 1.
int text::applyStyleLetters(const char* style) {
    int replaced = 0;
    const size_t n = style ? std::strlen(style) : 0;
    const char o = n > 0 ? style[0] : 0, h = n > 1 ? style[1] : 0, v = n > 2 ? style[2] : 0;
    orientation = checkTextOrientation(o, &replaced);
    hJust = checkTextHJustify(h, &replaced);
    vJust = checkTextVJustify(v, &replaced);
    return replaced & 1;
}

namespace {

// The next blank-separated word of a line, at most max characters.
std::string_view nextWord(std::string_view& rest, size_t max) {
    // Blanks are skipped before the word but line breaks are not, so at the end of a line the word
    // is empty. A word longer than max is split, and its tail stays in rest for the next scan.
    size_t p = 0;
    while (p < rest.size() && (rest[p] == ' ' || rest[p] == '\t'))
        ++p;
    size_t e = p;
    while (e < rest.size() && rest[e] != ' ' && rest[e] != '\t' && rest[e] != '\r' && rest[e] != '\n' &&
           e - p < max)
        ++e;
    const std::string_view word = rest.substr(p, e - p);
    rest.remove_prefix(e);
    return word;
}

} // namespace

// Reads the form written by recordText: three numbers, the style letters, size and length on the
// header line, then the string's bytes. A bad coordinate or style does not stop the reading, so
// the bytes are still consumed and the file stands at the next record when nextLine is called.
char* text::parseLine(zfile& file, char* line, int32_t bufSize, int32_t& err) {
    const std::string_view header = line ? line : "";
    int32_t lxy[3] = {0, 0, 0};
    std::string_view rest;
    scanInts(header, true, lxy, 3, &rest);
    // The word is a view into the line without a terminator of its own, while applyStyleLetters
    // calls strlen, so a copy is needed.
    const std::string style(nextWord(rest, 99));
    int32_t sizeLen[2] = {0, 0};
    scanInts(rest, false, sizeLen, 2);
    origin = {lxy[1], lxy[2]};
    int32_t code = applyStyleLetters(style.c_str());
    // This comes after the style check so that the format error replaces its 0 or 1.
    if (!isDrawable(lxy[1]) || !isDrawable(lxy[2]))
        code = errInvalidFormat;
    size = sizeLen[0] < 1 ? 100 : sizeLen[0];
    layer = isValidLayer(lxy[0]) ? lxy[0] : 0;
    display.setLayerInfo(layerInfo(layer));
    // A line without its own display token must drop settings left over from what the object held
    // before.
    if (header.find("d_info") != std::string_view::npos)
        readDisplayToken(header, display);
    else
        display.resetToLayer();
    // The old string goes first, so a length of 0 or a failed read leaves no string and getText
    // returns null.
    freeString();
    const int64_t length = sizeLen[1];
    if (length != 0) {
        // The string's bytes follow the header line.
        std::string bytes;
        // A failed read replaces any earlier code; a successful one leaves the code from the style
        // and coordinate checks in place.
        if (const int32_t rc = readRecordBytes(file, length, bytes))
            code = rc;
        else
            setString(bytes.c_str());
    }
    err = code;
    return nextLine(file, line, bufSize);
}

// Reads the form with the whole text on one line. The fields are counted into locals (three
// numbers, style, size, string) and the members are changed only once all six are there, so a bad
// line leaves the object as it was. The string comes last because it runs to the end of the line
// and may contain blanks.
char* text::read(zfile& file, char* line, int32_t bufSize, int32_t& err) {
    const std::string_view l = line ? line : "";
    int32_t lxy[3];
    std::string_view rest;
    const int nums = scanInts(l, true, lxy, 3, &rest);
    std::string style;
    int32_t sz = 0;
    std::string str;
    int fields = nums;
    if (nums == 3) {
        style = std::string(nextWord(rest, 100));
        if (!style.empty()) {
            ++fields;
            if (scanInts(rest, false, &sz, 1, &rest) == 1) {
                ++fields;
                size_t p = 0;
                while (p < rest.size() && (rest[p] == ' ' || rest[p] == '\t'))
                    ++p;
                size_t e = p;
                // The string stops at the line break or after 1024 characters, whichever comes
                // first.
                while (e < rest.size() && rest[e] != '\r' && rest[e] != '\n' && e - p < 1024)
                    ++e;
                str = std::string(rest.substr(p, e - p));
                if (!str.empty())
                    ++fields;
            }
        }
    }
    // The count must be tested first, because lxy has no initial values and is filled only when
    // the numbers were found.
    if (fields < 6 || !isDrawable(lxy[1]) || !isDrawable(lxy[2])) {
        err = errInvalidFormat;
    } else {
        setString(str.c_str());
        origin = {lxy[1], lxy[2]};
        err = applyStyleLetters(style.c_str());
        size = sz < 1 ? 100 : sz;
        layer = isValidLayer(lxy[0]) ? lxy[0] : 0;
        display.setLayerInfo(layerInfo(layer));
    }
    return nextLine(file, line, bufSize);
}

// The validity test comes first because layerAt is indexed with the layer number.
bool text::overbarsAllowed() const {
    return isValidLayer(layer) && layerAt(layer).overbars != 0;
}

// Backslashes only switch the bar on and off and take no room in the drawing: \RD\WR is shown as
// RDWR with a bar over RD.
std::string text::stripOverbars() const {
    std::string out;
    out.reserve(string_.size());
    for (char c : string_)
        if (c != '\\')
            out += c;
    return out;
}

// Without an environment the result is an empty textMetrics. The backslashes are left out only
// where drawing leaves them out too, so that box and drawn text agree.
textMetrics text::measure(int32_t angle) const {
    drawenv* env = drawenv::current();
    if (!env)
        return {};
    const displayInfo info = display.resolved();
    fontScope font(*env, info.FontName, info.FontHeight);
    return env->measureText(overbarsAllowed() ? stripOverbars() : string_, size, angle);
}

// Computes the box of the text after turning and mirroring. Justification is turned into the signs
// of w and h; then c1 is put at the anchor and c2 at the opposite corner, and the two are sorted
// at the end. Without an environment out is left unchanged.
void text::layoutRotated(zbox& out, const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    if (!drawenv::current())
        return;
    // The text's own turn is added to that of its surroundings: 1800 and 2700 make 4500, which is
    // 900.
    const int32_t angle = (rot + orientationAngle(orientation)) % 3600;
    zpoint p = plus(origin, offset);
    const textMetrics m = measure(angle);
    int32_t h = m.height, w = m.width;
    char j = hJust;
    // At quarter turns mirroring throws the box to the other side of the anchor in x, and in y too
    // unless the text is centred, since a centred box lies evenly about its anchor.
    if (mirrored) {
        j = swapLeftRight(j);
        if (angle == 900 || angle == 2700) {
            w = -w;
            if (hJust != 'c')
                h = -h;
        }
    }
    // Flat text runs along x, so hJust acts on the width and vJust on the height; at quarter turns
    // the two change places. For flat text of width 40, 'r' makes w -40 and the box extends to the
    // left.
    const bool flat = angle == 0 || angle == 1800;
    if (j == 'r')
        (flat ? w : h) = -(flat ? w : h);
    if (vJust == 't')
        (flat ? h : w) = -(flat ? h : w);
    zpoint c1, c2;
    // The upright case needs no turning. With the anchor at (100,50), w 40, h 10, 'l' and 'b', the
    // corners are (100,50) and (140,40); with 'c' the left side is at 80.
    if (angle == 0 && !mirrored) {
        const int32_t x1 = p.x - (j == 'c' ? w / 2 : 0);
        c1 = {x1, p.y};
        c2 = {x1 + w, p.y - h};
    } else {
        // The anchor is turned by rot alone, not by angle, because the text's own orientation
        // turns it about its anchor without moving that point.
        p.rotateAround(turningPoint(offset, pivot), 0, 0, rot, mirrored);
        switch (angle) {
        case 900:
            // The anchor is moved to one end of the text first, so that c2 can be found with the
            // full length: with p.y 100 and h 40 the box runs from 120 to 80.
            if (j == 'c')
                p.y += h / 2;
            c1 = p;
            c2 = {p.x - w, p.y - h};
            break;
        case 1800:
            if (j == 'c')
                p.x += w / 2;
            c1 = p;
            c2 = {p.x - w, p.y + h};
            break;
        case 2700:
            if (j == 'c')
                p.y -= h / 2;
            c1 = p;
            c2 = {p.x + w, p.y + h};
            break;
        default:
            if (j == 'c')
                p.x -= w / 2;
            c1 = p;
            c2 = {p.x + w, p.y - h};
            break;
        }
    }
    // With 'n' the anchor lies on the baseline, so the box is shifted by the descent to take in
    // what hangs below it. The shift changes sign for upside-down text.
    if (vJust == 'n' && angle == 0) {
        c1.y += m.descent;
        c2.y += m.descent;
    } else if (vJust == 'n' && angle == 1800) {
        c1.y -= m.descent;
        c2.y -= m.descent;
    }
    // Negative w or h leaves the corners in either order, hence min and max. A quarter of an
    // average character is added at the left and right only: 2 units for a width of 8.
    out = {std::min(c1.x, c2.x) - m.avgCharWidth / 4, std::min(c1.y, c2.y),
           std::max(c1.x, c2.x) + m.avgCharWidth / 4, std::max(c1.y, c2.y)};
    if (display.frame())
        out.inflate(1);
}

// Finds where to anchor text that keeps its own orientation while its surroundings are turned or
// mirrored. p goes in as the displaced anchor and comes out turned, then corrected by the size of
// the text. The correction, and with it the writing of box, is skipped when tfKeepAnchor is set or
// no environment exists. With no turn and no mirroring p is unchanged.
void text::transformedAnchor(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, zpoint& p,
                             zbox* box) {
    if (rot == 0 && !mirrored)
        return;
    zpoint q = p;
    q.rotateAround(turningPoint(offset, pivot), 0, 0, rot, mirrored);
    if (!(textFlags & tfKeepAnchor) && drawenv::current()) {
        const textMetrics m = measure(0);
        // The height of the letters without the leading above them, used for the vertical
        // corrections.
        const int32_t g = m.ascent - m.internalLeading;
        zbox b;
        layoutRotated(b, offset, pivot, 0, mirrored);
        if (box)
            *box = b;
        const int32_t w = b.x2 - b.x1;
        int32_t s = 1, v = 1;
        // s and v give the directions of the corrections. In this mode they depend on which side
        // of the box middle the turned anchor lies; otherwise they depend only on mirroring and
        // the turn.
        if (cfg::DRAWINGMODE53) {
            s = q.x < b.x1 + w / 2 ? -1 : 1;
            v = b.y1 + g / 2 < q.y ? -1 : 1;
        } else if (mirrored) {
            if (rot == 900 || rot == 2700)
                v = -1;
            else
                s = -1;
        }
        const int32_t u = s * g;
        switch (rot) {
        case 900:
            // Left-justified text is moved by its width so that it ends where it would have begun:
            // with v 1, w 40 and q.x 100 it starts at 60. Centred text moves by half of that.
            if (hJust == 'c') {
                q.y += u / 2;
                q.x -= (v * w) / 2;
            } else if (hJust == 'l') {
                q.x -= v * w;
            }
            if (vJust == 't')
                q.y -= u;
            break;
        case 1800:
            if (vJust == 'b' || vJust == 'n')
                q.y += g;
            break;
        case 2700:
            if (hJust == 'c') {
                q.y += u / 2;
                q.x -= (v * w) / 2;
            } else if (hJust == 'r') {
                q.x += w;
            }
            if (vJust == 't')
                q.y -= g;
            break;
        default:
            break;
        }
    }
    p = q;
}

// Gives the box for text drawn by drawText, which stays in its own orientation. The transformed
// anchor is expressed as an offset from origin, so layoutRotated can be called without any turn.
void text::layoutBox(zbox& out, const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    if (!drawenv::current())
        return;
    if (rot || mirrored) {
        zpoint q = plus(origin, offset);
        transformedAnchor(offset, pivot, rot, mirrored, q, nullptr);
        const zpoint shift{q.x - origin.x, q.y - origin.y};
        const char saved = hJust;
        // layoutRotated is told that nothing is mirrored and reads the member, so the swapped
        // letter has to be in hJust during the call and must be put back afterwards.
        if (mirrored)
            hJust = swapLeftRight(hJust);
        layoutRotated(out, &shift, pivot, 0, false);
        hJust = saved;
    } else {
        layoutRotated(out, offset, pivot, 0, false);
    }
    if (display.frame())
        out.inflate(1);
}

// dx and dy are measured in the turned and mirrored picture, so origin has to move by the reverse
// transformation. With rot 900 a step of (10,0) adds 10 to origin.y; if mirrored as well, it
// subtracts 10.
void text::moveInTransformedFrame(int32_t dx, int32_t dy, const zpoint* offset, const zpoint* pivot,
                                  int32_t rot, bool mirrored) {
    if (rot == 0 && !mirrored) {
        origin = {origin.x + dx, origin.y + dy};
        return;
    }
    auto apply = [&](int32_t ddx, int32_t ddy) {
        if (mirrored)
            ddx = -ddx;
        switch (rot) {
        case 900:
            origin.x -= ddy;
            origin.y += ddx;
            break;
        case 1800:
            origin.x -= ddx;
            origin.y -= ddy;
            break;
        case 2700:
            origin.x += ddy;
            origin.y -= ddx;
            break;
        default:
            origin.x += ddx;
            origin.y += ddy;
            break;
        }
    };
    // In this mode the correction in transformedAnchor depends on where the anchor lies, so moving
    // origin may change it. The target is therefore noted before the move, and what is left
    // between it and the new position is applied as a second step.
    const bool exact = cfg::DRAWINGMODE53;
    zpoint target;
    if (exact) {
        target = plus(origin, offset);
        transformedAnchor(offset, pivot, rot, mirrored, target, nullptr);
        target = {target.x + dx, target.y + dy};
    }
    apply(dx, dy);
    if (exact) {
        zpoint now = plus(origin, offset);
        transformedAnchor(offset, pivot, rot, mirrored, now, nullptr);
        apply(target.x - now.x, target.y - now.y);
    }
}

// Draws either the filled shape or the bare outline. The corner size q is a third of the shorter
// side but at least 2: a box of 30 by 90 gives 10. Line style, width and colours are put back at
// the end.
void text::drawFrameAndFill(const zbox& box, const displayInfo& info, bool allowFill) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const colorref color = env->setColor(info.FrameColor);
    const int32_t width = env->setLineWidth(info.FrameWidth);
    const int32_t style = env->setLineStyle(info.FrameStyle);
    const int32_t side = std::min(box.width(), box.height()) / 3;
    const int32_t q = side > 1 ? side : 2;
    if (allowFill && info.Fill) {
        const colorref fill = env->setFillColor(info.FillColor);
        // Without a frame the line takes the fill colour, so that an outline would not stand out
        // from the area.
        if (!info.Frame)
            env->setColor(info.FillColor);
        if (info.FrameRounded)
            env->fillRoundRect(box, q, q, nullptr);
        else
            env->fillRect(box, nullptr);
        env->setFillColor(fill);
    } else if (info.FrameRounded) {
        env->drawRoundRect(box, q, q);
    } else {
        env->drawRect(box);
    }
    env->setLineStyle(style);
    env->setLineWidth(width);
    env->setColor(color);
}

// Chooses shape, line width and corner size exactly as drawFrameAndFill does; a change to one must
// be made in the other, or parts of the frame stay visible.
void text::eraseFrameAndFill(const zbox& box, const displayInfo& info, bool allowFill) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const int32_t width = env->setLineWidth(info.FrameWidth);
    const int32_t style = env->setLineStyle(info.FrameStyle);
    const int32_t side = std::min(box.width(), box.height()) / 3;
    const int32_t q = side > 1 ? side : 2;
    if (allowFill && info.Fill) {
        if (info.FrameRounded)
            env->eraseFilledRoundRect(box, q, q);
        else
            env->eraseFilledRect(box);
    } else if (info.FrameRounded) {
        env->eraseRoundRect(box, q, q);
    } else {
        env->eraseRect(box);
    }
    env->setLineStyle(style);
    env->setLineWidth(width);
}

// Places the bars in two steps: the measure of the stripped text gives the start point for the
// justification, then string_ is walked with its backslashes to find which parts carry a bar. With
// drawFlag false the same lines are erased.
void text::drawOverbars(const std::string& stripped, const zpoint* offset, const zpoint* pivot, int32_t rot,
                        bool mirrored, bool drawFlag) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    const int32_t width = env->setLineWidth(0);
    int32_t angle = (rot + orientationAngle(orientation)) % 3600;
    const displayInfo info = display.resolved();
    fontScope font(*env, info.FontName, info.FontHeight);
    const textMetrics m = env->measureText(stripped, size, angle);
    zpoint p = plus(origin, offset);
    // drawText passes an offset that already holds the transformation together with a null pivot,
    // and this test keeps the point from being transformed twice.
    if (pivot && (rot || mirrored))
        p.rotateAround(turningPoint(offset, pivot), 0, 0, rot, mirrored);
    char j = hJust;
    if (mirrored) {
        if (angle == 900)
            angle = 2700;
        else if (angle == 2700)
            angle = 900;
        j = swapLeftRight(j);
    }
    auto line = [&](const zpoint& a, const zpoint& b) {
        if (drawFlag)
            env->drawLine(a, b);
        else
            env->eraseLine(a, b);
    };
    const int32_t h = m.height, w = m.width, asc = m.ascent;
    // Where the text can be drawn along its direction, one line covers a whole run. Otherwise the
    // characters are taken as stacked and each gets its own short bar.
    if (env->drawsRotatedText() || angle == 0 || angle == 1800) {
        int32_t stepX = 0, stepY = 0;
        switch (angle) {
        case 900:
            if (j == 'c')
                p.y += h / 2;
            else if (j == 'r')
                p.y += h;
            if (vJust != 't')
                p.x -= w;
            stepY = -1;
            break;
        case 1800:
            if (j == 'c')
                p.x -= w / 2;
            else if (j == 'l')
                p.x -= w;
            if (vJust == 't')
                p.y -= asc + (h - asc) / 2;
            stepX = 1;
            break;
        case 2700:
            if (j == 'c')
                p.y -= h / 2;
            else if (j == 'r')
                p.y -= h;
            if (vJust != 't')
                p.x += w;
            stepY = 1;
            break;
        default:
            if (j == 'c')
                p.x -= w / 2;
            else if (j == 'r')
                p.x -= w;
            // Unless the text hangs from its top, the bar goes above the anchor by the ascent and
            // half of the remaining height: h 12 and ascent 10 give 11.
            if (vJust != 't')
                p.y -= asc + (h - asc) / 2;
            stepX = 1;
            break;
        }
        // slash counts the backslashes passed, and runs after an odd count get a bar. A\RD\B
        // splits into A, RD and B, and only RD is barred. A bar left open reaches to the end of
        // the string.
        size_t start = 0;
        int slash = 0;
        while (start <= string_.size()) {
            size_t end = string_.find('\\', start);
            if (end == std::string::npos)
                end = string_.size();
            const textMetrics run =
                env->measureText(std::string_view(string_).substr(start, end - start), size, angle);
            // One of the steps is 0, so flat text advances by the width of the run and turned text
            // by its height.
            const zpoint next{p.x + stepX * run.width, p.y + stepY * run.height};
            if (slash % 2 == 1)
                line(p, next);
            p = next;
            if (end == string_.size())
                break;
            ++slash;
            start = end + 1;
        }
    } else {
        const int32_t cw = m.avgCharWidth;
        if (angle == 900) {
            if (j == 'c')
                p.y += h / 2;
            else if (j == 'r')
                p.y += h;
            if (vJust != 't')
                p.x -= cw;
            // The stack is walked downwards, so the start must be its upper end: with h 40, 'l'
            // starts 40 above the anchor and 'c' 20 above it.
            if (j == 'l' || j == 'c')
                p.y -= h;
        } else {
            if (j == 'c')
                p.y -= h / 2;
            else if (j == 'r')
                p.y -= h;
            if (vJust != 't')
                p.x += cw;
        }
        bool bar = false;
        for (char c : string_) {
            // A backslash switches the bar and takes no place in the stack, so p does not advance.
            if (c == '\\') {
                bar = !bar;
                continue;
            }
            if (bar)
                line(p, zpoint{p.x + cw, p.y});
            p.y += asc;
        }
    }
    env->setLineWidth(width);
}

// Draws or erases the text turned with its surroundings. Returns 1 when a clip is given and the
// text lies outside it; 0 covers drawn text as well as a missing environment or hidden layer.
int text::drawWithInfo(const displayInfo& info, const zpoint* offset, const zpoint* pivot, int32_t rot,
                       bool mirrored, bool drawFlag, bool keepColour, bool allowFill, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    if (clip && !intersectsClip(offset, clip))
        return 1;
    if (!isValidLayer(layer) || !layerAt(layer).isShown())
        return 0;
    env->setDrawMode(dmCopy);
    const int32_t angle = (rot + orientationAngle(orientation)) % 3600;
    zpoint p = plus(origin, offset);
    if (rot || mirrored)
        p.rotateAround(turningPoint(offset, pivot), 0, 0, rot, mirrored);
    // With keepColour the present colour is used and not put back later, so the 0 is never read.
    const colorref color = keepColour ? 0 : env->setColor(info.LineColor);
    // On layers without overbars the backslashes are ordinary characters and are shown.
    const bool stripped = overbarsAllowed() && string_.find('\\') != std::string::npos;
    const std::string shown = stripped ? stripOverbars() : string_;
    {
        fontScope font(*env, info.FontName, info.FontHeight);
        const bool filled = allowFill && info.Fill;
        if (info.Frame || filled) {
            zbox box;
            layoutRotated(box, offset, pivot, rot, mirrored);
            // Takes back the 1 by which layoutRotated widens the box of a framed text.
            box.inflate(-1);
            if (drawFlag)
                drawFrameAndFill(box, info, allowFill);
            else
                eraseFrameAndFill(box, info, allowFill);
        }
        // The text must come after the frame and fill, or the filled area would cover it.
        if (drawFlag)
            env->drawText(shown, p.x, p.y, size, hJust, vJust, angle, mirrored,
                          filled ? &info.FillColor : nullptr);
        else
            env->eraseText(shown, p.x, p.y, size, hJust, vJust, angle, mirrored);
    }
    if (stripped)
        drawOverbars(shown, offset, pivot, rot, mirrored, drawFlag);
    if (!keepColour)
        env->setColor(color);
    return 0;
}

int text::draw(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool drawFlag,
               bool keepColour, bool allowFill, const zbox* clip) {
    return drawWithInfo(display.resolved(), offset, pivot, rot, mirrored, drawFlag, keepColour, allowFill,
                        clip);
}

int text::erase(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    return draw(offset, pivot, rot, mirrored, false, false, true, nullptr);
}

int text::drawSelected(const zpoint* offset, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    const colorref color = env->setColor(layerAt(LAYER_SELECTION).info.LineColor);
    // keepColour makes drawWithInfo use the selection colour set above, and the fill is left out.
    // Without turn or mirroring the pivot has no effect.
    draw(offset, offset, 0, false, true, true, false, clip);
    env->setColor(color);
    return 0;
}

int text::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zbox box;
    layoutRotated(box, offset, pivot, rot, mirrored);
    const int32_t mode = env->setDrawMode(dmInvert);
    env->drawRect(box);
    env->setDrawMode(mode);
    return 0;
}

// The box is computed without the offset and moved afterwards. It is then widened by the line
// width and 1 so that a frame line at its edge is redrawn too.
int text::invalidateArea(const zpoint* offset) {
    drawenv* env = drawenv::current();
    if (!env)
        return 0;
    zbox box;
    layoutRotated(box, nullptr, nullptr, 0, false);
    if (offset)
        box.moveBy(offset->x, offset->y);
    box.inflate(display.lineWidth() + 1);
    env->invalidate(&box, false);
    return 0;
}

// Draws the text in its own orientation: rot and mirrored move the anchor, but rot is not added to
// the angle as it is in drawWithInfo.
int text::drawText(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored, bool drawFlag) {
    drawenv* env = drawenv::current();
    if (!env || !isValidLayer(layer) || !layerAt(layer).isShown())
        return 0;
    zpoint p = plus(origin, offset);
    if (rot || mirrored)
        transformedAnchor(offset, pivot, rot, mirrored, p, nullptr);
    const int32_t angle = orientationAngle(orientation);
    env->setDrawMode(dmCopy);
    const displayInfo info = display.resolved();
    env->setColor(info.LineColor);
    const bool stripped = overbarsAllowed() && string_.find('\\') != std::string::npos;
    const std::string shown = stripped ? stripOverbars() : string_;
    {
        fontScope font(*env, info.FontName, info.FontHeight);
        if (info.Frame || info.Fill) {
            zbox box;
            layoutBox(box, offset, pivot, rot, mirrored);
            box.inflate(-1);
            if (drawFlag)
                drawFrameAndFill(box, info, true);
            else
                eraseFrameAndFill(box, info, true);
        }
        if (drawFlag)
            env->drawText(shown, p.x, p.y, size, hJust, vJust, angle, mirrored,
                          info.Fill ? &info.FillColor : nullptr);
        else
            env->eraseText(shown, p.x, p.y, size, hJust, vJust, angle, mirrored);
    }
    if (stripped) {
        // p already contains offset, turn and mirroring, so the bars get the whole displacement as
        // an offset, with a null pivot and rot 0. mirrored is still passed because it swaps the
        // justification.
        const zpoint shift{p.x - origin.x, p.y - origin.y};
        drawOverbars(shown, &shift, nullptr, 0, mirrored, drawFlag);
    }
    return 0;
}

// Two opposite corners are enough, since both boxes have sides parallel to the axes.
bool text::isInsideBox(const zbox& box) {
    zbox b;
    layoutRotated(b, nullptr, nullptr, 0, false);
    return box.contains({b.x1, b.y1}) && box.contains({b.x2, b.y2});
}

// The whole box counts as a hit and the tolerance is ignored. The record is cleared before the
// test, so after a miss it holds no earlier hit.
bool text::hitTest(const zpoint& p, int32_t, hitRecord* hit) {
    if (hit)
        hit->reset();
    zbox b;
    layoutRotated(b, nullptr, nullptr, 0, false);
    if (!b.contains(p))
        return false;
    fillHitInfo(hit, p);
    if (hit)
        hit->distance = 0;
    return true;
}

// An all-zero extent means it has not been measured yet; once filled, it is returned without a new
// measurement.
int text::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    if (extent.isZero())
        layoutRotated(extent, nullptr, nullptr, 0, false);
    x1 = extent.x1;
    y1 = extent.y1;
    x2 = extent.x2;
    y2 = extent.y2;
    return 0;
}

// Gives the cached extent as it stands and, unlike getBounds, does not measure.
void text::getBox(zbox& out) {
    out = extent;
}

int32_t text::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                         bool mirrored) {
    zbox b;
    layoutRotated(b, offset, pivot, rot, mirrored);
    return b.distanceToEdge(p);
}

} // namespace capture

/*
 * Gives an item its display attributes as a mix of layer values and values of its own. Each bit in
 * flags_ that is set means the attribute comes from the layer, and a clear bit means it comes from
 * own_, which is allocated when first needed. Setters compare the new value with the layer and
 * choose the side; getters and resolve read from the side the bit names. The text functions write
 * the own values as a d_info: token and find and read that token in a line.
 */
#include "capture/display_ref.h"

#include "line_scan.h"

#include <platform/text.h>

namespace capture {

namespace {
const displayInfo& defaultDisplayInfo() {
    static const displayInfo defaults;
    return defaults;
}
} // namespace

// Shares the other item's layer pointer but makes a separate copy of its own values. If other has
// clear bits but no own_, the new object holds defaults, the same values ownValues gives for
// other. Self-assignment returns 1 and changes nothing.
int displayRef::assign(const displayRef& other) {
    if (this == &other)
        return 1;
    flags_ = other.flags_;
    layer_ = other.layer_;
    own_.reset();
    if (!other.inheritsAll()) {
        own_ = std::make_unique<displayInfo>();
        if (other.own_)
            own_->copy(*other.own_);
    }
    return 0;
}

// The layer is not owned and must outlive its use here. Flags are not worked out again: inherited
// attributes follow the new layer at once, and own ones stay own even where they equal it.
const displayInfo* displayRef::setLayerInfo(const displayInfo* layerInfo) {
    const displayInfo* previous = layer_;
    layer_ = layerInfo;
    return previous;
}

displayInfo* displayRef::ownInfo() {
    if (!own_)
        own_ = std::make_unique<displayInfo>();
    return own_.get();
}

const displayInfo& displayRef::layerValues() const {
    return layer_ ? *layer_ : defaultDisplayInfo();
}

// Reads without allocating, unlike ownInfo; the static defaults keep the returned reference valid.
const displayInfo& displayRef::ownValues() const {
    return own_ ? *own_ : defaultDisplayInfo();
}

void displayRef::resetToLayer() {
    flags_ = allInherit;
    own_.reset();
}

void displayRef::resolve(displayInfo& out) const {
    out.copy(layerValues());
    // Starting from the full layer copy, this overwrites just the attributes whose inherit bit is
    // clear.
    copyDisplayFields(out, ownValues(), ~flags_ & dbAll);
    // The arrow head is the layer's only as a whole.
    if ((flags_ & dbArrowHead) != dbArrowHead)
        out.ArrowHead = ownValues().ArrowHead;
}

displayInfo displayRef::resolved() const {
    displayInfo d;
    resolve(d);
    return d;
}

#define DISPLAY_REF_GETTER(type, name, field, bit)                                                           \
    type displayRef::name() const {                                                                          \
        return (flags_ & (bit)) ? layerValues().field : ownValues().field;                                   \
    }

DISPLAY_REF_GETTER(int32_t, lineOn, LineOn, dbLineOn)
DISPLAY_REF_GETTER(colorref, lineColor, LineColor, dbLineColor)
DISPLAY_REF_GETTER(int32_t, lineWidth, LineWidth, dbLineWidth)
DISPLAY_REF_GETTER(int32_t, lineStyle, LineStyle, dbLineStyle)
DISPLAY_REF_GETTER(int32_t, fill, Fill, dbFill)
DISPLAY_REF_GETTER(colorref, fillColor, FillColor, dbFillColor)
DISPLAY_REF_GETTER(int32_t, frame, Frame, dbFrame)
DISPLAY_REF_GETTER(colorref, frameColor, FrameColor, dbFrameColor)
DISPLAY_REF_GETTER(int32_t, frameWidth, FrameWidth, dbFrameWidth)
DISPLAY_REF_GETTER(int32_t, frameStyle, FrameStyle, dbFrameStyle)
DISPLAY_REF_GETTER(int32_t, frameRounded, FrameRounded, dbFrameRounded)
DISPLAY_REF_GETTER(std::string, fontName, FontName, dbFontName)
DISPLAY_REF_GETTER(int32_t, fontHeight, FontHeight, dbFontHeight)
#undef DISPLAY_REF_GETTER

struct arrowHead displayRef::arrowHead() const {
    // One clear arrow bit is enough to take the whole arrow from the own values, as in resolve.
    return (flags_ & dbArrowHead) == dbArrowHead ? layerValues().ArrowHead : ownValues().ArrowHead;
}

// A value equal to the layer's is not stored but turned into inheritance. With a layer line width
// of 2, setting 2 sets the bit, and the item follows if the layer later becomes 5; setting 3
// clears the bit and keeps 3 whatever the layer does.
template <class Same, class Store> void displayRef::setAttribute(uint32_t bit, Same&& same, Store&& store) {
    if (same(layerValues())) {
        flags_ |= bit;
    } else {
        flags_ &= ~bit;
        store(*ownInfo());
    }
}

#define DISPLAY_REF_SETTER(type, name, field, bit)                                                           \
    void displayRef::name(type v) {                                                                          \
        setAttribute((bit), [&](const displayInfo& l) { return l.field == v; },                              \
                     [&](displayInfo& own) { own.field = v; });                                              \
    }

DISPLAY_REF_SETTER(int32_t, setLineOn, LineOn, dbLineOn)
DISPLAY_REF_SETTER(colorref, setLineColor, LineColor, dbLineColor)
DISPLAY_REF_SETTER(int32_t, setLineWidth, LineWidth, dbLineWidth)
DISPLAY_REF_SETTER(int32_t, setLineStyle, LineStyle, dbLineStyle)
DISPLAY_REF_SETTER(int32_t, setFill, Fill, dbFill)
DISPLAY_REF_SETTER(int32_t, setFrame, Frame, dbFrame)
DISPLAY_REF_SETTER(colorref, setFrameColor, FrameColor, dbFrameColor)
DISPLAY_REF_SETTER(int32_t, setFrameWidth, FrameWidth, dbFrameWidth)
DISPLAY_REF_SETTER(int32_t, setFrameStyle, FrameStyle, dbFrameStyle)
DISPLAY_REF_SETTER(int32_t, setFrameRounded, FrameRounded, dbFrameRounded)
DISPLAY_REF_SETTER(int32_t, setFontHeight, FontHeight, dbFontHeight)
#undef DISPLAY_REF_SETTER

void displayRef::setFontName(std::string_view v) {
    // Names differing just in case count as equal, so the item then shows the layer's spelling
    // instead of v.
    setAttribute(
        dbFontName, [&](const displayInfo& l) { return platform::compareNoCase(l.FontName, v) == 0; },
        [&](displayInfo& own) { own.FontName = std::string(v); });
}

void displayRef::setFillColor(colorref v) {
    // Inherits only if the layer has this colour and is filled. If the layer has the colour but
    // Fill is 0, both attributes become own, with Fill set to 1.
    const displayInfo& layer = layerValues();
    if (layer.FillColor == v && layer.Fill) {
        flags_ |= dbFillColor | dbFill;
        return;
    }
    // Choosing a fill colour turns the fill on.
    flags_ &= ~uint32_t{dbFillColor | dbFill};
    displayInfo& own = *ownInfo();
    own.FillColor = v;
    own.Fill = 1;
}

void displayRef::setArrowHead(int32_t placement, int32_t mode, int32_t width, int32_t length) {
    const struct arrowHead& layer = layerValues().ArrowHead;
    const auto mark = [this](uint32_t bit, bool same) {
        if (same)
            flags_ |= bit;
        else
            flags_ &= ~bit;
    };
    mark(dbArrowPlacement, layer.kind == placement);
    mark(dbArrowSize, layer.width == width && layer.length == length);
    mark(dbArrowMode, layer.style == mode);
    // Stored even when some parts match the layer, because readers take the arrow as a whole. If
    // just the length differs, the size bit is cleared and the placement and mode are read from
    // here too.
    ownInfo()->ArrowHead.set(placement, mode, width, length);
}

// For each attribute inheritMask wins over setMask, and a bit in neither mask is left alone.
// Setting goes through the normal setters, so a value equal to the layer's still ends up
// inherited.
int displayRef::applyMasked(const displayInfo& v, uint32_t setMask, uint32_t inheritMask) {
    const auto step = [&](uint32_t bit, auto&& set) {
        if (inheritMask & bit)
            flags_ |= bit;
        else if (setMask & bit)
            set();
    };
    step(dbLineOn, [&] { setLineOn(v.LineOn); });
    step(dbLineColor, [&] { setLineColor(v.LineColor); });
    step(dbLineWidth, [&] { setLineWidth(v.LineWidth); });
    step(dbLineStyle, [&] { setLineStyle(v.LineStyle); });
    const auto arrow = [&] {
        setArrowHead(v.ArrowHead.kind, v.ArrowHead.style, v.ArrowHead.width, v.ArrowHead.length);
    };
    step(dbArrowPlacement, arrow);
    step(dbArrowSize, arrow);
    step(dbArrowMode, arrow);
    step(dbFill, [&] { setFill(v.Fill); });
    step(dbFillColor, [&] { setFillColor(v.FillColor); });
    step(dbFrame, [&] { setFrame(v.Frame); });
    step(dbFrameColor, [&] { setFrameColor(v.FrameColor); });
    step(dbFrameWidth, [&] { setFrameWidth(v.FrameWidth); });
    step(dbFrameStyle, [&] { setFrameStyle(v.FrameStyle); });
    step(dbFrameRounded, [&] { setFrameRounded(v.FrameRounded); });
    step(dbFontName, [&] { setFontName(v.FontName); });
    step(dbFontHeight, [&] { setFontHeight(v.FontHeight); });
    // With everything inherited, the own values are no longer read and can be released.
    if (inheritsAll())
        own_.reset();
    return 1;
}

std::string displayRef::toOwnText() const {
    if (inheritsAll())
        return {};
    return ownValues().toOwnText(flags_);
}

std::string displayRef::tokenText() const {
    if (!hasOwnValues())
        return {};
    // The leading blank lets readDisplayToken recognise the token after other text on the line,
    // and the trailing one separates it from what follows.
    return " d_info:" + own_->toOwnText(flags_) + " ";
}

int displayRef::writeText(zfile& file) const {
    // The qualification is needed because the member writeText hides the namespace function of
    // that name.
    return capture::writeText(file, tokenText());
}

int displayRef::readText(std::string_view textValue) {
    constexpr std::string_view key = "d_info:";
    if (textValue.size() < key.size() || platform::compareNoCase(textValue.substr(0, key.size()), key) != 0)
        return 0;
    textValue.remove_prefix(key.size());
    // The token ends after its 14th position, so blanks inside a font name are kept. A token
    // with fewer positions ends at the first blank.
    size_t end = 0;
    int commas = 0;
    while (end < textValue.size() && commas < 14)
        if (textValue[end++] == ',')
            ++commas;
    // For "1,2,3 next" the loop above runs to the end with two commas, so the scan restarts and
    // the token is "1,2,3".
    if (commas < 14) {
        end = 0;
        while (end < textValue.size() && !platform::isBlank(textValue[end]))
            ++end;
    }
    ownInfo()->fromOwnText(textValue.substr(0, end), flags_);
    return 1;
}

int readDisplayToken(std::string_view line, displayRef& ref) {
    // The key counts only at the start of the line or after a blank: in "A d_info:" it is found at
    // position 2, while "xd_info:" is passed over. The first match decides the result; without
    // one, ref stays untouched and 0 is returned.
    for (size_t at = 0; at + 7 <= line.size(); ++at) {
        if (at > 0 && !platform::isBlank(line[at - 1]))
            continue;
        if (platform::compareNoCase(line.substr(at, 7), "d_info:") == 0)
            return ref.readText(line.substr(at));
    }
    return 0;
}

} // namespace capture

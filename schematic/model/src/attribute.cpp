/*
 * Implements the text attribute of a drawing, a name and a value with separate layers, together
 * with its line in the file. The displayed string is composed on demand by displayText, and layout
 * and drawing calls borrow the text base class by putting that string in place of the name through
 * a displayScope. Placement methods take the owner's position, symbol origin, rotation and
 * mirroring, and most build on placedBox. Names found in the predefined table receive a kind
 * number, and the rest keep kind -1. lineText and parseAttributeLine must agree on the order of
 * fields and marker letters.
 */
#include "capture/attribute.h"

#include "capture/refused_lines.h"

#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/name_checks.h"
#include "line_scan.h"

#include <capture/wildcard.h>
#include <platform/text.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace capture {

namespace {

// The rows must stay sorted by name without regard to case, because lookupKind searches them by
// halving. A new name goes to its alphabetical place, not to the end.
constexpr predefinedKind predefinedKinds[predefinedKindCount] = {
    {0, 13, false, false, "BIASVALUE", 3},
    {1, 13, false, false, "COLOR", 2},
    {2, 13, false, true, "COMPONENT", 3},
    {3, 13, false, true, "ERC", 3},
    {4, 13, false, true, "FAMILY", 3},
    {5, 13, false, true, "FLOAT", 3},
    {6, 13, false, true, "GATE", 3},
    {7, 13, false, true, "GATETYPE", 3},
    {8, 13, false, true, "IMPL", 3},
    {9, 3, true, true, "LABEL", 0x103},
    {10, 13, false, false, "MARKERTYPE", 3},
    {11, 13, true, false, "MODEL", 3},
    {12, 13, false, false, "NODE", 3},
    {13, 13, false, false, "PAGECOUNT", 3},
    {14, 13, false, false, "PAGENO", 3},
    {15, 13, false, false, "PAGESIZE", 3},
    {16, 13, false, false, "PAGETITLE", 3},
    {17, 11, true, false, "PART", 2},
    {18, 1, true, true, "PIN", 3},
    {19, 13, false, false, "PKGREF", 3},
    {20, 13, false, true, "PKGTYPE", 2},
    {21, 13, false, true, "PLMODEL", 3},
    {22, 13, false, false, "PROBEVAR", 3},
    {23, 9, true, false, "REFDES", 2},
    {24, 13, false, true, "SIMULATIONONLY", 3},
    {25, 13, false, true, "SOURCE", 3},
    {26, 13, false, true, "STIMTYPE", 3},
    {27, 13, false, true, "STIMULUS", 3},
    {28, 13, false, true, "SWAP", 3},
    {29, 14, true, true, "TAG", 3},
    {30, 13, false, false, "TEMPLATE", 3},
};

// The next blank-separated field of an attribute line.
std::string_view field(std::string_view& rest) {
    // The returned field is empty at the end of the line. The blank that ends a field stays in
    // rest, and parseAttributeLine relies on that after the size field.
    size_t p = 0;
    while (p < rest.size() && platform::isBlank(rest[p]))
        ++p;
    size_t e = p;
    while (e < rest.size() && !platform::isBlank(rest[e]))
        ++e;
    const std::string_view f = rest.substr(p, e - p);
    rest.remove_prefix(e);
    return f;
}

int32_t leadingNumber(std::string_view f) {
    // The result stays 0 when the field does not begin with a number.
    int32_t v = 0;
    scanInts(f, false, &v, 1);
    return v;
}

bool layerShown(int32_t layer) {
    // The validity check comes first because it guards the layerAt lookup; an invalid layer counts
    // as hidden.
    return isValidLayer(layer) && layerAt(layer).isShown();
}

} // namespace

const char* attributeKindName(int32_t kind) {
    for (const predefinedKind& row : predefinedKinds)
        if (row.id == kind)
            return row.name;
    return nullptr;
}

const predefinedKind* attribute::lookupKind(std::string_view name) {
    const auto* end = predefinedKinds + predefinedKindCount;
    const auto* it =
        std::lower_bound(predefinedKinds, end, name, [](const predefinedKind& row, std::string_view n) {
            return platform::compareNoCase(row.name, n) < 0;
        });
    // lower_bound gives the first row not less than the name, which may be a different one, so
    // equality is still checked.
    return (it != end && equalNoCase(it->name, name)) ? it : nullptr;
}

// Swaps in the displayed text, and for a name layer of 0 or 27 the value layer, while a
// layout or drawing call runs.
class attribute::displayScope {
public:
    // The name, its presence flag and the layer are saved before being replaced. While the scope
    // lives, string_ holds text such as "PART=7400" instead of the name, so tests on the name or
    // on displayText have to come before it.
    explicit displayScope(attribute& a) : a_(a), string_(a.string_), had_(a.hasString_), layer_(a.layer) {
        std::string shown = a.displayText();
        if (shown.size() > 1023)
            shown.resize(1023);
        a.string_ = std::move(shown);
        a.hasString_ = true;
        if (a.layer == 0 || a.layer == LAYER_VALUEDEF)
            a.bindToLayer(a.valueLayer);
    }
    // Runs on early returns as well, so a caller cannot leave the displayed text behind as the
    // name.
    ~displayScope() {
        a_.string_ = std::move(string_);
        a_.hasString_ = had_;
        if (a_.layer != layer_)
            a_.bindToLayer(layer_);
    }
    displayScope(const displayScope&) = delete;
    displayScope& operator=(const displayScope&) = delete;

private:
    attribute& a_;
    std::string string_;
    bool had_;
    int32_t layer_;
};

void attribute::bindToLayer(int32_t nameLayer) {
    // The number is kept even when it is not a valid layer; the display settings then come from
    // layer 0.
    layer = nameLayer;
    display.setLayerInfo(layerInfo(isValidLayer(nameLayer) ? nameLayer : 0));
}

// Replaces the flags as a whole, so it suits a freshly built attribute. A kind not shown by
// default starts with value layer 0, which hides its value.
void attribute::applyKindDefaults(const predefinedKind& row) {
    // These three kinds start without afEditable, which lineText writes as the letter p.
    const bool fixed = row.id == akPART || row.id == akPKGTYPE || row.id == akREFDES;
    flags = (fixed ? 0u : uint32_t(afEditable)) | row.rowFlags | (row.deletable ? uint32_t(afDeletable) : 0u);
    valueLayer = row.shown ? row.defaultLayer : 0;
    kindId = row.id;
    setStringUnowned(row.name);
    if (flags & afKeepAnchor)
        textFlags |= tfKeepAnchor;
}

attribute::attribute(const char* name, const char* value)
    : text(name ? name : ""), value_(value ? value : "") {
    if (name && *name)
        if (const predefinedKind* row = lookupKind(name))
            applyKindDefaults(*row);
    // savedValueLayer remembers the last value layer other than 0, so that hiding the value does
    // not lose it.
    if (valueLayer != 0)
        savedValueLayer = valueLayer;
}

attribute::attribute(int32_t kind, const char* value, int32_t newValueLayer)
    : text(""), value_(value ? value : "") {
    const predefinedKind* row = nullptr;
    // A negative kind borrows the defaults of the TAG row, but kindId is set back to -1 below. A
    // number without a row leaves the attribute with just its value and saved layer.
    for (const predefinedKind& r : predefinedKinds)
        if (r.id == (kind < 0 ? int32_t(akTAG) : kind))
            row = &r;
    if (row) {
        applyKindDefaults(*row);
        // 13 asks for the kind's own layer: that of a kind shown by default, else none (hidden,
        // as a new package reference, gate or package type is; shown at the part's origin they
        // stood over its designator).
        valueLayer = newValueLayer == 13 ? (row->shown ? row->defaultLayer : 0) : newValueLayer;
        kindId = kind < 0 ? -1 : row->id;
    }
    // The requested layer is remembered even when the value stays hidden. PKGREF with layer 13
    // gets value layer 0 and saved layer 13.
    savedValueLayer = newValueLayer;
    if (valueLayer != 0)
        savedValueLayer = valueLayer;
}

attribute::attribute(const attribute* other) : text("") {
    if (!other)
        return;
    text::copyFrom(*other);
    // The borrowed mark describes the relation between one attribute and its list, so a copy
    // starts without it.
    flags = other->flags & ~uint32_t(afBorrowed);
    kindId = other->kindId;
    mask = other->mask;
    valueLayer = other->valueLayer;
    savedValueLayer = other->savedValueLayer;
    value_ = other->value_;
}

// The object exists whether or not the line was accepted, so the caller has to look at err.
attribute::attribute(const char* line, int32_t& err) : attribute("", "") {
    err = parseAttributeLine(line);
}

attribute::~attribute() = default;

attribute* attribute::cloneAttribute() const {
    return new attribute(this);
}

// Differs from cloneAttribute in dropping afInherited as well, so attrList no longer asks for
// another copy on the next edit.
std::unique_ptr<attribute> attribute::ownCopy() const {
    std::unique_ptr<attribute> copy(cloneAttribute());
    copy->flags &= ~afInherited;
    return copy;
}

// Without withText the name, position and text style stay as they are, and the flags, kind, layers
// and value are taken over.
int attribute::copyFrom(const attribute* source, bool withText) {
    if (!source)
        return 1;
    if (source == this)
        return 0;
    if (withText)
        text::copyFrom(*source);
    flags = source->flags & ~uint32_t(afBorrowed);
    kindId = source->kindId;
    mask = source->mask;
    valueLayer = source->valueLayer;
    savedValueLayer = source->savedValueLayer;
    value_ = source->value_;
    return 0;
}

// Takes over layers, position and text style, leaving name, value, kind and flags alone. The
// measured extent comes along too.
int attribute::copyDisplay(const attribute* source) {
    if (!source)
        return 1;
    valueLayer = source->valueLayer;
    // Goes through bindToLayer so that the display settings follow the layer number.
    bindToLayer(source->layer);
    savedValueLayer = source->savedValueLayer;
    origin = source->origin;
    orientation = source->orientation;
    hJust = source->hJust;
    vJust = source->vJust;
    size = source->size;
    extent = source->extent;
    return 0;
}

// Looks up the kind by the present name and records it, without applying the table's defaults.
// Both outputs stay untouched when the name is not in the table.
int attribute::bindPredefined(int32_t* kindOut, int32_t* defaultLayerOut) {
    const predefinedKind* row = lookupKind(str());
    if (!row)
        return 0;
    flags |= afPredefined;
    kindId = row->id;
    if (kindOut)
        *kindOut = row->id;
    if (defaultLayerOut)
        *defaultLayerOut = row->defaultLayer;
    return 1;
}

int attribute::getKind(int32_t* kindOut) const {
    if (!(flags & afPredefined))
        return 0;
    if (kindOut)
        *kindOut = kindId;
    return 1;
}

bool attribute::hasName(const char* otherName) const {
    return otherName && equalNoCase(str(), otherName);
}

// The names must be equal, and the value of the pattern is the wildcard expression that this value
// is matched against.
bool attribute::matchesPattern(const attribute& pattern) const {
    return equalNoCase(str(), pattern.str()) && wildcardMatch(pattern.value_.c_str(), value_.c_str()) != 0;
}

bool attribute::sameKindOrName(const attribute& other) const {
    // Kind -1 stands for no kind, so two attributes without one are compared by name.
    if (kindId != -1 && kindId == other.kindId)
        return true;
    return other.hasString() && equalNoCase(str(), other.str());
}

void attribute::getStyle(int32_t* valueLayerOut, int32_t* nameLayerOut, char* orientationOut, char* hJustOut,
                         char* vJustOut, int32_t* sizeOut) const {
    if (valueLayerOut)
        *valueLayerOut = valueLayer;
    if (nameLayerOut)
        *nameLayerOut = layer;
    if (orientationOut)
        *orientationOut = orientation;
    if (hJustOut)
        *hJustOut = hJust;
    if (vJustOut)
        *vJustOut = vJust;
    if (sizeOut)
        *sizeOut = size;
}

void attribute::setStyle(int32_t newValueLayer, int32_t nameLayer, char newOrientation, char newHJust,
                         char newVJust, int32_t newSize) {
    setLayers(newValueLayer, nameLayer);
    orientation = checkTextOrientation(newOrientation);
    hJust = newHJust;
    vJust = newVJust;
    size = newSize;
    // A styled attribute is written to the file from now on, even if it was marked to be left out.
    flags &= ~uint32_t(afNotWritten);
}

void attribute::setLayers(int32_t newValueLayer, int32_t nameLayer) {
    valueLayer = newValueLayer;
    // Setting 0 hides the value but keeps the previous layer: 13 followed by 0 leaves valueLayer 0
    // and savedValueLayer 13, which lineText writes as "0:13".
    if (newValueLayer != 0)
        savedValueLayer = newValueLayer;
    bindToLayer(nameLayer);
}

// savedValueLayer is left alone, so the former layer can still be found.
void attribute::hide() {
    valueLayer = 0;
    bindToLayer(0);
}

void attribute::addFlags(uint32_t word) {
    flags |= word;
    // Changed and annotated replace each other when passed alone. The whole word is compared, so a
    // word that combines one of them with other bits clears nothing.
    if (word == afChanged)
        flags &= ~uint32_t(afAnnotated);
    else if (word == afAnnotated)
        flags &= ~uint32_t(afChanged);
}

bool attribute::isShown() const {
    // Without a name layer there is just the value to show, so it needs both a layer and some
    // text.
    if (layer == 0 && (valueLayer == 0 || value_.empty()))
        return false;
    // With this name layer the name shares the value's layer, so the attribute appears when that
    // layer is shown and there is a value.
    if (layer == LAYER_VALUEDEF)
        return layerShown(valueLayer) && !value_.empty();
    // One visible layer is enough, and displayText then composes both parts according to their
    // layer numbers.
    return layerShown(valueLayer) || layerShown(layer);
}

std::string attribute::displayText() const {
    std::string out;
    if (!isShown() || (layer == LAYER_VALUEDEF && value_.empty()))
        return out;
    // For PART with value 7400, a name layer other than 0 gives "PART=7400", name layer 0 gives
    // "7400", and value layer 0 with a shown name gives "PART=".
    if (layer != 0 && !str().empty())
        out = str() + "=";
    if (valueLayer != 0 && !value_.empty())
        out += value_;
    return out;
}

const char* attribute::displayString(char* buffer, int32_t bufSize) const {
    if (!buffer || bufSize < 1 || !isShown() || (layer == LAYER_VALUEDEF && value_.empty()))
        return nullptr;
    const std::string shown = displayText();
    // One byte is kept for the terminator, so a buffer of 8 receives at most 7 characters. Nothing
    // is written to the buffer when null is returned.
    const size_t n = std::min(shown.size(), static_cast<size_t>(bufSize - 1));
    std::memcpy(buffer, shown.data(), n);
    buffer[n] = '\0';
    return buffer;
}

int32_t attribute::setValue(const char* newValue) {
    // A caller may pass the pointer of the present value itself; the assignment is then skipped
    // and the text is just measured again.
    if (newValue != value_.c_str())
        value_ = newValue ? newValue : "";
    return updateExtent();
}

// Measuring needs a drawing environment. Without one, or with nothing to show, the old extent
// stays and the result is 0.
int32_t attribute::updateExtent() {
    if (!isShown() || displayText().empty() || !drawenv::current())
        return 0;
    zbox box;
    {
        // The scope ends with this block, so the name and layer are restored before the extent is
        // stored.
        displayScope scope(*this);
        if (flags & afTurnsWithOwner)
            layoutRotated(box, nullptr, nullptr, 0, false);
        else
            layoutBox(box, nullptr, nullptr, 0, false);
    }
    // The extent is kept relative to the origin, so moving the attribute does not invalidate it.
    // With origin (100,50), a box from (100,40) to (160,52) becomes (0,-10) to (60,2), and 2 is
    // returned.
    box.moveBy(-origin.x, -origin.y);
    extent = box;
    return extent.y2;
}

int attribute::getBounds(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
    // An extent without width and height counts as not measured yet. If measuring cannot fill it,
    // the method returns 1.
    if (extent.x1 == extent.x2 && extent.y1 == extent.y2)
        updateExtent();
    x1 = extent.x1;
    y1 = extent.y1;
    x2 = extent.x2;
    y2 = extent.y2;
    return (extent.x1 == extent.x2 && extent.y1 == extent.y2) ? 1 : 0;
}

// The first marker letter tells the state: u for an attribute that is not predefined, otherwise x
// for changed, a for annotated or s for neither. The letters p, r and f follow in that order,
// which is the order parseAttributeLine expects.
std::string attribute::lineText() const {
    std::string markers;
    if (!(flags & afPredefined))
        markers = "u";
    else if (flags & afChanged)
        markers = "x";
    else if (flags & afAnnotated)
        markers = "a";
    else
        markers = "s";
    if (!(flags & afEditable))
        markers += 'p';
    if (flags & afTurnsWithOwner)
        markers += 'r';
    if (flags & afKeepAnchor)
        markers += 'f';
    const std::string layers = valueLayer == savedValueLayer
                                   ? std::to_string(valueLayer)
                                   : std::to_string(valueLayer) + ":" + std::to_string(savedValueLayer);
    // The buffer takes just the numbers and letters, whose length is bounded; name and value can
    // be long and are appended as strings.
    char buf[128];
    std::snprintf(buf, sizeof buf, "a %d %s %s %d %d %d %c%c%c %d ", mask, markers.c_str(), layers.c_str(),
                  layer, origin.x, origin.y, orientation, hJust, vJust, size);
    // A value that shows a simulation result is left empty in the file.
    return buf + str() + "=" + (showsSimResult() ? std::string() : value_);
}

int32_t attribute::checkFileLine(std::string_view line) const {
    const std::string_view name = str();
    // The reader splits at the first equals sign, so a name must not contain one, while a value
    // may. Line breaks are refused in both because a record is a single line.
    const bool nameFits =
        name.size() <= kLongestAttributeField && name.find_first_of("=\r\n") == std::string_view::npos;
    if (!nameFits || value_.find_first_of("\r\n") != std::string::npos || line.size() > kLongestFileLine)
        return errAttributeFormat;
    return 0;
}

int32_t attribute::checkLineToWrite(std::string_view line) const {
    const int32_t problem = checkFileLine(line);
    // Recording the refusal does not turn it into a success: the caller still receives the code.
    if (problem)
        if (refusedLines* refused = refusedLines::current())
            refused->add(problem, line);
    return problem;
}

int attribute::write(zfile& file) const {
    if (flags & afNotWritten)
        return 0;
    const std::string line = lineText();
    // The check comes before the output, so a refused attribute leaves nothing half written. One
    // marked as not written returns 0, the same as success.
    if (const int32_t problem = checkLineToWrite(line))
        return problem;
    return writeText(file, line + "\n");
}

// Splits the line into eight blank-separated fields, namely mask, markers, value layer, name
// layer, x, y, style letters and size, followed by name=value.
int attribute::parseAttributeLine(const char* line) {
    std::string_view rest = line ? line : "";
    // Drops the record letter without checking it; readLines has already looked at it.
    if (!rest.empty())
        rest.remove_prefix(1);
    std::string_view f[8];
    for (std::string_view& one : f) {
        one = field(rest);
        if (one.empty())
            return errAttributeFormat;
    }
    // The name and value follow the single blank that ends the size field.
    if (rest.size() < 2)
        return errAttributeFormat;
    // Just one blank is removed, so further blanks belong to the name. At the end of the line the
    // line breaks go and trailing blanks stay, as they are part of the value.
    rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    if (rest.empty() || f[1].size() > 99 || f[6].size() > 99 || !isDrawable(leadingNumber(f[4])) ||
        !isDrawable(leadingNumber(f[5])))
        return errAttributeFormat;
    // The first equals sign separates the two: "PART=a=b" gives the value "a=b". Without one the
    // whole rest is the name and the value is empty.
    const size_t eq = rest.find('=');
    const std::string_view name = rest.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : rest.substr(eq + 1);
    if (name.size() > 99)
        return errAttributeFormat;

    // The checks above work on local views, so a line refused there leaves the attribute
    // unchanged.
    mask = leadingNumber(f[0]);
    const std::string_view markers = f[1];
    // The letters s and u need no action, because the table lookup below decides whether the
    // attribute is predefined.
    if (markers[0] == 'a')
        flags |= afAnnotated;
    else if (markers[0] == 'x')
        flags |= afChanged;
    size_t m = 1;
    // The optional letters are accepted in the order p, r, f. In "srp" the r is taken and the p
    // after it is ignored.
    if (m < markers.size() && markers[m] == 'p') {
        flags &= ~uint32_t(afEditable);
        ++m;
    }
    if (m < markers.size() && markers[m] == 'r') {
        flags |= afTurnsWithOwner;
        ++m;
    }
    if (m < markers.size() && markers[m] == 'f') {
        flags |= afKeepAnchor;
        textFlags |= tfKeepAnchor;
    }
    // "0:13" gives value layer 0 and saved layer 13; a plain "13" sets both to 13.
    const size_t colon = f[2].find(':');
    valueLayer = leadingNumber(f[2].substr(0, colon));
    savedValueLayer = colon == std::string_view::npos ? valueLayer : leadingNumber(f[2].substr(colon + 1));
    value_ = std::string(value);
    bindToLayer(leadingNumber(f[3]));
    origin = {leadingNumber(f[4]), leadingNumber(f[5])};
    // This result becomes the return value, so a code other than 0 can also come with an attribute
    // whose fields have been set.
    const int replaced = applyStyleLetters(std::string(f[6]).c_str());
    const int32_t newSize = leadingNumber(f[7]);
    // A size below 1 is read as 100.
    size = newSize < 1 ? 100 : newSize;
    if (const predefinedKind* row = lookupKind(name)) {
        kindId = row->id;
        flags |= afPredefined;
        // The table's spelling replaces the one in the file, so "part" becomes "PART". The table
        // lives as long as the program, so its string can be used without a copy.
        setStringUnowned(row->name);
    } else {
        kindId = -1;
        flags &= ~uint32_t(afPredefined);
        setString(std::string(name).c_str());
    }
    return replaced;
}

int attribute::moveTo(const zpoint& p) {
    origin = p;
    return 0;
}

int attribute::rotate90(const zpoint& pivot, int unused) {
    return text::rotate90(pivot, unused);
}

namespace {

// The translation carries the symbol origin onto the owner's position: position (500,300) and
// symbol origin (20,10) give (480,290). Without a symbol origin the position itself is the
// translation.
zpoint translationOf(const zpoint& position, const zpoint* symbolOrigin) {
    return symbolOrigin ? zpoint{position.x - symbolOrigin->x, position.y - symbolOrigin->y} : position;
}

} // namespace

void attribute::placedBox(zbox& out, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                          bool mirrored) {
    out = zbox{};
    // These tests must precede the scope, which replaces the name by the displayed text. An
    // attribute with nothing to show leaves the default box in out.
    if (!isShown() || displayText().empty())
        return;
    const zpoint t = translationOf(position, symbolOrigin);
    displayScope scope(*this);
    // Text that turns with its owner has its own layout routine, so the box has to follow the same
    // choice that drawDisplayString makes.
    if (flags & afTurnsWithOwner)
        layoutRotated(out, &t, symbolOrigin, rot, mirrored);
    else
        layoutBox(out, &t, symbolOrigin, rot, mirrored);
}

void attribute::placedAnchor(zpoint& out, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                             bool mirrored) {
    out = {origin.x + position.x, origin.y + position.y};
    // For an unturned owner the sum above is the answer, and no layout is needed.
    if (!rot && !mirrored)
        return;
    displayScope scope(*this);
    transformedAnchor(&position, symbolOrigin, rot, mirrored, out, nullptr);
}

void attribute::drawDisplayString(const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                                  bool mirrored, const zbox* clip, bool drawFlag) {
    if (!isShown())
        return;
    if (clip) {
        zbox box;
        placedBox(box, position, symbolOrigin, rot, mirrored);
        if (!box.intersect(*clip))
            return;
    }
    const zpoint t = translationOf(position, symbolOrigin);
    displayScope scope(*this);
    if (flags & afTurnsWithOwner)
        text::draw(&t, symbolOrigin, rot, mirrored, drawFlag, false, true, nullptr);
    else
        drawText(&t, symbolOrigin, rot, mirrored, drawFlag);
}

// Draws through the text base class whether or not afTurnsWithOwner is set, and a false drawFlag
// erases instead of drawing.
void attribute::drawTurned(const zpoint& translation, const zpoint* symbolOrigin, int32_t rot, bool mirrored,
                           const zbox* clip, bool drawFlag) {
    if (!isShown())
        return;
    if (clip) {
        zbox box;
        placedBox(box, translation, symbolOrigin, rot, mirrored);
        if (!box.intersect(*clip))
            return;
    }
    displayScope scope(*this);
    if (drawFlag)
        text::draw(&translation, symbolOrigin, rot, mirrored, true, false, true, nullptr);
    else
        text::erase(&translation, symbolOrigin, rot, mirrored);
}

void attribute::invalidatePlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                                 bool mirrored, const zbox* clip) {
    drawenv* env = drawenv::current();
    if (!env)
        return;
    zbox box;
    placedBox(box, position, symbolOrigin, rot, mirrored);
    if (clip && !box.intersect(*clip))
        return;
    env->invalidate(&box, false);
}

void attribute::drawInvertedPlaced(const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                                   bool mirrored) {
    drawenv* env = drawenv::current();
    if (!env || !isShown())
        return;
    zbox box;
    placedBox(box, position, symbolOrigin, rot, mirrored);
    const int32_t mode = env->setDrawMode(dmInvert);
    env->drawRect(box);
    // The former draw mode is put back so that later drawing in this environment is not inverted.
    env->setDrawMode(mode);
}

int attribute::drawInverted(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    drawInvertedPlaced(offset ? *offset : zpoint{}, pivot, rot, mirrored);
    return 0;
}

int attribute::drawInverted2(const zpoint* offset, const zpoint* pivot, int32_t rot, bool mirrored) {
    return drawInverted(offset, pivot, rot, mirrored);
}

bool attribute::hitPlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                          bool mirrored, hitRecord* hit) {
    hitRecord local;
    // A local record stands in when the caller wants no details, so the code below can write to it
    // without testing for null.
    hitRecord* record = hit ? hit : &local;
    record->reset();
    if (!isShown())
        return false;
    zbox box;
    placedBox(box, position, symbolOrigin, rot, mirrored);
    if (!box.contains(p))
        return false;
    // A point anywhere inside the text box counts as distance 0.
    record->distance = 0;
    fillHitInfo(record, p, &position, symbolOrigin, rot, mirrored);
    return true;
}

int32_t attribute::distanceToCenterPlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin,
                                          int32_t rot, bool mirrored) {
    // Hidden attributes report hitRecord::none instead of a measured distance.
    if (!isShown())
        return hitRecord::none;
    zbox box;
    placedBox(box, position, symbolOrigin, rot, mirrored);
    return box.distanceToCenter(p);
}

int32_t attribute::distanceToEdgePlaced(const zpoint& p, const zpoint& position, const zpoint* symbolOrigin,
                                        int32_t rot, bool mirrored) {
    if (!isShown())
        return hitRecord::none;
    zbox box;
    placedBox(box, position, symbolOrigin, rot, mirrored);
    return box.distanceToEdge(p);
}

// The distance slots of an attribute take the owner position as offset and the symbol
// origin as pivot.
int32_t attribute::distanceToCenter(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                                    bool mirrored) {
    return distanceToCenterPlaced(p, offset ? *offset : zpoint{}, pivot, rot, mirrored);
}

int32_t attribute::distanceToEdge(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                                  bool mirrored) {
    return distanceToEdgePlaced(p, offset ? *offset : zpoint{}, pivot, rot, mirrored);
}

int32_t attribute::distanceTo(const zpoint& p, const zpoint* offset, const zpoint* pivot, int32_t rot,
                              bool mirrored) {
    // The general distance of an attribute is the one to the centre of its box.
    return distanceToCenter(p, offset, pivot, rot, mirrored);
}

// dx and dy are given in the drawing as it appears. Under an unturned owner they apply directly to
// the origin; otherwise they have to be converted, which depends on the displayed text and hence
// needs the scope.
void attribute::moveOnOwner(int32_t dx, int32_t dy, const zpoint& position, const zpoint* symbolOrigin,
                            int32_t rot, bool mirrored) {
    if (!rot && !mirrored) {
        origin = {origin.x + dx, origin.y + dy};
        return;
    }
    const zpoint t = translationOf(position, symbolOrigin);
    displayScope scope(*this);
    moveInTransformedFrame(dx, dy, &t, symbolOrigin, rot, mirrored);
}

// Works out an anchor p by its own rules for quarter turns and moves the text there when
// transformedAnchor gives a different point. Returns 1 if it moved the text and 0 if not,
// including when the owner is unturned, nothing is shown or there is no drawing environment to
// measure with.
int attribute::relocateForOldLayout(const zpoint& position, const zpoint* symbolOrigin, int32_t rot,
                                    bool mirrored) {
    if ((!rot && !mirrored) || !isShown() || displayText().empty() || !drawenv::current())
        return 0;
    const zpoint t = translationOf(position, symbolOrigin);
    displayScope scope(*this);
    zpoint p{origin.x + t.x, origin.y + t.y};
    // Adding the symbol origin back to the translation gives the owner's position in both cases,
    // so the anchor turns about the point where the owner stands.
    const zpoint about{t.x + (symbolOrigin ? symbolOrigin->x : 0),
                       t.y + (symbolOrigin ? symbolOrigin->y : 0)};
    p.rotateAround(about, 0, 0, rot, mirrored);
    const textMetrics m = measure(0);
    const int32_t g = m.ascent - m.internalLeading;
    zbox b;
    // The box is laid out with rotation 0 and just the mirroring, so w is the width of the text
    // along its line.
    layoutRotated(b, &t, symbolOrigin, 0, mirrored);
    const int32_t w = b.x2 - b.x1;
    // s is -1 when the anchor lies left of the middle of the box. With the box from x 100 to 160
    // and p.x 120, the middle is 130 and s is -1.
    const int32_t s = p.x < b.x1 + w / 2 ? -1 : 1;
    // tw is the width with a sign, negative when the anchor is below half a text height from the
    // top of the box. With top 40, g 10 and p.y 50, 45 is less than 50 and a width of 60 gives
    // -60.
    const int32_t tw = w * (b.y1 + g / 2 < p.y ? -1 : 1);
    const int32_t u = p.y + g * s / 2;
    switch (rot) {
    case 900:
        if (hJust == 'c') {
            // With those numbers centred text moves 30 to the right, from 120 to 150, and its y
            // becomes 50 - 5 = 45.
            p.x += tw / -2;
            p.y = u;
        } else if (hJust == 'l') {
            p.x -= tw;
        }
        // Top-aligned text then shifts by a full text height in the direction of s; in the
        // example, y goes from 45 to 55.
        if (vJust == 't')
            p.y -= g * s;
        break;
    case 1800:
        if (vJust == 'b' || vJust == 'n')
            p.y += g;
        break;
    case 2700:
        if (hJust == 'c') {
            p.x += tw / -2;
            p.y = u;
        } else if (hJust == 'r') {
            p.x += w;
        }
        if (vJust == 't')
            p.y -= g;
        break;
    // Other angles, such as a mirrored owner at rotation 0, keep the plainly turned anchor.
    default:
        break;
    }
    zpoint current{origin.x + t.x, origin.y + t.y};
    transformedAnchor(&t, symbolOrigin, rot, mirrored, current, nullptr);
    if (current == p)
        return 0;
    // The difference is measured in the drawing, so it goes through the transformed frame instead
    // of being added to origin.
    moveInTransformedFrame(p.x - current.x, p.y - current.y, &t, symbolOrigin, rot, mirrored);
    return 1;
}

} // namespace capture

/*
 * Keeps the editable state of one pad-array style and has the layout rebuilt after each accepted
 * edit. show() turns a stored or default record into live_, the setters change live_, and record()
 * turns it back into a record for storage. Units differ by stage: the record has spacings,
 * staggers and radius in inches, live_ has them in display units, and the outline distances are
 * display units in the record but base units in live_. Setters that can exceed a size limit work
 * on a copy of live_ and commit it only after the checks pass, so a refused edit changes nothing.
 */
#include "pcb/footprints/pad_array_params.h"

#include <cmath>

namespace pcb::fp {

namespace {

// A display length as base units, truncated toward zero (the outline spacings).
int32_t truncatedBase(double display, const BaseUnits& u, double add = 0) {
    // The divisor is the size of one base unit in display units. If that is 0.4, a length of 1
    // gives 2.5 and truncates to 2, while add = 0.5 makes it 3, so callers pass 0.5 to round a
    // non-negative length to nearest.
    const double v = display / (u.inchesPerBase * displayUnits(u.displayUnit).perInch) + add;
    // Converting a double outside the int32_t range is undefined behaviour, so an infinite, NaN or
    // huge result becomes 0 before the cast.
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9)
        return 0;
    return static_cast<int32_t>(v);
}

// For the other styles liveFromParams() turns a negative silkscreen spacing into 0 and
// setSilkscreen() refuses it.
bool negativeSilkAllowed(ArrayStyle s) {
    return s == ArrayStyle::DualQuad || s == ArrayStyle::Circular;
}

} // namespace

// Does not fail on a bad record: an unparsable angle, a row delta outside -1..1 and negative
// outline values are replaced here. Counts, starts, increments and voids pass through unchecked,
// which is why show() tests the result before using it.
PadArrayLiveState liveFromParams(ArrayStyle style, const PadArrayParams& p, const BaseUnits& units) {
    const double k = displayUnits(units.displayUnit).perInch;
    PadArrayLiveState live;
    live.style = style;
    live.pattern = styleInfo(style).pattern;
    live.x = {p.xNumber,   p.xStart,      p.xIncrement,  p.xNumbering == 1,
              p.xVoidCols, p.xCenterCols, p.xSpacing * k};
    live.y = {p.yNumber,   p.yStart,      p.yIncrement,  p.yNumbering == 1,
              p.yVoidRows, p.yCenterRows, p.ySpacing * k};
    live.staggerW = p.wStagger * k;
    live.staggerZ = p.zStagger * k;
    live.radius = p.radius * k;
    const AngleParse angle = parseAngleMinutes(p.angle);
    live.angleStep = angle.ok ? angle.minutes : 0;
    live.rowDelta = static_cast<int16_t>(p.rowDelta >= -1 && p.rowDelta <= 1 ? p.rowDelta : 0);
    live.pin1Corner = p.centerCorner == 2;
    // For a grid array the stored naming mode overrides the numbering flags copied above: mode 1
    // numbers the pads continuously, mode 2 joins a row letter and a column number. With another
    // mode value the style's own pattern and the record's flags stand. setGridNaming() applies the
    // same choices and has to agree with this.
    if (style == ArrayStyle::GridArray && p.padName == 1) {
        live.pattern = "%X";
        live.x.alphabetic = false;
        live.continuousNumbering = true;
    } else if (style == ArrayStyle::GridArray && p.padName == 2) {
        live.pattern = "%Y%X";
        live.x.alphabetic = false;
        live.y.alphabetic = true;
        live.continuousNumbering = false;
    }
    live.createSilkscreen = p.createSilkscreen;
    live.addNotch = p.addNotch;
    live.silkSpacing =
        p.silkSpacing < 0 && !negativeSilkAllowed(style) ? 0 : truncatedBase(p.silkSpacing, units);
    live.createPlaceOutline = p.createPlaceOutline;
    live.placeSpacing = p.placeSpacing < 0 ? 0 : truncatedBase(p.placeSpacing, units);
    // A negative stored height falls back to one display unit. Both cases round to nearest, unlike
    // the spacings, which truncate.
    live.placeHeight =
        p.placeHeight < 0 ? truncatedBase(1, units, 0.5) : truncatedBase(p.placeHeight, units, 0.5);
    live.showPadNames = p.showPadNames;
    live.showDrillHole = p.showDrillHole;
    live.defaultPadstack = p.defaultPadName;
    live.pin1Padstack = p.pin1PadName;
    return live;
}

// Inverse of liveFromParams(). The angle comes in as text because live holds only its parsed
// minutes.
PadArrayParams paramsFromLive(const PadArrayLiveState& live, const PadArrayParams& previous,
                              const BaseUnits& units, const std::string& angleText) {
    const double k = displayUnits(units.displayUnit).perInch;
    const double perBase = units.inchesPerBase * k; // display units per base unit
    // Starting from the previous record keeps the fields that are not set below, such as padName
    // and centerCorner, which record() fills in afterwards.
    PadArrayParams p = previous;
    p.xNumber = live.x.count;
    p.yNumber = live.y.count;
    p.xSpacing = live.x.spacing / k;
    p.ySpacing = live.y.spacing / k;
    p.xStart = live.x.start;
    p.yStart = live.y.start;
    p.xIncrement = live.x.increment;
    p.yIncrement = live.y.increment;
    p.xVoidCols = live.x.voids;
    p.yVoidRows = live.y.voids;
    p.xCenterCols = live.x.centre;
    p.yCenterRows = live.y.centre;
    p.xNumbering = live.x.alphabetic ? 1 : 0;
    p.yNumbering = live.y.alphabetic ? 1 : 0;
    p.wStagger = live.staggerW / k;
    p.zStagger = live.staggerZ / k;
    p.radius = live.radius / k;
    p.angle = angleText;
    p.rowDelta = live.rowDelta;
    p.showPadNames = live.showPadNames;
    p.showDrillHole = live.showDrillHole;
    p.createSilkscreen = live.createSilkscreen;
    // Rounding undoes the truncation made on the way in. If a base unit is 0.4 display units, 25
    // was stored as 62, which is 24.8 here and rounds back to 25.
    p.silkSpacing = static_cast<int32_t>(std::lround(live.silkSpacing * perBase));
    p.addNotch = live.addNotch;
    p.createPlaceOutline = live.createPlaceOutline;
    p.placeSpacing = static_cast<int32_t>(std::lround(live.placeSpacing * perBase));
    p.placeHeight = static_cast<int32_t>(std::lround(live.placeHeight * perBase));
    p.defaultPadName = live.defaultPadstack;
    p.pin1PadName = live.pin1Padstack;
    return p;
}

PadArrayPage::PadArrayPage(ArrayStyle style, const BaseUnits& units, const ArrayAlphabet& alphabet,
                           NoticeSink notice)
    : units_(units), alphabet_(alphabet), notice_(std::move(notice)) {
    // show() reads the style back from live_, so it must be set before the first call.
    live_.style = style;
    params_ = defaultParams(style);
}

// Stays silent while ready_ is false, without a notice sink, or for an empty refusal.
void PadArrayPage::say(const Refusal& r) const {
    if (ready_ && notice_ && r)
        notice_(r.text, r.caption);
}

// Replaces the whole state, from the defaults or from the saved record. ready_ is false meanwhile,
// so the setters that return bool refuse edits until the new state is complete.
void PadArrayPage::show(bool fromDefaults) {
    const ArrayStyle style = live_.style;
    ready_ = false;
    params_ = fromDefaults ? defaultParams(style) : loadParams(style);
    if (!fromDefaults) {
        // The saved text may hold any numbers. If the array would be too large or have too many
        // pads, the whole record is dropped for the defaults, with no notice to the user.
        const PadArrayLiveState stored = liveFromParams(style, params_, units_);
        if (!checkArraySize(stored, layout_, units_).empty() ||
            checkPadCount(style, stored.x.count, stored.y.count))
            params_ = defaultParams(style);
    }
    live_ = liveFromParams(style, params_, units_);
    // Keeps the text in step with live_.angleStep, which is 0 when the stored angle does not
    // parse.
    angleText_ = parseAngleMinutes(params_.angle).ok ? params_.angle : "0";
    padNameMode_ = params_.padName;
    pin1Mode_ = params_.centerCorner;
    ready_ = true;
    rebuild();
}

void PadArrayPage::rebuild() {
    rebuildPadArray(live_, alphabet_, units_, layout_);
}

// Reports each refusal, not just the first, and judges the candidate, so live_ is still the old
// state when the notices appear.
bool PadArrayPage::sizeOk(const PadArrayLiveState& candidate) {
    const std::vector<Refusal> refusals = checkArraySize(candidate, layout_, units_);
    for (const Refusal& r : refusals)
        say(r);
    return refusals.empty();
}

// Ten inches either way, in display units: -10000 to 10000 where there are 1000 to the inch.
// Spacing and both staggers share it, so negative offsets are valid.
PadArrayPage::Range PadArrayPage::offsetRange() const {
    const double k = displayUnits(units_.displayUnit).perInch;
    return {-10 * k, 10 * k};
}

PadArrayPage::Range PadArrayPage::radiusRange() const {
    return {0, maxArrayInches * displayUnits(units_.displayUnit).perInch};
}

PadArrayPage::Range PadArrayPage::itemRange(Item item) const {
    switch (item) {
    case Item::Count:
        return {1, 3200};
    case Item::Spacing:
        return offsetRange();
    case Item::Start:
    case Item::Increment:
        // The full int32_t range, so that the cast in setItem() is always defined.
        return {-2147483648.0, 2147483647.0};
    case Item::Voids:
    case Item::Centre:
        return {0, 1000};
    case Item::Numbering:
        break;
    }
    return {0, 1};
}

// Out-of-range and fractional values are refused without a notice; the pad count, size and row
// increment checks do give one.
bool PadArrayPage::setItem(bool xAxis, Item item, double value) {
    if (!ready_ || !std::isfinite(value))
        return false;
    const Range range = itemRange(item);
    // Only spacing may have a fraction: a count of 2.5 is refused, not truncated. Numbering skips
    // the range test because any non-zero value means alphabetic.
    if (item != Item::Numbering &&
        (value < range.lower || value > range.upper || (item != Item::Spacing && value != std::floor(value))))
        return false;
    PadArrayLiveState next = live_;
    AxisParams& axis = xAxis ? next.x : next.y;
    switch (item) {
    case Item::Count: {
        axis.count = static_cast<int32_t>(value);
        // Too many pads ends the edit here, so the user gets this one refusal without the size
        // refusals on top.
        if (const Refusal r = checkPadCount(next.style, next.x.count, next.y.count)) {
            say(r);
            return false;
        }
        if (!sizeOk(next))
            return false;
        break;
    }
    case Item::Spacing:
        axis.spacing = value;
        if (!sizeOk(next))
            return false;
        break;
    case Item::Start:
    case Item::Increment:
        (item == Item::Start ? axis.start : axis.increment) = static_cast<int32_t>(value);
        // Grid rows may count downwards but must not pass below zero. Start 5 with 3 rows and
        // increment -2 ends at 1 and is accepted; a fourth row would reach -1 and is refused.
        if (!xAxis && item == Item::Increment && next.style == ArrayStyle::GridArray &&
            next.y.increment < 0) {
            // Worked out in 64 bits because the start and the increment can each lie near the
            // int32_t limits.
            const int64_t last =
                static_cast<int64_t>(next.y.start) + int64_t(next.y.count - 1) * next.y.increment;
            if (next.y.start < 0 || last < 0) {
                say({"Wrong YIncrement Value", " "});
                return false;
            }
        }
        break;
    case Item::Voids:
    case Item::Centre:
        (item == Item::Voids ? axis.voids : axis.centre) = static_cast<int32_t>(value);
        break;
    case Item::Numbering:
        axis.alphabetic = value != 0;
        break;
    }
    live_ = next;
    rebuild();
    return true;
}

bool PadArrayPage::setStagger(bool w, double value) {
    // NaN compares false with both limits and would slip through them, hence the separate finite
    // test.
    if (!ready_ || !std::isfinite(value) || value < offsetRange().lower || value > offsetRange().upper)
        return false;
    PadArrayLiveState next = live_;
    (w ? next.staggerW : next.staggerZ) = value;
    if (!sizeOk(next))
        return false;
    live_ = next;
    rebuild();
    return true;
}

bool PadArrayPage::setRadius(double value) {
    if (!ready_ || !std::isfinite(value) || value < radiusRange().lower || value > radiusRange().upper)
        return false;
    PadArrayLiveState next = live_;
    next.radius = value;
    if (!sizeOk(next))
        return false;
    live_ = next;
    rebuild();
    return true;
}

bool PadArrayPage::setAngle(const std::string& text) {
    if (!ready_)
        return false;
    // Returning true keeps a half-typed entry from being treated as an error; the last valid angle
    // and its text stay in force.
    if (text.empty() || text == "-")
        return true; // still typing
    const AngleParse a = parseAngleMinutes(text);
    if (!a.ok) {
        say({a.message, ""});
        return false;
    }
    live_.angleStep = a.minutes;
    // Kept as typed, so record() returns the user's own wording and not a reformatted angle.
    angleText_ = text;
    rebuild();
    return true;
}

bool PadArrayPage::setRowDelta(int value) {
    if (!ready_ || value < -1 || value > 1)
        return false;
    PadArrayLiveState next = live_;
    next.rowDelta = static_cast<int16_t>(value);
    if (!sizeOk(next))
        return false;
    live_ = next;
    rebuild();
    return true;
}

// A refused spacing drops the whole call, including the create and notch choices.
bool PadArrayPage::setSilkscreen(bool create, int32_t spacingDisplay, bool notch) {
    if (!ready_ || (spacingDisplay < 0 && !negativeSilkAllowed(live_.style)))
        return false;
    live_.createSilkscreen = create;
    live_.silkSpacing = truncatedBase(spacingDisplay, units_);
    live_.addNotch = notch;
    rebuild();
    return true;
}

bool PadArrayPage::setPlaceOutline(bool create, int32_t spacingDisplay, int32_t heightDisplay) {
    if (!ready_ || spacingDisplay < 0 || heightDisplay < 0)
        return false;
    live_.createPlaceOutline = create;
    live_.placeSpacing = truncatedBase(spacingDisplay, units_);
    // Same rounding as in liveFromParams(), so a height gives the same base units whether typed or
    // loaded.
    live_.placeHeight = truncatedBase(heightDisplay, units_, 0.5);
    rebuild();
    return true;
}

void PadArrayPage::setGridNaming(int mode) {
    if (live_.style != ArrayStyle::GridArray || (mode != 1 && mode != 2))
        return;
    padNameMode_ = mode;
    live_.x.alphabetic = false;
    live_.continuousNumbering = mode == 1;
    live_.pattern = mode == 1 ? "%X" : "%Y%X";
    // Mode 1 leaves the Y numbering flag as it was, since its pattern has no %Y.
    if (mode == 2)
        live_.y.alphabetic = true;
    rebuild();
}

void PadArrayPage::setPin1Position(int mode) {
    if (mode != 1 && mode != 2)
        return;
    pin1Mode_ = mode;
    live_.pin1Corner = mode == 2;
    rebuild();
}

// The names go to live_ and from there into the record; the pads go to layout_, which the size
// checks receive. Called before show(), the names are overwritten by those in the record being
// shown, while show() does not itself reassign the pads.
void PadArrayPage::setPadstacks(const std::string& defaultName, const ArrayPadDef& defaultPad,
                                const std::string& pin1Name, const ArrayPadDef& pin1Pad) {
    live_.defaultPadstack = defaultName;
    live_.pin1Padstack = pin1Name;
    layout_.defaultPad = defaultPad;
    layout_.pin1Pad = pin1Pad;
    if (ready_)
        rebuild();
}

PadArrayParams PadArrayPage::record() const {
    PadArrayParams p = paramsFromLive(live_, params_, units_, angleText_);
    // A mode other than 1 or 2 can only have come from the loaded record, and the value already in
    // params_ is then kept.
    if (padNameMode_ == 1 || padNameMode_ == 2)
        p.padName = padNameMode_;
    if (pin1Mode_ == 1 || pin1Mode_ == 2)
        p.centerCorner = pin1Mode_;
    return p;
}

} // namespace pcb::fp

/*
 * Defines the pad-array styles with their default settings, and moves a settings record to and
 * from the program INI, with one section per style. A single table of keys drives both
 * loadParams() and saveParams(), so a setting is read and written under the same name. Loading
 * starts from the style's defaults and overlays whatever usable text the INI holds, so a missing
 * section simply yields the defaults.
 */
#include "pcb/footprints/pad_array_params.h"

#include "pcb/program_ini.h"

#include <cmath>

namespace pcb::fp {

namespace {

// The section names are where saved settings are looked up; changing one makes loadParams() miss
// what was stored under the old name. The grid array must stay at index 5, because styleInfo()
// falls back to that entry.
const StyleInfo styles[] = {
    {ArrayStyle::DualQuad, "Dual/Quad Inline", "FOOTPRINT_WIZARD_PAGEDUALQUAD", "%Y", 0},
    {ArrayStyle::StaggerX, "Connector Stagger X", "FOOTPRINT_WIZARD_PAGECONNECTORSTAGGERX", "%X", 4},
    {ArrayStyle::StaggerY, "Connector Stagger Y", "FOOTPRINT_WIZARD_PAGECONNECTORSTAGGERY", "%Y", 5},
    {ArrayStyle::ChipCarrier, "QFP/Chip Carrier", "FOOTPRINT_WIZARD_PAGECHIPCARRIER", "%X", 1},
    {ArrayStyle::Circular, "Circular", "FOOTPRINT_WIZARD_PAGECIRCULAR", "%X", 3},
    {ArrayStyle::GridArray, "Grid Array", "FOOTPRINT_WIZARD_PAGEGRIDARRAY", "%Y%X", 2},
};

// One INI key of the record: how it reads and writes.
struct Key {
    const char* name;
    // Called only with non-empty text. It may leave the field alone, in which case the default set
    // beforehand remains.
    std::function<void(PadArrayParams&, const std::string&)> read;
    std::function<std::string(const PadArrayParams&)> write;
};

// Stores the number without a range check; limits are applied later. A ROWDELTA of 7, for example,
// is kept here and becomes 0 in liveFromParams().
Key intKey(const char* name, int32_t PadArrayParams::*field) {
    return {name, [field](PadArrayParams& p, const std::string& v) { p.*field = leadingInt(v); },
            [field](const PadArrayParams& p) { return std::to_string(p.*field); }};
}
Key doubleKey(const char* name, double PadArrayParams::*field) {
    return {name,
            [field](PadArrayParams& p, const std::string& v) {
                // An infinite or NaN value is ignored, since it would spread into every length
                // computed from the field.
                const double d = leadingDouble(v);
                if (std::isfinite(d))
                    p.*field = d;
            },
            [field](const PadArrayParams& p) { return profileDoubleText(p.*field); }};
}
Key boolKey(const char* name, bool PadArrayParams::*field) {
    return {name, [field](PadArrayParams& p, const std::string& v) { p.*field = profileTextIsTrue(v); },
            [field](const PadArrayParams& p) { return std::string(p.*field ? "1" : "0"); }};
}
// Text that boundedCopy() rejects leaves the default in place. An empty field is written as empty
// text, which loadParams() skips, so the default comes back on the next load.
Key textKey(const char* name, std::string PadArrayParams::*field) {
    return {name,
            [field](PadArrayParams& p, const std::string& v) {
                if (auto text = boundedCopy(v))
                    p.*field = *text;
            },
            [field](const PadArrayParams& p) { return p.*field; }};
}

// A new field of the record needs a line here, or it is neither saved nor loaded. The order only
// decides the order in which keys are handed over for writing, as each entry touches its own
// field.
const std::vector<Key>& keys() {
    // Built on the first call and shared from then on, so references to it remain valid until the
    // program ends.
    static const std::vector<Key> table = {
        intKey("XNUMBER", &PadArrayParams::xNumber),
        intKey("YNUMBER", &PadArrayParams::yNumber),
        doubleKey("XSPACING", &PadArrayParams::xSpacing),
        doubleKey("YSPACING", &PadArrayParams::ySpacing),
        intKey("XSTARTVALUE", &PadArrayParams::xStart),
        intKey("YSTARTVALUE", &PadArrayParams::yStart),
        intKey("XINCREMENTBY", &PadArrayParams::xIncrement),
        intKey("YINCREMENTBY", &PadArrayParams::yIncrement),
        intKey("XVOIDCOLS", &PadArrayParams::xVoidCols),
        intKey("YVOIDROWS", &PadArrayParams::yVoidRows),
        intKey("XCENTERCOLS", &PadArrayParams::xCenterCols),
        intKey("YCENTERROWS", &PadArrayParams::yCenterRows),
        intKey("XNUMBERING", &PadArrayParams::xNumbering),
        intKey("YNUMBERING", &PadArrayParams::yNumbering),
        doubleKey("WSTAGGER", &PadArrayParams::wStagger),
        doubleKey("ZSTAGGER", &PadArrayParams::zStagger),
        doubleKey("RADIUS", &PadArrayParams::radius),
        textKey("ANGLE", &PadArrayParams::angle),
        intKey("ROWDELTA", &PadArrayParams::rowDelta),
        boolKey("SHOWPADNAMES", &PadArrayParams::showPadNames),
        boolKey("SHOWDRILLHOLE", &PadArrayParams::showDrillHole),
        intKey("PADNAME", &PadArrayParams::padName),
        intKey("CENTERCORNER", &PadArrayParams::centerCorner),
        boolKey("CREATESILKSCREEN", &PadArrayParams::createSilkscreen),
        intKey("SPACINGFROMPINCENTERSILKSCREEN", &PadArrayParams::silkSpacing),
        boolKey("ADDNOTCH", &PadArrayParams::addNotch),
        boolKey("CREATEPLACEOUTLINE", &PadArrayParams::createPlaceOutline),
        intKey("SPACINGFROMPINCENTERPLACEOUTLINE", &PadArrayParams::placeSpacing),
        intKey("HEIGHTPLACEOUTLINE", &PadArrayParams::placeHeight),
        textKey("DEFAULTPADNAME", &PadArrayParams::defaultPadName),
        textKey("PIN1PADNAME", &PadArrayParams::pin1PadName),
    };
    return table;
}

} // namespace

// Returns a reference into the static table. A style that is not listed gets the grid array entry,
// so callers need no failure check.
const StyleInfo& styleInfo(ArrayStyle style) {
    for (const StyleInfo& s : styles)
        if (s.style == style)
            return s;
    return styles[5];
}

// This order differs from that of the styles table, so an index into one must not be used in the
// other: the chip carrier is at 1 here and at 3 there. The last number in each styles row equals
// the style's position in this list.
const std::vector<ArrayStyle>& sheetOrder() {
    static const std::vector<ArrayStyle> order = {ArrayStyle::DualQuad,  ArrayStyle::ChipCarrier,
                                                  ArrayStyle::GridArray, ArrayStyle::Circular,
                                                  ArrayStyle::StaggerX,  ArrayStyle::StaggerY};
    return order;
}

// Fields not assigned here keep the initial values that PadArrayParams gives them.
PadArrayParams defaultParams(ArrayStyle style) {
    PadArrayParams p;
    struct Row {
        // Column and row counts, start values, increments, then numbering flags, where 1 means
        // alphabetic. The dual/quad row {2, 1, 0, 1, 0, 1, 0, 0} thus reads as two columns and one
        // row, with Y numbered 1, 2, 3 and X fixed at 0.
        int32_t xn, yn, xs, ys, xi, yi, xnum, ynum;
    };
    Row r{};
    switch (style) {
    case ArrayStyle::DualQuad:
        r = {2, 1, 0, 1, 0, 1, 0, 0};
        break;
    case ArrayStyle::StaggerX:
        r = {1, 1, 0, 0, 1, 0, 0, 1};
        break;
    case ArrayStyle::StaggerY:
        r = {1, 1, 0, 0, 0, 1, 0, 1};
        break;
    case ArrayStyle::ChipCarrier:
        r = {1, 1, 1, 0, 1, 0, 0, 1};
        break;
    case ArrayStyle::Circular:
        r = {1, 1, 1, 0, 1, 0, 0, 1};
        break;
    case ArrayStyle::GridArray:
        r = {1, 1, 1, 0, 1, 1, 0, 1};
        break;
    }
    p.xNumber = r.xn;
    p.yNumber = r.yn;
    p.xStart = r.xs;
    p.yStart = r.ys;
    p.xIncrement = r.xi;
    p.yIncrement = r.yi;
    p.xNumbering = r.xnum;
    p.yNumbering = r.ynum;
    // Value 2 puts pin 1 at the corner; liveFromParams() tests for exactly this number.
    if (style == ArrayStyle::ChipCarrier)
        p.centerCorner = 2;
    // Mode 2 selects the "%Y%X" names, matching the alphabetic Y flag in the grid row above.
    if (style == ArrayStyle::GridArray)
        p.padName = 2;
    return p;
}

// Checks only that each text can be read, not that the values make sense together;
// PadArrayPage::show() does that and may discard the result.
PadArrayParams loadParams(ArrayStyle style) {
    PadArrayParams p = defaultParams(style);
    const char* section = styleInfo(style).section;
    for (const Key& key : keys()) {
        // Read long enough to tell an over-long text from one that fits.
        const std::string value = UGetProfileString(section, key.name, maxNameChars + 2);
        if (!value.empty())
            key.read(p, value);
    }
    return p;
}

// Writes every key, including those still at their defaults, so a later change to defaultParams()
// does not alter settings already saved. The pairs are collected first and handed over in one
// call, whose result is returned.
bool saveParams(ArrayStyle style, const PadArrayParams& params) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const Key& key : keys())
        values.emplace_back(key.name, key.write(params));
    return UWriteProfileKeys(styleInfo(style).section, values);
}

} // namespace pcb::fp

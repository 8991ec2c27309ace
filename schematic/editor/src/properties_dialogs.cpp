#include "capture/editor/properties_dialogs.h"

#include "capture/cfg_keys.h"

#include "dialog_controls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

struct namedColor {
    const char* name;
    colorref value;
};

constexpr namedColor colorChoices[] = {
    {"Black", rgbColor(0, 0, 0)},       {"White", rgbColor(255, 255, 255)},
    {"Red", rgbColor(255, 0, 0)},       {"Green", rgbColor(0, 255, 0)},
    {"Blue", rgbColor(0, 0, 255)},      {"Yellow", rgbColor(255, 255, 0)},
    {"Cyan", rgbColor(0, 255, 255)},    {"Magenta", rgbColor(255, 0, 255)},
    {"Gray", rgbColor(128, 128, 128)},  {"Light Gray", rgbColor(192, 192, 192)},
    {"Dark Red", rgbColor(128, 0, 0)},  {"Dark Green", rgbColor(0, 128, 0)},
    {"Dark Blue", rgbColor(0, 0, 128)}, {"Brown", rgbColor(128, 128, 0)},
};

constexpr const char* noneChoice = "None";

const dialogTemplate graphicTemplate = [] {
    dialogTemplate t;
    t.name = "158";
    t.title = "Graphics Properties";
    t.width = 224;
    t.height = 157;
    using K = controlKind;
    t.controls = {
        dialogControl(-1, K::label, "Using defaults for layer", 7, 7, 90, 8),
        dialogControl(propid::layers, K::label, "<name here>", 100, 7, 117, 8),
        dialogControl(-1, K::label, "Color:", 7, 24, 30, 8),
        dialogControl(propid::lineColor, K::comboBox, "", 40, 22, 70, 13),
        dialogControl(-1, K::label, "Width:", 7, 42, 30, 8),
        dialogControl(propid::lineWidth, K::comboBox, "", 40, 40, 70, 13),
        dialogControl(-1, K::label, "Style:", 7, 60, 30, 8),
        dialogControl(propid::lineStyle, K::comboBox, "", 40, 58, 70, 13),
        dialogControl(-1, K::label, "Fill:", 7, 78, 30, 8),
        dialogControl(propid::fill, K::comboBox, "", 40, 76, 70, 13),
        dialogControl(-1, K::label, "Arrow:", 7, 96, 30, 8),
        dialogControl(propid::arrowPlacement, K::comboBox, "", 40, 94, 70, 13),
        dialogControl(-1, K::label, "Head:", 7, 114, 30, 8),
        dialogControl(propid::arrowMode, K::comboBox, "", 40, 112, 70, 13),
        dialogControl(propid::ok, K::defaultButton, "OK", 167, 22, 50, 14),
        dialogControl(propid::cancel, K::button, "Cancel", 167, 40, 50, 14),
        dialogControl(propid::restoreDefaults, K::button, "&Restore Defaults", 7, 136, 80, 14),
    };
    return t;
}();

const dialogTemplate textTemplate = [] {
    dialogTemplate t;
    t.name = "159";
    t.title = "Text Properties";
    t.width = 235;
    t.height = 194;
    using K = controlKind;
    t.controls = {
        dialogControl(-1, K::label, "Using defaults for layer", 7, 7, 90, 8),
        dialogControl(propid::layers, K::label, "<name here>", 100, 7, 128, 8),
        dialogControl(-1, K::group, "Font", 7, 20, 150, 70),
        dialogControl(-1, K::label, "Name:", 14, 34, 30, 8),
        dialogControl(propid::fontName, K::edit, "", 48, 32, 60, 12),
        dialogControl(propid::browseFont, K::button, "&Browse", 112, 31, 36, 14),
        dialogControl(-1, K::label, "Size:", 14, 52, 30, 8),
        dialogControl(propid::sizeInches, K::edit, "", 48, 50, 40, 12),
        dialogControl(-1, K::label, "in", 90, 52, 10, 8),
        dialogControl(propid::sizeMillimetres, K::edit, "", 102, 50, 40, 12),
        dialogControl(-1, K::label, "mm", 144, 52, 12, 8),
        dialogControl(-1, K::label, "Color:", 14, 70, 30, 8),
        dialogControl(propid::textColor, K::comboBox, "", 48, 68, 100, 13),
        dialogControl(-1, K::group, "Frame", 7, 94, 150, 92),
        dialogControl(-1, K::label, "Color:", 14, 108, 30, 8),
        dialogControl(propid::frameColor, K::comboBox, "", 48, 106, 100, 13),
        dialogControl(-1, K::label, "Width:", 14, 124, 30, 8),
        dialogControl(propid::frameWidth, K::comboBox, "", 48, 122, 100, 13),
        dialogControl(-1, K::label, "Style:", 14, 140, 30, 8),
        dialogControl(propid::frameStyle, K::comboBox, "", 48, 138, 100, 13),
        dialogControl(-1, K::label, "Fill:", 14, 156, 30, 8),
        dialogControl(propid::textFill, K::comboBox, "", 48, 154, 100, 13),
        dialogControl(propid::rounded, K::check, "R&ounded Corners", 14, 171, 90, 10),
        dialogControl(propid::ok, K::defaultButton, "OK", 178, 24, 50, 14),
        dialogControl(propid::cancel, K::button, "Cancel", 178, 42, 50, 14),
        dialogControl(propid::restoreDefaults, K::button, "&Restore Defaults", 165, 170, 65, 14),
    };
    return t;
}();

// The entry of an arrow head value; a value without its own entry shows as the entry of 4
// (placement: none; mode: background).
std::string arrowChoiceText(const std::vector<std::pair<std::string, int32_t>>& choices, int32_t value) {
    for (const auto& [text, v] : choices)
        if (v == value)
            return text;
    for (const auto& [text, v] : choices)
        if (v == 4)
            return text;
    return {};
}

// The configured line widths, thinnest first.
std::vector<int32_t> lineWidths() {
    return {static_cast<int32_t>(cfg::VERYTHINLINESIZE.value), static_cast<int32_t>(cfg::THINLINESIZE.value),
            static_cast<int32_t>(cfg::MEDIUMLINESIZE.value), static_cast<int32_t>(cfg::THICKLINESIZE.value),
            static_cast<int32_t>(cfg::VERYTHICKLINESIZE.value)};
}

const char* const widthNames[] = {"Very Thin", "Thin", "Medium", "Thick", "Very Thick"};

bool sameText(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

} // namespace

std::string colorChoiceText(colorref color) {
    for (const namedColor& c : colorChoices)
        if (c.value == color)
            return c.name;
    return colorText(color);
}

std::optional<colorref> parseColorChoice(const std::string& text) {
    const std::string t = trimmed(text);
    if (t.empty())
        return std::nullopt;
    for (const namedColor& c : colorChoices)
        if (sameText(t, c.name))
            return c.value;
    int32_t rgb[3] = {0, 0, 0};
    if (t.find('/') != std::string::npos && scanIntTriple(t, '/', rgb))
        return rgbColor(rgb[0], rgb[1], rgb[2]);
    return std::nullopt;
}

const std::vector<std::string>& lineStyleChoices() {
    static const std::vector<std::string> styles = {"Solid", "Dash", "Dot"};
    return styles;
}

const std::vector<std::pair<std::string, int32_t>>& arrowPlacementChoices() {
    static const std::vector<std::pair<std::string, int32_t>> choices = {
        {"None", 4}, {"Start", 1}, {"End", 2}, {"Both", 3}};
    return choices;
}

const std::vector<std::pair<std::string, int32_t>>& arrowModeChoices() {
    static const std::vector<std::pair<std::string, int32_t>> choices = {
        {"Filled", 1}, {"Outline", 2}, {"Open", 3}, {"Background", 4}};
    return choices;
}

std::string inchesText(int32_t height) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.2f", height * 0.01);
    return buf;
}

std::string millimetresText(int32_t height) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%1.3f", height * 0.254);
    return buf;
}

// ---- the shared part ----

propertiesDialogBase::propertiesDialogBase(const displayInfo& initial, uint32_t initialMask,
                                           const std::vector<displayInfo>& layers, std::string layerNames)
    : initial_(initial), initialMask_(initialMask), result_(initial), layerNames_(std::move(layerNames)) {
    defaultsMask_ = commonDisplayInfo(layers, defaults_);
    if (layers.empty())
        defaultsMask_ = 0;
}

int propertiesDialogBase::getResult(displayInfo& out, uint32_t& setMask, uint32_t& inheritMask) const {
    out = result_;
    setMask = setMask_;
    inheritMask = inheritMask_;
    return 1;
}

int propertiesDialogBase::onCommand(int id, int code) {
    if (id == propid::restoreDefaults) {
        inheritMask_ |= restoreBits_;
        showValues(defaults_, defaultsMask_);
        return 1;
    }
    if (const uint32_t bits = changeBits(id)) {
        inheritMask_ &= ~bits;
        afterChange(id);
        return 1;
    }
    return dlgMgr::onCommand(id, code);
}

std::optional<int32_t> propertiesDialogBase::chosenWidth(int id) const {
    const std::string t = trimmed(getItemText(id));
    if (t.empty())
        return std::nullopt;
    const std::vector<int32_t> widths = lineWidths();
    for (size_t i = 0; i < widths.size(); ++i)
        if (sameText(t, widthNames[i]))
            return widths[i];
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str() || *end != '\0' || v < 0 || v > 1000)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

void propertiesDialogBase::applyStyleRule(int widthId, int styleId) {
    const std::optional<int32_t> width = chosenWidth(widthId);
    if (!width || *width == 0) {
        enableItem(styleId, true);
        return;
    }
    setItemText(styleId, lineStyleChoices()[0]);
    enableItem(styleId, false);
}

void propertiesDialogBase::fillColorCombo(int id, bool withNone, const std::optional<colorref>& extra) {
    listReset(id);
    if (withNone)
        listAdd(id, noneChoice);
    bool found = !extra;
    for (const namedColor& c : colorChoices) {
        listAdd(id, c.name);
        found = found || c.value == *extra;
    }
    if (!found)
        listAdd(id, colorText(*extra));
}

void propertiesDialogBase::fillWidthCombo(int id) {
    listReset(id);
    for (const char* name : widthNames)
        listAdd(id, name);
}

void propertiesDialogBase::fillStyleCombo(int id) {
    listReset(id);
    for (const std::string& s : lineStyleChoices())
        listAdd(id, s);
}

void propertiesDialogBase::showColor(int id, std::optional<colorref> color, bool none) {
    if (none)
        setItemText(id, noneChoice);
    else
        setItemText(id, color ? colorChoiceText(*color) : std::string());
}

void propertiesDialogBase::takeColor(int id, colorref initialColor, uint32_t bit, colorref& out) {
    // A value of a selection whose values differed (its bit missing from the initial mask) is
    // applied to every item even when it equals the first item's.
    const std::optional<colorref> c = parseColorChoice(getItemText(id));
    if (c && (*c != initialColor || !(initialMask_ & bit))) {
        setMask_ |= bit;
        out = *c;
    }
}

void propertiesDialogBase::takeWidth(int id, int32_t initialWidth, uint32_t bit, int32_t& out) {
    const std::optional<int32_t> w = chosenWidth(id);
    if (w && (*w != initialWidth || !(initialMask_ & bit))) {
        setMask_ |= bit;
        out = *w;
    }
}

void propertiesDialogBase::takeStyle(int id, int32_t initialStyle, uint32_t bit, int32_t& out) {
    const std::string t = trimmed(getItemText(id));
    const std::vector<std::string>& styles = lineStyleChoices();
    for (size_t i = 0; i < styles.size(); ++i)
        if (sameText(t, styles[i].c_str()) && (static_cast<int32_t>(i) != initialStyle || !(initialMask_ & bit))) {
            setMask_ |= bit;
            out = static_cast<int32_t>(i);
        }
}

void propertiesDialogBase::takeSwitchedColor(int id, int32_t initialOn, colorref initialColor, uint32_t onBit,
                                             uint32_t colorBit, int32_t& on, colorref& color) {
    const std::string t = trimmed(getItemText(id));
    if (sameText(t, noneChoice)) {
        on = 0;
        if (initialOn != 0 || !(initialMask_ & onBit))
            setMask_ |= onBit;
        return;
    }
    const std::optional<colorref> c = parseColorChoice(t);
    if (!c)
        return;
    if (*c != initialColor || !(initialMask_ & colorBit)) {
        setMask_ |= colorBit;
        color = *c;
    }
    on = 1;
    if (initialOn == 0 || !(initialMask_ & onBit))
        setMask_ |= onBit;
}

// ---- Graphics Properties ----

mgrGraphicProperties::mgrGraphicProperties(const displayInfo& initial, uint32_t initialMask,
                                           const std::vector<displayInfo>& layers, std::string layerNames,
                                           bool fillAllowed, bool arrowsAllowed)
    : propertiesDialogBase(initial, initialMask, layers, std::move(layerNames)), fillAllowed_(fillAllowed),
      arrowsAllowed_(arrowsAllowed) {
    restoreBits_ = dbLineColor | dbLineWidth | dbLineStyle | dbArrowHead | dbFill | dbFillColor;
}

const dialogTemplate& mgrGraphicProperties::getTemplate() const {
    return graphicTemplate;
}

int mgrGraphicProperties::onInitDialog() {
    setItemText(propid::layers, layerNames_);
    fillColorCombo(propid::lineColor, false, initial_.LineColor);
    fillWidthCombo(propid::lineWidth);
    fillStyleCombo(propid::lineStyle);
    if (fillAllowed_)
        fillColorCombo(propid::fill, true, initial_.FillColor);
    else
        enableItem(propid::fill, false);
    for (const auto& [id, choices] : {std::pair{propid::arrowPlacement, &arrowPlacementChoices()},
                                      std::pair{propid::arrowMode, &arrowModeChoices()}}) {
        listReset(id);
        for (const auto& [text, value] : *choices)
            listAdd(id, text);
        enableItem(id, arrowsAllowed_);
    }
    showValues(initial_, initialMask_);
    return 0;
}

void mgrGraphicProperties::showValues(const displayInfo& v, uint32_t m) {
    showColor(propid::lineColor, (m & dbLineColor) ? std::optional<colorref>(v.LineColor) : std::nullopt,
              false);
    std::string width;
    if (m & dbLineWidth) {
        // The entry nearest to the value.
        const std::vector<int32_t> widths = lineWidths();
        size_t best = 0;
        for (size_t i = 1; i < widths.size(); ++i)
            if (std::abs(widths[i] - v.LineWidth) < std::abs(widths[best] - v.LineWidth))
                best = i;
        width = widthNames[best];
    }
    setItemText(propid::lineWidth, width);
    setItemText(propid::lineStyle, (m & dbLineStyle) && v.LineStyle >= 0 && v.LineStyle < 3
                                       ? lineStyleChoices()[static_cast<size_t>(v.LineStyle)]
                                       : std::string());
    applyStyleRule(propid::lineWidth, propid::lineStyle);
    if (fillAllowed_) {
        const bool known = (m & dbFill) != 0;
        if (known && v.Fill && (m & dbFillColor))
            showColor(propid::fill, v.FillColor, false);
        else
            showColor(propid::fill, std::nullopt, known && !v.Fill);
    }
    if (arrowsAllowed_) {
        setItemText(propid::arrowPlacement, (m & dbArrowPlacement) ? arrowChoiceText(arrowPlacementChoices(),
                                                                                     v.ArrowHead.kind)
                                                                   : std::string());
        setItemText(propid::arrowMode,
                    (m & dbArrowMode) ? arrowChoiceText(arrowModeChoices(), v.ArrowHead.style) : std::string());
    }
}

uint32_t mgrGraphicProperties::changeBits(int id) const {
    switch (id) {
    case propid::lineColor:
        return dbLineColor;
    case propid::lineWidth:
        return dbLineWidth;
    case propid::lineStyle:
        return dbLineStyle;
    case propid::fill:
        return dbFill | dbFillColor;
    case propid::arrowPlacement:
        return dbArrowPlacement;
    case propid::arrowMode:
        return dbArrowMode;
    default:
        return 0;
    }
}

void mgrGraphicProperties::afterChange(int id) {
    if (id == propid::lineWidth)
        applyStyleRule(propid::lineWidth, propid::lineStyle);
}

int mgrGraphicProperties::onButton(int id) {
    if (id == propid::ok)
        computeResult();
    return 1;
}

void mgrGraphicProperties::computeResult() {
    setMask_ = 0;
    result_ = initial_;
    takeColor(propid::lineColor, initial_.LineColor, dbLineColor, result_.LineColor);
    takeWidth(propid::lineWidth, initial_.LineWidth, dbLineWidth, result_.LineWidth);
    takeStyle(propid::lineStyle, initial_.LineStyle, dbLineStyle, result_.LineStyle);
    if (fillAllowed_)
        takeSwitchedColor(propid::fill, initial_.Fill, initial_.FillColor, dbFill, dbFillColor, result_.Fill,
                          result_.FillColor);
    if (arrowsAllowed_) {
        takeArrowChoice(propid::arrowPlacement, arrowPlacementChoices(), dbArrowPlacement, result_.ArrowHead.kind);
        takeArrowChoice(propid::arrowMode, arrowModeChoices(), dbArrowMode, result_.ArrowHead.style);
    }
}

void propertiesDialogBase::takeArrowChoice(int id, const std::vector<std::pair<std::string, int32_t>>& choices,
                                           uint32_t bit, int32_t& out) {
    const std::string t = trimmed(getItemText(id));
    for (const auto& [text, value] : choices)
        if (sameText(t, text.c_str()) && (value != out || !(initialMask_ & bit))) {
            setMask_ |= bit;
            out = value;
        }
}

// ---- Text Properties ----

mgrTextProperties::mgrTextProperties(const displayInfo& initial, uint32_t initialMask,
                                     const std::vector<displayInfo>& layers, std::string layerNames)
    : propertiesDialogBase(initial, initialMask, layers, std::move(layerNames)) {
    restoreBits_ = dbLineColor | dbFill | dbFillColor | dbFrameColor | dbFrameWidth | dbFrameStyle |
                   dbFrameRounded | dbFontName | dbFontHeight;
}

const dialogTemplate& mgrTextProperties::getTemplate() const {
    return textTemplate;
}

int mgrTextProperties::onInitDialog() {
    setItemText(propid::layers, layerNames_);
    enableItem(propid::fontName, false);
    fillColorCombo(propid::textColor, false, initial_.LineColor);
    fillColorCombo(propid::frameColor, true, initial_.FrameColor);
    fillWidthCombo(propid::frameWidth);
    fillStyleCombo(propid::frameStyle);
    fillColorCombo(propid::textFill, true, initial_.FillColor);
    showValues(initial_, initialMask_);
    return 0;
}

void mgrTextProperties::showSize(int32_t height) {
    shownInches_ = inchesText(height);
    shownMillimetres_ = millimetresText(height);
    setItemText(propid::sizeInches, shownInches_);
    setItemText(propid::sizeMillimetres, shownMillimetres_);
}

void mgrTextProperties::showValues(const displayInfo& v, uint32_t m) {
    setItemText(propid::fontName, (m & dbFontName) ? v.FontName : std::string());
    if (m & dbFontHeight)
        showSize(v.FontHeight);
    else
        shownInches_ = shownMillimetres_ = std::string();
    showColor(propid::textColor, (m & dbLineColor) ? std::optional<colorref>(v.LineColor) : std::nullopt,
              false);
    const bool frameKnown = (m & dbFrame) != 0;
    if (frameKnown && v.Frame && (m & dbFrameColor))
        showColor(propid::frameColor, v.FrameColor, false);
    else
        showColor(propid::frameColor, std::nullopt, frameKnown && !v.Frame);
    setItemText(propid::frameWidth, std::string());
    if (m & dbFrameWidth) {
        const std::vector<int32_t> widths = lineWidths();
        for (size_t i = 0; i < widths.size(); ++i)
            if (widths[i] == v.FrameWidth)
                setItemText(propid::frameWidth, widthNames[i]);
    }
    setItemText(propid::frameStyle, (m & dbFrameStyle) && v.FrameStyle >= 0 && v.FrameStyle < 3
                                        ? lineStyleChoices()[static_cast<size_t>(v.FrameStyle)]
                                        : std::string());
    applyStyleRule(propid::frameWidth, propid::frameStyle);
    const bool fillKnown = (m & dbFill) != 0;
    if (fillKnown && v.Fill && (m & dbFillColor))
        showColor(propid::textFill, v.FillColor, false);
    else
        showColor(propid::textFill, std::nullopt, fillKnown && !v.Fill);
    checkButton(propid::rounded, (m & dbFrameRounded) && v.FrameRounded ? 1 : 0);
}

uint32_t mgrTextProperties::changeBits(int id) const {
    switch (id) {
    case propid::textColor:
        return dbLineColor;
    case propid::frameColor:
        return dbFrameColor;
    case propid::frameWidth:
        return dbFrameWidth;
    case propid::frameStyle:
        return dbFrameStyle;
    case propid::textFill:
        return dbFill | dbFillColor;
    case propid::rounded:
        return dbFrameRounded;
    default:
        return 0;
    }
}

namespace {
fontChooser& installedFontChooser() {
    static fontChooser chooser;
    return chooser;
}
} // namespace

void setFontChooser(fontChooser chooser) {
    installedFontChooser() = std::move(chooser);
}

int mgrTextProperties::onCommand(int id, int code) {
    if (id == propid::browseFont) {
        browseFont();
        return 1;
    }
    return propertiesDialogBase::onCommand(id, code);
}

void mgrTextProperties::browseFont() {
    const fontChooser& chooser = installedFontChooser();
    if (!chooser)
        return;
    fontChoice choice;
    choice.face = getItemText(propid::fontName).substr(0, 31);
    // Hundredths of an inch to tenths of a point (one point is 1/72 inch).
    const double inches = std::strtod(getItemText(propid::sizeInches).c_str(), nullptr);
    choice.tenthsOfPoint = inches > 0 ? static_cast<int32_t>(inches * 720 + 0.5) : 0;
    if (!chooser(choice))
        return;
    inheritMask_ &= ~(dbFontName | dbFontHeight);
    browsedFace_ = choice.face;
    setItemText(propid::fontName, choice.face);
    if (choice.tenthsOfPoint > 0) {
        const int32_t height = static_cast<int32_t>(choice.tenthsOfPoint * 0.138889 + 0.5);
        browsedHeight_ = height;
        browsedInches_ = inchesText(height);
        browsedMillimetres_ = millimetresText(height);
        setItemText(propid::sizeInches, browsedInches_);
        setItemText(propid::sizeMillimetres, browsedMillimetres_);
    }
}

void mgrTextProperties::afterChange(int id) {
    if (id == propid::frameWidth)
        applyStyleRule(propid::frameWidth, propid::frameStyle);
}

int mgrTextProperties::onButton(int id) {
    if (id == propid::ok)
        computeResult();
    return 1;
}

void mgrTextProperties::computeResult() {
    setMask_ = 0;
    result_ = initial_;
    // The size edit the user changed wins; a number that cannot be read changes nothing.
    const std::string inches = trimmed(getItemText(propid::sizeInches));
    const std::string millimetres = trimmed(getItemText(propid::sizeMillimetres));
    std::optional<int32_t> height;
    const auto parse = [](const std::string& text, double unit) -> std::optional<int32_t> {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !(v > 0) || v > 100)
            return std::nullopt;
        return static_cast<int32_t>(v / unit);
    };
    if (browsedHeight_ && inches == browsedInches_ && millimetres == browsedMillimetres_)
        height = browsedHeight_;
    else if (millimetres != shownMillimetres_)
        height = parse(millimetres, 0.254);
    else if (inches != shownInches_)
        height = parse(inches, 0.01);
    if (height && *height > 0 && *height != initial_.FontHeight) {
        setMask_ |= dbFontHeight;
        result_.FontHeight = *height;
    }
    // The face Browse chose, unless it is the common one already.
    if (browsedFace_ && getItemText(propid::fontName) == *browsedFace_ &&
        (!(initialMask_ & dbFontName) || *browsedFace_ != initial_.FontName)) {
        setMask_ |= dbFontName;
        result_.FontName = *browsedFace_;
    }
    takeColor(propid::textColor, initial_.LineColor, dbLineColor, result_.LineColor);
    takeSwitchedColor(propid::frameColor, initial_.Frame, initial_.FrameColor, dbFrame, dbFrameColor,
                      result_.Frame, result_.FrameColor);
    takeWidth(propid::frameWidth, initial_.FrameWidth, dbFrameWidth, result_.FrameWidth);
    takeStyle(propid::frameStyle, initial_.FrameStyle, dbFrameStyle, result_.FrameStyle);
    takeSwitchedColor(propid::textFill, initial_.Fill, initial_.FillColor, dbFill, dbFillColor, result_.Fill,
                      result_.FillColor);
    const int rounded = isButtonChecked(propid::rounded);
    if (rounded != initial_.FrameRounded) {
        setMask_ |= dbFrameRounded;
        result_.FrameRounded = rounded;
    }
}

} // namespace capture

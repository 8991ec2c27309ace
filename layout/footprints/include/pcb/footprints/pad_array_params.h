#pragma once
// The stored parameters of each pad-array style (one record per style, kept for the process and
// in the program INI file's FOOTPRINT_WIZARD_PAGE... sections) and the page model of the wizard:
// the live state that follows every edit, the checks that refuse a value, and Finish.

#include "pcb/footprints/pad_array.h"
#include "pcb/footprints/text_helpers.h"

#include <functional>
#include <string>
#include <vector>

namespace pcb::fp {

struct PadArrayParams {
    int32_t xNumber = 1, yNumber = 1;
    double xSpacing = 0, ySpacing = 0; // inches
    int32_t xStart = 0, yStart = 0, xIncrement = 1, yIncrement = 1;
    int32_t xVoidCols = 0, yVoidRows = 0, xCenterCols = 0, yCenterRows = 0;
    int32_t xNumbering = 0, yNumbering = 0;        // 1 letters
    double wStagger = 0, zStagger = 0, radius = 0; // inches
    std::string angle = "0";
    int32_t rowDelta = 0;
    bool showPadNames = true, showDrillHole = true;
    int32_t padName = 0;      // grid: 1 "Numeric", 2 "Alpha/Numeric"
    int32_t centerCorner = 0; // chip carrier: 1 "Center (CC)", 2 "Corner (QFP)"
    bool createSilkscreen = false;
    int32_t silkSpacing = 0; // display units
    bool addNotch = false;
    bool createPlaceOutline = false;
    int32_t placeSpacing = 0, placeHeight = 1; // display units
    std::string defaultPadName, pin1PadName;
};

struct StyleInfo {
    ArrayStyle style;
    const char* title;
    const char* section;
    const char* pattern;
    int sheetIndex;
};
const StyleInfo& styleInfo(ArrayStyle style);
// The styles in the order of the sheet's tabs.
const std::vector<ArrayStyle>& sheetOrder();

PadArrayParams defaultParams(ArrayStyle style);
PadArrayParams loadParams(ArrayStyle style);
// Writes every key of the style's section in one update; false when the INI file could not be
// written.
bool saveParams(ArrayStyle style, const PadArrayParams& params);

// The live state that a page shows for the record.
PadArrayLiveState liveFromParams(ArrayStyle style, const PadArrayParams& params, const BaseUnits& units);
// The record that a page stores for its live state (the angle as its text).
PadArrayParams paramsFromLive(const PadArrayLiveState& live, const PadArrayParams& previous,
                              const BaseUnits& units, const std::string& angleText);

// Messages of the wizard: text and caption. Tests and windows supply their own.
using NoticeSink = std::function<void(const std::string& text, const std::string& caption)>;

// The headless page of one style: what the window's controls call.
class PadArrayPage {
public:
    PadArrayPage(ArrayStyle style, const BaseUnits& units, const ArrayAlphabet& alphabet, NoticeSink notice);
    // The page keeps a reference to the alphabet: a temporary would leave it dangling.
    PadArrayPage(ArrayStyle, const BaseUnits&, ArrayAlphabet&&, NoticeSink) = delete;

    // First display: the record from the INI, or the defaults when the stored array is too
    // large (silently). `fromDefaults` is the sheet's Reset.
    void show(bool fromDefaults);

    ArrayStyle style() const { return live_.style; }
    const PadArrayLiveState& live() const { return live_; }
    PadArrayLiveState& liveForTest() { return live_; }
    const PadArrayLayout& layout() const { return layout_; }
    PadArrayLayout& layout() { return layout_; }
    const BaseUnits& units() const { return units_; }
    const std::string& angleText() const { return angleText_; }

    // The property lists' items; false when the value is refused (the item keeps its old value).
    enum class Item { Count, Spacing, Start, Increment, Voids, Centre, Numbering };
    bool setItem(bool xAxis, Item item, double value);
    // The lengths a spacing or stagger (ten inches either way) and a radius take, in display units.
    struct Range {
        double lower, upper;
    };
    Range offsetRange() const;
    // What a property list item takes (whole numbers but for the spacing).
    Range itemRange(Item item) const;
    Range radiusRange() const;
    // The option fields; false when refused (the field gets its last good text back).
    bool setStagger(bool w, double value);
    bool setRadius(double value);
    bool setAngle(const std::string& text);
    bool setRowDelta(int value);
    bool setSilkscreen(bool create, int32_t spacingDisplay, bool notch);
    bool setPlaceOutline(bool create, int32_t spacingDisplay, int32_t heightDisplay);
    void setGridNaming(int mode);   // 1 "Numeric", 2 "Alpha/Numeric"
    void setPin1Position(int mode); // 1 "Center (CC)", 2 "Corner (QFP)"
    void setPadstacks(const std::string& defaultName, const ArrayPadDef& defaultPad,
                      const std::string& pin1Name, const ArrayPadDef& pin1Pad);

    void rebuild();
    // The record of the current values, ready to save.
    PadArrayParams record() const;

private:
    bool sizeOk(const PadArrayLiveState& candidate);
    void applyNaming();
    void say(const Refusal& r) const;

    BaseUnits units_;
    const ArrayAlphabet& alphabet_;
    NoticeSink notice_;
    PadArrayParams params_;
    PadArrayLiveState live_;
    PadArrayLayout layout_;
    std::string angleText_ = "0";
    int padNameMode_ = 0, pin1Mode_ = 0;
    bool ready_ = false;
};

} // namespace pcb::fp

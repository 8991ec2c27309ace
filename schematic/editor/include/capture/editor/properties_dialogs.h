#pragma once
// The property dialogs of the selection editing commands: the graphics and text properties of
// page graphics, and the label of a wire or port. They are dialogs of the legacy dialog layer,
// so a test answers them through the scripted host and the program shows them as windows. The
// property dialogs never touch an item: they hand back the edited display attributes with a
// set mask (attributes to give the edited value) and an inherit mask (attributes to take from
// the layer again), which the command applies through displayRef::applyMasked.

#include "capture/dialogs/dialog.h"
#include "capture/display_info.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace capture {

// Control ids of the two property dialogs.
namespace propid {
inline constexpr int ok = dlgid::ok;
inline constexpr int cancel = dlgid::cancel;
inline constexpr int restoreDefaults = 1002;
inline constexpr int layers = 1040;
// Graphics Properties
inline constexpr int lineColor = 1013;
inline constexpr int fill = 1012;
inline constexpr int lineWidth = 1068;
inline constexpr int lineStyle = 1069;
inline constexpr int arrowPlacement = 1071;
inline constexpr int arrowMode = 1072;
// Text Properties
inline constexpr int textColor = 1014;
inline constexpr int frameColor = 1010;
inline constexpr int textFill = 1013;
inline constexpr int frameWidth = 1011;
inline constexpr int frameStyle = 1070;
inline constexpr int rounded = 1066;
inline constexpr int fontName = 1030;
inline constexpr int sizeInches = 1031;
inline constexpr int sizeMillimetres = 1032;
inline constexpr int browseFont = 1003;
} // namespace propid

// What the font chooser of Text Properties shows and hands back: a face name and a size in
// tenths of a point.
struct fontChoice {
    std::string face;
    int32_t tenthsOfPoint = 0;
};
// Who answers the font chooser: the program's font dialog, a test's script. False when
// cancelled; without one, Browse does nothing.
using fontChooser = std::function<bool(fontChoice&)>;
void setFontChooser(fontChooser chooser);

// The colour entries of the colour combos ("None" only where a colour may be switched off):
// a name of the list, or "red/green/blue" for any other colour.
std::string colorChoiceText(colorref color);
// The colour of an entry; nullopt for an empty or unreadable text.
std::optional<colorref> parseColorChoice(const std::string& text);
// The line style entries: 0 solid, 1 dash, 2 dot.
const std::vector<std::string>& lineStyleChoices();
// The arrow head entries: where the heads go ("None", "Start", "End", "Both") and how they are
// drawn ("Filled", "Outline", "Open", "Background"), each with its value.
const std::vector<std::pair<std::string, int32_t>>& arrowPlacementChoices();
const std::vector<std::pair<std::string, int32_t>>& arrowModeChoices();

// What both property dialogs share: the initial and default values with their masks, the
// result and its two masks.
class propertiesDialogBase : public dlgMgr {
public:
    // `initial` and `initialMask` are the common values of the selection (commonDisplayInfo),
    // `layers` the distinct layers' values, `layerNames` their names joined by ",".
    propertiesDialogBase(const displayInfo& initial, uint32_t initialMask,
                         const std::vector<displayInfo>& layers, std::string layerNames);
    // The edited values and the two masks; valid after OK.
    int getResult(displayInfo& out, uint32_t& setMask, uint32_t& inheritMask) const;

protected:
    // Shows values of the mask in the controls (the others left without a choice).
    virtual void showValues(const displayInfo& values, uint32_t mask) = 0;
    virtual void computeResult() = 0;
    // The attribute bits a control's change takes back from the layer (after Restore
    // Defaults), 0 for other controls; then what the change does to other controls.
    virtual uint32_t changeBits(int id) const = 0;
    virtual void afterChange(int /*id*/) {}
    int onCommand(int id, int code) override;
    // The width entry chosen in a width combo; nullopt for none.
    std::optional<int32_t> chosenWidth(int id) const;
    // Style rule: a width other than 0 forces the solid style and disables the style combo.
    void applyStyleRule(int widthId, int styleId);
    void fillColorCombo(int id, bool withNone, const std::optional<colorref>& extra);
    void fillWidthCombo(int id);
    void fillStyleCombo(int id);
    // Shows a colour entry, or "None" for off (combos that have it), or nothing.
    void showColor(int id, std::optional<colorref> color, bool none);
    // A colour combo's choice compared against an initial colour: its bits in the set mask.
    void takeColor(int id, colorref initialColor, uint32_t bit, colorref& out);
    void takeWidth(int id, int32_t initialWidth, uint32_t bit, int32_t& out);
    void takeStyle(int id, int32_t initialStyle, uint32_t bit, int32_t& out);
    // An arrow head combo's choice: its bit in the set mask when it differs from `out` (the
    // initial value) or the selection had no common value.
    void takeArrowChoice(int id, const std::vector<std::pair<std::string, int32_t>>& choices, uint32_t bit,
                         int32_t& out);
    // A combo with a "None" entry: on/off and colour into the two bits.
    void takeSwitchedColor(int id, int32_t initialOn, colorref initialColor, uint32_t onBit,
                           uint32_t colorBit, int32_t& on, colorref& color);

    uint32_t restoreBits_ = 0;
    displayInfo initial_;
    uint32_t initialMask_;
    displayInfo defaults_;
    uint32_t defaultsMask_ = 0;
    displayInfo result_;
    uint32_t setMask_ = 0;
    uint32_t inheritMask_ = 0;
    std::string layerNames_;
};

// "Graphics Properties": line colour, width and style, the fill of closed shapes and the arrow
// heads of polylines (where they go and how they are drawn; their size is kept). Without
// `fillAllowed` (an open shape among the graphics) the fill combo is disabled, without
// `arrowsAllowed` (a graphic that is no polyline) the arrow combos are.
class mgrGraphicProperties : public propertiesDialogBase {
public:
    mgrGraphicProperties(const displayInfo& initial, uint32_t initialMask,
                         const std::vector<displayInfo>& layers, std::string layerNames, bool fillAllowed,
                         bool arrowsAllowed = false);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    void showValues(const displayInfo& values, uint32_t mask) override;
    void computeResult() override;
    uint32_t changeBits(int id) const override;
    void afterChange(int id) override;
    bool fillAllowed_;
    bool arrowsAllowed_;
};

// "Text Properties": the text's font (typed, or chosen with Browse), colour and size, and its
// frame (colour or none, width, style, fill, rounded corners).
class mgrTextProperties : public propertiesDialogBase {
public:
    mgrTextProperties(const displayInfo& initial, uint32_t initialMask,
                      const std::vector<displayInfo>& layers, std::string layerNames);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    void showValues(const displayInfo& values, uint32_t mask) override;
    void computeResult() override;
    uint32_t changeBits(int id) const override;
    void afterChange(int id) override;
    int onCommand(int id, int code) override;
    void showSize(int32_t height);
    // Browse: the font chooser's face and size written into the edits.
    void browseFont();
    std::string shownInches_;
    std::string shownMillimetres_;
    // The face and height Browse wrote (the height's texts in the two edits): taken while the
    // edits show them.
    std::optional<std::string> browsedFace_;
    std::optional<int32_t> browsedHeight_;
    std::string browsedInches_;
    std::string browsedMillimetres_;
};

// Font heights (hundredths of an inch) as the size edits show them.
std::string inchesText(int32_t height);
std::string millimetresText(int32_t height);

} // namespace capture

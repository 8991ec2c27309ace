#pragma once
// The property dialogs of the selection editing commands: the graphics and text properties of
// page graphics, and the label of a wire or port. They are dialogs of the legacy dialog layer,
// so a test answers them through the scripted host and the program shows them as windows. The
// property dialogs never touch an item: they hand back the edited display attributes with a
// set mask (attributes to give the edited value) and an inherit mask (attributes to take from
// the layer again), which the command applies through displayRef::applyMasked.

#include "capture/dialogs/choosers.h"
#include "capture/dialogs/dialog.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/font_sizes.h"
#include "capture/display_info.h"

#include <optional>
#include <string>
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
inline constexpr int arrowPlacement = 1014;
inline constexpr int arrowMode = 1015;
inline constexpr int arrowSize = 1016;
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

// Messages of Text Properties' size check.
inline constexpr int kFontSizeOutOfRange = 13096; // "Font size in inch must be between 0.01 and 22.75."
inline constexpr int kFontSizeUnreadable = 13097; // "Invalid input for font size: " and the text

// What both property dialogs share: the initial and default values with their masks, the
// result and its two masks, and the drawn lists (colours, widths, styles) they are edited in.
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
    // The attribute bits a control's change takes back from the layer (after Restore
    // Defaults), 0 for other controls; then what the change does to other controls.
    virtual uint32_t changeBits(int id) const = 0;
    virtual void afterChange(int /*id*/) {}
    int onCommand(int id, int code) override;
    // Colour lists: "None" kept or removed, the given colour added when no entry has it.
    void fillColorList(int id, bool withNone, std::optional<colorref> extra);
    void fillWidthList(int id);
    void fillStyleList(int id);
    // Selects the colour, "None" (lists that have it) or nothing.
    void showColor(int id, std::optional<colorref> color, bool none);
    // The entry nearest to the width, nothing without a value.
    void showWidth(int id, std::optional<int32_t> width);
    void showStyle(int id, std::optional<int32_t> style);
    // A width other than the entry of value 0 selects the solid style and disables the style
    // list; true when it did.
    bool applyStyleRule(int widthId, int styleId);
    // The chosen entry's value; nullopt with nothing chosen (or a disabled list).
    std::optional<int32_t> chosenValue(int id) const;
    // The chosen colour: nullopt with nothing chosen, 0 flag with "None".
    struct colorPick {
        bool none = false;
        colorref color = 0;
    };
    std::optional<colorPick> chosenColor(int id) const;
    // A value chosen where it differs from the initial one, or where the selection's values
    // differed (its bit missing from the initial mask): its bit in the set mask.
    template <class T> void take(std::optional<T> chosen, const T& initial, uint32_t bit, T& out) {
        if (chosen && (*chosen != initial || !(initialMask_ & bit))) {
            setMask_ |= bit;
            out = *chosen;
        }
    }
    // A list with a "None" entry: on/off and colour into the two bits.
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
// heads of polylines (where they go, how they are drawn, their size). Without `fillAllowed`
// (an open shape among the graphics) the fill list is disabled, without `arrowsAllowed` (a
// graphic that is no polyline) the arrow lists are.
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
    void computeResult();
    uint32_t changeBits(int id) const override;
    void afterChange(int id) override;
    bool fillAllowed_;
    bool arrowsAllowed_;
};

// "Text Properties": the text's font (chosen with Browse) and size (typed in inches or
// millimetres, each edit following the other), its colour, and its frame (colour or none,
// width, style, fill, rounded corners). OK refuses a size that is no number or lies outside
// 0.01 to 22.75 inches with the program's message, and the dialog stays open.
class mgrTextProperties : public propertiesDialogBase {
public:
    mgrTextProperties(const displayInfo& initial, uint32_t initialMask,
                      const std::vector<displayInfo>& layers, std::string layerNames);
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onButton(int id) override;

private:
    void showValues(const displayInfo& values, uint32_t mask) override;
    // False (a message shown) when the size cannot be taken.
    bool computeResult();
    uint32_t changeBits(int id) const override;
    void afterChange(int id) override;
    int onCommand(int id, int code) override;
    void showSize(int32_t height);
    // One size edit changed: the other follows.
    void sizeTyped(int id);
    // Browse: the font chooser's face and size written into the edits.
    void browseFont();
    bool updating_ = false;
    bool roundedClicked_ = false;
};

} // namespace capture

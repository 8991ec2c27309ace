#pragma once
// "Display Preferences": the default display attributes of the listed display layers (shown
// and printed, line colour, width and style, fill, and for text layers font, size, text colour
// and frame) edited on working copies of the layers; the layer table changes only at Apply or
// OK. Three tabs (General, Graphics, Text) show the controls that apply to the chosen layers;
// a control whose value differs across them shows no choice (a three-state box shows both).

#include "capture/dialogs/dialog.h"
#include "capture/display_layer.h"

#include <array>
#include <functional>
#include <vector>

namespace capture {

// Control ids of Display Preferences (each page's controls have ids of their own).
namespace dispid {
inline constexpr int layers = 1020;
inline constexpr int tabs = 1064;
inline constexpr int apply = 12321;
inline constexpr int restoreAll = 1002;
// General
inline constexpr int shown = 2066;
inline constexpr int printed = 2067;
inline constexpr int generalColor = 2010;
// Graphics
inline constexpr int lineColor = 3010;
inline constexpr int lineWidth = 3011;
inline constexpr int lineStyle = 3012;
inline constexpr int lineFill = 3013;
// Text
inline constexpr int fontName = 4030;
inline constexpr int browse = 4000;
inline constexpr int sizeInches = 4031;
inline constexpr int sizeMillimetres = 4032;
inline constexpr int textColor = 4014;
inline constexpr int frameColor = 4010;
inline constexpr int frameWidth = 4011;
inline constexpr int frameStyle = 4012;
inline constexpr int frameFill = 4013;
inline constexpr int rounded = 4066;
} // namespace dispid

inline constexpr int kWhiteOutlineWarning = 61459;

// Layers whose attributes include a fill.
bool hasFillSettings(int32_t index);
// A printed layer whose visible line or frame is white (lost on a monochrome printer); the
// background and filled text layers excepted.
bool layerPrintsWhite(int32_t index, const displayLayer& layer);

class mgrDefaultDisplayProperties : public dlgMgr {
public:
    const dialogTemplate& getTemplate() const override;
    int onInitDialog() override;
    int onCommand(int id, int code) override;
    int onButton(int id) override;

    // What Apply calls after writing the table (the program redraws its current window).
    std::function<void()> refreshWindow;
    const displayLayer& copyOf(int32_t index) const { return copies_[static_cast<size_t>(index)]; }
    const std::vector<int32_t>& selectedLayers() const { return selected_; }

private:
    void selectionChanged();
    void showPage(int page);
    void refreshGeneral();
    void refreshGraphics();
    void refreshText();
    void refreshAll();
    // Colour list over an (on, colour) pair of the chosen layers.
    enum class pair { line, fill, frame };
    void refreshColor(int id, pair which);
    void refreshWidth(int id, bool frame);
    void refreshStyle(int id, int widthId, bool frame);
    void refreshCheck(int id, const std::function<int32_t(const displayLayer&)>& value, bool enabled);
    void refreshSize();
    void colorChanged(int id, pair which);
    void writeToChosen(const std::function<void(displayLayer&, displayInfo&)>& change);
    void sizeTyped(int id, bool clamp);
    void browseFont();
    void apply();
    void restoreAllDefaults();
    bool anyChosen(bool (*rule)(int32_t)) const;

    std::array<displayLayer, layerCount> copies_;
    std::vector<int32_t> selected_;
    std::vector<std::pair<std::string, int32_t>> listed_; // name, layer number
    int page_ = 0;
    bool updating_ = false;
    int clampDepth_ = 0;
};

} // namespace capture

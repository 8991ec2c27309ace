/*
 * Edits zoom, auto pan and pan step settings for either of two editors. runPanZoomDialog loads a
 * snapshot from the configuration, the dialog edits its own copy, and storeKeys writes the fields
 * that differ from the snapshot. Four fields have separate keys for each editor; hot zone,
 * sensitivity and fit are shared, so changing them in one editor changes them in the other. Values
 * out of range are not stored: the user either accepts the nearest bound or returns to the dialog.
 */
#include "capture/option_dialogs/pan_zoom.h"

#include "capture/cfg_keys.h"

#include "platform/message_box.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

// The numeric ids are repeated in onInitDialog and onCommand, so a control renumbered here must be
// renumbered there as well.
const dialogTemplate panZoomTemplate{
    "DLGPANZOOM",
    "Pan & Zoom",
    200,
    150,
    {{0, controlKind::group, "Zoom", 7, 4, 186, 44},
     {0, controlKind::label, "Scale Factor", 14, 16, 70, 10},
     {301, controlKind::edit, "", 100, 14, 40, 12},
     {0, controlKind::label, "Fit", 14, 31, 70, 10},
     {302, controlKind::edit, "", 100, 29, 40, 12},
     {0, controlKind::label, "%", 144, 31, 10, 10},
     {0, controlKind::group, "Auto Pan", 7, 52, 186, 44},
     {201, controlKind::check, "Enable", 14, 62, 50, 10},
     {0, controlKind::label, "Hot Zone Size", 14, 76, 60, 10},
     {303, controlKind::edit, "", 76, 74, 24, 12},
     {0, controlKind::label, "Sensitivity", 108, 76, 40, 10},
     {304, controlKind::edit, "", 150, 74, 36, 12},
     {0, controlKind::group, "Pan", 7, 100, 186, 26},
     {0, controlKind::label, "Coarse Delta", 14, 110, 46, 10},
     {305, controlKind::edit, "", 62, 108, 28, 12},
     {0, controlKind::label, "Fine Delta", 104, 110, 40, 10},
     {306, controlKind::edit, "", 150, 108, 28, 12},
     {dlgid::ok, controlKind::defaultButton, "OK", 86, 131, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 143, 131, 50, 14}}};

// Offers the nearest bound for a value outside its range: true to go on with the bound (the
// value then holds it), false to return to the dialog.
template <class T> bool inRangeOrAccepted(const char* name, T& value, T low, T high) {
    // Both bounds are inclusive, and a value within them passes without a question.
    if (value >= low && value <= high)
        return true;
    // Reached only outside the range, so one comparison picks the bound: for 50 to 100, a fit of
    // 30 offers 50 and a fit of 130 offers 100.
    const T bound = value < low ? low : high;
    char text[256];
    // The format must match the argument type: a double needs %g, while the integer branch casts
    // to int for %d. The test is made at compile time, so each instantiation holds one branch.
    if constexpr (std::is_floating_point_v<T>)
        std::snprintf(text, sizeof text, "%s = %g,\r\n should be %g - %g,\r\n setting to %g.", name, value, low,
                      high, bound);
    else
        std::snprintf(text, sizeof text, "%s = %d,\r\n should be %d - %d,\r\n setting to %d.", name,
                      static_cast<int>(value), static_cast<int>(low), static_cast<int>(high),
                      static_cast<int>(bound));
    platform::MessageBoxRequest box;
    box.text = text;
    box.buttons = platform::MbButtons::OkCancel;
    box.icon = platform::MbIcon::Question;
    if (platform::messageBox(box) != platform::MbResult::Ok)
        return false;
    value = bound;
    return true;
}

// Text without a leading number gives 0 and trailing characters are ignored: "12ab" is 12. Values
// beyond 32 bits are held at the limits, because a plain cast could wrap a huge entry into the
// accepted range.
int32_t intOf(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

} // namespace

namespace {

// Where an editor keeps each field.
struct panZoomKeys {
    // References, so setting a value through this struct changes the configuration item itself.
    cfgbool& autoPan;
    cfgint& zoomDelta;
    cfgint& coarseDelta;
    cfgint& fineDelta;
};

panZoomKeys keysOf(panZoomEditor editor) {
    if (editor == panZoomEditor::partEditor)
        return {cfg::symAutoPan, cfg::symZoomdelta, cfg::symCoarsePanDelta, cfg::symFinePanDelta};
    return {cfg::autoPan, cfg::zoomdelta, cfg::CoarsePanDelta, cfg::FinePanDelta};
}

} // namespace

panZoomSettings panZoomSettings::fromKeys(panZoomEditor editor) {
    const panZoomKeys k = keysOf(editor);
    panZoomSettings s;
    s.autoPanEnabled = k.autoPan.value ? 1 : 0;
    s.hotZonePercent = static_cast<int32_t>(cfg::AutoPanSize.value);
    s.sensitivityMs = static_cast<int32_t>(cfg::AutoPanSensitivity.value);
    // The key holds hundredths above 1, so a stored 50 means a factor of 1.5.
    s.zoomFactor = 1.0 + static_cast<double>(k.zoomDelta.value) / 100.0;
    s.fitPercent = static_cast<int32_t>(cfg::viewfitpercent.value);
    s.coarseDeltaPercent = static_cast<int32_t>(k.coarseDelta.value);
    s.fineDeltaPercent = static_cast<int32_t>(k.fineDelta.value);
    return s;
}

// Compares with the values loaded before the dialog ran, so untouched items are not set again.
void panZoomSettings::storeKeys(panZoomEditor editor, const panZoomSettings& before) const {
    const panZoomKeys k = keysOf(editor);
    if (autoPanEnabled != before.autoPanEnabled)
        k.autoPan.setValue(autoPanEnabled);
    if (hotZonePercent != before.hotZonePercent)
        cfg::AutoPanSize.setValue(hotZonePercent);
    if (sensitivityMs != before.sensitivityMs)
        cfg::AutoPanSensitivity.setValue(sensitivityMs);
    // Rounding is needed because 1.15 - 1.0 is slightly under 0.15 in binary; truncating would
    // store 14 instead of 15.
    if (zoomFactor != before.zoomFactor)
        k.zoomDelta.setValue(static_cast<int>(std::lround((zoomFactor - 1.0) * 100.0)));
    if (fitPercent != before.fitPercent)
        cfg::viewfitpercent.setValue(fitPercent);
    if (coarseDeltaPercent != before.coarseDeltaPercent)
        k.coarseDelta.setValue(coarseDeltaPercent);
    if (fineDeltaPercent != before.fineDeltaPercent)
        k.fineDelta.setValue(fineDeltaPercent);
}

// Returns 0 after OK and 1 otherwise, so a nonzero result means nothing was stored.
int runPanZoomDialog(panZoomEditor editor) {
    const panZoomSettings before = panZoomSettings::fromKeys(editor);
    mgrPanZoom dlg(before);
    if (dlg.run() != dlgid::ok)
        return 1;
    dlg.settings.storeKeys(editor, before);
    return 0;
}

const dialogTemplate& mgrPanZoom::getTemplate() const { return panZoomTemplate; }

int mgrPanZoom::onInitDialog() {
    char text[32];
    // Two decimals are enough to show each stored hundredth. The width can put a blank in front,
    // which strtod skips when the text is read back.
    std::snprintf(text, sizeof text, "%5.2f", settings.zoomFactor);
    setItemText(301, text);
    setItemInt(302, settings.fitPercent);
    setItemInt(303, settings.hotZonePercent);
    setItemInt(304, settings.sensitivityMs);
    setItemInt(305, settings.coarseDeltaPercent);
    setItemInt(306, settings.fineDeltaPercent);
    checkButton(201, settings.autoPanEnabled ? 1 : 0);
    enableItem(303, settings.autoPanEnabled != 0);
    enableItem(304, settings.autoPanEnabled != 0);
    return 0;
}

int mgrPanZoom::onCommand(int id, int code) {
    // Ticking the box only greys or frees the two auto pan fields; settings stays as it was until
    // OK.
    if (id == 201) {
        const bool on = isButtonChecked(201) != 0;
        enableItem(303, on);
        enableItem(304, on);
        return 1;
    }
    if (id != dlgid::ok)
        return dlgMgr::onCommand(id, code);
    // The entries are gathered in a copy, so a refused correction leaves settings unchanged. Auto
    // pan fields are read and checked even while disabled.
    panZoomSettings s = settings;
    s.autoPanEnabled = isButtonChecked(201) ? 1 : 0;
    s.zoomFactor = std::strtod(getItemText(301).c_str(), nullptr);
    // strtod accepts "inf" and "nan". NaN fails both range comparisons and would be offered the
    // upper bound; as 0 it is offered the lower one, 1.0.
    if (!std::isfinite(s.zoomFactor))
        s.zoomFactor = 0;
    s.fitPercent = intOf(getItemText(302));
    s.hotZonePercent = intOf(getItemText(303));
    s.sensitivityMs = intOf(getItemText(304));
    s.coarseDeltaPercent = intOf(getItemText(305));
    s.fineDeltaPercent = intOf(getItemText(306));
    // Checks run in order and stop at the first refusal. Fine delta must come last because its
    // limit is the coarse delta as already corrected: with 150 and 120 typed, accepting 100 for
    // coarse makes 100 the limit for fine.
    if (!inRangeOrAccepted("Zoom factor", s.zoomFactor, 1.0, 20.0) ||
        !inRangeOrAccepted("Zoom fit", s.fitPercent, 50, 100) ||
        !inRangeOrAccepted("Auto pan hot zone", s.hotZonePercent, 0, 5) ||
        !inRangeOrAccepted("Auto pan sensitivity", s.sensitivityMs, 0, 5000) ||
        !inRangeOrAccepted("Coarse pan delta", s.coarseDeltaPercent, 1, 100) ||
        !inRangeOrAccepted("Fine pan delta", s.fineDeltaPercent, 1, s.coarseDeltaPercent))
        return 1;
    settings = s;
    // OK is passed on only after settings holds the accepted values, since runPanZoomDialog reads
    // them once run() returns.
    return dlgMgr::onCommand(id, code);
}

} // namespace capture

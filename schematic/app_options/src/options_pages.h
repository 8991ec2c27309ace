#pragma once
// The eight pages of the Options dialog and the small helpers they share (a number field with
// its spin, the colour picker). Private to this folder.

#include "capture/app_options/options_dialog.h"
#include "capture/dialogs/number_edit.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace capture {

std::array<std::unique_ptr<COptionsDlgBasePage>, optpage::count> makeOptionsPages();

std::unique_ptr<COptionsDlgBasePage> makeGridPage();
std::unique_ptr<COptionsDlgBasePage> makeWiresPage();
std::unique_ptr<COptionsDlgBasePage> makePanAndZoomPage();
std::unique_ptr<COptionsDlgBasePage> makeGraphicsFormattingPage();
std::unique_ptr<COptionsDlgBasePage> makeTextFormattingPage();
std::unique_ptr<COptionsDlgBasePage> makeDrawingPage();
std::unique_ptr<COptionsDlgBasePage> makeLibrariesPage();
std::unique_ptr<COptionsDlgBasePage> makeEditorPage();

namespace optctl {
using K = controlKind;
// Page controls sit below the tab strip.
inline constexpr int left = 14, top = 28;
inline controlDef at(int id, K kind, const char* text, int x, int y, int w, int h) {
    return templateControl(id, kind, text, left + x, top + y, w, h);
}
// A heading with its rule.
inline void group(std::vector<controlDef>& out, int labelId, int lineId, const char* text, int x, int y,
                  int w) {
    out.push_back(at(labelId, K::groupLabel, text, x, y, 80, 8));
    out.push_back(at(lineId, K::separator, "", x + 84, y + 4, w - 84, 1));
}
// A label, a number edit and its spin.
inline void number(std::vector<controlDef>& out, int labelId, const char* label, int editId, int spinId, int x,
                   int y, int labelWidth = 60) {
    out.push_back(at(labelId, K::label, label, x, y + 2, labelWidth, 8));
    out.push_back(at(editId, K::numberEdit, "", x + labelWidth + 4, y, 60, 12).reportingChanges());
    out.push_back(at(spinId, K::spin, "", x + labelWidth + 66, y, 10, 12).stepping(editId));
}
} // namespace optctl

// A number edit with its spin, set up as the pages do.
struct numberField {
    CFloatEdit edit;
    CFloatSpin spin;
    int editId = 0;
    int spinId = 0;

    void attach(dialog& dlg, int edit, int spin);
    // Unit text, digits before and after the point, range and spin step.
    void setup(const std::string& units, int width, int precision, double minimum, double maximum,
               double step);
    void show(double value);
    // The value within the field's range; false when the field holds no number.
    bool read(double& out);
    void enable(dialog& dlg, bool on, int labelId = 0);
};

// The colour pickers: "None" (-1) and the standard colours, a colour that is not among them
// added as its own entry.
void fillColourPicker(dialog& dlg, int id);
void showPickerColour(dialog& dlg, int id, int32_t colour);
int32_t pickerColour(const dialog& dlg, int id);

} // namespace capture

// The Grid and Pan and Zoom pages, and the helpers every page uses.
#include "capture/cfg_keys.h"

#include "capture/units.h"
#include "capture/dialogs/display_combos.h"
#include "capture/dialogs/message_boxes.h"
#include "options_pages.h"

#include <algorithm>
#include <cmath>

namespace capture {

// ---- helpers ----

void numberField::attach(dialog& dlg, int e, int s) {
    editId = e;
    spinId = s;
    edit.attach(dlg, e);
    spin.attach(dlg, s);
    spin.setBuddyEdit(e);
    edit.setNotifyParent(true);
    edit.allowNegative(false);
}

void numberField::setup(const std::string& units, int width, int precision, double minimum, double maximum,
                        double step) {
    edit.setUnits(units);
    edit.setFormat(width, precision);
    edit.setRange(minimum, maximum);
    spin.setRange(minimum, maximum, step);
}

bool numberField::read(double& out) {
    // A field left with its unit alone holds no number.
    const std::string& text = edit.text();
    if (text.find_first_of("0123456789") == std::string::npos || !edit.getValue(out, true))
        return false;
    // Pressing OK before leaving the field gets the same bounds as leaving it.
    out = std::clamp(out, edit.minimum(), edit.maximum());
    return true;
}

void numberField::show(double value) {
    edit.setValue(value);
    edit.refreshText();
}

void numberField::enable(dialog& dlg, bool on, int labelId) {
    dlg.enableItem(editId, on);
    dlg.enableItem(spinId, on);
    if (labelId)
        dlg.enableItem(labelId, on);
}

void fillColourPicker(dialog& dlg, int id) {
    CColorCombo combo(dlg, id);
    combo.clearEntries();
    combo.addEntry(-1, "None", 2);
    combo.fillStandardColors();
}

void showPickerColour(dialog& dlg, int id, int32_t colour) {
    CColorCombo combo(dlg, id);
    int index = combo.indexOfValue(colour);
    if (index < 0)
        index = combo.addEntry(colour, "", 1);
    combo.select(index);
}

int32_t pickerColour(const dialog& dlg, int id) {
    const int index = dlg.listSelection(id);
    const listEntry* e = index >= 0 ? dlg.listEntryAt(id, index) : nullptr;
    return e ? e->value : -1;
}

std::array<std::unique_ptr<COptionsDlgBasePage>, optpage::count> makeOptionsPages() {
    return {makeGridPage(),           makeWiresPage(),   makePanAndZoomPage(), makeGraphicsFormattingPage(),
            makeTextFormattingPage(), makeDrawingPage(), makeLibrariesPage(),  makeEditorPage()};
}

namespace {

using namespace optctl;

// Lengths of the grid fields: the unit of the current window, 0.01 to 5.00 inches.
void setupLength(numberField& f, bool metric) {
    if (metric)
        f.setup("mm", 5, 2, fromHundredths(1, 'm'), fromHundredths(500, 'm'), 0.1);
    else
        f.setup("in", 4, 3, 0.01, 5.0, 0.01);
}

// ---- Grid ----

namespace gridid {
constexpr int designLabel = 1155, designLine = 1154, designGrid = 1156, designSpin = 1157, display = 1158,
              picker = 1159, designSnap = 1160, textLabel = 1162, textLine = 1161, textGrid = 1163,
              textSpin = 1164, textSnap = 1165, designGridLabel = 1401, textGridLabel = 1402;
}

class COptionsDlgGridPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Grid"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace gridid;
        group(out, designLabel, designLine, "Design Grid", 0, 0, 470);
        number(out, designGridLabel, "Grid:", designGrid, designSpin, 10, 14, 30);
        out.push_back(at(display, K::check, "Display", 130, 16, 50, 10));
        out.push_back(at(picker, K::dropList, "Picker", 184, 14, 70, 13).drawn(entryLook::color));
        out.push_back(at(designSnap, K::check, "Snap to Grid", 270, 16, 80, 10));
        group(out, textLabel, textLine, "Text and Label Grid", 0, 40, 470);
        number(out, textGridLabel, "Grid:", textGrid, textSpin, 10, 54, 30);
        out.push_back(at(textSnap, K::check, "Snap to Grid", 270, 56, 80, 10));
    }
    int onInit() override {
        using namespace gridid;
        dialog& d = dlg();
        const bool metric = context().metric;
        design_.attach(d, designGrid, designSpin);
        text_.attach(d, textGrid, textSpin);
        setupLength(design_, metric);
        setupLength(text_, metric);
        design_.show(fromHundredths(cfg::GRIDSIZE.value, metric ? 'm' : 'i'));
        text_.show(fromHundredths(cfg::TEXTGRIDSIZE.value, metric ? 'm' : 'i'));
        if (partEditor) {
            d.checkButton(designSnap, context().partStayOnGrid > 0);
            d.checkButton(textSnap, context().partTextStayOnGrid > 0);
        } else if (schematicEditor) {
            d.checkButton(designSnap, cfg::stayOnGrid.value > 0);
            d.checkButton(textSnap, cfg::textStayOnGrid.value > 0);
        } else {
            d.enableItem(designSnap, false);
            d.enableItem(textSnap, false);
        }
        d.checkButton(display, cfg::GRIDON.value > 0);
        fillColourPicker(d, picker);
        showPickerColour(d, picker, optionsDialog->gridColour);
        d.enableItem(picker, cfg::GRIDON.value > 0);
        return 1;
    }
    int onCommand(int id, int) override {
        if (id == gridid::display)
            dlg().enableItem(gridid::picker, dlg().isButtonChecked(gridid::display) != 0);
        return 1;
    }
    void onSetActive() override { showPickerColour(dlg(), gridid::picker, optionsDialog->gridColour); }
    void onKillActive() override { optionsDialog->gridColour = pickerColour(dlg(), gridid::picker); }
    int storeSettings(int&) override {
        using namespace gridid;
        dialog& d = dlg();
        const bool metric = context().metric;
        double v = 1.0;
        if (!design_.read(v))
            v = 1.0;
        const int grid = toHundredths(v, metric ? 'm' : 'i');
        if (grid != cfg::GRIDSIZE.value) {
            cfg::GRIDSIZE.setValue(grid);
            if (partEditor)
                storeOption(cfg::symgridsize, grid);
            else if (schematicEditor)
                storeOption(cfg::schgridsize, grid);
        }
        double t = 1.0;
        if (!text_.read(t))
            t = 1.0;
        storeOption(cfg::TEXTGRIDSIZE, toHundredths(t, metric ? 'm' : 'i'));
        storeOption(cfg::GRIDON, d.isButtonChecked(display) ? 1 : 0);
        const int snap = d.isButtonChecked(designSnap) ? 1 : 0;
        const int textSnapOn = d.isButtonChecked(textSnap) ? 1 : 0;
        if (partEditor) {
            if (snap != (context().partStayOnGrid > 0))
                storeOption(cfg::symStayOnGrid, snap);
            if (textSnapOn != (context().partTextStayOnGrid > 0))
                storeOption(cfg::symTextStayOnGrid, textSnapOn);
        } else if (schematicEditor) {
            storeOption(cfg::stayOnGrid, snap);
            storeOption(cfg::textStayOnGrid, textSnapOn);
        }
        return 1;
    }

private:
    numberField design_;
    numberField text_;
};

// ---- Pan and Zoom ----

namespace panid {
constexpr int zoomLabel = 1186, zoomLine = 1187, scale = 1190, scaleSpin = 1191, fit = 1192, fitSpin = 1193,
              panLabel = 1188, panLine = 1189, coarse = 1194, coarseSpin = 1195, fine = 1196, fineSpin = 1197,
              autoPan = 1202, scaleLabel = 1403, fitLabel = 1404, coarseLabel = 1405, fineLabel = 1406;
}

class COptionsDlgPanAndZoomPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Pan and Zoom"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace panid;
        group(out, zoomLabel, zoomLine, "Zoom", 0, 0, 470);
        number(out, scaleLabel, "Scale Factor:", scale, scaleSpin, 10, 14);
        number(out, fitLabel, "Fit:", fit, fitSpin, 10, 32);
        group(out, panLabel, panLine, "Pan", 0, 56, 470);
        number(out, coarseLabel, "Coarse Delta:", coarse, coarseSpin, 10, 70);
        number(out, fineLabel, "Fine Delta:", fine, fineSpin, 10, 88);
        out.push_back(at(autoPan, K::check, "Auto-Pan", 10, 108, 80, 10));
    }
    int onInit() override {
        using namespace panid;
        dialog& d = dlg();
        scale_.attach(d, scale, scaleSpin);
        fit_.attach(d, fit, fitSpin);
        coarse_.attach(d, coarse, coarseSpin);
        fine_.attach(d, fine, fineSpin);
        scale_.setup("", 2, 2, 1, 20, 0.1);
        fit_.setup("%", 3, 0, 50, 100, 1);
        coarse_.setup("%", 3, 0, 1, 100, 1);
        fine_.setup("%", 3, 0, 1, 100, 1);
        const bool any = partEditor || schematicEditor;
        if (!any) {
            scale_.show(1.0);
            for (numberField* f : {&scale_, &fit_, &coarse_, &fine_})
                f->enable(d, false);
            d.enableItem(autoPan, false);
            return 1;
        }
        scale_.show(zoom().value / 100.0 + 1.0);
        fit_.show(fitItem().value);
        coarse_.show(coarseItem().value);
        fine_.show(fineItem().value);
        d.checkButton(autoPan, autoPanItem().value > 0);
        loaded_ = true;
        return 1;
    }
    int onCommand(int id, int code) override {
        if (id != panid::coarse || code != notifycode::change || !loaded_)
            return 1;
        double coarse = 0, fine = 0;
        if (!coarse_.read(coarse) || !fine_.read(fine))
            return 1;
        coarse = std::round(coarse);
        fine = std::round(fine);
        if (fine > coarse && coarse >= 1) {
            showWarning(kFinePanDeltaTextValue);
            fine_.show(coarse);
        }
        if (coarse >= 1)
            fine_.spin.setRange(1, coarse, 1);
        return 1;
    }
    int storeSettings(int&) override {
        if (!partEditor && !schematicEditor)
            return 1;
        double v = 0;
        if (scale_.read(v))
            storeOption(zoom(), static_cast<int>(std::lround((v - 1.0) * 100.0)));
        if (fit_.read(v)) {
            // Both editors' fit margins live in the one key "viewfitpercent".
            storeOption(cfg::viewfitpercent, static_cast<int>(std::lround(v)));
            cfg::symViewfitpercent.value = cfg::viewfitpercent.value;
        }
        if (coarse_.read(v))
            storeOption(coarseItem(), static_cast<int>(std::lround(v)));
        if (fine_.read(v))
            storeOption(fineItem(), static_cast<int>(std::lround(v)));
        storeOption(autoPanItem(), dlg().isButtonChecked(panid::autoPan) ? 1 : 0);
        return 1;
    }

private:
    static constexpr const char* kFinePanDeltaTextValue = "Fine pan delta";
    cfgint& zoom() const { return partEditor ? cfg::symZoomdelta : cfg::zoomdelta; }
    cfgint& fitItem() const { return partEditor ? cfg::symViewfitpercent : cfg::viewfitpercent; }
    cfgint& coarseItem() const { return partEditor ? cfg::symCoarsePanDelta : cfg::CoarsePanDelta; }
    cfgint& fineItem() const { return partEditor ? cfg::symFinePanDelta : cfg::FinePanDelta; }
    cfgbool& autoPanItem() const { return partEditor ? cfg::symAutoPan : cfg::autoPan; }
    numberField scale_, fit_, coarse_, fine_;
    bool loaded_ = false;
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeGridPage() {
    return std::make_unique<COptionsDlgGridPage>();
}

std::unique_ptr<COptionsDlgBasePage> makePanAndZoomPage() {
    return std::make_unique<COptionsDlgPanAndZoomPage>();
}

} // namespace capture

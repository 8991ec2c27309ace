/*
 * Loads the print and plot settings into the dialog's controls, keeps the controls consistent
 * while the user clicks, and checks them back into the settings on OK. OnInitDialog fills the
 * controls and then runs the rule methods, which enable or tick controls from the state of other
 * controls; OnCommand runs the rule that belongs to the clicked one. rememberedToFile_ holds the
 * user's print-to-file choice while DXF forces that box on. OnOK works on a copy, so a refusal
 * leaves the settings as they were.
 */
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/list_helpers.h"

#include "field_text.h"

#include "pcb/plot/post_process.h"

#include "boarddb/units.h"

#include <climits>

namespace pcb::dialogs {

namespace {

const std::vector<int> formatGroup = {PpDxf, PpPrintManager};
// Runs parallel to the rotations array below: the button at index i stands for rotations[i], both
// when loading and in OnOK, so the two must keep the same order.
const std::vector<int> rotationGroup = {PpRotate0, PpRotate90, PpRotate180, PpRotate270};
constexpr int16_t rotations[] = {0, 90, 180, 270};

// The file name limit is also written out in the message of OnOK; change both together.
constexpr size_t maxFileName = 509, maxTitle = 255, maxShiftText = 255;

} // namespace

void CPrintPlotDlg::OnInitDialog() {
    ControlStore& c = controls;
    PrintPlotSettings& s = settings_;
    // The forced settings are stored before any control is filled, so that the radio buttons and
    // boxes below already show them.
    if (layerBatch) {
        s.device.deviceKind = DeviceKind::PrintManager;
        s.device.forceBlackAndWhite = 1;
        c.enable(PpDxf, false);
        c.show(PpDxf, false);
        c.enable(PpPreview, false);
    }
    c.setText(PpTitle, s.title);
    c.checkRadio(formatGroup, s.device.deviceKind == DeviceKind::Dxf ? PpDxf : PpPrintManager);
    c.check(PpKeepDrills, s.device.keepDrillHolesOpen != 0);
    c.check(PpCurrentView, s.currentViewOnly != 0);
    c.check(PpBlackWhite, s.device.forceBlackAndWhite != 0);
    for (int id : {PpKeepDrills, PpCurrentView, PpBlackWhite})
        if (layerBatch)
            c.enable(id, false);
    c.check(PpToFile, s.device.toFile != 0);
    c.setText(PpFile, s.device.outputFile);
    currentViewRule();
    c.setText(PpShiftX, s.shiftXText);
    c.setText(PpShiftY, s.shiftYText);
    c.check(PpCenter, s.device.centerOnPage == 1);
    c.check(PpMirror, s.device.mirror != 0);
    centreRule();
    c.setText(PpScaleMul, std::to_string(s.device.scaleMul));
    c.setText(PpScaleDiv, std::to_string(s.device.scaleDiv));
    for (size_t i = 0; i < rotationGroup.size(); ++i)
        c.check(rotationGroup[i], s.device.rotation == rotations[i]);
    // Before the format rule, which puts the remembered choice back while the format is not DXF.
    rememberedToFile_ = s.device.toFile != 0 && !isDxf() ? 1 : rememberedToFile_;
    // Runs after currentViewRule because that rule enables the title without looking at the
    // format; for DXF this call has the last word and disables it again.
    formatRule();
    DialogControl& printer = c[PpPrinter];
    printer.items = host().printers();
    // The printer of the settings (its name's beginning, any case), else the system's default.
    printer.selected = printerToPreselect(printer.items, s.device.printerName, host().defaultPrinter());
    // A preview asked for in an earlier run must not carry over; within the dialog just the
    // Preview button sets the flag again.
    s.device.preview = 0;
}

void CPrintPlotDlg::formatRule() {
    ControlStore& c = controls;
    const bool dxf = isDxf(), view = c.checked(PpCurrentView);
    c.enable(PpTitleLabel, !dxf && !view);
    c.enable(PpTitle, !dxf && !view);
    c.enable(PpKeepDrills, !layerBatch && !dxf && !view);
    c.enable(PpCurrentView, !layerBatch && !dxf);
    c.enable(PpBlackWhite, !layerBatch && !dxf);
    // DXF output goes to a file, so the box is forced on. A user who had it off, picks DXF and
    // returns to the print manager gets it off again from rememberedToFile_.
    c.check(PpToFile, dxf ? true : rememberedToFile_ != 0);
    c.enable(PpToFile, !dxf);
    // Has to follow the line that ticks the box, since it reads the box to decide whether the file
    // name is open.
    toFileRule();
    c.enable(PpPrinter, !dxf);
    fixExtension();
}

void CPrintPlotDlg::toFileRule() {
    controls.enable(PpFileLabel, controls.checked(PpToFile));
    controls.enable(PpFile, controls.checked(PpToFile));
}

// Replaces what follows the last dot: "board.prn" becomes "board.dxf" when DXF is chosen. A name
// without a dot is replaced by the pattern "*.dxf" or "*.prn", which OnOK refuses when writing to
// a file until a real name is typed.
void CPrintPlotDlg::fixExtension() {
    std::string name = controls.text(PpFile);
    const char* extension = isDxf() ? "dxf" : "prn";
    const size_t dot = name.rfind('.');
    name = dot == std::string::npos ? std::string("*.") + extension : name.substr(0, dot + 1) + extension;
    controls.setText(PpFile, name);
}

void CPrintPlotDlg::currentViewRule() {
    ControlStore& c = controls;
    const bool view = c.checked(PpCurrentView);
    for (int id : {PpTitleLabel, PpTitle, PpCenter, PpMirror, PpScaleMulLabel, PpScaleMul, PpScaleDivLabel,
                   PpScaleDiv, PpRotate0, PpRotate90, PpRotate180, PpRotate270})
        c.enable(id, !view);
    c.enable(PpPreview, !view && !layerBatch);
    // formatRule sets this control with the same three conditions; a change to one expression
    // needs the other changed too.
    c.enable(PpKeepDrills, !layerBatch && !isDxf() && !view);
    centreRule();
}

void CPrintPlotDlg::centreRule() {
    // OnOK reads the shifts under this same condition, so a disabled shift field can hold text
    // that would not convert without blocking OK.
    const bool on = !controls.checked(PpCenter) && !controls.checked(PpCurrentView);
    for (int id : {PpShiftXLabel, PpShiftX, PpShiftYLabel, PpShiftY})
        controls.enable(id, on);
}

void CPrintPlotDlg::OnCommand(int id) {
    switch (id) {
    case PpDxf:
    case PpPrintManager:
        formatRule();
        break;
    case PpCurrentView:
        currentViewRule();
        break;
    case PpToFile:
        // Under DXF the tick comes from formatRule and not from the user, so it must not overwrite
        // the remembered choice.
        if (!isDxf())
            rememberedToFile_ = controls.checked(PpToFile) ? 1 : 0;
        toFileRule();
        break;
    case PpCenter:
        centreRule();
        break;
    case PpPreview:
        if (controls.enabled(PpPreview)) {
            // Set before OnOK runs, because OnOK copies settings_ and stores the copy back with
            // this flag in it. If a field is refused, the flag is cleared and the dialog stays
            // open.
            settings_.device.preview = 1; // cleared when the dialog opened
            if (OnOK())
                endResult = ResultOk;
            else
                settings_.device.preview = 0;
        }
        break;
    default:
        break;
    }
}

bool CPrintPlotDlg::OnOK() {
    const ControlStore& c = controls;
    PrintPlotSettings s = settings_; // stored only when every field passed
    s.currentViewOnly = c.checked(PpCurrentView) ? 1 : 0;
    if (isDxf()) {
        s.device.deviceKind = DeviceKind::Dxf;
        const int32_t units = DeviceSectionUnits("DXF");
        // Refused before anything is stored, so the earlier settings survive a device section with
        // other units.
        if (units < 2 || units > 4) {
            host().information(dialogText(MsgDxfUnits));
            return false;
        }
        s.device.units = units;
    } else {
        s.device.deviceKind = DeviceKind::PrintManager;
    }
    s.device.toFile = c.checked(PpToFile) ? 1 : 0;
    if (s.device.toFile) {
        const std::string& name = c.text(PpFile);
        // A name cut short, or one with wild cards, would write some other file.
        if (name.empty() || name.size() > maxFileName || name.find_first_of("*?") != std::string::npos) {
            host().information("Enter the name of the file to write (at most 509 characters, no * or ?).");
            return false;
        }
        s.device.outputFile = name;
    }
    s.device.centerOnPage = c.checked(PpCenter) ? 1 : 0;
    // When the output is centred or shows the current view, the shifts of the last accepted OK
    // stay in the settings untouched.
    if (!s.device.centerOnPage && !s.currentViewOnly) {
        struct Shift {
            int control, message;
            int32_t *value, *copy;
            std::string* text;
        };
        for (const Shift& f : {Shift{PpShiftX, MsgShiftX, &s.device.shiftX, &s.shiftXCopy, &s.shiftXText},
                               Shift{PpShiftY, MsgShiftY, &s.device.shiftY, &s.shiftYCopy, &s.shiftYText}}) {
            const std::string& text = c.text(f.control);
            // INT32_MAX serves as the one failure mark, for a text that is too long as well as for
            // one that does not convert, so a single test covers both.
            const int32_t v = text.size() > maxShiftText ? INT32_MAX : UiUnitsToBase(text.c_str(), 1);
            if (v == INT32_MAX) {
                host().information(dialogText(f.message));
                return false;
            }
            *f.value = *f.copy = v;
            *f.text = text;
        }
    }
    if (!s.currentViewOnly)
        for (auto [control, value] : {std::pair{PpScaleMul, &s.device.scaleMul}, std::pair{PpScaleDiv, &s.device.scaleDiv}}) {
            int v = 0;
            // Both halves of the scale must be whole numbers from 1 to 10, so 10 to 1 passes while
            // 0 and 11 are refused.
            if (!wholeNumber(c.text(control), v) || v < 1 || v > 10) {
                host().information(dialogText(MsgScaleRange));
                return false;
            }
            *value = uint16_t(v);
        }
    s.device.mirror = c.checked(PpMirror) ? 1 : 0;
    s.device.keepDrillHolesOpen = c.checked(PpKeepDrills) ? 1 : 0;
    s.device.forceBlackAndWhite = c.checked(PpBlackWhite) ? 1 : 0;
    for (size_t i = 0; i < rotationGroup.size(); ++i)
        if (c.checked(rotationGroup[i])) {
            s.device.rotation = rotations[i];
            break;
        }
    const DialogControl& printer = c.at(PpPrinter);
    // Without a valid selection the name is stored empty; the index is checked first because the
    // list may be empty.
    s.device.printerName = printer.selected >= 0 && size_t(printer.selected) < printer.items.size()
                               ? printer.items[size_t(printer.selected)]
                               : std::string();
    // A title that is too long is cut to 255 characters without a message, unlike the file name,
    // which is refused.
    s.title = c.text(PpTitle).substr(0, maxTitle);
    settings_ = std::move(s);
    return true;
}

} // namespace pcb::dialogs

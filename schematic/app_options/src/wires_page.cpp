// The Wires page: snapping to pins, the wire angle, stretching, and the connectivity switches of
// the schematic being edited.
#include "capture/cfg_keys.h"

#include "capture/units.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/schematic.h"
#include "options_pages.h"

namespace capture {

namespace {

using namespace optctl;

namespace wireid {
// Each label, rule, edit and spin has its own id so that onInit can grey whole groups.
constexpr int snapLabel = 1167, snapLine = 1168, snapToPin = 1179, rangeLabel = 1203, range = 1177, rangeSpin = 1178,
              angleLabel = 1169, angleLine = 1170, orthogonal = 1180, anyAngle = 1181, editLabel = 1171,
              editLine = 1172, stretch = 1182, connectLabel = 1173, connectLine = 1174, viaLabels = 1183,
              appendPage = 1184, ercLabel = 1175, ercLine = 1176, unconnected = 1185;
}

constexpr const char* kAppendPageQuestion =
    "The 'Append Page number to wire labels' option was put in for compatibility with translated "
    "schematics.\nThis option should not be enabled for schematics that are to be simulated.";

// onInit fills the controls from the configuration and the design, applyEnabling greys the ones
// that depend on a check box, and storeSettings writes everything back. Which parts are live
// depends on whether a part or a schematic is being edited.
class COptionsDlgWiresPage : public COptionsDlgBasePage {
public:
    const char* caption() const override { return "Wires"; }
    void addControls(std::vector<controlDef>& out) const override {
        using namespace wireid;
        group(out, snapLabel, snapLine, "Snapping", 0, 0, 470);
        out.push_back(at(snapToPin, K::check, "Snap to Pin", 10, 14, 70, 10));
        number(out, rangeLabel, "Range:", range, rangeSpin, 90, 12, 30);
        group(out, angleLabel, angleLine, "Wire Angle", 0, 34, 470);
        out.push_back(at(orthogonal, K::radio, "Orthogonal", 10, 48, 70, 10).startingGroup());
        out.push_back(at(anyAngle, K::radio, "Any Angle", 90, 48, 70, 10));
        group(out, editLabel, editLine, "Editing", 0, 66, 470);
        out.push_back(at(stretch, K::check, "Stretch Wires When Editing", 10, 80, 150, 10));
        group(out, connectLabel, connectLine, "Connectivity", 0, 98, 470);
        out.push_back(at(viaLabels, K::check, "Allow nets to connect via wire labels", 10, 112, 200, 10));
        // Indented under the check box above because it is only available while that one is
        // checked.
        out.push_back(at(appendPage, K::check, "Append page number to wire label", 20, 126, 200, 10));
        group(out, ercLabel, ercLine, "ERC Warnings", 0, 144, 470);
        out.push_back(at(unconnected, K::check, "Show unconnected pin warnings", 10, 158, 200, 10));
    }

    int onInit() override {
        using namespace wireid;
        dialog& d = dlg();
        const bool metric = context().metric;
        range_.attach(d, range, rangeSpin);
        // Both units cover the same distances, 1 to 500 hundredths of an inch; only the display
        // and the spin step differ.
        if (metric)
            range_.setup("mm", 5, 2, fromHundredths(1, 'm'), fromHundredths(500, 'm'), 0.1);
        else
            range_.setup("in", 4, 3, 0.01, 5.0, 0.01);
        // The part editor and the schematic editor keep separate snap settings. With neither, the
        // check box is disabled, and applyEnabling then disables the range too.
        if (partEditor) {
            d.checkButton(snapToPin, context().partSnapToPin > 0);
            range_.show(fromHundredths(cfg::gravity.value, metric ? 'm' : 'i'));
        } else if (schematicEditor) {
            d.checkButton(snapToPin, cfg::SnapToPin.value > 0);
            range_.show(fromHundredths(cfg::SnapToPinGravity.value, metric ? 'm' : 'i'));
        } else {
            d.enableItem(snapToPin, false);
        }
        for (int id : {orthogonal, anyAngle, angleLabel, angleLine})
            d.enableItem(id, schematicEditor);
        if (schematicEditor)
            d.checkButton(cfg::orthogonal.value < 1 ? anyAngle : orthogonal, 1);
        for (int id : {stretch, editLabel, editLine})
            d.enableItem(id, schematicEditor);
        if (schematicEditor)
            d.checkButton(stretch, cfg::rubberband.value > 0);
        if (hasSchematics()) {
            // The two connection switches belong to the schematic shown, while the unconnected pin
            // warning is read from the top one. storeSettings has to write them back to the same
            // places.
            const schematic& shown = *context().design;
            d.checkButton(viaLabels, (shown.setupFlags & setupflag::connectViaLabel) != 0);
            d.checkButton(appendPage, (shown.setupFlags & setupflag::connectViaLocalLabels) != 0);
            d.checkButton(unconnected, (context().top->setupFlags & setupflag::unconnectedPins) != 0);
        } else {
            // appendPage isn't in this list because applyEnabling disables it once viaLabels is
            // disabled.
            for (int id : {viaLabels, unconnected, connectLabel, connectLine, ercLabel, ercLine})
                d.enableItem(id, false);
        }
        // Has to come last: it reads the enabled and checked states set above.
        applyEnabling();
        return 1;
    }

    // Only these two boxes have controls depending on them.
    int onCommand(int id, int) override {
        if (id == wireid::snapToPin || id == wireid::viaLabels)
            applyEnabling();
        return 1;
    }

    int storeSettings(int&) override {
        using namespace wireid;
        dialog& d = dlg();
        double v = 1.0;
        // read fails when the field holds no number; v is set again because it may have been
        // written to.
        if (!range_.read(v))
            v = 1.0;
        // From here on range is the distance in hundredths of an inch and hides the control id of
        // the same name.
        const int range = toHundredths(v, context().metric ? 'm' : 'i');
        const int snap = d.isButtonChecked(snapToPin) ? 1 : 0;
        if (partEditor) {
            // Stored only when the tick differs from what was shown, so a partSnapToPin of 2,
            // shown as checked, doesn't cause a write of 1.
            if (snap != (context().partSnapToPin > 0))
                storeOption(cfg::symSnapToGrid, snap);
            storeOption(cfg::gravity, range);
        } else if (schematicEditor) {
            storeOption(cfg::SnapToPin, snap);
            storeOption(cfg::SnapToPinGravity, range);
            storeOption(cfg::orthogonal, d.isButtonChecked(orthogonal) ? 1 : 0);
            storeOption(cfg::rubberband, d.isButtonChecked(stretch) ? 1 : 0);
        }
        if (hasSchematics()) {
            const int via = d.isButtonChecked(viaLabels) ? 1 : 0;
            int local = d.isButtonChecked(appendPage) ? 1 : 0;
            const int warn = d.isButtonChecked(unconnected) ? 1 : 0;
            // Asked whenever the box is ticked at this point, not just when it was newly ticked.
            // Any answer but OK drops this one option; the rest is still stored.
            if (local && askOkCancel(boxProgramName(), kAppendPageQuestion) != answer::ok)
                local = 0;
            schematic& shown = *context().design;
            schematic& top = *context().top;
            // The old flags are taken before any change so that the real differences can be told
            // below. This also works when shown and top are the same schematic.
            const int before = shown.setupFlags;
            const int topBefore = top.setupFlags;
            setFlag(shown.setupFlags, setupflag::connectViaLabel, via);
            setFlag(shown.setupFlags, setupflag::connectViaLocalLabels, local);
            setFlag(top.setupFlags, setupflag::unconnectedPins, warn);
            // Only the connection switches affect the index. Changing just the pin warning marks
            // the design modified but leaves the index alone; changing viaLabels does both.
            const int connectMask = setupflag::connectViaLabel | setupflag::connectViaLocalLabels;
            if ((before & connectMask) != (shown.setupFlags & connectMask))
                top.markIndexModified();
            // A design whose switches stayed as they were has nothing new to save.
            if (before != shown.setupFlags || topBefore != top.setupFlags)
                top.markModified(1);
            storeOption(cfg::ConnectLabels, via);
            storeOption(cfg::Locallabels, local);
            storeOption(cfg::UnconnectedPinWarnings, warn);
        }
        return 1;
    }

private:
    // Guards each use of the design and top pointers on this page.
    bool hasSchematics() const { return schematicEditor && context().design && context().top; }
    // Changes one bit and keeps the others: flags 5 with bit 2 on gives 7, and 5 with bit 4 off
    // gives 1.
    static void setFlag(int& flags, int bit, int on) { flags = on ? (flags | bit) : (flags & ~bit); }
    // A dependent control needs its check box to be both enabled and checked. A box that is ticked
    // but greyed therefore doesn't open up the controls under it.
    void applyEnabling() {
        using namespace wireid;
        dialog& d = dlg();
        range_.enable(d, d.isItemEnabled(snapToPin) && d.isButtonChecked(snapToPin), rangeLabel);
        d.enableItem(appendPage, d.isItemEnabled(viaLabels) && d.isButtonChecked(viaLabels));
    }
    // Attached and given its unit in onInit; storeSettings reads it in that same unit.
    numberField range_;
};

} // namespace

std::unique_ptr<COptionsDlgBasePage> makeWiresPage() {
    return std::make_unique<COptionsDlgWiresPage>();
}

} // namespace capture

// Ulvic Setup and the Run Ulvic choice.
#include "capture/sim_dialogs/viewer_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/viewer_checkpoint.h"

namespace capture {

namespace {

using K = controlKind;

// An id outside the range clears the whole group; onInitDialog uses this with 0 for a mixed
// collection.
void checkOne(dialog& d, int first, int last, int id) {
    for (int r = first; r <= last; ++r)
        d.checkButton(r, r == id ? 1 : 0);
}

controlDef radio(int id, const char* text, int x, int y, bool first = false) {
    controlDef c = templateControl(id, K::radio, text, x, y, 190, 10);
    return first ? c.startingGroup() : c;
}

constexpr int checkpointButton = 520;

} // namespace

// The handlers address these controls by number range: 101 to 104 for data collection, 105 to 107
// for running, 108 to 111 for startup. A changed or added id must be carried into onInitDialog,
// onCommand and onButton.
const dialogTemplate& mgrUlvic::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGULVIC", "Ulvic Setup", 290, 200, {}};
        d.controls = {
            radio(105, "Automatically Run &Ulvic After Simulation", 7, 8, true),
            radio(106, "Monitor Waveforms (Auto-&Update)", 7, 22),
            radio(107, "Do &Not Auto-Run Ulvic", 7, 36),
            templateControl(151, K::group, "At Ulvic Startup", 7, 52, 210, 64),
            radio(108, "&Restore Last Ulvic Session", 14, 64, true),
            radio(109, "S&how All Markers", 14, 76),
            radio(110, "Show &Selected Markers", 14, 88),
            radio(111, "N&one", 14, 100),
            templateControl(-1, K::group, "Data Collection", 7, 120, 210, 64),
            radio(101, "At &Markers Only", 14, 132, true),
            radio(102, "&All", 14, 144),
            radio(103, "All Except &Internal Subcircuit Data", 14, 156),
            radio(104, "Non&e", 14, 168),
            templateControl(201, K::check, "&Text Data File Format (CSDF)", 7, 188, 200, 10),
            templateControl(dlgid::ok, K::defaultButton, "OK", 230, 8, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 230, 26, 50, 14),
            templateControl(checkpointButton, K::button, "Chec&kpoint...", 230, 52, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrUlvic::onInitDialog() {
    // A mask per category (from the Ulvic Setup sheet) shows its radio when every category
    // collects alike; a mixed one checks none, and OK keeps it.
    int radio = 0;
    // Each choice has a short and a long form: 1 and 0x444440 both check 101, 2 and 0x888880 both
    // check 104. For 0 the legacy field decides between 102 and 103. A mixed mask such as 0x111220
    // leaves radio at 0.
    switch (s_.collectionMask) {
    case 0:
        radio = s_.legacyCollection == 1 ? 102 : 103;
        break;
    case 1:
    case 0x444440:
        radio = 101;
        break;
    case 2:
    case 0x888880:
        radio = 104;
        break;
    case 0x111110:
        radio = 102;
        break;
    case 0x222220:
        radio = 103;
        break;
    default:
        break;
    }
    checkOne(*this, 101, 104, radio);
    // Text format and waveform monitoring exclude each other, so each one disables the other's
    // control.
    if (s_.csdf) {
        checkButton(201, 1);
        enableItem(106, false);
    }
    // If both are stored, text format wins and the run choice falls back to autoRun.
    if (!s_.monitor || s_.csdf) {
        checkOne(*this, 105, 107, s_.autoRun ? 105 : 107);
    } else {
        checkOne(*this, 105, 107, 106);
        enableItem(201, false);
    }
    // The radios run opposite to the stored value: 0 checks 111 and 3 checks 108. A value outside
    // 0 to 3 checks none.
    if (s_.startupDisplay >= 0 && s_.startupDisplay <= 3)
        checkOne(*this, 108, 111, 111 - s_.startupDisplay);
    return 0;
}

int mgrUlvic::onCommand(int id, int code) {
    if (id >= 105 && id <= 107) {
        checkOne(*this, 105, 107, id);
        if (id == 106)
            checkButton(201, 0);
        enableItem(201, id != 106);
        return 0;
    }
    if (id == 201) {
        const bool text = isButtonChecked(201) != 0;
        // Monitoring cannot stay selected with text format, so the choice moves to running
        // automatically after simulation.
        if (text && isButtonChecked(106))
            checkOne(*this, 105, 107, 105);
        enableItem(106, !text);
        return 0;
    }
    if ((id >= 101 && id <= 104) || (id >= 108 && id <= 111)) {
        checkOne(*this, id <= 104 ? 101 : 108, id <= 104 ? 104 : 111, id);
        return 0;
    }
    return dialog::onCommand(id, code);
}

// Returns 1 for OK and Cancel and 0 for the buttons handled here without ending the dialog. Cancel
// returns before anything is written to s_.
int mgrUlvic::onButton(int id) {
    if (id == dlgid::busyNotice) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    }
    if (id == checkpointButton) {
        // Raised just while the checkpoint page is open, and lowered again before returning.
        busy = 1;
        (void)viewerCheckpointCommand(); // the program's options, kept apart from the design's set-up
        busy = 0;
        return 0;
    }
    if (id != dlgid::ok)
        return 1;
    // With no collection radio checked, as for a mixed mask, the block is skipped and the stored
    // mask survives.
    if (isButtonChecked(101) || isButtonChecked(102) || isButtonChecked(103) || isButtonChecked(104)) {
        // Choices 102 and 103 both give mask 0; the legacy value, 1 or 0, tells them apart.
        int mask = isButtonChecked(101) ? 1 : isButtonChecked(104) ? 2 : 0;
        int legacy = isButtonChecked(102) ? 1 : 0;
        int newMask = mask, newLegacy = legacy, oldMask = s_.collectionMask, oldLegacy = s_.legacyCollection;
        // Old and new values are converted as copies, so the comparison is made in one common form
        // while s_ keeps the form it has.
        convertLegacyCollection(newMask, newLegacy);
        convertLegacyCollection(oldMask, oldLegacy);
        if (newMask != oldMask) { // the same collection keeps the values it was stored with
            s_.collectionMask = mask;
            s_.legacyCollection = legacy;
        }
    }
    s_.csdf = isButtonChecked(201) ? 1 : 0;
    const bool monitor = isButtonChecked(106) != 0;
    s_.monitor = monitor ? 1 : 0;
    // Choosing 107 stores 0 for both monitor and autoRun.
    s_.autoRun = !monitor && isButtonChecked(105) ? 1 : 0;
    for (int r = 108; r <= 111; ++r)
        if (isButtonChecked(r))
            s_.startupDisplay = 111 - r;
    return 1;
}

const dialogTemplate& mgrUlvCh::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGULVICCH", "Run Ulvic", 220, 70, {}};
        d.controls = {
            templateControl(-1, K::group, "View Results from:", 7, 6, 150, 54),
            radio(101, "simulation with parasitics", 14, 18, true),
            radio(102, "simulation without parasitics", 14, 30),
            radio(103, "both", 14, 42),
            templateControl(dlgid::ok, K::defaultButton, "OK", 164, 8, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 164, 26, 50, 14),
        };
        return d;
    }();
    return t;
}

int mgrUlvCh::onInitDialog() {
    // "Both" is preselected and the focus goes to OK, so accepting at once gives choice 2.
    checkOne(*this, 101, 103, 103);
    focusItem(dlgid::ok, false);
    return 0;
}

int mgrUlvCh::onButton(int id) {
    if (id == dlgid::ok)
        choice = isButtonChecked(101) ? 0 : isButtonChecked(102) ? 1 : 2;
    return 1;
}

// Gives 0 for results with parasitics, 1 for those without, 2 for both, and -1 when the dialog is
// not accepted, so callers must test for -1 before using it.
int askViewerData() {
    mgrUlvCh dlg;
    return dlg.run() == dlgid::ok ? dlg.choice : -1;
}

} // namespace capture

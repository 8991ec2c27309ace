// The digital simulator's set-ups.
#include "capture/sim_dialogs/digital_dialogs.h"

#include "capture/cfg_items.h"
#include "capture/cfg_keys.h"
#include "capture/design_document.h"
#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/sim_dialogs/analysis_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace capture {

namespace {

using K = controlKind;

// Runs the digital simulator's analysis set-up: duration, timing mode, flip-flop state and test
// vectors, with options, parametric sweep and temperature one dialog further down. The command
// reads the root design's analysis lines into a set and draws a small text record from it for the
// main dialog. After OK the record is merged back into the set. The advanced dialog instead edits
// the set directly, so its changes outlive a Cancel of the main one. A busy flag on each parent
// dialog keeps it from closing or opening a second child while one is open.
controlDef radio(int id, const char* text, int x, int y, bool first = false) {
    controlDef c = templateControl(id, K::radio, text, x, y, 110, 10);
    return first ? c.startingGroup() : c;
}

// Relies on the radios of a group having consecutive ids. An id outside the range clears the whole
// group.
void checkOnly(dialog& d, int first, int last, int id) {
    for (int r = first; r <= last; ++r)
        d.checkButton(r, r == id ? 1 : 0);
}

// The offset of the checked radio from the first one: with 103 checked in 101 to 104 it is 2. With
// none checked it is the size of the group, one past the last offset.
int firstChecked(const dialog& d, int first, int last) {
    for (int r = first; r <= last; ++r)
        if (d.isButtonChecked(r))
            return r - first;
    return last - first + 1;
}

// A function's static, so the editor exists from the first call on, even if it is installed during
// start-up.
digitalOptionsEditor& installedOptionsEditor() {
    static digitalOptionsEditor editor;
    return editor;
}

// Runs a nested dialog under the busy flag; 13051 when one is open already.
template <typename F> bool nested(dialog& d, F run) {
    // False means either refused here or not confirmed in the child; callers treat both as no
    // change.
    if (d.busy) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return false;
    }
    d.busy = 1;
    const bool ok = run();
    d.busy = 0;
    return ok;
}

} // namespace

// ---- Parametric ---------------------------------------------------------------------------------

const dialogTemplate& mgrDPara::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGDPARA", "Parametric", 250, 130, {}};
        d.controls = {
            templateControl(601, K::label, "Global Parameter Name:", 7, 9, 90, 10),
            templateControl(301, K::edit, "", 100, 7, 90, 12),
            templateControl(-1, K::group, "Sweep Type", 7, 26, 90, 40),
            radio(106, "Linear", 14, 38, true),
            radio(109, "Value List", 14, 50),
            templateControl(605, K::label, "Start Value:", 104, 30, 50, 10),
            templateControl(305, K::edit, "", 160, 28, 80, 12),
            templateControl(606, K::label, "End Value:", 104, 46, 50, 10),
            templateControl(306, K::edit, "", 160, 44, 80, 12),
            templateControl(607, K::label, "Increment:", 104, 62, 50, 10),
            templateControl(307, K::edit, "", 160, 60, 80, 12),
            templateControl(608, K::label, "Values:", 7, 82, 40, 10),
            templateControl(308, K::edit, "", 50, 80, 190, 12),
            templateControl(dlgid::ok, K::defaultButton, "OK", 134, 106, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 190, 106, 50, 14),
        };
        return d;
    }();
    return t;
}

// Each field is switched together with its label, whose id is the edit's plus 300.
void mgrDPara::enableFor(bool linear) {
    for (int id : {605, 606, 607, 305, 306, 307})
        enableItem(id, linear);
    for (int id : {608, 308})
        enableItem(id, !linear);
}

int mgrDPara::onInitDialog() {
    setItemText(301, block_.text[0]);
    // Text slot i belongs to edit 301 + i: slots 4, 5 and 6 are start, end and increment (305 to
    // 307), and slot 7 is the value list (308).
    for (int i = 4; i <= 7; ++i)
        setItemText(301 + i, block_.text[size_t(i)]);
    // Any sweep type other than 0 is shown as a value list, and OK then stores it as 3.
    const bool linear = block_.sweepType == 0;
    checkOnly(*this, 106, 109, linear ? 106 : 109);
    checkButton(107, 0);
    checkButton(108, 0);
    enableFor(linear);
    return 0;
}

int mgrDPara::onCommand(int id, int code) {
    if (id == 106 || id == 109) {
        checkButton(106, id == 106);
        checkButton(109, id == 109);
        enableFor(id == 106);
        return 0;
    }
    return dialog::onCommand(id, code);
}

// The block is filled before the checks run, so a refused OK followed by Cancel leaves it altered.
// The caller must therefore pass a copy and keep it only after OK.
int mgrDPara::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    registerSimDialogStrings();
    const bool linear = isButtonChecked(106) != 0;
    block_.sweepType = linear ? 0 : 3;
    block_.variableKind = 4; // a global parameter
    block_.text[0] = getItemText(301).substr(0, 99);
    for (int i = 4; i <= 7; ++i)
        block_.text[size_t(i)] = getItemText(301 + i).substr(0, 99);
    // An empty value list is a question, not a plain refusal: an answer of 0 goes on with the list
    // empty, anything else returns to the field.
    if (!linear && block_.text[7].empty() && confirmDialogExit(simmsg::atLeastOneValue, "", nullptr) != 0) {
        focusItem(308, true);
        return 0;
    }
    if (!requireText(*this, 301, "Global Parameter Name"))
        return 0;
    // The start, end and increment of a value list are stored but not checked, since their fields
    // are disabled.
    if (!linear)
        return 1;
    // The label's own text names the field to the check, for example 305 takes it from 605, "Start
    // Value:".
    for (int edit = 305; edit <= 307; ++edit)
        if (!checkRequiredNumber(*this, edit, getItemText(edit + 300)))
            return 0;
    return 1;
}

// ---- the digital record and options --------------------------------------------------------------

digitalSetup digitalSetup::from(const analysisSet& set) {
    digitalSetup r;
    r.duration = set.tran.enabled ? set.tran.text[1] : std::string();
    r.timingMode = optionValue(set.options, "DIGMNTYMX");
    r.flipFlopInit = optionValue(set.options, "DIGINITSTATE");
    r.captureTestVectors = set.impl.testVectors ? 1 : 0;
    r.sampleWindow = set.impl.testVectors ? set.impl.text[0] : std::string();
    return r;
}

// Enables the transient analysis whatever its state was, and marks the set changed even if the
// values equal the old ones, so each OK leads to a rewrite of the section.
void digitalSetup::applyTo(analysisSet& set) const {
    set.tran.enabled = 1;
    // The duration fills both transient texts, though only the second is read back.
    set.tran.text[0] = duration;
    set.tran.text[1] = duration;
    set.tran.present = true;
    // The single bar is needed: both options must be written, and a short-circuiting "or" would
    // skip the second once the first reported a change.
    if (setOptionValue(set.options, "DIGMNTYMX", timingMode) |
        setOptionValue(set.options, "DIGINITSTATE", flipFlopInit))
        set.options.present = true;
    // With capture off the stored sample window is left alone, so the "0" the dialog shows in that
    // state does not overwrite it.
    set.impl.testVectors = captureTestVectors;
    if (captureTestVectors)
        set.impl.text[0] = sampleWindow;
    set.impl.present = true;
    set.changed = true;
}

// Replaces the editor for the whole program; one that tests as empty brings back the built-in
// options dialog.
void installDigitalOptionsEditor(digitalOptionsEditor editor) {
    installedOptionsEditor() = std::move(editor);
}

// An installed editor takes precedence and does not get the host; the host serves only the
// built-in path.
bool editDigitalOptions(analysisSet& set, analysisDialogHost& host) {
    if (const digitalOptionsEditor& editor = installedOptionsEditor())
        return editor(set);
    return set.editAnalysis(analysisSet::kOptions, host) != 0;
}

// ---- Advanced Setup ------------------------------------------------------------------------------

const dialogTemplate& mgrDAdv::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGDADV", "Advanced Setup", 170, 90, {}};
        d.controls = {
            templateControl(-1, K::label, "Enabled", 7, 6, 40, 10),
            templateControl(501, K::button, "&Options...", 36, 18, 90, 14),
            templateControl(201, K::check, "", 12, 40, 12, 10),
            templateControl(502, K::button, "&Parametric...", 36, 38, 90, 14),
            templateControl(202, K::check, "", 12, 60, 12, 10),
            templateControl(503, K::button, "&Temperature...", 36, 58, 90, 14),
            templateControl(dlgid::ok, K::defaultButton, "&Close", 134, 70, 30, 14),
        };
        return d;
    }();
    return t;
}

int mgrDAdv::onInitDialog() {
    checkButton(201, set_.param.block.enabled ? 1 : 0);
    checkButton(202, set_.temp.enabled ? 1 : 0);
    return 0;
}

// Works on the shared set at once, with no copy for the dialog as a whole. The changed flag is how
// the parent learns that something was edited.
int mgrDAdv::onCommand(int id, int code) {
    if (id == 201 || id == 202) {
        if (busy) {
            errorReporter::showError(simmsg::nestedDialogOpen);
            return 0;
        }
        enableAnalysis(set_, id == 201 ? analysisSet::kParam : analysisSet::kTemp, isButtonChecked(id));
        changed = true;
        return 0;
    }
    if (id >= 501 && id <= 503) {
        // A stand-by host over this dialog, used when the caller supplied no runner.
        setupDialogRunner own(this);
        analysisDialogHost& host = runner ? *runner : own;
        const bool ok = nested(*this, [&] {
            if (id == 501)
                return editDigitalOptions(set_, host);
            if (id == 503)
                return set_.editAnalysis(analysisSet::kTemp, host) != 0;
            // The sweep is edited in a copy because its dialog writes to the block even when OK is
            // refused; Cancel then drops it. The copy carries the enabled flag too, which stays
            // current because the check boxes are refused while the dialog is busy.
            sweepBlock copy = set_.param.block;
            mgrDPara parametric(copy);
            if (parametric.runOver(this) != dlgid::ok)
                return false;
            set_.param.block = copy;
            set_.param.present = true;
            set_.changed = true;
            return true;
        });
        changed = changed || ok;
        return 0;
    }
    return dialog::onCommand(id, code);
}

// Every button closes the dialog once no child is open, and nothing is rolled back, since the
// edits are already in the set.
int mgrDAdv::onButton(int id) {
    if (busy) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    }
    (void)id;
    return 1;
}

// ---- Analysis Setup (digital) --------------------------------------------------------------------

const dialogTemplate& mgrSetD::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGSETD", "Analysis Setup", 250, 170, {}};
        d.controls = {
            templateControl(601, K::label, "Simulation &Duration:", 7, 9, 80, 10),
            templateControl(301, K::edit, "", 90, 7, 80, 12),
            templateControl(-1, K::label, "sec", 174, 9, 20, 10),
            templateControl(602, K::group, "Timing Mode", 7, 26, 110, 64),
            radio(101, "&Minimum", 14, 38, true),
            radio(102, "&Typical", 14, 50),
            radio(103, "Maxim&um", 14, 62),
            radio(104, "&Worst-case (Min/Max)", 14, 74),
            templateControl(-1, K::group, "Flip-flop Initialization", 124, 26, 110, 52),
            radio(107, "All &X", 130, 38, true),
            radio(105, "All &0", 130, 50),
            radio(106, "All &1", 130, 62),
            templateControl(-1, K::group, "Zelvo", 7, 94, 227, 44),
            templateControl(201, K::check, "&Capture Test Vectors", 14, 106, 120, 10),
            templateControl(603, K::label, "&Sample Window:", 14, 122, 60, 10),
            templateControl(302, K::edit, "", 78, 120, 80, 12),
            templateControl(-1, K::label, "sec", 162, 122, 20, 10),
            templateControl(dlgid::ok, K::defaultButton, "OK", 20, 148, 46, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 72, 148, 46, 14),
            templateControl(dlgid::help, K::button, "Help", 124, 148, 46, 14),
            templateControl(501, K::button, "&Advanced...", 176, 148, 60, 14),
        };
        return d;
    }();
    return t;
}

int mgrSetD::onInitDialog() {
    setItemText(301, record_.duration);
    focusItem(301, true);
    // The mode is a number from 1 to 4 that picks radio 101 to 104: "3" checks 103. Empty or
    // non-numeric text reads as 0 and is raised to 1, Minimum.
    const int timing = std::atoi(record_.timingMode.c_str());
    checkOnly(*this, 101, 104, 100 + std::clamp(timing, 1, 4));
    checkButton(201, record_.captureTestVectors ? 1 : 0);
    setItemText(302, record_.captureTestVectors ? record_.sampleWindow : std::string("0"));
    // Here the value counts from 0, so 0, 1 and 2 check 105, 106 and 107. All X is 2 although it
    // stands first on the dialog.
    const int init = std::clamp(std::atoi(record_.flipFlopInit.c_str()), 0, 2);
    checkOnly(*this, 105, 107, 105 + init);
    return 0;
}

int mgrSetD::onCommand(int id, int code) {
    if (id >= 101 && id <= 104) {
        checkOnly(*this, 101, 104, id);
        return 0;
    }
    if (id >= 105 && id <= 107) {
        checkOnly(*this, 105, 107, id);
        return 0;
    }
    if (id == 501) {
        mgrDAdv advanced(set_);
        // The runner is passed down so that the nested set-ups open through the same host as this
        // dialog's.
        advanced.runner = runner;
        (void)nested(*this, [&] {
            advanced.runOver(this);
            return true;
        });
        // Accumulates over several visits, so a later one without edits does not hide an earlier
        // change.
        advancedChanged = advancedChanged || advanced.changed;
        return 0;
    }
    return dialog::onCommand(id, code);
}

// All checks come before the first write to the record, so a refused OK leaves it as it was.
int mgrSetD::onButton(int id) {
    if (busy) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    }
    if (id != dlgid::ok)
        return 1;
    const std::string duration = getItemText(301).substr(0, 99);
    if (duration.empty()) {
        warnRequiredField(getItemText(601).c_str(), nullptr);
        focusItem(301, true);
        return 0;
    }
    // Reverses the mapping of the initial fill: radio 103 has offset 2 and is stored as "3", while
    // the flip-flop value below is stored without the added 1.
    const std::string timing = std::to_string(1 + firstChecked(*this, 101, 104));
    const int capture = isButtonChecked(201) ? 1 : 0;
    const std::string sampleWindow = getItemText(302).substr(0, 99);
    // The sample window is required only while capturing; otherwise whatever the field holds is
    // accepted.
    if (capture && sampleWindow.empty()) {
        warnRequiredField(getItemText(603).c_str(), nullptr);
        focusItem(302, true);
        return 0;
    }
    const std::string init = std::to_string(firstChecked(*this, 105, 107));
    record_.duration = duration;
    if (strcasecmp(record_.timingMode.c_str(), timing.c_str()) != 0)
        record_.timingMode = timing;
    if (strcasecmp(record_.flipFlopInit.c_str(), init.c_str()) != 0)
        record_.flipFlopInit = init;
    record_.captureTestVectors = capture;
    record_.sampleWindow = sampleWindow;
    return 1;
}

// The configured simulator's name is compared without regard to case.
bool digitalSimulatorConfigured() {
    return strcasecmp(cfg::simulator.c_str(), "JORVEX") == 0;
}

// Answers 1 when the section was rewritten and 0 when the design was left alone.
int digitalAnalysisSetupCommand(schematic& design, analysisDialogHost* runner) {
    schematic& root = *design.root();
    analysisSet set;
    set.readLines(designData(root).analysis.lines(), root.getMessageLog());
    // Cleared after reading, so that from here on the flag reports only what the dialogs did.
    set.changed = false;
    digitalSetup record = digitalSetup::from(set);
    mgrSetD dlg(record, set);
    dlg.runner = runner;
    // The merge must come before the test below, as it is what sets the changed flag for the main
    // dialog's own fields.
    if (dlg.run() == dlgid::ok)
        record.applyTo(set);
    // The test does not look at how the dialog closed: advanced edits are written even after
    // Cancel, while the main fields are then dropped.
    if (!set.changed && !dlg.advancedChanged)
        return 0;
    designData(root).analysis.setLines(set.sectionLines());
    root.markIndexModified();
    return 1;
}

} // namespace capture

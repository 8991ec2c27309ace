// The dialogs of the single analysis set-ups, and the runner that opens them by set-up index.
#include "capture/sim_dialogs/analysis_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/name_checks.h"
#include "capture/numbers.h"
#include "capture/sim_dialogs/include_files.h"
#include "capture/sim_dialogs/monte_carlo.h"
#include "capture/sim_dialogs/options_dialog.h"
#include "capture/sim_dialogs/viewer_dialogs.h"
#include "capture/string_table.h"

#include <strings.h>

#include <array>

namespace capture {

namespace {

using K = controlKind;

// The text length limit of the edits, unless a dialog passes another, as the transient dialog does
// for its output variables.
constexpr int kFieldWidth = 99;

// The save and load bias point dialogs' refusal of an empty file name, shown as it is.
constexpr const char* kBiasFileRequired = "Please enter a bias point file name.";

// The ids 23800 to 23802 must stay consecutive in the order linear, octave, decade, because the
// sweep dialogs compute them from the chosen radio button.
const resString kSimDialogStrings[] = {
    {simmsg::nestedDialogOpen, "Nested dialog must be closed before you can do this."},
    {simmsg::atLeastOneValue, "You must specify at least one value to sweep"},
    {simmsg::enterOutputVariables, "Please enter one or more output variables"},
    {simmsg::monteCarloRuns, "Monte Carlo runs must be between 2 and 1000"},
    {23800, "Total Pts.:"},
    {23801, "Pts/Octave:"},
    {23802, "Pts/Decade:"},
    {23852, "Load Bias Point"},
    {23853, "Enter Load Bias File Name:"},
    {23888, "Increment:"},
};

controlDef ctl(int id, K kind, const char* text, int x, int y, int w, int h) {
    return templateControl(id, kind, text, x, y, w, h);
}

void addOkCancel(dialogTemplate& t, int x, int y) {
    t.controls.push_back(ctl(dlgid::ok, K::defaultButton, "OK", x, y, 50, 14));
    t.controls.push_back(ctl(dlgid::cancel, K::button, "Cancel", x, y + 18, 50, 14));
}

// Label and edit rows: (label id, edit id, text) from the top.
void addFieldRows(dialogTemplate& t, int x, int y,
                  std::initializer_list<std::tuple<int, int, const char*>> rows, int labelWidth = 70,
                  int editWidth = 90) {
    // Each row is 16 units high. With x 14 and the default label width of 70, the edits start at
    // 14 + 70 + 4 = 88; the label sits 2 units lower than its edit.
    for (const auto& [label, edit, text] : rows) {
        t.controls.push_back(ctl(label, K::label, text, x, y + 2, labelWidth, 8));
        t.controls.push_back(ctl(edit, K::edit, "", x + labelWidth + 4, y, editWidth, 12));
        y += 16;
    }
}

// The first checked radio of ids first..last as its position, or -1.
int checkedRadio(const dialog& d, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (d.isButtonChecked(id))
            return id - first;
    // Callers take -1 as "no choice made" and keep the stored value.
    return -1;
}

// The edits need consecutive ids, since text i goes to the edit firstEdit + i; texts must hold at
// least count strings.
void showEdits(dialog& d, int firstEdit, const std::string* texts, int count, int limit = kFieldWidth) {
    for (int i = 0; i < count; ++i) {
        d.limitText(firstEdit + i, limit);
        d.setItemText(firstEdit + i, texts[i]);
    }
}

// ---------------------------------------------------------------- AC sweep and noise
class mgrACNoi : public dlgMgr {
public:
    // The dialog works on the caller's set-up by reference and writes to it only on OK, once the
    // checks have passed.
    explicit mgrACNoi(acSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override {
        // The template is built at the first call and shared by later dialogs of this class, so
        // whatever depends on the set-up is filled in by onInitDialog. The points label, for one,
        // starts as decade and is replaced there.
        static const dialogTemplate t = [] {
            dialogTemplate d{"DLGACNOI", "AC Sweep and Noise Analysis", 290, 160, {}};
            d.controls.push_back(ctl(-1, K::group, "AC Sweep Type", 7, 6, 80, 60));
            d.controls.push_back(ctl(101, K::radio, "&Linear", 14, 20, 60, 10).startingGroup());
            d.controls.push_back(ctl(102, K::radio, "&Octave", 14, 34, 60, 10));
            d.controls.push_back(ctl(103, K::radio, "&Decade", 14, 48, 60, 10));
            d.controls.push_back(ctl(-1, K::group, "Sweep Parameters", 94, 6, 130, 64));
            addFieldRows(d, 100, 18,
                         {{601, 301, "Pts/Decade:"}, {602, 302, "&Start Freq.:"}, {603, 303, "&End Freq.:"}},
                         54, 60);
            d.controls.push_back(ctl(-1, K::group, "Noise Analysis", 7, 76, 217, 78));
            d.controls.push_back(ctl(201, K::check, "&Noise Enabled", 14, 88, 80, 10));
            addFieldRows(
                d, 14, 102,
                {{604, 304, "&Output Voltage:"}, {605, 305, "I/V &Source:"}, {606, 306, "&Interval:"}}, 60,
                120);
            addOkCancel(d, 232, 8);
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        checkButton(201, s_.noiseEnabled);
        // The sweep type counts from 1 here, unlike the zero-based one of the DC dialog: type 2
        // checks radio 102, octave. A stored value outside 1 to 3 leaves the radios unchecked.
        if (s_.sweepType >= 1 && s_.sweepType <= 3) {
            checkButton(100 + s_.sweepType, 1);
            setPointsLabel(100 + s_.sweepType);
            focusItem(100 + s_.sweepType, false);
        }
        showEdits(*this, 301, s_.text.data(), 6);
        return 0;
    }
    int onCommand(int id, int code) override {
        if (id >= 101 && id <= 103) {
            // The group is kept exclusive by hand: the clicked radio is set and the other two are
            // cleared.
            for (int r = 101; r <= 103; ++r)
                checkButton(r, r == id ? 1 : 0);
            setPointsLabel(id);
            return 0;
        }
        return dialog::onCommand(id, code);
    }
    int onButton(int id) override {
        // An answer of 1 lets the dialog close and 0 keeps it open, so Cancel passes without a
        // check and a refused field holds the user here.
        if (id != dlgid::ok)
            return 1;
        const int noise = isButtonChecked(201) ? 1 : 0;
        const int radio = checkedRadio(*this, 101, 103);
        // The label is read from the control, not from a constant, so a warning about the first
        // field names the points unit now on show, such as Pts/Octave.
        for (int i = 0; i < 3; ++i)
            if (!checkRequiredNumber(*this, 301 + i, getItemText(601 + i)))
                return 0;
        // Output voltage and source are required only while noise is enabled; the interval is not
        // checked in either case.
        if (noise &&
            (!requireText(*this, 304, getItemText(604)) || !requireText(*this, 305, getItemText(605))))
            return 0;
        // The checks are done, so the set-up is written from here on. An early write would leave
        // it half edited if a later field were refused.
        s_.noiseEnabled = noise;
        if (radio >= 0)
            s_.sweepType = radio + 1;
        // All six texts are taken, also those of a disabled noise analysis, so they are still
        // there when it is enabled again.
        for (int i = 0; i < 6; ++i)
            s_.text[i] = getItemText(301 + i);
        return 1;
    }

private:
    // Radio 101 gives string 23800, total points, and radio 103 gives 23802, points per decade.
    void setPointsLabel(int radio) { setItemText(601, resText(23800 + radio - 101)); }
    acSetup& s_;
};

// ---------------------------------------------------------------- DC, nested and parametric sweeps
class mgrDC : public dlgMgr {
public:
    // Serves both as the id of the button and as the answer of the dialog, by which the runner
    // knows that the user wants the other page.
    static constexpr int kOtherPage = 501;
    // The mode picks the page: 'n' is the nested sweep, 'p' the parametric one, and other values
    // the main DC sweep. The control ids are the same in all three, so one set of handlers serves
    // them.
    mgrDC(sweepBlock& b, char mode) : b_(b), mode_(mode) {}
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate dc = build('d'), nested = build('n'), param = build('p');
        return mode_ == 'n' ? nested : mode_ == 'p' ? param : dc;
    }
    int onInitDialog() override {
        // Kind and sweep type count from 0: kind 3, model parameter, checks radio 104, and sweep
        // type 3, value list, checks radio 109.
        if (b_.variableKind >= 0 && b_.variableKind <= 4)
            checkButton(101 + b_.variableKind, 1);
        if (b_.sweepType >= 0 && b_.sweepType <= 3)
            checkButton(106 + b_.sweepType, 1);
        // Has to follow the radio settings above, because it reads the checked radios to decide
        // which fields are enabled.
        switchFields();
        showEdits(*this, 301, b_.text.data(), 8);
        if (mode_ == 'n')
            checkButton(201, b_.enabled);
        return 0;
    }
    int onCommand(int id, int code) override {
        if ((id >= 101 && id <= 105) || (id >= 106 && id <= 109)) {
            // The two radio groups have adjoining ids, so the clicked id first selects its own
            // range. A click on 107 clears 106, 108 and 109 and leaves the variable kind alone.
            const int first = id <= 105 ? 101 : 106, last = id <= 105 ? 105 : 109;
            for (int r = first; r <= last; ++r)
                checkButton(r, r == id ? 1 : 0);
            switchFields();
            return 0;
        }
        return dialog::onCommand(id, code);
    }
    int onButton(int id) override {
        if (id != dlgid::ok && id != kOtherPage)
            return 1;
        // Going to the other page needs the same valid fields as OK, and check() also stores them.
        // The edits are therefore in the block when the runner opens the next page.
        if (!check())
            return 0;
        if (id == kOtherPage) {
            result = kOtherPage;
            return -1; // ends the dialog with that answer
        }
        return 1;
    }

private:
    static dialogTemplate build(char mode) {
        dialogTemplate d{mode == 'n'   ? "DLGNEST"
                         : mode == 'p' ? "DLGPARAM"
                                       : "DLGDC",
                         mode == 'n'   ? "DC Nested Sweep"
                         : mode == 'p' ? "Parametric"
                                       : "DC Sweep",
                         300,
                         200,
                         {}};
        d.controls.push_back(ctl(-1, K::group, "Swept Var. Type", 7, 6, 100, 80));
        const char* kinds[] = {"&Voltage Source", "&Temperature", "&Current Source", "&Model Parameter",
                               "&Global Parameter"};
        // The order of these names fixes the stored kind, as the radio's position is the value.
        // The sweep names below follow the same rule.
        for (int i = 0; i < 5; ++i) {
            controlDef c = ctl(101 + i, K::radio, kinds[i], 14, 18 + 13 * i, 88, 10);
            d.controls.push_back(i == 0 ? c.startingGroup() : c);
        }
        d.controls.push_back(ctl(-1, K::group, "Sweep Type", 7, 92, 100, 66));
        const char* sweeps[] = {"&Linear", "&Octave", "&Decade", "Value Li&st"};
        for (int i = 0; i < 4; ++i) {
            controlDef c = ctl(106 + i, K::radio, sweeps[i], 14, 104 + 13 * i, 88, 10);
            d.controls.push_back(i == 0 ? c.startingGroup() : c);
        }
        addFieldRows(d, 114, 8,
                     {{601, 301, "&Name:"},
                      {602, 302, "Model T&ype:"},
                      {603, 303, "Mod&el Name:"},
                      {604, 304, "&Param. Name:"},
                      {605, 305, "Sta&rt Value:"},
                      {606, 306, "End V&alue:"},
                      {607, 307, "Increment:"},
                      {608, 308, "Val&ues:"}},
                     54, 70);
        d.controls.push_back(ctl(dlgid::ok, K::defaultButton, "OK", 244, 8, 50, 14));
        d.controls.push_back(ctl(dlgid::cancel, K::button, "Cancel", 244, 26, 50, 14));
        // The main and nested pages carry the button that leads to each other; the parametric page
        // has none and ends with OK or Cancel.
        if (mode == 'd')
            d.controls.push_back(ctl(kOtherPage, K::button, "Nested S&weep...", 114, 142, 80, 14));
        if (mode == 'n') {
            d.controls.push_back(ctl(kOtherPage, K::button, "Main Sweep...", 114, 142, 80, 14));
            d.controls.push_back(ctl(201, K::check, "Enable Nested Sweep", 114, 162, 100, 10));
        }
        return d;
    }
    // Enables just the fields that the checked radios call for. Voltage source, current source and
    // global parameter (0, 2, 4) use the name, a model parameter (3) uses the three model fields,
    // and temperature (1) uses neither.
    void switchFields() {
        const int kind = checkedRadio(*this, 101, 105);
        const bool named = kind == 0 || kind == 2 || kind == 4, model = kind == 3;
        for (int id : {301, 601})
            enableItem(id, named);
        for (int id : {302, 303, 304, 602, 603, 604})
            enableItem(id, model);
        const int sweep = checkedRadio(*this, 106, 109);
        // With no sweep type checked there is nothing to choose between, so the value fields stay
        // as they are.
        if (sweep < 0)
            return;
        const bool list = sweep == 3;
        // A linear sweep shows "Increment:" from 23888. Octave (1) and decade (2) give 23801 and
        // 23802, the points labels. A value list disables the field, so its label is left alone.
        if (!list)
            setItemText(607, resText(sweep == 0 ? 23888 : 23800 + sweep));
        for (int id : {305, 306, 307, 605, 606, 607})
            enableItem(id, !list);
        for (int id : {308, 608})
            enableItem(id, list);
    }
    // Checks the page and, if it passes, stores it. The work is done on a copy, so a refusal at
    // any step leaves the caller's block untouched.
    bool check() {
        sweepBlock edited = b_;
        if (const int k = checkedRadio(*this, 101, 105); k >= 0)
            edited.variableKind = k;
        if (const int t = checkedRadio(*this, 106, 109); t >= 0)
            edited.sweepType = t;
        // Disabled fields are read too, which keeps their texts if the user later returns to
        // another kind or sweep type.
        for (int i = 0; i < 8; ++i)
            edited.text[i] = getItemText(301 + i);
        // Index 7 is the value list. An empty one is put to the user: a nonzero answer goes back
        // to the field, zero accepts the list as it is.
        if (edited.sweepType == 3 && edited.text[7].empty() &&
            confirmDialogExit(simmsg::atLeastOneValue, "", nullptr) != 0) {
            focusItem(308, true);
            return false;
        }
        if (mode_ == 'n')
            edited.enabled = isButtonChecked(201) ? 1 : 0;
        const int kind = edited.variableKind;
        if ((kind == 0 || kind == 2 || kind == 4) && !requireText(*this, 301, getItemText(601)))
            return false;
        // The label of each edit has the edit's id plus 300, so 302 is reported under the text of
        // 602.
        if (kind == 3)
            for (int id : {302, 303, 304})
                if (!requireText(*this, id, getItemText(id + 300)))
                    return false;
        // Start, end and increment matter only without a value list; a list is taken as text and
        // its values are not parsed here.
        if (edited.sweepType != 3)
            for (int id : {305, 306, 307})
                if (!checkRequiredNumber(*this, id, getItemText(id + 300)))
                    return false;
        b_ = edited;
        return true;
    }
    sweepBlock& b_;
    char mode_;
};

// ---------------------------------------------------------------- transient and Fourier
class mgrTran : public dlgMgr {
public:
    explicit mgrTran(tranSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d{"DLGTRAN", "Transient", 290, 190, {}};
            d.controls.push_back(ctl(-1, K::group, "Transient Analysis", 7, 6, 220, 104));
            addFieldRows(d, 14, 18,
                         {{601, 301, "&Print Step:"},
                          {602, 302, "&Final Time:"},
                          {603, 303, "&No-Print Delay:"},
                          {604, 304, "&Step Ceiling:"}});
            d.controls.push_back(ctl(201, K::check, "&Detailed Bias Pt.", 14, 84, 90, 10));
            d.controls.push_back(ctl(202, K::check, "S&kip initial transient solution", 14, 96, 150, 10));
            d.controls.push_back(ctl(-1, K::group, "Fourier Analysis", 7, 114, 220, 70));
            d.controls.push_back(ctl(203, K::check, "&Enable Fourier", 14, 126, 90, 10));
            addFieldRows(d, 14, 140,
                         {{605, 305, "&Center Frequency:"},
                          {606, 306, "Number of &harmonics:"},
                          {607, 307, "&Output Vars.:"}},
                         84, 110);
            addOkCancel(d, 234, 8);
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        checkButton(201, s_.detailedBias);
        checkButton(202, s_.skipBias);
        checkButton(203, s_.fourierEnabled);
        // Edits and stored texts differ in order at the end: edit 306 shows text 6 and edit 307
        // shows text 5. The longer limit of 1023 goes by the edit, so it applies to the output
        // variables.
        for (int i = 0; i < 7; ++i) {
            limitText(301 + i, i == 6 ? 1023 : kFieldWidth);
            setItemText(301 + i, s_.text[textOf(i)]);
        }
        focusItem(301, true);
        return 0;
    }
    int onButton(int id) override {
        if (id != dlgid::ok)
            return 1;
        const int fourier = isButtonChecked(203) ? 1 : 0;
        // Only print step and final time are required for the transient analysis itself.
        if (!requireText(*this, 301, getItemText(601)) || !requireText(*this, 302, getItemText(602)))
            return 0;
        // Fourier needs its center frequency and output variables when enabled. The number of
        // harmonics may stay empty.
        if (fourier &&
            (!requireText(*this, 305, getItemText(605)) || !requireText(*this, 307, getItemText(607))))
            return 0;
        // The output variables in 307 are left out because they are not a number.
        for (int id2 : {301, 302, 303, 304, 305, 306}) {
            const std::string text = getItemText(id2);
            // Empty fields pass here, as the required ones were tested above. A text starting with
            // "{schedule(" in upper or lower case is an expression, which the number check would
            // question.
            if (text.empty() || strncasecmp(text.c_str(), "{schedule(", 10) == 0)
                continue;
            if (!checkRequiredNumber(*this, id2, getItemText(id2 + 300), false))
                return 0;
        }
        s_.detailedBias = isButtonChecked(201) ? 1 : 0;
        s_.skipBias = isButtonChecked(202) ? 1 : 0;
        s_.fourierEnabled = fourier;
        // Must use the same mapping as onInitDialog, or texts 5 and 6 would change places with
        // each OK.
        for (int i = 0; i < 7; ++i)
            s_.text[textOf(i)] = getItemText(301 + i);
        return 1;
    }

private:
    // Edits 301-307 show texts 0-4, 6 and 5.
    static int textOf(int edit) { return edit == 5 ? 6 : edit == 6 ? 5 : edit; }
    tranSetup& s_;
};

// ---------------------------------------------------------------- save and load bias point
class mgrSBias : public dlgMgr {
public:
    explicit mgrSBias(saveBiasSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d{"DLGBIAS", "Save Bias Point", 330, 150, {}};
            const char* rows[] = {"File Name:", "Step:", "MC Run:", "Temp:", "DC1:", "DC2:", "Time:"};
            for (int r = 0; r < 7; ++r)
                d.controls.push_back(ctl(-1, K::label, rows[r], 7, 34 + 14 * r, 40, 8));
            const char* columns[] = {"DC", "OP", "TRAN"};
            // Edit ids by column, for the first four rows: file name, step, run and temperature.
            // The rows that only one column has are added after the loop.
            const int edits[3][5] = {
                {301, 302, 303, 304, 0}, {307, 308, 309, 310, 0}, {311, 312, 313, 314, 0}};
            for (int c = 0; c < 3; ++c) {
                const int x = 50 + 72 * c;
                d.controls.push_back(ctl(-1, K::label, columns[c], x, 6, 40, 8));
                d.controls.push_back(ctl(201 + c, K::check, "NOSUBCKT", x, 18, 60, 10));
                for (int r = 0; r < 4; ++r)
                    d.controls.push_back(ctl(edits[c][r], K::edit, "", x, 32 + 14 * r, 66, 12));
            }
            // DC1 and DC2 exist only for the DC column and the time only for TRAN. Their positions
            // continue the grid: row 4 is at 32 + 14 * 4 = 88, and the third column is at 50 + 72
            // * 2 = 194.
            d.controls.push_back(ctl(305, K::edit, "", 50, 88, 66, 12));
            d.controls.push_back(ctl(306, K::edit, "", 50, 102, 66, 12));
            d.controls.push_back(ctl(315, K::edit, "", 194, 116, 66, 12));
            d.controls.push_back(ctl(204, K::check, "Time REPEAT", 194, 132, 66, 10));
            addOkCancel(d, 272, 8);
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        // Number 0 is the enable flag, which the hub handles, so the four boxes map to numbers 1
        // to 4.
        for (int i = 0; i < 4; ++i)
            checkButton(201 + i, s_.number[1 + i]);
        // The mapping skips texts 0 and 7: edit 306 shows text 6 and edit 307 shows text 8. The
        // two skipped texts are neither shown nor changed by this dialog.
        for (int i = 0; i < 15; ++i) {
            limitText(301 + i, kFieldWidth);
            setItemText(301 + i, s_.text[textOf(i)]);
        }
        focusItem(301, true);
        return 0;
    }
    int onButton(int id) override {
        if (id != dlgid::ok)
            return 1;
        // One file name among DC, OP and TRAN is enough; the message appears only when all three
        // are empty.
        if (getItemText(301).empty() && getItemText(307).empty() && getItemText(311).empty()) {
            showInfoText(kBiasFileRequired, 0);
            focusItem(301, true);
            return 0;
        }
        for (int i = 0; i < 4; ++i)
            s_.number[1 + i] = isButtonChecked(201 + i) ? 1 : 0;
        for (int i = 0; i < 15; ++i)
            s_.text[textOf(i)] = getItemText(301 + i);
        return 1;
    }

private:
    // Edits 301-306 are texts 1-6, 307-310 texts 8-11, 311-315 texts 12-16.
    static int textOf(int edit) { return edit < 6 ? edit + 1 : edit + 2; }
    saveBiasSetup& s_;
};

// Asks for the one file name of the load bias set-up. The template has an empty label; title and
// label come from the string table when the dialog opens, so the strings must have been registered
// by then.
class mgrLBias : public dlgMgr {
public:
    explicit mgrLBias(loadBiasSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d{"DLGEDIT1", "Load Bias Point", 250, 60, {}};
            d.controls.push_back(ctl(601, K::label, "", 7, 8, 180, 8));
            d.controls.push_back(ctl(301, K::edit, "", 7, 20, 180, 12));
            addOkCancel(d, 194, 8);
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        setTitle(resText(23852));
        setItemText(601, resText(23853));
        limitText(301, kFieldWidth);
        setItemText(301, s_.file);
        focusItem(301, true);
        return 0;
    }
    int onButton(int id) override {
        if (id != dlgid::ok)
            return 1;
        // An empty name is refused before the set-up is touched; the existence of the file is not
        // checked here.
        if (getItemText(301).empty()) {
            showInfoText(kBiasFileRequired, 0);
            focusItem(301, true);
            return 0;
        }
        s_.file = getItemText(301);
        return 1;
    }

private:
    loadBiasSetup& s_;
};

// ---------------------------------------------------------------- bias point detail
// The enabled box shows the set-up's flag and OK takes it back, so the dialog does what its box
// says (the hub's own box shows the same flag).
class mgrOP : public dlgMgr {
public:
    explicit mgrOP(opSetup& s) : s_(s) {}
    const dialogTemplate& getTemplate() const override {
        static const dialogTemplate t = [] {
            dialogTemplate d{"DLGOP", "Bias Point Detail", 140, 44, {}};
            d.controls.push_back(ctl(201, K::check, "Enabled", 10, 10, 60, 10));
            addOkCancel(d, 84, 6);
            return d;
        }();
        return t;
    }
    int onInitDialog() override {
        checkButton(201, s_.enabled ? 1 : 0);
        focusItem(dlgid::ok, false);
        return 0;
    }
    int onButton(int id) override {
        // Any other button closes the dialog and leaves the flag as it was.
        if (id == dlgid::ok)
            s_.enabled = isButtonChecked(201) ? 1 : 0;
        return 1;
    }

private:
    opSetup& s_;
};

// ---------------------------------------------------------------- one or two plain texts
// Temperature, transfer function and sensitivity: edits shown and taken back; sensitivity
// refuses an empty list while it is enabled.
class mgrTexts : public dlgMgr {
public:
    // The fields point at strings in the caller's set-up, which must outlive the dialog. The
    // template is a member, not a shared static one, because its rows depend on the fields passed
    // in.
    mgrTexts(const char* name, const char* title, std::vector<std::pair<const char*, std::string*>> fields,
             const int* sensitivityEnabled = nullptr)
        : fields_(std::move(fields)), sensitivity_(sensitivityEnabled) {
        t_.name = name;
        t_.title = title;
        t_.width = 250;
        t_.height = 30 + 16 * int(fields_.size());
        int id = 301;
        // Ids follow the field order: the second field gets edit 302, label 602 and y = 8 + 16 =
        // 24.
        for (const auto& f : fields_)
            addFieldRows(t_, 7, 8 + 16 * (id - 301), {{600 + id - 300, id, f.first}}, 70, 110), ++id;
        addOkCancel(t_, 194, 8);
        // One field gives a height of 46, which is raised to 50; two fields give 62 and stay.
        t_.height = std::max(t_.height, 50);
    }
    const dialogTemplate& getTemplate() const override { return t_; }
    int onInitDialog() override {
        int id = 301;
        for (const auto& f : fields_) {
            limitText(id, kFieldWidth);
            setItemText(id++, *f.second);
        }
        focusItem(301, true);
        return 0;
    }
    int onButton(int id) override {
        if (id != dlgid::ok)
            return 1;
        // The pointer is null for temperature and transfer function, so those accept empty texts.
        // For sensitivity the flag is read when OK is pressed, and a disabled analysis may have an
        // empty list.
        if (sensitivity_ && *sensitivity_ && getItemText(301).empty()) {
            errorReporter::showError(simmsg::enterOutputVariables);
            focusItem(301, true);
            return 0;
        }
        int edit = 301;
        // The same order as in onInitDialog puts each text back where it came from.
        for (const auto& f : fields_)
            *f.second = getItemText(edit++);
        return 1;
    }

private:
    dialogTemplate t_;
    std::vector<std::pair<const char*, std::string*>> fields_;
    const int* sensitivity_;
};

// Takes a temporary, so the runner can build and run a dialog in one expression. The dialog has
// already written its set-up when this returns true; any answer but OK counts as dropped.
bool confirmed(dialog&& d, dialog* owner) {
    return d.runOver(owner) == dlgid::ok;
}

} // namespace

// The static initializer adds the strings once, however often this is called; both the runner and
// the hub call it before they show anything.
void registerSimDialogStrings() {
    static const bool done = [] {
        addResStrings(kSimDialogStrings);
        return true;
    }();
    (void)done;
}

// Tests for emptiness only, so a field with just blanks counts as filled. On refusal the warning
// names the label and the focus goes to the edit, and the caller only has to keep its dialog open.
bool requireText(dialog& d, int edit, const std::string& label) {
    if (!d.getItemText(edit).empty())
        return true;
    warnRequiredField(label.c_str(), nullptr);
    d.focusItem(edit, true);
    return false;
}

// Returns true if the dialog may go on. An empty text is decided by isRequired alone and never
// reaches the parser.
bool checkRequiredNumber(dialog& dlg, int edit, const std::string& label, bool isRequired) {
    const std::string text = dlg.getItemText(edit);
    if (text.empty())
        return !isRequired || requireText(dlg, edit, label);
    double value = 0;
    // Zero means the text parsed. The value itself is dropped, since the set-ups keep the text as
    // typed.
    if (parseEngValue(text.c_str(), &value) == 0)
        return true;
    if (confirmDialogExit(simmsg::badNumber, text.c_str(), nullptr) == 0)
        return true; // the user keeps the text as typed
    dlg.focusItem(edit, true);
    return false;
}

// A local static is built at its first use, so dialogs can be installed during static
// initialization without depending on the order of the source files.
std::array<installedSetupDialog, analysisSet::kSetupCount>& installedSetupDialogs() {
    static std::array<installedSetupDialog, analysisSet::kSetupCount> dialogs;
    return dialogs;
}

// An index outside the table is ignored. A second dialog for the same index replaces the first,
// and an empty function removes it.
void installSetupDialog(int index, installedSetupDialog run) {
    if (index >= 0 && index < analysisSet::kSetupCount)
        installedSetupDialogs()[index] = std::move(run);
}

// Runs the dialog of one set-up on the copy it is given and returns true when the user confirmed
// it. The dialogs write only when their fields are accepted, so after false the copy holds no
// edits from the built-in dialogs.
bool setupDialogRunner::runSetupDialog(int index, analysisSet& copy) {
    registerSimDialogStrings();
    // Cleared at each call, so the flag speaks only of the latest one.
    lastNotBuilt = false;
    switch (index) {
    case analysisSet::kAc:
        return confirmed(mgrACNoi(copy.ac), owner_);
    case analysisSet::kDc: {
        // Both pages over copies: Cancel on the main page drops everything since it opened.
        sweepBlock primary = copy.dc.primary, nested = copy.dc.nested;
        // Runs until a page is closed with OK or the main page is dropped. The main page writes
        // its block before it gives way to the nested one, so it reopens with the user's edits.
        for (;;) {
            mgrDC main(primary, 'd');
            const int answer = main.runOver(owner_);
            if (answer == dlgid::ok)
                break;
            // Leaves before the copy is written, which also drops nested edits accepted on an
            // earlier round.
            if (answer != mgrDC::kOtherPage)
                return false;
            // The nested page gets a copy of its own, taken into nested only when the page was not
            // cancelled.
            sweepBlock page = nested;
            mgrDC second(page, 'n');
            const int again = second.runOver(owner_);
            if (again == dlgid::cancel || again == 0)
                continue; // that page's edits dropped
            nested = page;
            // OK on the nested page accepts both pages at once. Its "Main Sweep..." button answers
            // kOtherPage instead: the nested edits are kept and the loop shows the main page
            // again.
            if (again == dlgid::ok)
                break;
        }
        copy.dc.primary = primary;
        copy.dc.nested = nested;
        return true;
    }
    case analysisSet::kParam:
        return confirmed(mgrDC(copy.param.block, 'p'), owner_);
    case analysisSet::kTran:
        return confirmed(mgrTran(copy.tran), owner_);
    case analysisSet::kSaveBias:
        return confirmed(mgrSBias(copy.saveBias), owner_);
    case analysisSet::kLoadBias:
        return confirmed(mgrLBias(copy.loadBias), owner_);
    case analysisSet::kTemp:
        return confirmed(mgrTexts("DLGTEMP", "Temperature Analysis", {{"Temperature(s):", &copy.temp.list}}),
                         owner_);
    case analysisSet::kTf:
        return confirmed(
            mgrTexts("DLGTF", "Transfer Function",
                     {{"&Output Variable:", &copy.tf.output}, {"&Input Source:", &copy.tf.source}}),
            owner_);
    // The enable flag is passed by address so that the dialog can require output variables while
    // the analysis is enabled.
    case analysisSet::kSens:
        return confirmed(mgrTexts("DLGSENS", "Sensitivity Analysis",
                                  {{"Output variable(s):", &copy.sens.outputs}}, &copy.sens.enabled),
                         owner_);
    case analysisSet::kViewer:
        return confirmed(mgrUlvic(copy.viewer), owner_);
    case analysisSet::kMonteCarlo:
        return confirmed(mgrMonte(copy.mc), owner_);
    case analysisSet::kOptions:
        return confirmed(mgrOpt(copy.options), owner_);
    case analysisSet::kIncl:
        return confirmed(mgrIncl(copy.incl), owner_);
    case analysisSet::kOp:
        return confirmed(mgrOP(copy.op), owner_);
    default:
        // An installed dialog may decline by returning no value; the set-up is then treated like
        // one without a dialog. A returned false is a real answer and shows no message.
        if (const installedSetupDialog& other = installedSetupDialogs()[index]; other)
            if (std::optional<bool> answer = other(copy, owner_, design))
                return *answer;
        // Lets the caller tell a missing dialog from a cancelled one, as both return false.
        lastNotBuilt = true;
        showInfoText("This set-up has no dialog in this version.", 0);
        return false;
    }
}

} // namespace capture

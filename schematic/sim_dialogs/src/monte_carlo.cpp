// Monte Carlo or Worst Case (DLGMONTE).
#include "capture/sim_dialogs/monte_carlo.h"

#include "capture/error_reporter.h"
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/string_table.h"

#include <cstdlib>

namespace capture {

namespace {

using K = controlKind;

// Radio groups: the first id, the count, the field of `number` they show (values from 1).
struct radioGroup {
    // A value v stands for the button first + v - 1. In the function group, which starts at 106,
    // the value 3 is button 108, MIN.
    int first, count, field;
};
// The id ranges must be contiguous and must not overlap, because onCommand takes the first group
// whose range holds the clicked id. The fields must also differ from those in kChecks, as both
// tables write to the same array.
constexpr radioGroup kGroups[] = {
    {101, 2, 1}, // mode: worst case 1, Monte Carlo 2
    {103, 3, 2}, // analysis: AC, DC, transient
    {106, 5, 3}, // function: YMAX, MAX, MIN, RISE, FALL
    {111, 5, 5}, // Monte Carlo output: None, All, First*, Every*, Runs*
    {116, 3, 7}, // worst-case vary: Dev, Lot, Both
    {119, 2, 8}, // worst-case direction: HI, LO
};
// Check boxes: id and field.
constexpr std::pair<int, int> kChecks[] = {{201, 4}, {202, 6}, {203, 9}};

// Gives the position of the checked button counted from 1; 0 means that none is checked.
int checkedIn(const dialog& d, const radioGroup& g) {
    for (int i = 0; i < g.count; ++i)
        if (d.isButtonChecked(g.first + i))
            return i + 1;
    return 0;
}

// Checks the button with the given id and clears the others in the range. An id outside the range,
// such as 0, clears them all.
void checkOnly(dialog& d, int first, int count, int id) {
    for (int i = 0; i < count; ++i)
        d.checkButton(first + i, first + i == id ? 1 : 0);
}

} // namespace

const dialogTemplate& mgrMonte::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"DLGMONTE", "Monte Carlo or Worst Case", 340, 210, {}};
        auto group = [&](const char* title, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(-1, K::group, title, x, y, w, h));
        };
        auto radios = [&](int first, std::initializer_list<const char*> texts, int x, int y) {
            int i = 0;
            for (const char* text : texts) {
                controlDef c = templateControl(first + i, K::radio, text, x, y + 12 * i, 70, 10);
                // Only the first button of each set starts a group, which keeps neighbouring radio
                // sets apart.
                d.controls.push_back(i == 0 ? c.startingGroup() : c);
                ++i;
            }
        };
        group("Analysis", 7, 6, 80, 32);
        radios(101, {"&Worst Case", "&Monte Carlo"}, 12, 14);
        group("Analysis Type", 7, 42, 80, 44);
        radios(103, {"&AC", "&DC", "&Transient"}, 12, 52);
        group("Function", 7, 90, 80, 70);
        radios(106, {"YMAX", "MAX", "MIN", "RISE", "FALL"}, 12, 100);
        group("MC Options", 94, 6, 110, 84);
        group("Output", 98, 14, 60, 70);
        radios(111, {"None", "All", "First*", "Every*", "Runs*"}, 102, 22);
        d.controls.push_back(templateControl(201, K::check, "List", 162, 22, 40, 10));
        group("WCase Options", 94, 94, 110, 100);
        d.controls.push_back(templateControl(202, K::check, "Output All", 100, 104, 60, 10));
        group("Vary", 98, 116, 50, 44);
        radios(116, {"Dev", "Lot", "Both"}, 102, 124);
        group("Direction", 150, 116, 50, 32);
        radios(119, {"HI", "LO"}, 154, 124);
        d.controls.push_back(templateControl(203, K::check, "List", 154, 152, 40, 10));
        // The number gives both ids: label 600 + n and edit 300 + n. There is no 8, so "Devices"
        // is 609 and 309.
        const std::pair<int, const char*> edits[] = {{1, "M&C Runs:"}, {2, "&Output Var:"}, {3, "Range Lo:"},
                                                     {4, "Range Hi:"}, {5, "Rise/Fall:"},   {6, "Seed:"},
                                                     {7, "*Value:"},   {9, "Devices:"}};
        int y = 8;
        for (const auto& [n, text] : edits) {
            d.controls.push_back(templateControl(600 + n, K::label, text, 210, y + 2, 50, 8));
            d.controls.push_back(templateControl(300 + n, K::edit, "", 262, y, 70, 12));
            y += 16;
        }
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 210, 184, 56, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 276, 184, 56, 14));
        return d;
    }();
    return t;
}

int mgrMonte::onInitDialog() {
    for (const radioGroup& g : kGroups) {
        // A stored value outside 1 to count leaves its group with no button checked, so no id
        // beyond the group is computed.
        const int v = s_.number[size_t(g.field)];
        checkOnly(*this, g.first, g.count, v >= 1 && v <= g.count ? g.first + v - 1 : 0);
    }
    for (const auto& [id, field] : kChecks)
        checkButton(id, s_.number[size_t(field)] ? 1 : 0);
    // Text n belongs to edit 301 + n. Index 7 is left out because there is no edit 308, and index
    // 8 is the devices edit 309.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 8}) {
        limitText(301 + n, 99);
        setItemText(301 + n, s_.text[size_t(n)]);
    }
    // This reads the mode from the buttons, so it has to come after the radio groups are set.
    applyMode();
    if (!isButtonChecked(109) && !isButtonChecked(110))
        for (int id : {605, 305})
            enableItem(id, false);
    return 0;
}

// Enables the controls of the checked mode and disables those of the other. With neither mode
// checked, every control stays as it is.
void mgrMonte::applyMode() {
    const bool worst = isButtonChecked(101) != 0;
    const bool monte = isButtonChecked(102) != 0;
    if (!worst && !monte)
        return;
    for (int id : {601, 301, 606, 306, 201})
        enableItem(id, monte);
    for (int id = 111; id <= 115; ++id)
        enableItem(id, monte);
    // The value edit goes with the three starred output choices, First*, Every* and Runs*, and
    // only in Monte Carlo mode.
    const bool countedOutput = isButtonChecked(113) || isButtonChecked(114) || isButtonChecked(115);
    for (int id : {607, 307})
        enableItem(id, monte && countedOutput);
    for (int id : {202, 309, 609, 203})
        enableItem(id, worst);
    for (int id = 116; id <= 120; ++id)
        enableItem(id, worst);
}

// Radio buttons are kept exclusive here: the clicked one is checked and the rest of its group
// cleared. Controls that depend on the choice are then updated; ids outside the groups go to the
// base class.
int mgrMonte::onCommand(int id, int code) {
    for (const radioGroup& g : kGroups)
        if (id >= g.first && id < g.first + g.count) {
            checkOnly(*this, g.first, g.count, id);
            if (g.first == 101) {
                applyMode();
            } else if (g.first == 106) {
                // In worst-case mode the function also sets the direction: MIN (108) selects LO
                // (120), and MAX (107) selects HI (119). The user can still change the direction
                // afterwards.
                const bool low = id >= 108; // MIN, RISE, FALL look for the low side
                if (isButtonChecked(101))
                    checkOnly(*this, 119, 2, low ? 120 : 119);
                for (int e : {605, 305})
                    enableItem(e, id == 109 || id == 110);
            } else if (g.first == 111) {
                for (int e : {607, 307})
                    enableItem(e, id >= 113);
            }
            return 0;
        }
    return dialog::onCommand(id, code);
}

int mgrMonte::onButton(int id) {
    if (id != dlgid::ok)
        return 1;
    // Everything is read into a copy, and s_ is assigned only once the checks have passed. Cancel
    // or a rejected field therefore leaves the stored setup unchanged.
    mcSetup edited = s_;
    for (const radioGroup& g : kGroups) {
        const int v = checkedIn(*this, g);
        edited.number[size_t(g.field)] = v ? v : g.count; // an unchecked group takes its last value
    }
    for (const auto& [box, field] : kChecks)
        edited.number[size_t(field)] = isButtonChecked(box) ? 1 : 0;
    for (int n : {0, 1, 2, 3, 4, 5, 6, 8})
        edited.text[size_t(n)] = getItemText(301 + n);
    const bool monte = edited.number[1] == 2;
    bool stay = false;
    if (monte) {
        // The run count must start with a number from 2 to 1000, so "1" and "abc" are both
        // refused. A refusal only sets stay, so the checks further down still run before the
        // dialog is held open.
        char* end = nullptr;
        const long runs = std::strtol(edited.text[0].c_str(), &end, 10);
        if (edited.text[0].empty() || end == edited.text[0].c_str() || runs < 2 || runs > 1000) {
            errorReporter::showError(simmsg::monteCarloRuns);
            focusItem(301, true);
            stay = true;
        }
    }
    if (!requireText(*this, 302, "Output Var"))
        return 0;
    // Worst case needs no more than the output variable and is stored here; the checks below apply
    // to Monte Carlo.
    if (!monte) {
        s_ = edited;
        return 1;
    }
    if ((edited.number[3] == 4 || edited.number[3] == 5) && !requireText(*this, 305, "Rise/Fall"))
        return 0;
    // Values 3 to 5 are the starred outputs, the same ones for which applyMode enables this edit.
    if (edited.number[5] >= 3 && !requireText(*this, 307, "*Value"))
        return 0;
    if (stay)
        return 0;
    s_ = edited;
    return 1;
}

} // namespace capture

// The Analysis Setup hub: one enable box and one button per analysis.
#include "capture/sim_dialogs/analysis_dialogs.h"
#include "capture/sim_dialogs/digital_dialogs.h"

#include "capture/error_reporter.h"
#include "capture/string_table.h"

namespace capture {

namespace {

// Ties the enable box and the button of one hub line to the index of its set-up, so that the
// drawing, the initial state and the command handling all work from one table.
struct hubRow {
    int box; // 0: none
    int button;
    const char* text;
    int index;
};
// The order is the layout: the first six rows fill the left column and the rest the right one.
// Options has no box, as it has no enable flag.
constexpr hubRow kHubRows[] = {
    {201, 501, "&AC Sweep...", analysisSet::kAc},
    {202, 502, "&Load Bias Point...", analysisSet::kLoadBias},
    {203, 503, "&Save Bias Point...", analysisSet::kSaveBias},
    {204, 504, "&DC Sweep...", analysisSet::kDc},
    {205, 505, "&Monte Carlo/Worst Case...", analysisSet::kMonteCarlo},
    {206, 506, "&Bias Point Detail", analysisSet::kOp},
    {0, 507, "&Options...", analysisSet::kOptions},
    {208, 508, "&Parametric...", analysisSet::kParam},
    {209, 509, "Se&nsitivity...", analysisSet::kSens},
    {210, 510, "T&emperature...", analysisSet::kTemp},
    {211, 511, "Transfer &Function...", analysisSet::kTf},
    {212, 512, "&Transient...", analysisSet::kTran},
};

// Either id of a row finds it; the caller compares with row->box to tell a box click from a button
// click.
const hubRow* rowOf(int id) {
    for (const hubRow& r : kHubRows)
        if (r.box == id || r.button == id)
            return &r;
    return nullptr;
}

} // namespace

// Returns the flag inside the given set, so writing through it changes the set without marking it.
// Null means that the set-up cannot be enabled. For DC it is the flag of the main sweep; the
// nested sweep keeps its own.
int* analysisEnableFlag(analysisSet& set, int index) {
    switch (index) {
    case analysisSet::kAc:
        return &set.ac.enabled;
    case analysisSet::kDc:
        return &set.dc.primary.enabled;
    case analysisSet::kTran:
        return &set.tran.enabled;
    case analysisSet::kMonteCarlo:
        return &set.mc.number[0];
    case analysisSet::kSaveBias:
        return &set.saveBias.number[0];
    case analysisSet::kLoadBias:
        return &set.loadBias.enabled;
    case analysisSet::kParam:
        return &set.param.block.enabled;
    case analysisSet::kTemp:
        return &set.temp.enabled;
    case analysisSet::kTf:
        return &set.tf.enabled;
    case analysisSet::kOp:
        return &set.op.enabled;
    case analysisSet::kSens:
        return &set.sens.enabled;
    default:
        return nullptr;
    }
}

int isAnalysisEnabled(const analysisSet& set, int index) {
    // The cast only lets both directions share one lookup; nothing is written through the pointer
    // here.
    const int* flag = analysisEnableFlag(const_cast<analysisSet&>(set), index);
    return flag ? *flag : 0;
}

// Returns false only for a set-up without a flag. A flag that already has the wanted value returns
// true and leaves the set unmarked, so clicking without effect does not make the design modified.
bool enableAnalysis(analysisSet& set, int index, int enabled) {
    int* flag = analysisEnableFlag(set, index);
    if (!flag)
        return false;
    // Reduced to 0 or 1 first, so that the comparison with the stored flag works for any nonzero
    // argument.
    enabled = enabled ? 1 : 0;
    if (*flag == enabled)
        return true;
    *flag = enabled;
    set.changed = true;
    // The set-up is also marked present, on disabling as well as on enabling.
    switch (index) {
    case analysisSet::kAc:
        set.ac.present = true;
        break;
    case analysisSet::kDc:
        set.dc.present = true;
        break;
    case analysisSet::kTran:
        set.tran.present = true;
        break;
    case analysisSet::kMonteCarlo:
        set.mc.present = true;
        break;
    case analysisSet::kSaveBias:
        set.saveBias.present = true;
        break;
    case analysisSet::kLoadBias:
        set.loadBias.present = true;
        break;
    case analysisSet::kParam:
        set.param.present = true;
        break;
    case analysisSet::kTemp:
        set.temp.present = true;
        break;
    case analysisSet::kTf:
        set.tf.present = true;
        break;
    case analysisSet::kOp:
        set.op.present = true;
        break;
    case analysisSet::kSens:
        set.sens.present = true;
        break;
    default:
        break;
    }
    return true;
}

mgrSetup::mgrSetup(analysisSet& set, std::function<void()> markModified)
    : set_(set), markModified_(std::move(markModified)) {
    // The strings have to be there before the first message or dialog that looks them up.
    registerSimDialogStrings();
}

const dialogTemplate& mgrSetup::getTemplate() const {
    static const dialogTemplate t = [] {
        using K = controlKind;
        dialogTemplate d{"DLGSETUP", "Analysis Setup", 300, 150, {}};
        d.controls.push_back(templateControl(-1, K::label, "Enabled", 8, 6, 40, 8));
        d.controls.push_back(templateControl(-1, K::label, "Enabled", 152, 6, 40, 8));
        int i = 0;
        for (const hubRow& r : kHubRows) {
            // Six rows to a column: entry 7, parametric, has column 1 and row 1, so x = 8 + 144 =
            // 152 and y = 18 + 18 = 36.
            const int column = i / 6, row = i % 6;
            const int x = 8 + column * 144, y = 18 + row * 18;
            if (r.box)
                d.controls.push_back(templateControl(r.box, K::check, "", x + 8, y + 2, 12, 10));
            d.controls.push_back(templateControl(r.button, K::button, r.text, x + 28, y, 100, 14));
            ++i;
        }
        d.controls.push_back(templateControl(513, K::button, "Di&gital Setup...", 36, 128, 100, 14));
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "&Close", 180, 128, 100, 14));
        return d;
    }();
    return t;
}

int mgrSetup::onInitDialog() {
    for (const hubRow& r : kHubRows)
        if (r.box)
            checkButton(r.box, isAnalysisEnabled(set_, r.index) ? 1 : 0);
    focusItem(dlgid::ok, false);
    return 0;
}

// The callback is optional; the set-up command passes none and relies on the changed flag of the
// set.
void mgrSetup::changed() {
    if (markModified_)
        markModified_();
}

int mgrSetup::onCommand(int id, int code) {
    // While a set-up dialog is open, further clicks on the hub are refused, since they could
    // change the set under that dialog.
    if (busy) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    }
    const hubRow* row = rowOf(id);
    if (row && id == row->box) {
        // A box takes effect at once, not when the hub closes.
        enableAnalysis(set_, row->index, isButtonChecked(id));
        changed();
        return 0;
    }
    // Bias point detail opens no dialog from here: its button just enables the analysis and checks
    // the box.
    if (row && row->index == analysisSet::kOp) {
        enableAnalysis(set_, analysisSet::kOp, 1);
        checkButton(row->box, 1);
        changed();
        return 0;
    }
    if (row || id == 513) {
        analysisDialogHost& host = runner ? *runner : ownRunner_;
        // Set around the nested dialog only, and cleared before the result is handled.
        busy = 1;
        const int index = row ? row->index : analysisSet::kOptions;
        const int confirmed = row ? set_.editAnalysis(index, host) : editDigitalOptions(set_, host);
        busy = 0;
        if (confirmed) {
            // Confirming a dialog also enables its analysis, even if its box was off. Options and
            // the digital set-up have no box to check.
            if (row && row->box) {
                enableAnalysis(set_, row->index, 1);
                checkButton(row->box, 1);
            }
            changed();
        }
        return 0;
    }
    return dialog::onCommand(id, code);
}

} // namespace capture

/*
 * Runs the option dialogs against the stored settings: each command copies the current values into
 * a record, shows the dialog on it, and writes back after OK. Some values belong to the
 * configuration, others to a schematic, which then has to be marked modified. The bool returned
 * tells the caller whether something it may need to act on has changed; Cancel returns false
 * before any write.
 */
#include "capture/option_dialogs/option_commands.h"

#include "capture/cfg_keys.h"
#include "capture/option_dialogs/editing_options.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/schematic.h"

namespace capture {

namespace {

// Stores a value, marking the item changed only when it differs.
template <class Item> bool store(Item& item, int value) {
    // Skipping an equal value keeps the item from being marked changed by an OK that altered
    // nothing.
    if (item.value == value)
        return false;
    item.setValue(value);
    return true;
}

} // namespace

bool editDisplayOptions(char unit) {
    schematicDisplayRecord r;
    r.gridOn = cfg::GRIDON.value;
    r.orthogonal = cfg::orthogonal.value;
    r.stayOnGrid = cfg::stayOnGrid.value;
    r.rubberBand = cfg::rubberband.value;
    r.cursorXY = cfg::cursorxyOn.value;
    r.textStayOnGrid = cfg::textStayOnGrid.value;
    r.gridSize = cfg::GRIDSIZE.value;
    r.textGridSize = cfg::TEXTGRIDSIZE.value;
    r.snapToPin = cfg::SnapToPin.value;
    r.gravity = cfg::SnapToPinGravity.value;
    mgrDsply dlg(unit, r);
    if (dlg.run() != dlgid::ok)
        return false;
    const schematicDisplayRecord& n = dlg.record;
    // The results are joined with |= and not with ||, which would stop at the first change and
    // leave the later settings unstored. If only the grid size differs, one setValue runs and the
    // result is true.
    bool changed = store(cfg::GRIDON, n.gridOn);
    changed |= store(cfg::orthogonal, n.orthogonal);
    changed |= store(cfg::stayOnGrid, n.stayOnGrid);
    changed |= store(cfg::rubberband, n.rubberBand);
    changed |= store(cfg::cursorxyOn, n.cursorXY);
    changed |= store(cfg::textStayOnGrid, n.textStayOnGrid);
    changed |= store(cfg::GRIDSIZE, n.gridSize);
    changed |= store(cfg::TEXTGRIDSIZE, n.textGridSize);
    changed |= store(cfg::SnapToPin, n.snapToPin);
    changed |= store(cfg::SnapToPinGravity, n.gravity);
    return changed;
}

bool editAutoRepeat(char unit) {
    autoRepeatRecord r;
    r.enabled = cfg::autoRpt.value;
    r.horizontal = cfg::autoRptX.value;
    r.vertical = cfg::autoRptY.value;
    mgrRep dlg(unit, r);
    if (dlg.run() != dlgid::ok)
        return false;
    bool changed = store(cfg::autoRpt, dlg.record.enabled);
    changed |= store(cfg::autoRptX, dlg.record.horizontal);
    changed |= store(cfg::autoRptY, dlg.record.vertical);
    return changed;
}

// nextLabel goes both ways: it fills the label field and receives the edited text after OK. The
// design may be null; the start number then shows as 1 and an edit to it is not kept.
bool editAutoNaming(std::string& nextLabel, schematic* design) {
    autoNamingSettings s;
    s.autoNaming = cfg::autorefdes.value;
    s.autoIncrement = cfg::autolabel.value;
    s.labelTemplate = nextLabel;
    // The designators' next number is the design's own (its counters live in its file);
    // packaging's start number is another setting.
    s.startNumber = design ? design->counters.startValue : 1;
    mgrLabel dlg(&s);
    if (dlg.run() != dlgid::ok)
        return false;
    bool changed = store(cfg::autorefdes, dlg.settings.autoNaming);
    changed |= store(cfg::autolabel, dlg.settings.autoIncrement);
    // The counters are reset only for a new number. Resetting on every OK would restart the
    // numbering when the user had merely changed a label option.
    if (design && dlg.settings.startNumber != design->counters.startValue) {
        design->counters.reset(dlg.settings.startNumber);
        design->markModified(0);
        changed = true;
    }
    if (nextLabel != dlg.settings.labelTemplate) {
        nextLabel = dlg.settings.labelTemplate;
        changed = true;
    }
    return changed;
}

// With a schematic shown, the switches come from setup flags; with none, from the configured
// defaults. OK always updates those defaults, and updates the flags when there is a schematic to
// hold them.
bool editRestrictedOperations(schematic* shown, schematic* root) {
    // The two label switches are the shown schematic's, the other three its root's.
    constexpr int shownMask = setupflag::connectViaLabel | setupflag::connectViaLocalLabels;
    // A shown schematic without a root acts as its own root, so root can be used below whenever
    // shown is set.
    if (shown && !root)
        root = shown;
    const int defaults = (cfg::ConnectLabels.value ? setupflag::connectViaLabel : 0) |
                         (cfg::Locallabels.value ? setupflag::connectViaLocalLabels : 0) |
                         (cfg::UnconnectedPinWarnings.value ? setupflag::unconnectedPins : 0) |
                         (cfg::AutoGenStim4ExtIFPorts.value ? setupflag::autoStimulus : 0) |
                         (cfg::NoStim4ExtIFPortsWarnings.value ? setupflag::noStimulusWarnings : 0);
    const int flags = shown ? (shown->setupFlags & shownMask) | (root->setupFlags & ~shownMask) : defaults;
    restrictedOpsRecord r{};
    // Each record entry stands for the flag at the same index of kRestrictedOpsFlags; the loop
    // after OK reverses this, and the stores by index rely on the same order.
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = (flags & kRestrictedOpsFlags[i]) ? 1 : 0;
    mgrRestrictedOps dlg(r);
    if (dlg.run() != dlgid::ok)
        return false;
    int chosen = 0;
    for (size_t i = 0; i < r.size(); ++i)
        if (dlg.record[i])
            chosen |= kRestrictedOpsFlags[i];
    store(cfg::ConnectLabels, dlg.record[0]);
    store(cfg::Locallabels, dlg.record[1]);
    store(cfg::UnconnectedPinWarnings, dlg.record[2]);
    store(cfg::AutoGenStim4ExtIFPorts, dlg.record[3]);
    store(cfg::NoStim4ExtIFPortsWarnings, dlg.record[4]);
    // The defaults are already stored at this point; false says that no schematic was altered.
    if (!shown)
        return false;
    const int shownBefore = shown->setupFlags, rootBefore = root->setupFlags;
    constexpr int rootMask =
        setupflag::unconnectedPins | setupflag::autoStimulus | setupflag::noStimulusWarnings;
    // Bits outside the dialog's five stay as they are.
    shown->setupFlags = (shown->setupFlags & ~shownMask) | (chosen & shownMask);
    // When root and shown are the same object this works on the flags just written. The two masks
    // share no bits, so neither assignment undoes the other.
    root->setupFlags = (root->setupFlags & ~rootMask) | (chosen & rootMask);
    if (shown->setupFlags == shownBefore && root->setupFlags == rootBefore)
        return false;
    // Another connection rule changes what every page's nets are.
    if ((shownBefore & shownMask) != (shown->setupFlags & shownMask))
        root->markIndexModified();
    // Reached only if flags differ from the saved copies, so pressing OK on unchanged switches
    // does not leave a design needing to be saved.
    root->markModified(0);
    if (shown != root && shown->setupFlags != shownBefore)
        shown->markModified(0);
    return true;
}

} // namespace capture

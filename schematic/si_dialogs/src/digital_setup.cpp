/*
 * Edits a design's digital simulation options in two nested dialogs and writes them back to the
 * root design's analysis section. digitalSetupCommand parses the section into an analysisSet,
 * editDigitalSetup runs the main dialog on copies of its options and implementation records, and
 * the section is rebuilt only after OK. The advanced dialog's values wait in `advanced_` until the
 * main dialog's own OK merges them. Both dialogs turn radio buttons into numbers by their offset
 * from the first id of a group.
 */
#include "capture/si_dialogs/digital_setup.h"

#include "capture/design_document.h"
#include "capture/name_checks.h"
#include "capture/schematic.h"
#include "capture/string_table.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace capture {

namespace {

controlDef radio(int id, const char* text, int x, int y, bool first = false) {
    controlDef c = templateControl(id, controlKind::radio, text, x, y, 100, 10);
    c.groupStart = first;
    return c;
}

// The ids within a radio group must stay consecutive and in this order, since the handlers store
// the offset from the group's first id. Inserting or swapping a button would change the meaning of
// values already saved.
const dialogTemplate dOptsTemplate{
    "DLGDOPTS",
    "Digital Setup",
    250,
    196,
    {{601, controlKind::groupLabel, "Timing Mode", 7, 4, 110, 10},
     radio(101, "&Minimum", 14, 16, true),
     radio(102, "&Typical", 14, 28),
     radio(103, "Maxim&um", 14, 40),
     radio(104, "&Worst-case (Min/Max)", 14, 52),
     {605, controlKind::groupLabel, "Default A/D Interface", 130, 4, 110, 10},
     radio(105, "&Level 1", 137, 16, true),
     radio(106, "Level &2", 137, 28),
     radio(107, "Level &3", 137, 40),
     radio(108, "Level &4", 137, 52),
     {606, controlKind::groupLabel, "Flip-flop Initialization", 7, 72, 110, 10},
     radio(109, "All &0", 14, 84, true),
     radio(110, "All &1", 14, 96),
     radio(111, "All &X", 14, 108),
     {602, controlKind::groupLabel, "Zelvo", 130, 72, 110, 10},
     {201, controlKind::check, "&Capture Test Vectors", 137, 84, 100, 10},
     {603, controlKind::label, "&Sample Window:", 137, 100, 60, 10},
     {301, controlKind::edit, "", 137, 112, 70, 12},
     {604, controlKind::label, "sec", 210, 114, 20, 10},
     {501, controlKind::button, "&Advanced...", 137, 132, 70, 14},
     {dlgid::ok, controlKind::defaultButton, "OK", 80, 176, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 136, 176, 50, 14},
     {dlgid::help, controlKind::button, "Help", 192, 176, 50, 14}}};

// The ids overlap those of the main dialog but mean other things: 101 is System Default here and
// Minimum there. Each group has five choices, with offset 0 for the system default, so Level 1 is
// stored as 1.
const dialogTemplate leverTemplate{
    "DLGLEVER",
    "Zelvo Advanced Setup",
    250,
    196,
    {{601, controlKind::groupLabel, "Timing Mode", 7, 4, 110, 10},
     radio(101, "&System Default", 14, 16, true),
     radio(102, "&Minimum", 14, 28),
     radio(103, "&Typical", 14, 40),
     radio(104, "Maxim&um", 14, 52),
     radio(105, "&Worst-case (Min/Max)", 14, 64),
     {602, controlKind::groupLabel, "Default A/D Interface", 130, 4, 110, 10},
     radio(106, "System &Default", 137, 16, true),
     radio(107, "Level &1", 137, 28),
     radio(108, "Level &2", 137, 40),
     radio(109, "Level &3", 137, 52),
     radio(110, "Level &4", 137, 64),
     {603, controlKind::groupLabel, "Power Supply Nodes", 7, 84, 110, 10},
     {604, controlKind::label, "&Power:", 14, 98, 40, 10},
     {301, controlKind::edit, "", 56, 96, 90, 12},
     {605, controlKind::label, "&Ground:", 14, 114, 40, 10},
     {302, controlKind::edit, "", 56, 112, 90, 12},
     {606, controlKind::label, "These settings only apply to the PLD device(s) being simulated.", 7, 136, 236,
      20},
     {dlgid::ok, controlKind::defaultButton, "OK", 80, 176, 50, 14},
     {dlgid::cancel, controlKind::button, "Cancel", 136, 176, 50, 14},
     {dlgid::help, controlKind::button, "Help", 192, 176, 50, 14}}};

// The first checked radio of a run of ids: its offset, or -1.
int checkedOffset(const dialog& d, int first, int count) {
    for (int i = 0; i < count; ++i)
        if (d.isButtonChecked(first + i))
            return i;
    return -1;
}

// Sets every button of the run, so checking one clears the others. An offset outside the run
// clears them all.
void checkOnly(dialog& d, int first, int count, int offset) {
    for (int i = 0; i < count; ++i)
        d.checkButton(first + i, i == offset);
}

// Stores a digit into a valued option when its text differs, raising the set flag.
void storeDigit(optionsSetup& o, const char* name, int digit) {
    if (digit >= 0)
        (void)setOptionValue(o, name, std::to_string(digit));
}

// An unset or non-numeric text reads as 0, which the callers clamp into their own range.
int optionInt(const optionsSetup& o, const char* name) {
    return std::atoi(optionValue(o, name).c_str());
}

} // namespace

// ---- the advanced set-up ----------------------------------------------------------------------

const dialogTemplate& mgrIMPL::getTemplate() const {
    return leverTemplate;
}

int mgrIMPL::onInitDialog() {
    setItemText(301, settings_.text[1]);
    setItemText(302, settings_.text[2]);
    limitText(301, 99);
    limitText(302, 99);
    // A stored value outside 0 to 4 shows as the nearest choice, so one button of each group
    // starts checked.
    checkOnly(*this, 101, 5, std::clamp(settings_.delay, 0, 4));
    checkOnly(*this, 106, 5, std::clamp(settings_.ioLevel, 0, 4));
    focusItem(dlgid::ok, false);
    return 0;
}

int mgrIMPL::onButton(int id) {
    if (id >= 101 && id <= 105) {
        checkOnly(*this, 101, 5, id - 101);
        return 0;
    }
    if (id >= 106 && id <= 110) {
        checkOnly(*this, 106, 5, id - 106);
        return 0;
    }
    if (id != dlgid::ok)
        return 0;
    // Cut to 99 bytes again here, so the stored length does not depend on the edit field's limit.
    settings_.text[1] = getItemText(301).substr(0, 99);
    settings_.text[2] = getItemText(302).substr(0, 99);
    if (const int d = checkedOffset(*this, 101, 5); d >= 0)
        settings_.delay = d;
    if (const int l = checkedOffset(*this, 106, 5); l >= 0)
        settings_.ioLevel = l;
    return 1;
}

// ---- Digital Setup ----------------------------------------------------------------------------

const dialogTemplate& mgrDOpts::getTemplate() const {
    return dOptsTemplate;
}

int mgrDOpts::onInitDialog() {
    // The option counts from 1 and the buttons from 0: "3" checks 103 (Maximum), while an empty
    // text or "0" is clamped to 1 and checks 101.
    checkOnly(*this, 101, 4, std::clamp(optionInt(options_, "DIGMNTYMX"), 1, 4) - 1);
    checkButton(201, impl_.testVectors ? 1 : 0);
    // Without test vectors the field shows "0" instead of the stored window, and OK stores what
    // the field holds.
    setItemText(301, impl_.testVectors ? impl_.text[0] : std::string("0"));
    checkOnly(*this, 105, 4, std::clamp(optionInt(options_, "DIGIOLVL"), 1, 4) - 1);
    // This option counts from 0, so its value is the button offset and needs no shift, here or at
    // OK.
    checkOnly(*this, 109, 3, std::clamp(optionInt(options_, "DIGINITSTATE"), 0, 2));
    focusItem(dlgid::ok, false);
    return 0;
}

int mgrDOpts::onButton(int id) {
    if (id >= 101 && id <= 104) {
        checkOnly(*this, 101, 4, id - 101);
        return 0;
    }
    if (id >= 105 && id <= 108) {
        checkOnly(*this, 105, 4, id - 105);
        return 0;
    }
    if (id >= 109 && id <= 111) {
        checkOnly(*this, 109, 3, id - 109);
        return 0;
    }
    if (id == 501) {
        // The advanced dialog writes straight into the record it is given, so it gets a copy that
        // replaces `advanced_` only after its OK.
        implSetup copy = advanced_;
        mgrIMPL advanced(copy);
        if (advanced.runOver(this) == dlgid::ok)
            advanced_ = copy;
        return 0;
    }
    if (id != dlgid::ok)
        return 0;
    const bool vectors = isButtonChecked(201) != 0;
    const std::string sampleWindow = getItemText(301);
    // An empty window is refused only while vectors are captured. Returning here, before anything
    // is stored, leaves both records as they were.
    if (vectors && sampleWindow.empty()) {
        warnRequiredField(getItemText(603).c_str(), nullptr);
        focusItem(301, true);
        return 0;
    }
    if (const int t = checkedOffset(*this, 101, 4); t >= 0)
        storeDigit(options_, "DIGMNTYMX", t + 1);
    if (const int l = checkedOffset(*this, 105, 4); l >= 0)
        storeDigit(options_, "DIGIOLVL", l + 1);
    if (const int s = checkedOffset(*this, 109, 3); s >= 0)
        storeDigit(options_, "DIGINITSTATE", s);
    // Copied field by field because text[0] and the test vector flag belong to this dialog;
    // assigning the whole advanced record would overwrite them.
    impl_.delay = advanced_.delay;
    impl_.ioLevel = advanced_.ioLevel;
    impl_.text[1] = advanced_.text[1];
    impl_.text[2] = advanced_.text[2];
    impl_.testVectors = vectors ? 1 : 0;
    impl_.text[0] = sampleWindow;
    return 1;
}

// Cancel leaves the set untouched. OK marks both records present and the set changed, even when no
// value differs.
bool editDigitalSetup(analysisSet& set) {
    optionsSetup options = set.options;
    implSetup impl = set.impl;
    mgrDOpts dlg(options, impl);
    if (dlg.run() != dlgid::ok)
        return false;
    set.options = options;
    set.options.present = true;
    set.impl = impl;
    set.impl.present = true;
    set.changed = true;
    return true;
}

// Works on the root whichever schematic of the hierarchy is passed. Answers 1 after OK, with the
// section replaced and the root marked modified, and 0 after Cancel, with nothing written.
int digitalSetupCommand(schematic& design) {
    schematic& root = *design.root();
    designDocumentData& data = designData(root);
    analysisSet set;
    set.readLines(data.analysis.lines(), root.getMessageLog());
    if (!editDigitalSetup(set))
        return 0;
    data.analysis.setLines(set.sectionLines());
    root.markIndexModified();
    return 1;
}

} // namespace capture

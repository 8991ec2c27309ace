// Ulvic Setup Options: the start-up, data-collection and checkpoint pages on one tab strip.
#include "capture/sim_dialogs/viewer_sheet.h"

#include "capture/dialogs/message_boxes.h"
#include "capture/error_reporter.h"
#include "capture/sim_dialogs/analysis_dialogs.h"

#include <algorithm>
#include <array>

namespace capture {

namespace {

using K = controlKind;
namespace u = ulvsheet;

constexpr const char* kAll = "All";
constexpr const char* kAllButSub = "All but Internal Subcircuits";
constexpr const char* kMarkers = "At Markers Only";
constexpr const char* kNone = "None";

// One row drives a label and list in the template, the filling in onInitDialog and the mask built
// in onButton, so those stay in step. Each field is four bits wide and the shifts are four apart,
// so fields don't overlap.
struct category {
    int combo;
    const char* label;
    int shift;    // the field's lowest bit
    bool markers; // the list offers "At Markers Only"
};
constexpr std::array<category, 5> kCategories{{
    {u::voltages, "&Voltages:", 4, true},
    {u::currents, "&Currents:", 8, true},
    {u::power, "&Power:", 12, false},
    {u::digital, "&Digital:", 16, false},
    {u::noise, "&Noise:", 20, false},
}};

// The text for a field's bit (1, 2, 4, 8) and back.
constexpr std::array<const char*, 4> kTexts{kAll, kAllButSub, kMarkers, kNone};

controlDef onPage(controlDef c, int page) {
    return c.onPage(u::tabs, page);
}

// Clears the other buttons of the group as it sets one. The ids from first to last must be
// consecutive; an id outside them would leave the whole group unchecked.
void checkOne(dialog& d, int first, int last, int id) {
    for (int r = first; r <= last; ++r)
        d.checkButton(r, r == id ? 1 : 0);
}

// The index counts from the group's first id, and -1 means that no button is checked, which
// onButton takes as "keep the value held".
int checkedIndex(const dialog& d, int first, int last) {
    for (int r = first; r <= last; ++r)
        if (d.isButtonChecked(r))
            return r - first;
    return -1;
}

} // namespace

// The setup is turned into the choices the controls work with; onInitDialog shows them, onCommand
// and onButton update them, and edited turns them back into a setup.
CUlvSetupSheet::CUlvSetupSheet(const viewerSetup& setup, const viewerCheckpointOptions& options)
    : opened_(setup) {
    // Has to come before the mask is taken from opened_ below, so that the lists start from the
    // converted value.
    convertLegacyCollection(opened_.collectionMask, opened_.legacyCollection);
    // The text format wins over monitoring: with monitor 1, csdf 1 and autoRun 0 the sheet opens
    // on "Do not auto-run" with the text box ticked.
    if (opened_.monitor == 0 || opened_.csdf == 1) {
        autoRunChoice = opened_.autoRun == 1 ? 0 : 2;
        csdfState = opened_.csdf == 1 ? 1 : 0;
    } else {
        autoRunChoice = 1;
        csdfState = -1; // monitoring reads the binary file as it grows
    }
    // The stored value runs opposite to the radios: 3 is the first button and 0 the last. A stored
    // 5 gives -2, which checks no button and, if none is chosen, comes back from edited as 5.
    startupChoice = 3 - opened_.startupDisplay;
    mask = opened_.collectionMask;
    autoLoadState = options.autoLoad ? 1 : 0;
    windowMode = validPlotOption(options.plotOption) - 1;
}

// Built on the first call and shared by later sheets, so nothing that belongs to one sheet's state
// may go into it.
const dialogTemplate& CUlvSetupSheet::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"ULVICSHEET", "Ulvic Setup Options", 300, 170, {}};
        // The first button of each set starts a new group, which keeps the start-up radios apart
        // from the run radios on the same page.
        auto radio = [](int id, const char* text, int x, int y, bool first, int page) {
            controlDef c = templateControl(id, K::radio, text, x, y, 270, 10);
            return onPage(first ? c.startingGroup() : c, page);
        };
        d.controls = {
            templateControl(u::tabs, K::tabs, "", 6, 6, 288, 14),
            radio(u::autoRun, "Automatically run &Ulvic after simulation", 12, 26, true, 0),
            radio(u::monitor, "Monitor waveforms (auto-&update)", 12, 40, false, 0),
            radio(u::noAutoRun, "Do &not auto-run Ulvic", 12, 54, false, 0),
            onPage(templateControl(151, K::group, "At Ulvic Startup", 10, 70, 200, 64), 0),
            radio(u::restore, "&Restore last Ulvic session", 16, 82, true, 0),
            radio(u::allMarkers, "S&how all markers", 16, 94, false, 0),
            radio(u::selectedMarkers, "Show &selected markers", 16, 106, false, 0),
            radio(u::none, "N&one", 16, 118, false, 0),
            onPage(templateControl(u::csdf, K::check, "&Text data file format (CSDF)", 12, 26, 200, 10), 1),
            onPage(templateControl(u::autoLoad, K::check, "&Automatically load data for open checkpoints", 12,
                                   26, 270, 10),
                   2),
            onPage(templateControl(1076, K::group, "Show Results In", 10, 42, 282, 58), 2),
            radio(u::sameWindow, "Same window for all schematics (working and checkpoint)", 16, 54, true, 2),
            radio(u::windowPerWorking,
                  "A separate window for each working schematic including its checkpoints", 16, 68, false, 2),
            radio(u::windowPerSchematic, "A separate window for each schematic (working or checkpoint)", 16,
                  82, false, 2),
            templateControl(u::help, K::button, "&Help", 130, 150, 50, 14),
            templateControl(dlgid::ok, K::defaultButton, "OK", 186, 150, 50, 14),
            templateControl(dlgid::cancel, K::button, "Cancel", 242, 150, 50, 14),
        };
        // The rows lie 18 units apart, at y 44 to 116, with label ids 1101 to 1105; a sixth
        // category would land at y 134 with id 1106.
        int y = 44, label = 1101;
        for (const category& c : kCategories) {
            d.controls.push_back(onPage(templateControl(label++, K::label, c.label, 12, y + 2, 60, 10), 1));
            d.controls.push_back(onPage(templateControl(c.combo, K::comboBox, "", 76, y, 150, 12), 1));
            y += 18;
        }
        return d;
    }();
    return t;
}

// The lowest set bit decides: a field of 6 selects "All but Internal Subcircuits". An empty field,
// or a text the list doesn't offer, such as markers for power, ends at "All".
void CUlvSetupSheet::selectCategory(int combo, int field) {
    for (size_t b = 0; b < kTexts.size(); ++b)
        if (field & (1 << b)) {
            if (selectListString(combo, kTexts[b]) >= 0)
                return;
            break;
        }
    (void)selectListString(combo, kAll);
}

int CUlvSetupSheet::onInitDialog() {
    for (const char* caption : {"Ulvic Startup", "Data Collection", "Checkpoint"})
        listAdd(u::tabs, caption);
    // Start-up page.
    checkOne(*this, u::autoRun, u::noAutoRun, u::autoRun + autoRunChoice);
    if (startupChoice >= 0 && startupChoice <= 3)
        checkOne(*this, u::restore, u::none, u::restore + startupChoice);
    enableItem(u::monitor, csdfState != 1);
    // Data page.
    checkButton(u::csdf, csdfState == 1 ? 1 : 0);
    enableItem(u::csdf, csdfState != -1);
    for (const category& c : kCategories) {
        listReset(c.combo);
        // The comparison is between pointers, which works because kTexts holds the very constant
        // kMarkers; a list without markers gets three entries.
        for (const char* text : kTexts)
            if (c.markers || text != kMarkers)
                listAdd(c.combo, text);
        selectCategory(c.combo, (mask >> c.shift) & 0xF);
    }
    // Needs both the voltages and the digital list filled and selected, so it follows the loop.
    applyVoltagesRule();
    // Checkpoint page.
    if (autoLoadState < 0) {
        enableItem(u::autoLoad, false);
    } else if (autoLoadState == 1) {
        checkButton(u::autoLoad, 1);
    } else {
        // Mode 1 can't stay selected while its button is disabled, so the nearest separate-window
        // choice takes over; onCommand does the same when the box is cleared.
        if (windowMode == 1)
            windowMode = 2; // one window per working schematic needs automatic loading
        enableItem(u::windowPerWorking, false);
    }
    checkOne(*this, u::sameWindow, u::windowPerSchematic, u::sameWindow + windowMode);
    showPage(0);
    return 0;
}

// Controls that belong to no page, such as the tab strip and the three buttons, keep their
// visibility. Visibility is written through at(id), then touch is called for the changed control.
void CUlvSetupSheet::showPage(int index) {
    listSelect(u::tabs, index);
    for (auto& [id, state] : controls().all())
        if (state.tabs == u::tabs && state.page >= 0) {
            controlState& s = controls().at(id);
            s.visible = s.page == index;
            controls().touch(id);
        }
}

void CUlvSetupSheet::applyVoltagesRule() {
    const int v = listSelection(u::voltages);
    if (v >= 0 && listText(u::voltages, v) == kMarkers) {
        // Digital data follows the voltages' markers; its list has no such entry, so its
        // selection stays and the list is only disabled.
        (void)selectListString(u::digital, kMarkers);
        enableItem(u::digital, false);
    } else if (!isItemEnabled(u::digital)) {
        // Reached just when the list had been disabled, so a digital choice made by the user
        // survives other changes of the voltages list.
        enableItem(u::digital, true);
        (void)selectListString(u::digital, kAll);
    }
}

int CUlvSetupSheet::onCommand(int id, int code) {
    if (id == u::help) {
        if (!help.onHelp())
            showInfo(boxProgramName(), "No help is available.");
        return 0;
    }
    if (id == u::tabs) {
        // A strip without a selection gives -1, which is raised to the first page.
        if (code == notifycode::tabChanged)
            showPage(std::max(listSelection(u::tabs), 0));
        return 0;
    }
    if (id >= u::autoRun && id <= u::noAutoRun) {
        checkOne(*this, u::autoRun, u::noAutoRun, id);
        autoRunChoice = id - u::autoRun;
        // Monitoring and the text format exclude each other: this clears and locks the box, while
        // the csdf branch below locks the monitor button.
        if (id == u::monitor) {
            checkButton(u::csdf, 0);
            enableItem(u::csdf, false);
            csdfState = -1;
        } else {
            enableItem(u::csdf, true);
            if (csdfState == -1)
                csdfState = 0;
        }
        return 0;
    }
    if (id >= u::restore && id <= u::none) {
        checkOne(*this, u::restore, u::none, id);
        startupChoice = id - u::restore;
        return 0;
    }
    if (id == u::csdf) {
        csdfState = isButtonChecked(u::csdf) ? 1 : 0;
        enableItem(u::monitor, csdfState != 1);
        return 0;
    }
    if (id == u::voltages || id == u::digital) {
        applyVoltagesRule();
        return 0;
    }
    if (id == u::autoLoad) {
        autoLoadState = isButtonChecked(u::autoLoad) ? 1 : 0;
        enableItem(u::windowPerWorking, autoLoadState == 1);
        if (autoLoadState == 0) {
            if (windowMode == 1)
                windowMode = 2;
            checkOne(*this, u::sameWindow, u::windowPerSchematic, u::sameWindow + windowMode);
        }
        return 0;
    }
    if (id >= u::sameWindow && id <= u::windowPerSchematic) {
        checkOne(*this, u::sameWindow, u::windowPerSchematic, id);
        windowMode = id - u::sameWindow;
        return 0;
    }
    return dialog::onCommand(id, code);
}

int CUlvSetupSheet::onButton(int id) {
    if (id == dlgid::busyNotice) {
        errorReporter::showError(simmsg::nestedDialogOpen);
        return 0;
    }
    if (id != dlgid::ok)
        return 1;
    // The mask is rebuilt from the lists alone. Voltages at "All" adds 1 << 4, or 0x10, and power
    // at "None" adds 1 << 15, or 0x8000; a list without a selection adds nothing.
    int built = 0;
    for (const category& c : kCategories) {
        const int sel = listSelection(c.combo);
        const std::string text = sel >= 0 ? listText(c.combo, sel) : std::string();
        for (size_t b = 0; b < kTexts.size(); ++b)
            if (text == kTexts[b])
                built |= 1 << (c.shift + int(b));
    }
    mask = built;
    // The state -1 marks monitoring and must survive, since the box is disabled then.
    if (csdfState != -1)
        csdfState = isButtonChecked(u::csdf) ? 1 : 0;
    const int run = checkedIndex(*this, u::autoRun, u::noAutoRun);
    if (run >= 0)
        autoRunChoice = run;
    const int startup = checkedIndex(*this, u::restore, u::none);
    if (startup >= 0)
        startupChoice = startup;
    return 1;
}

// Starting from the opened setup carries over the fields this sheet doesn't edit. The auto-load
// and window choices aren't part of the result and stay in their members.
viewerSetup CUlvSetupSheet::edited() const {
    viewerSetup s = opened_;
    s.csdf = csdfState == 1 ? 1 : 0;
    s.collectionMask = mask;
    // The constructor has already run the legacy value through the conversion, so the result
    // relies on collectionMask.
    s.legacyCollection = -1;
    s.autoRun = autoRunChoice == 0 ? 1 : 0;
    s.startupDisplay = 3 - startupChoice;
    s.monitor = autoRunChoice == 1 && s.csdf == 0 ? 1 : 0;
    return s;
}

} // namespace capture

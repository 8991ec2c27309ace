// The checkpoint options and their page.
#include "capture/sim_dialogs/viewer_checkpoint.h"

#include "capture/cfg_registry.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace capture {

namespace {

using K = controlKind;

constexpr const char* kSection = "ULVIC CHECKPOINT";
constexpr int autoLoadBox = 1077, firstMode = 1078, modeCount = 3;

// An empty optional means that the options have not been read yet. The reference lets the
// functions below fill, replace or reset the one shared copy.
std::optional<viewerCheckpointOptions>& cached() {
    static std::optional<viewerCheckpointOptions> options;
    return options;
}

// A missing key, an empty value or text with no leading number gives the fallback, while "12abc"
// gives 12. The clamp keeps the result within a million either way, so the cast to int cannot
// change it.
int readNumber(const char* key, int fallback) {
    char value[32] = {0};
    if (!cfgRegistry::global().readKey(kSection, key, value, sizeof value, 0) || !value[0])
        return fallback;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    return end == value ? fallback : int(std::clamp<long>(n, -1000000, 1000000));
}

} // namespace

// Values outside 1 to 3, such as 0 or 4, become 3, the same value used when the key is missing.
int validPlotOption(int plotOption) {
    return plotOption >= 1 && plotOption <= 3 ? plotOption : 3;
}

// The registry is read on the first call only; a change made there by other means stays unseen
// until forgetViewerCheckpointOptions is called.
viewerCheckpointOptions getViewerCheckpointOptions() {
    if (!cached()) {
        viewerCheckpointOptions o;
        o.autoLoad = readNumber("AutoLoad", 0);
        o.plotOption = validPlotOption(readNumber("PlotOption", 3));
        cached() = o;
    }
    return *cached();
}

bool setViewerCheckpointOptions(const viewerCheckpointOptions& options) {
    // The cache is set before the keys are written, so the new options hold for this session even
    // if a write fails.
    cached() = options;
    const std::string autoLoad = std::to_string(options.autoLoad), plot = std::to_string(options.plotOption);
    cfgRegistry& r = cfgRegistry::global();
    return r.writeKey(kSection, "AutoLoad", autoLoad.c_str(), autoLoad.size(), 0) != 0 &&
           r.writeKey(kSection, "PlotOption", plot.c_str(), plot.size(), 0) != 0;
}

void forgetViewerCheckpointOptions() {
    cached().reset();
}

// The stored plot option counts from 1 and the radio index from 0: option 3 becomes mode 2, and
// options() adds the one back.
CUlvChkPt::CUlvChkPt(const viewerCheckpointOptions& options)
    : autoLoadState(options.autoLoad ? 1 : 0), windowMode(validPlotOption(options.plotOption) - 1) {}

const dialogTemplate& CUlvChkPt::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d{"156", "Checkpoint", 280, 110, {}};
        d.controls.push_back(templateControl(autoLoadBox, K::check,
                                             "&Automatically load data for open checkpoints", 8, 8, 260, 10));
        d.controls.push_back(templateControl(-1, K::group, "Show Results In", 6, 24, 268, 58));
        const char* texts[] = {"Same window for all schematics (working and checkpoint)",
                               "A separate window for each working schematic including its checkpoints",
                               "A separate window for each schematic (working or checkpoint)"};
        for (int i = 0; i < modeCount; ++i) {
            controlDef c = templateControl(firstMode + i, K::radio, texts[i], 12, 36 + 14 * i, 258, 10);
            // Only the first radio starts a group, which ties the three together; they sit at
            // heights 36, 50 and 64.
            d.controls.push_back(i == 0 ? c.startingGroup() : c);
        }
        d.controls.push_back(templateControl(dlgid::ok, K::defaultButton, "OK", 150, 90, 56, 14));
        d.controls.push_back(templateControl(dlgid::cancel, K::button, "Cancel", 214, 90, 56, 14));
        return d;
    }();
    return t;
}

int CUlvChkPt::onInitDialog() {
    // A negative state greys the check box and leaves the window modes as they are.
    if (autoLoadState < 0) {
        enableItem(autoLoadBox, false);
    } else if (autoLoadState == 1) {
        checkButton(autoLoadBox, 1);
    } else {
        // This must come before the loop at the end, which checks the radio for windowMode;
        // otherwise the disabled middle choice could show as selected.
        if (windowMode == 1)
            windowMode = 2; // one window per working schematic needs automatic loading
        checkButton(firstMode + 1, 0);
        enableItem(firstMode + 1, false);
    }
    for (int i = 0; i < modeCount; ++i)
        checkButton(firstMode + i, i == windowMode ? 1 : 0);
    return 0;
}

int CUlvChkPt::onCommand(int id, int code) {
    if (id >= firstMode && id < firstMode + modeCount) {
        windowMode = id - firstMode;
        for (int i = 0; i < modeCount; ++i)
            checkButton(firstMode + i, i == windowMode ? 1 : 0);
        return 0;
    }
    if (id == autoLoadBox) {
        autoLoadState = isButtonChecked(autoLoadBox) ? 1 : 0;
        // Ticking the box makes the middle choice available again but does not bring it back: mode
        // 1 becomes 2 when the box is cleared and stays 2 when it is ticked again.
        enableItem(firstMode + 1, autoLoadState == 1);
        if (autoLoadState == 0) {
            if (windowMode == 1) {
                windowMode = 2;
                checkButton(firstMode + 2, 1);
            }
            checkButton(firstMode + 1, 0);
        }
        return 0;
    }
    return dialog::onCommand(id, code);
}

// Any state other than 1 is given out as 0.
viewerCheckpointOptions CUlvChkPt::options() const {
    return {autoLoadState == 1 ? 1 : 0, windowMode + 1};
}

// Returns true only when OK was pressed and the options differ; Cancel, or OK without a change,
// writes nothing.
bool viewerCheckpointCommand() {
    const viewerCheckpointOptions before = getViewerCheckpointOptions();
    CUlvChkPt page(before);
    if (page.run() != dlgid::ok)
        return false;
    const viewerCheckpointOptions after = page.options();
    if (after == before)
        return false;
    (void)setViewerCheckpointOptions(after);
    return true;
}

} // namespace capture

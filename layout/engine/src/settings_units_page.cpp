// The units and grids page and the workspace page of the system settings.
#include "pcb/angle_text.h"
#include "pcb/commands.h"
#include "pcb/engine_state.h"
#include "pcb/messages.h"
#include "pcb/program_ini.h"
#include "pcb/selection.h"
#include "pcb/settings_pages.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/design_files.h"
#include "boarddb/edit_store.h"
#include "boarddb/file_names.h"
#include "boarddb/stackup.h"
#include "boarddb/units.h"

#include <array>
#include <cstring>

namespace pcb {
namespace {

// Controls of the units and grids page.
constexpr int kResolution = 2044, kRotationIncrement = 2045, kRotationSnap = 2046;
constexpr int kDisplayGrid = 2047, kShapeGrid = 2048, kPlaceGrid = 2049, kRouteGrid = 2050, kViaGrid = 2051;
// Controls of the workspace page: its text and the radio buttons 800 mm, 8000 mm, 80000 mm,
// 60, 120 and 1000 inches.
constexpr int kWorkspaceText = 2068;
constexpr int kWorkspaceButtons[6] = {2062, 2063, 2064, 2065, 2066, 2067};
constexpr uint16_t kFlagPlacementApplied = 0x20;

struct UnitsCode {
    int code;
    uint8_t units;
};
constexpr UnitsCode kUnitsCodes[] = {{57930, DisplayMils},         {57925, DisplayInches},
                                     {57940, DisplayMicrons},      {57935, DisplayMillimetres},
                                     {57920, DisplayCentimetres}};

// The workspace page's kind and metric flag, kept from its filling to its apply.
struct WorkspaceChoice {
    int kind = 0;
    bool metric = false;
} choice;

std::string gridPair(const int32_t v[2]) {
    return v[0] == v[1] ? FormatGridValue(v[0]) : FormatGridValue(v[0]) + "," + FormatGridValue(v[1]);
}

void fillPage(SettingsPage& page) {
    DbRec h;
    DbGet(&h);
    page.text[kDisplayGrid] = gridPair(h.displayGrid);
    page.text[kShapeGrid] = gridPair(h.shapeGrid);
    page.text[kPlaceGrid] = gridPair(h.placeGrid);
    page.text[kRouteGrid] = FormatGridValue(h.gridDiv);
    page.text[kViaGrid] = FormatGridValue(h.viaGrid);
    page.text[kResolution] = BaseToStr(h.displayResolution);
}

bool refuse(SettingsPage& page, int control, const std::string& message) {
    if (!message.empty())
        UMessageInfo(message);
    page.focus = control;
    return false;
}

// A single grid step: empty keeps `value`; one that does not parse or lies below `least` is
// refused with `message`; more than an inch needs the question answered OK; the large metric
// workspace needs it even.
bool gridStep(SettingsPage& page, int control, const DbRec& h, int32_t least, int message, int question,
              int32_t& value) {
    const std::string& t = page.text[control];
    if (t.empty())
        return true;
    const int32_t v = UiUnitsToBase(t.c_str(), 0);
    if (v == DbNoValue || v < least)
        return refuse(page, control, engineText(message));
    if (v > int32_t(1.0 / h.inchesPerBase) && !UAskOkCancel(engineText(question)))
        return refuse(page, control, {});
    if ((h.flags & DbFlagMetric) && h.resolution == 1 && v % 2 != 0)
        return refuse(page, control, "The large metric workspace requires that you use even numbered grid.");
    value = v;
    return true;
}

// A pair of grid steps ("x,y", or one value for both), each at least 0.
bool gridPairStep(SettingsPage& page, int control, int message, int32_t value[2]) {
    int32_t x = DbNoValue, y = DbNoValue;
    UiUnitPairToBase(page.text[control].c_str(), &x, &y);
    if (y == DbNoValue)
        y = x;
    if (x == DbNoValue || x < 0 || y < 0)
        return refuse(page, control, engineText(message));
    value[0] = x;
    value[1] = y;
    return true;
}

bool rotation(SettingsPage& page, int control, int16_t& value) {
    const std::string& t = page.text[control];
    int16_t minutes = 0;
    if (t.empty())
        return true;
    if (!ParseRotation(t, minutes))
        return refuse(page, control, {});
    value = minutes;
    return true;
}

// Every field of the page into the candidate; false at the first refused one.
bool readPage(SettingsPage& page, DbRec& c) {
    if (const std::string& t = page.text[kResolution]; !t.empty()) {
        const int32_t v = UiUnitsToBase(t.c_str(), 0);
        if (v == DbNoValue || v < 1)
            return refuse(page, kResolution, engineText(57972));
        c.displayResolution = v;
    }
    return gridStep(page, kRouteGrid, c, 1, 50321, 50367, c.gridDiv) &&
           gridStep(page, kViaGrid, c, 0, 50351, 50356, c.viaGrid) &&
           gridPairStep(page, kDisplayGrid, 50331, c.displayGrid) &&
           gridPairStep(page, kPlaceGrid, 50332, c.placeGrid) && gridPairStep(page, kShapeGrid, 50334, c.shapeGrid) &&
           rotation(page, kRotationIncrement, c.rotationIncrement) && rotation(page, kRotationSnap, c.rotationSnap);
}

void applyToLibraryTemplate(bool metric) {
    if (!UAskYesNo("Do you want to apply the changes in the Library Manager?\nClick Yes to apply the changes to "
                   "footprints in all the libraries.\nClick No to apply the changes to the current footprint."))
        return;
    std::array<char, 4096> path = {};
    if (SwFindFile(metric ? "template.met" : "template.imp", path.data()) != 1 || path[0] == 0) {
        UMessageInfo("Failed to find library template.");
        return;
    }
    if (DbSave(path.data(), DbSaveDesign) != 1)
        UMessageInfo("The library template could not be saved.");
}

int applyPage(SettingsPage& page) {
    SelectNextRadiusUpdate();
    UCancelTool();
    DbRec c;
    DbGet(&c);
    if (!readPage(page, c))
        return 0;
    const int cursor = dispatchState().cursorLocked ? -1 : USetCursor(1);
    DbRec h;
    DbGet(&h);
    if (c.displayGrid[0] != h.displayGrid[0] || c.displayGrid[1] != h.displayGrid[1])
        URestartMode();
    const int gridsChanged = GridsChanged(c);
    DbGet(&h);
    h.displayResolution = c.displayResolution;
    h.gridDiv = c.gridDiv;
    h.viaGrid = c.viaGrid;
    std::memcpy(h.displayGrid, c.displayGrid, sizeof h.displayGrid);
    std::memcpy(h.placeGrid, c.placeGrid, sizeof h.placeGrid);
    std::memcpy(h.shapeGrid, c.shapeGrid, sizeof h.shapeGrid);
    h.rotationIncrement = c.rotationIncrement;
    h.rotationSnap = c.rotationSnap;
    h.flags = c.flags;
    h.stateWord = c.stateWord;
    if (cursor >= 0)
        USetCursor(cursor);
    const int32_t shift[2] = {h.boardShift[0], h.boardShift[1]};
    const int32_t unitCount = h.resolution;
    DbPut(&h);
    if (AltGetDepth() <= 0) {
        DbRepair();
        DbGet(&h);
    }
    if (EngineWindow* w = engine().currentWindow; w && (w->mode == ModePlaceReconnect || w->mode == ModePlace)) {
        h.flags = uint16_t(h.flags | kFlagPlacementApplied);
        DbPut(&h);
    }
    if (gridsChanged)
        UNotifyPanes(cmd::GridChanged);
    DbGet(&h);
    if (h.boardShift[0] != shift[0] || h.boardShift[1] != shift[1] || h.resolution != unitCount)
        URestartMode();
    UStatusLineUpdate();
    changeStackUpRecUnits(GetActiveDatabase());
    if (dispatchState().footprintEditActive)
        applyToLibraryTemplate((h.flags & DbFlagMetric) != 0);
    return 1;
}

} // namespace

int SystemSettingsPageHandler(SettingsPage& page, int action) {
    if (!designOpen())
        return 0;
    UCancelTool();
    DbRec h;
    DbGet(&h);
    if (action == PageCancel) {
        if (page.unitsAtOpen >= 0) {
            h.displayUnit = uint8_t(page.unitsAtOpen);
            DbPut(&h);
        }
        return 1;
    }
    for (const UnitsCode& u : kUnitsCodes)
        if (u.code == action) {
            if (page.unitsAtOpen < 0)
                page.unitsAtOpen = h.displayUnit;
            h.displayUnit = u.units;
            DbPut(&h);
            fillPage(page);
            return 0;
        }
    return action == PageApply ? applyPage(page) : 0;
}

int WorkspacePageInit(SettingsPage& page) {
    DbRec h;
    DbGet(&h);
    choice.metric = (h.flags & DbFlagMetric) != 0;
    choice.kind = WorkspaceKind(choice.metric, h.resolution);
    static const char* const sizes[3][2] = {{"1000 X 1000 inches", "80000 X 80000 mm"},
                                            {"120 X 120 inches", "8000 X 8000 mm"},
                                            {"60 X 60 inches", "800 X 800 mm"}};
    std::string text = std::string("The current workspace size is ") + sizes[choice.kind][choice.metric] + ".";
    text.resize(std::max<size_t>(text.size(), 59), ' ');
    page.text[kWorkspaceText] = text;
    return kWorkspaceButtons[(choice.metric ? 0 : 3) + 2 - choice.kind];
}

int WorkspacePageApply(SettingsPage& page, int action, bool convert) {
    if (action != PageApply || !convert)
        return 1;
    if (!UAskOkCancel("Torvy recommends that database conversions be performed \n"
                      "only at the beginning of a design, before a netlist has \n"
                      "been loaded.  Conversions of the database must be \n"
                      "synchronized with equivalent schematic unit conversions.\n"
                      "This function is intended to be used only for setting up\n"
                      "a design, not performing conversions on an existing design.\n"
                      "It is recommended that you use the display settings function\n"
                      "if you only want to display your design in units other than\n"
                      "those set up in the Workspace Settings Dialog."))
        return 0;
    for (int i = 0; i < 6; ++i)
        if (page.checked[kWorkspaceButtons[i]]) {
            choice.metric = i < 3;
            choice.kind = i < 3 ? 2 - i : 5 - i;
            break;
        }
    if (!WorkspaceFits(choice.kind, choice.metric)) {
        UMessageInfo("The existing design will not fit in the requested\n"
                     "workspace.  You may be able to make it fit by \n"
                     "opening the design, Zooming to a full fit, and \n"
                     "moving objects closer to the origin.");
        return 1;
    }
    DbRec h;
    DbGet(&h);
    if (!services().convertWorkspace(choice.metric, choice.kind, (h.flags & DbFlagMetric) != 0))
        UStatusShow("The workspace conversion is not available.");
    SelectNextRadiusUpdate();
    return 1;
}

} // namespace pcb

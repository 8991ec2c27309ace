// The frame's handlers that hand work to the engine: tools, shapes, inserts, the pin tool's
// questions, the edit commands and the two-step inserts. Each works inside the active view's
// bracket and does nothing without an active view.
#include "pcb/shell/frame.h"

#include "pcb/board_edit/component_edit.h"
#include "pcb/dialogs/component_properties.h"

#include "pcb/shell/command_map.h"
#include "pcb/shell/hooks.h"
#include "pcb/route_grid.h"

#include "pcb/dialogs/create_reports.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/drill_chart.h"
#include "pcb/dialogs/jumper_setup.h"
#include "pcb/dialogs/net_name.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/rename_pattern.h"
#include "pcb/dialogs/shape_sheet.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/dialogs/test_points.h"
#include "pcb/dialogs/text_edit.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/dialogs/user_options.h"
#include "pcb/dialogs/via_select.h"
#include "pcb/dialogs/zoom_layers.h"
#include "pcb/settings/placement_settings.h"
#include "pcb/settings/plane_connections.h"
#include "pcb/settings/prop_float.h"
#include "pcb/settings/routing_settings.h"

#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/engine_window.h"
#include "pcb/draw/view_paint.h"
#include "pcb/edit/edit_dialogs.h"
#include "pcb/edit/obstacle_tool.h"
#include "pcb/engine_state.h"
#include "pcb/preferences.h"
#include "pcb/route/interactive/route_via.h"
#include "pcb/route/interactive/route_width.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/edit_store.h"

#include <algorithm>
#include <cmath>

namespace pcb {
namespace {

bool kindsMatch(int kinds, int wanted) {
    return wanted < 0 || (wanted == 0 ? kinds == 0 : (kinds & wanted) != 0);
}

// The obstacle type of the new-shape sheet for a shape kind 1..15.
int obstacleTypeOfKind(int kind) {
    static const int types[] = {4, 18, 1, 7, 13, 14, 8, 9, 20, 3, 0, 17, 11, 10, 7};
    return kind >= 1 && kind <= 15 ? types[kind - 1] : 7;
}

} // namespace

namespace {

// The sheet over the shapes the tool holds: the preset of a new shape, the active view's layer.
int runShapeSheet(ShapeSheetUse use) {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return 0;
    dialogs::ShapeSheetRequest request;
    if (use == ShapeSheetUse::Edit) {
        ShapeSheetPreset& preset = shapeSheetPreset();
        request.presetKind = preset.type;
        request.confirmAtOnce = preset.autoAccept != 0;
        request.firstPage = preset.startPage;
        preset = ShapeSheetPreset{};
    }
    CPCBEditorScalableView* view = f->getActiveView();
    request.footprintView = view && view == static_cast<CPCBEditorScalableView*>(f->getFootprintView());
    if (const EngineWindow* w = engine().currentWindow)
        request.currentLayer = w->layer;
    return dialogs::RunShapePropertySheet(f->host().layoutDialogs(), request) == dialogs::ResultOk ? 1 : 0;
}

// "Add/Edit Text" over the texts the text tool holds.
int runTextDialog(const TextDialogRequest& tool) {
    CMainFrame* f = UGetMainFrame();
    if (!f)
        return 0;
    dialogs::TextEditRequest request;
    request.locationsFixed = tool.locationsFixed;
    request.footprintView = tool.footprintView;
    return dialogs::RunTextEdit(f->host().layoutDialogs(), request) == dialogs::ResultOk ? 1 : 0;
}

} // namespace

void installShapeSheet(bool on) {
    setShapeSheetRunner(on ? &runShapeSheet : nullptr);
    setTextDialogRunner(on ? &runTextDialog : nullptr);
}

bool CMainFrame::quickEdit(int index) {
    settings::CQuickEditListButton gallery;
    if (!gallery.choose(index))
        return false;
    ribbon_.galleryLastCommand = gallery.SelectedCommand();
    runCommand(32916);
    return true;
}

void installViaChooser(bool on) {
    if (!on) {
        setViaChooser(nullptr);
        setWidthChooser(nullptr);
        setNetNameAsker(nullptr);
        setAddedComponentDialog(nullptr);
        return;
    }
    // A part added with nothing to copy is completed in "Add New Part" (the free via dialog in
    // the free-via and test-point modes).
    setAddedComponentDialog([] {
        CMainFrame* f = UGetMainFrame();
        return f && dialogs::CompDialogRun(f->host().layoutDialogs()) == dialogs::ResultOk ? 1 : 0;
    });
    setNetNameAsker([](std::string& name) {
        CMainFrame* f = UGetMainFrame();
        return f && dialogs::RunNetName(f->host().layoutDialogs(), name);
    });
    setWidthChooser([](const std::string& width, int scope, const WidthAccept& accept) {
        CMainFrame* f = UGetMainFrame();
        if (!f)
            return 0;
        dialogs::TrackWidthRequest request;
        request.width = width;
        request.scope = dialogs::WidthScope(std::clamp(scope, 0, 2));
        request.accept = [&accept](const std::string& typed, dialogs::WidthScope chosen) {
            return accept(typed, int(chosen));
        };
        return dialogs::RunTrackWidth(f->host().layoutDialogs(), request);
    });
    setViaChooser([](const ViaChoice& choice) {
        CMainFrame* f = UGetMainFrame();
        return f ? dialogs::RunViaSelect(f->host().layoutDialogs(), choice.current, choice.currentName,
                                         choice.candidates)
                 : 0;
    });
}

void CMainFrame::startTool(const FrameCommand& c) {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    EngineCommand bracket(*view);
    // The gate tool picks and swaps only in placement mode: chosen in another mode, it takes the
    // window there first, where a designer would otherwise click on pins to no effect.
    if (const int mode = view->engineWindow().mode;
        c.tool == tool::ComponentFootprint && mode != ModePlace && mode != ModePlaceReconnect)
        engineCalls().sendCommand(cmd::PlaceMode);
    const EngineWindow& w = view->engineWindow();
    if (w.tool != c.tool || !kindsMatch(w.selectFilter, c.param))
        engineCalls().initMenu(c.engine);
}

void CMainFrame::startShapeTool(int kind) {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    EngineCommand bracket(*view);
    if (view->engineWindow().tool != tool::Obstacle || m_shapeKind != kind)
        engineCalls().initMenu(cmd::ShapeTool);
    setShapeKind(kind);
}

void CMainFrame::setShapeKind(int kind) {
    m_shapeKind = kind;
    // A new shape drawn with the tool is of the tool's kind; Other Shapes and Lines follow the
    // template (the last shape edited).
    obstacleToolState().toolKind = kind >= 1 && kind <= 14 ? obstacleTypeOfKind(kind) : -1;
}

void CMainFrame::insertObstacle(int id) {
    CPCBEditorScalableView* view = getActiveView();
    const FrameCommand* c = findFrameCommand(id);
    if (!view || !c)
        return;
    EngineCommand bracket(*view);
    int type = c->param, kind = c->param2;
    bool choose = false; // the sheet opens for the user to choose the type
    if (id == ui::InsertObstacleShape) {
        if (view->engineWindow().tool == tool::Obstacle && m_shapeKind >= 1 && m_shapeKind <= 15) {
            type = obstacleTypeOfKind(m_shapeKind);
            kind = m_shapeKind;
        } else {
            type = 7;
            kind = 0;
            choose = true;
        }
    }
    ShapeSheetPreset& preset = shapeSheetPreset();
    preset.autoAccept = 0;
    preset.type = type;
    // Trace Keep In and Via Keep In have no obstacle type: nothing is started.
    if (type == 22)
        return;
    engineCalls().initMenu(cmd::AddShape);
    if (!choose)
        preset.autoAccept = 1;
    // Enter makes the engine open the new-shape sheet, which takes the preset type.
    InputEvent enter;
    enter.kind = InputKind::KeyDown;
    enter.key = key::Enter;
    view->onInput(enter);
    setShapeKind(kind);
}

void CMainFrame::copySelection() {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    {
        EngineCommand bracket(*view);
        view->engineWindow().selectFilter = 0;
        engineCalls().sendCommand(31208);
    }
    UInvalidateViews();
}

void CMainFrame::selectPin(bool moving) {
    CPCBEditorScalableView* view = getActiveView();
    if (!view)
        return;
    EngineCommand bracket(*view);
    Preferences& p = preferences();
    const bool current = view->engineWindow().tool == tool::Component2;
    const bool pinsMove = p.ALLOW_COMP_EDITS == 1;
    if (moving == pinsMove) {
        // The tool already works as asked; start it unless it is current.
        if (!current)
            engineCalls().initMenu(cmd::PinTool);
        return;
    }
    int answer = p.ALLOW_COMP_EDITS_SWITCH_ASK;
    if (answer == 0) {
        const std::string text =
            moving
                ? "Footprint editing is not allowed. OK to allow it?\n\nTip: The Footprint Editing option is "
                  "located on the Design tab of User Options."
                : "Footprint editing is allowed. If you continue, pin selection will result in moving the "
                  "pin. "
                  "OK to continue?\n\nTip: The Footprint Editing option is located on the Design tab of User "
                  "Options.";
        bool dontAsk = false;
        answer = host_.askWithDontWarn(text, "NimbPCB", dontAsk);
        if (dontAsk)
            p.ALLOW_COMP_EDITS_SWITCH_ASK = int16_t(answer);
    }
    if (answer != 6)
        return;
    if (moving)
        p.ALLOW_COMP_EDITS = 1;
    engineCalls().initMenu(cmd::PinTool);
}

int CMainFrame::frameHandler(const FrameCommand& c) {
    Preferences& p = preferences();
    CPCBEditorScalableView* view = getActiveView();
    const auto inBracket = [&](auto&& work) {
        if (!view)
            return;
        EngineCommand bracket(*view);
        work(view->engineWindow());
    };
    switch (c.id) {
    case ui::DesignRules: { // Design Rules: the sheet on its first page; the views are redrawn after OK
        int answer = 0;
        inBracket([&](EngineWindow&) { answer = dialogs::RunDesignRules(host_.layoutDialogs(), 0); });
        if (answer == dialogs::ResultOk)
            UInvalidateViews();
        return 1;
    }
    case ui::Zoom: { // Zoom...: a fixed, the whole board's or a typed magnification of the active view
        if (!view || !designOpen())
            return 1;
        int percentage = int(std::clamp(std::lround(view->zoomFactor() * 100.0), 1L, 5000L));
        bool wholeBoard = false;
        if (!dialogs::RunZoomDialog(host_.layoutDialogs(), percentage, wholeBoard))
            return 1;
        if (wholeBoard)
            view->onCommand(ui::ZoomAll);
        else
            view->zoomToFactor(percentage / 100.0);
        return 1;
    }
    case ui::PrintLayers: // Print Layers...: the chosen layers printed one after another
        inBracket([&](EngineWindow&) { dialogs::PrintSelectedLayers(host_.layoutDialogs()); });
        return 1;
    case ui::SystemSettings: // System Settings: the designer's own routing grid shown, doubled again after
        // when the design's track pitch asks for it
        inBracket([&](EngineWindow&) {
            if (dispatchState().routeGridDoubled == 1)
                holdRouteGridDoubled(false);
            dialogs::RunSystemSettings(host_.layoutDialogs());
            RouteGridFlipIfDue();
        });
        UInvalidateViews();
        return 1;
    case ui::UserOptions: // User Options, on its first page or on one of its three pages
    case ui::DisplayOptions:
    case ui::DesignEditingOptions:
    case ui::CopperPourOptions: {
        const int page = c.id == ui::DesignEditingOptions ? 1 : c.id == ui::CopperPourOptions ? 2 : 0;
        // A footprint edited from the library manager gets pin resequencing and keeps the selection
        // filter as it is.
        const bool footprintEditing = dispatchState().footprintEditActive != 0;
        inBracket(
            [&](EngineWindow&) { dialogs::RunUserOptions(host_.layoutDialogs(), page, footprintEditing); });
        UInvalidateViews();
        return 1;
    }
    case ui::DrillSymbols: { // Drill Symbols: the drill table and chart; the drill drawing is rebuilt after
                             // OK
        int answer = 0;
        inBracket([&](EngineWindow&) { answer = dialogs::RunDrillTableAndChart(host_.layoutDialogs()); });
        if (answer == dialogs::ResultOk)
            UInvalidateViews();
        return 1;
    }
    case ui::CreateReports: // Create Reports: the chosen reports, written or shown as the dialog says
        inBracket([&](EngineWindow&) { dialogs::RunCreateReports(host_.layoutDialogs()); });
        return 1;
    case ui::SetupRenumbering: // Setup Renumbering: the order in which Rename Parts numbers the parts
        inBracket([&](EngineWindow&) { dialogs::RunRenamePattern(host_.layoutDialogs()); });
        return 1;
    case ui::SetupTestpoints: // Testpoints: the rules of test points
        inBracket([&](EngineWindow&) { dialogs::RunTestPointSettings(host_.layoutDialogs()); });
        return 1;
    case ui::SetupJumpers: { // Jumpers: without a jumper layer the layers pane is shown to designate one
        int answer = 0;
        inBracket([&](EngineWindow&) { answer = dialogs::JumperSetupRun(host_.layoutDialogs()); });
        if (answer < 0)
            UShowLayersPane();
        return 1;
    }
    case ui::Autoplacement: // Autoplacement: the placement strategy
        inBracket([&](EngineWindow&) { settings::RunSetUpPlacement(host_.layoutDialogs()); });
        return 1;
    case ui::Routing: // Routing: interactive routing, fanout and the autorouter's strategy
        inBracket([&](EngineWindow&) { settings::RunRoutingSettings(host_.layoutDialogs()); });
        return 1;
    case ui::PlaneConnections: { // Plane Connections: changed assignments repour the planes and reconnect
        bool changed = false;
        int answer = 0;
        inBracket(
            [&](EngineWindow&) { answer = settings::RunPlaneConnections(host_.layoutDialogs(), &changed); });
        if (changed) {
            runCommand(settings::CmdRegenerateAll);
            runCommand(settings::CmdMinimizeConnections);
        }
        if (answer == dialogs::ResultOk)
            UInvalidateViews();
        return 1;
    }
    case ui::MoveOrigin: // Move Origin: always sent
        inBracket([&](EngineWindow&) { engineCalls().initMenu(tool::FootprintOrigin); });
        return 1;
    case ui::Measure:
        m_measureText.clear();
        startTool(c);
        return 1;
    case ui::MeasureClear: // Measure: Clear and Snap To Grid, only while measuring
    case ui::MeasureSnapToGrid:
        inBracket([&](EngineWindow& w) {
            if (w.tool == tool::Measure)
                engineCalls().initMenu(c.engine);
        });
        return 1;
    case ui::SelectPin:
    case ui::MovePinPosition:
        selectPin(c.id == ui::MovePinPosition);
        return 1;
    case ui::PartConstraints: { // Part Constraints: the last part constraint again
        static const int ids[] = {ui::PartKeepIn, ui::PartKeepOut, ui::AddEditPlaceOutline,
                                  ui::AddEditInsertionOutline};
        return runCommand(
            ids[m_partConstraintKind >= 0 && m_partConstraintKind <= 3 ? m_partConstraintKind : 0]);
    }
    case ui::HeightConstraints:
        return runCommand(m_heightConstraintKind == 1 ? 33288 : 33287);
    case ui::InsertObstacleShape:
        insertObstacle(c.id);
        return 1;
    case ui::AddShape: { // Add: a new item of the current tool's kind
        int current = 0, kinds = 0;
        inBracket([&](EngineWindow& w) { current = w.tool, kinds = w.selectFilter; });
        // The part tool picking free vias, test points or jumpers adds one of them.
        if (current == tool::Component && kinds) {
            abandonEdit();
            runEngineCommand(cmd::Add, false);
            return 1;
        }
        const int add = current == tool::Component   ? 32832
                        : current == tool::Obstacle  ? 32840
                        : current == tool::Dimension ? 32839
                        : current == tool::Text      ? 32838
                                                     : 0;
        return add ? runCommand(add) : 1;
    }
    case ui::AnyAngleCorners:
        runEngineCommand(p.ANYANGLEROUTING ? 30956 : 30954, true);
        return 1;
    case ui::InsertText: // Insert Text, Add Pin: the tool, then a new object
    case ui::AddPin:
        inBracket([&](EngineWindow&) {
            engineCalls().initMenu(c.tool);
            engineCalls().initMenu(cmd::Add);
        });
        return 1;
    case ui::InsertDimension: // Insert Dimension, only with the dimension tool
        inBracket([&](EngineWindow& w) {
            if (w.tool == tool::Dimension) {
                engineCalls().initMenu(tool::Dimension);
                engineCalls().initMenu(cmd::Add);
            }
        });
        return 1;
    case ui::SetupDimensioning: // Setup Dimensioning: the dimension tool, then its set-up
        runCommand(32918);
        inBracket([&](EngineWindow& w) {
            if (w.tool == tool::Dimension)
                engineCalls().initMenu(cmd::Finish);
        });
        return 1;
    case ui::EndCommand:
        if (!view)
            return 1;
        {
            EngineCommand bracket(*view);
            host_.keyPressedSincePoll(PollKey::Escape);
            // A drag held at the time ends without dropping; otherwise the tool's gesture is cancelled.
            const InputState& s = inputState();
            if (s.buttonDrag || s.spaceDrag) {
                EndButtonDrag(0);
            } else {
                DesignerCancel designers;
                engineCalls().initMenu(cmd::Cancel);
            }
        }
        UInvalidateViews();
        return 1;
    case ui::Delete: // Delete, Delete Matrix Line
    case ui::DeleteMatrixLine:
        emptyPlacementQueue();
        runEngineCommand(cmd::Delete, true);
        return 1;
    case ui::Copy: // Copy, New Matrix Line, Paste
    case ui::NewMatrixLine:
    case ui::Paste:
        copySelection();
        return 1;
    case ui::Undo:
        if (!view)
            return 1;
        {
            EngineCommand bracket(*view);
            engineCalls().sendCommand(30254);
        }
        UInvalidateViews();
        return 1;
    case ui::ClearScreen:
        inBracket([&](EngineWindow&) {
            ViewCommand(cmd::ClearScreen);
            engineCalls().sendCommand(30044);
        });
        return 1;
    case ui::NoCommand: // Redraw
        if (!view)
            return 1;
        inBracket([&](EngineWindow&) {
            engineCalls().sendCommand(30324);
            ViewCommand(cmd::Redraw);
        });
        UInvalidateViews();
        return 1;
    case ui::QuickEdit: // Quick Edit: the gallery's last choice
        if (ribbon_.galleryLastCommand)
            runCommand(ribbon_.galleryLastCommand);
        return 1;
    case ui::AutoSelect:
        if (p.AUTOTOOL == 0 || p.AUTOTOOL == 1) {
            if (view) {
                EngineCommand bracket(*view);
                p.AUTOTOOL = !p.AUTOTOOL;
            } else {
                p.AUTOTOOL = !p.AUTOTOOL;
            }
        }
        UInvalidateViews();
        return 1;
    case ui::TackPoint: // Tack point: the pointer becomes the anchor, then 30015
        if (!view)
            return 1;
        if (ViewWindow* w = view->viewWindow()) {
            EngineCommand bracket(*view);
            WindowPointer& pointer = w->engineView().pointer;
            pointer.pressX = pointer.cursorX;
            pointer.pressY = pointer.cursorY;
        }
        runEngineCommand(cmd::ButtonDownAlt, true);
        return 1;
    default:
        return frameDialogs(c);
    }
}

} // namespace pcb

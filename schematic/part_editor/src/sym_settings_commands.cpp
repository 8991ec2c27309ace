// The part editor's settings and view commands: Display Options, Auto-Repeat, the Options
// dialog's pages and Format, Redraw, View Messages and New Schematic Window.
#include "capture/part_editor/sym_commands.h"

#include "capture/app_options/options_dialog.h"
#include "capture/cfg_keys.h"
#include "capture/option_dialogs/editing_options.h"
#include "capture/option_dialogs/pan_zoom.h"
#include "capture/part_editor/sym_host.h"
#include "capture/part_editor/sym_services.h"
#include "capture/part_editor/sym_state.h"

namespace capture {

namespace {

// The part editor draws in hundredths of an inch.
constexpr char kUnit = 'i';

// The window shows what the dialog changed.
class symOptionsHost : public optionsHost {
public:
    explicit symOptionsHost(symHost& host) : host_(host) {}
    void refreshCurrentWindow() override { host_.redraw(); }

private:
    symHost& host_;
};

// A value the dialog left as it was shown is not stored, so a setting another window changed
// meanwhile is kept.
template <class Item> void storeChanged(Item& item, int shown, int edited) {
    if (edited != shown)
        storeOption(item, edited);
}

} // namespace

symServices& partEditorServices() {
    static symServices services;
    return services;
}

int symCommands::displayOptions(symState& state) {
    if (!state.library)
        return 1;
    partEditorDisplayRecord shown;
    shown.gridOn = cfg::GRIDON.value;
    shown.snapToGrid = cfg::symSnapToGrid.value;
    shown.stayOnGrid = cfg::symStayOnGrid.value;
    shown.textStayOnGrid = cfg::symTextStayOnGrid.value;
    shown.cursorXY = cfg::symCursorXYOn.value;
    shown.gridSpacing = static_cast<int>(cfg::GRIDSIZE.value);
    shown.gravity = static_cast<int>(cfg::gravity.value);
    shown.textSpacing = static_cast<int>(cfg::TEXTGRIDSIZE.value);
    mgrDisp dialog(kUnit, shown);
    if (dialog.run() != dlgid::ok)
        return 1;
    const partEditorDisplayRecord& edited = dialog.record;
    storeChanged(cfg::symSnapToGrid, shown.snapToGrid, edited.snapToGrid);
    storeChanged(cfg::symStayOnGrid, shown.stayOnGrid, edited.stayOnGrid);
    storeChanged(cfg::gravity, shown.gravity, edited.gravity);
    storeChanged(cfg::symTextStayOnGrid, shown.textStayOnGrid, edited.textStayOnGrid);
    storeChanged(cfg::GRIDON, shown.gridOn, edited.gridOn);
    storeChanged(cfg::GRIDSIZE, shown.gridSpacing, edited.gridSpacing);
    storeChanged(cfg::symgridsize, shown.gridSpacing, edited.gridSpacing);
    storeChanged(cfg::TEXTGRIDSIZE, shown.textSpacing, edited.textSpacing);
    if (edited.gridOn != shown.gridOn || edited.gridSpacing != shown.gridSpacing)
        host_.redraw();
    return 0;
}

int symCommands::autoRepeat(symState& state) {
    if (!state.library)
        return 1;
    autoRepeatRecord shown;
    shown.enabled = cfg::symAutoRpt.value;
    shown.horizontal = static_cast<int>(cfg::symAutoRptX.value);
    shown.vertical = static_cast<int>(cfg::symAutoRptY.value);
    mgrRep dialog(kUnit, shown);
    if (dialog.run() != dlgid::ok)
        return 1;
    storeChanged(cfg::symAutoRpt, shown.enabled, dialog.record.enabled);
    storeChanged(cfg::symAutoRptX, shown.horizontal, dialog.record.horizontal);
    storeChanged(cfg::symAutoRptY, shown.vertical, dialog.record.vertical);
    return 0;
}

int symCommands::options(symState& state, int page) {
    if (!state.library)
        return 1;
    optionsContext context;
    context.editor = optionsEditor::partEditor;
    context.partStayOnGrid = cfg::symStayOnGrid.value;
    context.partTextStayOnGrid = cfg::symTextStayOnGrid.value;
    context.partSnapToPin = cfg::symSnapToGrid.value;
    symOptionsHost host(host_);
    const int answer = runOptionsDialog(page, context, &host);
    host_.redraw();
    return answer == dlgid::ok ? 0 : 1;
}

int symCommands::panZoom(symState& state) {
    if (!state.library)
        return 1;
    const int answer = runPanZoomDialog(panZoomEditor::partEditor);
    host_.redraw();
    return answer;
}

int symCommands::format(symState& state) {
    // Shapes format on the graphics page, texts on the text page; a selection of both (or of
    // anything else) has no page of its own.
    switch (state.selection.fillState()) {
    case 1:
        return options(state, optpage::graphicsFormatting);
    case 2:
        return options(state, optpage::textFormatting);
    default:
        return 1;
    }
}

int symCommands::redraw(symState& state) {
    if (!state.library)
        return 1;
    host_.redraw();
    return 0;
}

int symCommands::viewMessages(symState& state) {
    if (!state.library || !partEditorServices().showMessages)
        return 1;
    partEditorServices().showMessages();
    return 0;
}

int symCommands::newSchematicWindow(symState&) {
    if (!partEditorServices().newSchematicWindow)
        return 1;
    partEditorServices().newSchematicWindow();
    return 0;
}

} // namespace capture

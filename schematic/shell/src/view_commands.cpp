/*
 * Holds the command table and key table of the schematic view and turns them into answers about
 * commands: which one a key means, whether it can run now, and what happens when it does. A key
 * press goes through viewCommandOfKey to an id, and the id leads to a table row whose rule
 * viewCommandState evaluates against the view, the selection facts and the configuration.
 * runViewCommand applies that same state before acting, then either runs the command on the view
 * or tells its caller who has to. The tables are constant; the changing state lives in the cfg
 * values, the layer table, the view and its page.
 */
#include "capture/shell/view_commands.h"

#include "capture/app_options/help_manager.h"
#include "capture/app_options/printer_settings.h"
#include "capture/cfg_keys.h"
#include "capture/commands.h"
#include "capture/display_layer.h"
#include "capture/error_reporter.h"
#include "capture/lib_messages.h"
#include "capture/mrp_list.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/shell/core_startup.h"
#include "capture/shell/msg_log.h"
#include "capture/shell/recent_parts.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/wizards/library_commands.h"
#include "capture/wizards/part_wiz_pins.h"

#include <strings.h>

#include <algorithm>

namespace capture {

namespace {

using R = updateRule;
using M = viewMenu;

// Who runs a command: the view, the window's editor, or the main frame.
constexpr commandRunner Y = commandRunner::view;
// A row with this runner needs selection.editor. Without it viewCommandState disables the command
// and runViewCommand answers notBuilt; with it runViewCommand does no work itself and returns
// commandResult::editor, so the caller has to pass the command on.
constexpr commandRunner E = commandRunner::editor;
// For an enabled row with this runner runViewCommand returns commandResult::unknown, the same
// answer as for an id that has no row. A caller that needs to tell the two apart can ask
// findViewCommand.
constexpr commandRunner F = commandRunner::frame;

// One row ties an id to its text, its enabling rule, its menu and its runner. The page size code
// follows the runner and is nonzero just in the page size rows. Take the cut row: R::cut demands
// an idle editor state, at least one selected item and no instance mode, and its runner E then
// makes runViewCommand return commandResult::editor. A new view command needs a row here first,
// because without one it is neither enabled nor run.
const std::vector<viewCommand> theViewCommands = {
    {cmd::importDesign, "&Import...", false, R::always, M::none, Y},
    {cmd::exportFile, "&Export...", false, R::window, M::file, E},
    {cmd::save, "&Save\tCtrl+S", false, R::window, M::file, F},
    {cmd::saveAs, "Save &As...", false, R::window, M::file, F},
    {cmd::print, "&Print...", false, R::none, M::file, E},
    {cmd::printSetup, "P&rint Setup...", false, R::always, M::file, Y},
    {cmd::printPage, "Print", false, R::window, M::none, E},
    {cmd::printSelectedArea, "Print", false, R::window, M::file, E, 0, "Print Selected &Area..."},
    {cmd::editLibrary, "Edit &Library", false, R::always, M::file, F},
    {cmd::symbolize, "S&ymbolize...", false, R::window, M::file, E},
    {cmd::reports, "&Reports...", false, R::window, M::file, E},
    {cmd::viewMessages, "&View Messages\tF10", false, R::window, M::file, Y},
    {cmd::help, "&Help", false, R::always, M::none, Y},
    {cmd::undo, "&Undo\tCtrl+Z", true, R::undo, M::edit, E},
    {cmd::redo, "&Redo\tCtrl+Y", true, R::redo, M::edit, E},
    {cmd::cut, "Cu&t\tCtrl+X", true, R::cut, M::edit, E},
    {cmd::copy, "&Copy\tCtrl+C", true, R::copy, M::edit, E},
    {cmd::paste, "&Paste\tCtrl+V", true, R::paste, M::edit, E},
    {cmd::copyToClipboard, "Copy to Clipboard", false, R::area, M::edit, E},
    {cmd::del, "&Delete\tDEL", true, R::deleteEntries, M::edit, E},
    {cmd::selectAll, "Select All", false, R::state, M::edit, E},
    {cmd::attributes, "&Attributes...", false, R::attrs, M::edit, E},
    {cmd::label, "&Label...\tCtrl+E", true, R::label, M::edit, E},
    {cmd::labelAsk, "Set the label for selected item(s)", true, R::label, M::none, E},
    {cmd::editModel, "&Model...", true, R::model, M::edit, F},
    {cmd::assignStimulus, "&Stimulus", true, R::stimulus, M::edit, F},
    {cmd::editSymbol, "S&ymbol", false, R::symbol, M::edit, E},
    {cmd::editPart, "Edit Part", false, R::none, M::none, E},
    {cmd::graphicsProperties, "&Graphics Properties...", false, R::graphics, M::edit, E},
    {cmd::setSchematic, "Vie&ws...", true, R::views, M::edit, E},
    {cmd::blockToPart, "Convert &Block...", true, R::block, M::edit, E},
    {cmd::rotate, "R&otate\tCtrl+R", true, R::rotate, M::edit, E},
    {cmd::flip, "&Flip\tCtrl+F", true, R::flip, M::edit, E},
    {cmd::alignHorizontal, "Align &Horizontal", true, R::align, M::edit, E},
    {cmd::alignVertical, "Align &Vertical", true, R::align, M::edit, E},
    {cmd::replacePart, "R&eplace...", true, R::notInstance, M::edit, E},
    {cmd::find, "Fi&nd...", true, R::window, M::edit, E},
    {cmd::openAttachedFile, "Open", false, R::open, M::none, E},
    {cmd::repeat, "R&epeat\tSpace", false, R::repeat, M::edit, E},
    {cmd::placePart, "&Place Part\tCtrl+P", true, R::notInstance, M::draw, E},
    {cmd::drawWire, "&Wire\tCtrl+W", true, R::notInstance, M::draw, E},
    {cmd::drawBus, "&Bus\tCtrl+B", true, R::notInstance, M::draw, E},
    {cmd::drawBlock, "Bloc&k", true, R::notInstance, M::draw, E},
    {cmd::drawArc, "&Arc", true, R::notInstance, M::draw, E},
    {cmd::drawCircle, "&Circle", true, R::notInstance, M::draw, E},
    {cmd::drawBox, "Bo&x", true, R::notInstance, M::draw, E},
    {cmd::drawPolyline, "P&olyline", true, R::notInstance, M::draw, E},
    {cmd::placeText, "&Text...\tCtrl+T", true, R::notInstance, M::draw, E},
    {cmd::drawTextBox, "Text Bo&x", true, R::notInstance, M::draw, E},
    {cmd::insertPicture, "&Insert Picture...", true, R::notInstance, M::draw, E},
    {cmd::getNewPart, "&Get New Part...\tCtrl+G", false, R::notInstance, M::draw, E},
    {cmd::rewire, "&Rewire\tCtrl+D", true, R::notInstance, M::draw, E},
    {cmd::previousPage, "&Previous Page", false, R::prevPage, M::navigate, Y},
    {cmd::nextPage, "&Next Page", false, R::nextPage, M::navigate, Y},
    {cmd::selectPage, "&Select Page...", false, R::window, M::navigate, E},
    {cmd::createPage, "&Create Page...", false, R::window, M::navigate, E},
    {cmd::deletePage, "&Delete Page", false, R::window, M::navigate, E},
    {cmd::copyPage, "Cop&y Page...", false, R::window, M::navigate, E},
    {cmd::editPageInfo, "&Edit Page Info...", false, R::window, M::navigate, E},
    {cmd::editInstance, "Edit Schematic &Instance", false, R::instance, M::navigate, F},
    {cmd::editDefinition, "Edit Schematic De&finition", false, R::definition, M::navigate, F},
    {cmd::push, "P&ush", false, R::push, M::navigate, E},
    {cmd::pop, "P&op", false, R::pop, M::navigate, E},
    {cmd::top, "&Top", false, R::top, M::navigate, E},
    {cmd::where, "&Where", false, R::window, M::navigate, E},
    {cmd::sheetCombo, "Sheet (Shift+Enter)", false, R::sheet, M::none, F},
    {cmd::dropSheetCombo, "", false, R::none, M::none, F},
    {cmd::zoomFit, "&Fit", false, R::window, M::zoom, Y},
    {cmd::zoomIn, "&In\tCtrl+I", true, R::window, M::zoom, Y},
    {cmd::zoomOut, "&Out\tCtrl+O", true, R::window, M::zoom, Y},
    {cmd::zoomInAtOnce, "Zoom In", true, R::window, M::none, Y},
    {cmd::zoomOutAtOnce, " Zoom Out", true, R::window, M::none, Y},
    {cmd::zoomArea, "&Area\tCtrl+A", true, R::window, M::zoom, E},
    {cmd::zoomPrevious, "&Previous", true, R::prevView, M::zoom, Y},
    {cmd::zoomEntirePage, "&Entire Page", true, R::window, M::zoom, Y},
    {cmd::redraw, "&Redraw\tCtrl+L", false, R::window, M::zoom, Y},
    {cmd::panNewCenter, "Pan - New &Center", false, R::window, M::zoom, E},
    {cmd::displayGrid, "Display Grid", false, R::grid, M::view, Y},
    {cmd::showTitleBlock, "Title Block", false, R::layer15, M::view, Y},
    {cmd::showBorder, "Border", false, R::layer24, M::view, Y},
    {cmd::displayOptions, "&Display Options...", false, R::window, M::options, Y},
    {cmd::userOptions, "User Options", false, R::window, M::none, Y},
    {cmd::panZoom, "Pan && &Zoom...", false, R::window, M::options, E},
    {cmd::wireOptions, "Wire Options", false, R::window, M::none, Y},
    {cmd::sheetOptions, "Sheet Options", false, R::window, M::none, Y},
    {cmd::autoRepeat, "Auto-&Repeat...", false, R::window, M::options, E},
    {cmd::autoNaming, "Auto-&Naming...", false, R::window, M::options, E},
    {cmd::editorConfiguration, "&Editor Configuration...", false, R::window, M::options, Y},
    {cmd::displayPreferences, "D&isplay Preferences...", false, R::none, M::options, E},
    {cmd::restrictedOperations, "Restricted Operations...", false, R::window, M::options, E},
    {cmd::translators, "&Translators...", false, R::window, M::options, F},
    {cmd::netlistSetting, "Netlist &Setting...", false, R::window, M::options, E},
    {cmd::snapCombo, "Snap to Grid", false, R::snapBox, M::none, F},
    {cmd::toggleSnapToGrid, "Snap to Grid", false, R::snapToggle, M::options, Y},
    {cmd::stretchCombo, "Wire Stretch", false, R::stretchBox, M::none, F},
    {cmd::toggleWireStretch, "Wire Stretch", false, R::stretchToggle, M::options, Y},
    {cmd::angleCombo, "Wire Angle ", false, R::angleBox, M::none, F},
    {cmd::orthogonal, "Orthogonal", false, R::ortho, M::options, Y},
    {cmd::anyAngle, "Any Angle", false, R::anyAngle, M::options, Y},
    {cmd::electricalRuleCheck, "&Electrical Rule Check", false, R::window, M::analysis, F},
    {cmd::createNetlist, "Create Netlist", false, R::window, M::analysis, F},
    {cmd::editStimuli, "Edit Stimuli", false, R::window, M::analysis, F},
    {cmd::analysisSetup, "Se&tup...", false, R::window, M::analysis, F},
    {cmd::digitalSetup, "&Digital Setup...", false, R::window, M::analysis, F},
    {cmd::libraryAndIncludeFiles, "&Library and Include Files...", false, R::window, M::analysis, F},
    {cmd::simulate, "&Simulate\tF11", false, R::window, M::analysis, F},
    {cmd::viewerSetup, "Ulv&ic Setup...", false, R::window, M::analysis, F},
    {cmd::runViewer, "Run U&lvic\tF12", false, R::window, M::analysis, F},
    {cmd::examineNetlist, "Examine &Netlist", false, R::window, M::analysis, F},
    {cmd::examineOutput, "Examine &Output", false, R::window, M::analysis, F},
    {cmd::biasEnable, "Enable", false, R::biasState, M::bias, F},
    {cmd::biasSelectedVoltages, "Show/Hide Selected Voltages", false, R::biasV, M::bias, E},
    {cmd::biasSelectedCurrents, "Show/Hide Selected Currents", false, R::biasI, M::bias, E},
    {cmd::biasVoltageDisplay, "Enable Voltage Display", false, R::layer33, M::bias, Y},
    {cmd::biasCurrentDisplay, "Enable Current Display", false, R::layer32, M::bias, Y},
    {cmd::biasDisplayOptions, "Display Options...", false, R::biasState, M::bias, F},
    {cmd::packageDesign, "&Package...", false, R::window, M::tools, E},
    {cmd::packageWizard, "Pac&kage Wizard...", false, R::always, M::tools, Y},
    {cmd::partWizard, "Part Wi&zard...", false, R::always, M::tools, Y},
    {cmd::partSamples, "&Generate Part Samples\tCtrl+Alt+F12", false, R::always, M::tools, F},
    {cmd::repairLibraryIndex, "Repair Library &Index...", false, R::always, M::tools, Y},
    {cmd::repairLibraryFolder, "Repair Library &Folder...", false, R::always, M::tools, Y},
    {cmd::createLayoutNetlist, "&Create Layout Netlist", false, R::window, M::tools, E},
    {cmd::updateExistingBoard, "Update Existing PCB", false, R::window, M::tools, E},
    {cmd::startNewBoard, "Start New PCB", false, R::window, M::tools, E},
    {cmd::forwardAnnotation, "Forward Annotation", false, R::always, M::none, F},
    {cmd::runLayoutEditor, "&Run Layout Editor", false, R::layout, M::tools, E},
    {cmd::backAnnotate, "Back annotate", false, R::empty, M::tools, F},
    {cmd::browseBackAnnotationLog, "Browse Back Annotation &Log", false, R::layoutCmd, M::tools, E},
    {cmd::configureLayoutEditor, "Configure Layout &Editor...", false, R::window, M::tools, F},
    {cmd::browseNetlist, "Browse &Netlist", false, R::layoutCmd, M::tools, E},
    {cmd::viewPackageDefinition, "&View Package Definition...", false, R::pkgDef, M::tools, F},
    {cmd::crossProbe, "Cr&oss Probe Layout\tCtrl-K", false, R::layoutCmd, M::tools, E},
    {cmd::createSubcircuit, "Create &Subcircuit", false, R::window, M::tools, F},
    {cmd::runKestrin, "Run &Kestrin...", false, R::window, M::tools, F},
    {cmd::runZelvo, "Run Zel&vo", false, R::window, M::tools, F},
    {cmd::runTravene, "Run &Travene", false, R::window, M::tools, F},
    {cmd::useOptimizedParams, "&Use Optimized Params", false, R::optParams, M::tools, F},
    {cmd::createAllXnf, "Create &All XNF", false, R::window, M::tools, E},
    {cmd::fpgaSettings, "FP&GA Settings...", false, R::window, M::tools, E},
    {cmd::findXilinxNet, "Find &Xilinx Net...", false, R::window, M::tools, F},
    {cmd::createLvsNetlist, "Create L&VS Netlist", false, R::window, M::tools, F},
    {cmd::markVoltage, "Mark &Voltage/Level\tCtrl+M", true, R::window, M::markers, E},
    {cmd::markDifferential, "Mark Voltage &Differential", true, R::window, M::markers, E},
    {cmd::markCurrent, "Mark &Current into Pin", true, R::window, M::markers, E},
    {cmd::markAdvanced, "Mark &Advanced...", true, R::window, M::markers, E},
    {cmd::clearMarkers, "C&lear All", false, R::window, M::markers, E},
    {cmd::showAllMarkers, "&Show All", false, R::window, M::markers, E},
    {cmd::showSelectedMarkers, "S&how Selected", true, R::window, M::markers, E},
    {cmd::markerColor, "Marker C&olor...", false, R::window, M::markers, F},
    {cmd::ribbonEditPart, "Edit Part", false, R::window, M::none, E},
    {cmd::newWindow, "&New", false, R::none, M::none, F},
    {cmd::cancel, "Cancel", false, R::none, M::none, E},
    {cmd::unusedCtrlF12, "", false, R::empty, M::none, Y},
    {cmd::update, "Update", false, R::none, M::none, Y},
    {cmd::pageSize, "&Page Size...", false, R::window, M::options, F},
    {cmd::textDisplay, "Control display and print of text or components", false, R::window, M::none, E},
    {cmd::pageSizeA, "A - 8.5\" x 11\"", false, R::pageSize, M::pageSize, Y, 'A'},
    {cmd::pageSizeB, "B - 11\" x 17\"", false, R::pageSize, M::pageSize, Y, 'B'},
    {cmd::pageSizeC, "C - 17\" x 22\"", false, R::pageSize, M::pageSize, Y, 'C'},
    {cmd::pageSizeD, "D - 22\" x 34\"", false, R::pageSize, M::pageSize, Y, 'D'},
    {cmd::pageSizeE, "E - 34\" x 44\"", false, R::pageSize, M::pageSize, Y, 'E'},
    {cmd::pageSizeA4, "A4 - 297mm x 210mm", false, R::pageSize, M::pageSize, Y, 'a'},
    {cmd::pageSizeA3, "A3 - 420mm x 297mm", false, R::pageSize, M::pageSize, Y, 'b'},
    {cmd::pageSizeA2, "A2 - 594mm x 420mm", false, R::pageSize, M::pageSize, Y, 'c'},
    {cmd::pageSizeA1, "A1 - 841mm x 594mm", false, R::pageSize, M::pageSize, Y, 'd'},
    {cmd::pageSizeA0, "A0 - 1189mm x 841mm", false, R::pageSize, M::pageSize, Y, 'e'},
    {cmd::pageSizeCustom, "Custom Size", false, R::pageSize, M::pageSize, Y, 'x'},
    // Commands the schematic windows' keys reach that the frame runs, or nothing yet.
    {cmd::fileNew, "&New", false, R::always, M::none, F},
    {cmd::fileOpen, "&Open...", false, R::always, M::none, F},
    {cmd::fileClose, "&Close", false, R::window, M::none, F},
    {cmd::toggleAutoRefDes, "Auto Sequence Ref Des", false, R::always, M::none, F},
    {cmd::toggleAutoWireLabels, "Auto Sequence wire Labels", false, R::always, M::none, F},
    {cmd::toggleAutoRepeat, "Repeat", false, R::always, M::none, F},
    {cmd::recentParts, "Recent Parts", false, R::recentParts, M::none, F},
    {cmd::properties, "Properties Pane", false, R::window, M::none, F},
    {cmd::editLabelTemplate, "Edit the label template for auto-name function", false, R::window, M::none, F},
    {cmd::displayPane, "Display Pane", false, R::always, M::none, F},
    {cmd::checkForUpdates, "Check For Updates", false, R::always, M::none, F},
    {cmd::messagesPane, "Messages Pane", false, R::always, M::none, F},
    {cmd::navigationPane, "Navigation Pane", false, R::always, M::none, F},
    {cmd::partsPane, "Parts Pane", false, R::always, M::none, F},
    {cmd::pageSetup, "Page Setup", false, R::window, M::none, F},
    {cmd::nextPane, "Next Pane", false, R::always, M::none, F},
    {cmd::previousPane, "Previous Pane", false, R::always, M::none, F},
};

namespace K = viewKey;
// These flags are joined with | in the key table and compared as one number, so each must be a
// separate bit. Inside viewCommandState a local bool named S hides this constant.
constexpr int S = keymod::shift;
constexpr int C = keymod::ctrl;
constexpr int A = keymod::alt;

// Maps a modifier set and a key to a command id. Letters must be written in upper case, because
// the lookup folds the pressed key to upper case before comparing. Several keys may lead to one
// command, as three do for displayOptions, but a repeated pair of modifiers and key would leave
// the later row unreachable. The shortcut shown after the tab in a command's text plays no part in
// the lookup, so a changed key has to be edited in both tables.
const std::vector<viewAccelerator> theViewAccelerators = {
    {C, 'N', cmd::fileNew},
    {C, 'O', cmd::fileOpen},
    {C | S, 'Z', cmd::editLibrary},
    {S, 'S', cmd::symbolize},
    {0, K::f10, cmd::viewMessages},
    {C | S, 'B', cmd::reports},
    {0, 'C', cmd::copyToClipboard},
    {0, K::del, cmd::del},
    {C, 'E', cmd::label},
    {0, 'L', cmd::label},
    {0, 'E', cmd::editSymbol},
    {0, 'R', cmd::rotate},
    {0, 'F', cmd::flip},
    {0, 'H', cmd::alignHorizontal},
    {0, 'V', cmd::alignVertical},
    {0, 'Y', cmd::blockToPart},
    {C | S, 'A', cmd::setSchematic},
    {0, K::space, cmd::repeat},
    {S, 'T', cmd::placeText},
    {0, 'W', cmd::drawWire},
    {0, 'B', cmd::drawBus},
    {C, 'G', cmd::getNewPart},
    {0, 'P', cmd::getNewPart},
    {S, 'W', cmd::rewire},
    {C, 'B', cmd::drawBlock},
    {S, 'C', cmd::drawCircle},
    {S, 'R', cmd::drawBox},
    {S, 'P', cmd::drawPolyline},
    {C, K::pageUp, cmd::previousPage},
    {C, K::pageDown, cmd::nextPage},
    {C | S, K::pageDown, cmd::createPage},
    {S, K::del, cmd::deletePage},
    {C | S, 'C', cmd::copyPage},
    {0, 'D', cmd::push},
    {0, 'U', cmd::pop},
    {0, 'J', cmd::top},
    {0, 'I', cmd::editInstance},
    {C, 'I', cmd::editDefinition},
    {C | S, 'L', cmd::editLabelTemplate},
    {C, K::home, cmd::zoomFit},
    {S, K::pageUp, cmd::zoomPrevious},
    {0, K::home, cmd::zoomEntirePage},
    {C | S, K::enter, cmd::displayOptions},
    {C | S, 'G', cmd::displayOptions},
    {C | S, 'I', cmd::displayOptions},
    {0, 'K', cmd::electricalRuleCheck},
    {0, K::f11, cmd::simulate},
    {0, K::f12, cmd::runViewer},
    {0, K::escape, cmd::cancel},
    {C | S, 'D', cmd::packageDesign},
    {C, 'M', cmd::markVoltage},
    {C, K::enter, cmd::attributes},
    {0, K::pageUp, cmd::zoomInAtOnce},
    {0, K::pageDown, cmd::zoomOutAtOnce},
    {S, 'A', cmd::drawArc},
    {S, 'N', cmd::drawTextBox},
    {S, 'I', cmd::insertPicture},
    {C, K::f12, cmd::unusedCtrlF12},
    {C, 'R', cmd::recentParts},
    {S, 'G', cmd::displayGrid},
    {C | S, K::home, cmd::displayPane},
    {C | S, 'U', cmd::checkForUpdates},
    {0, 'T', cmd::showTitleBlock},
    {S, 'B', cmd::showBorder},
    {0, K::keypadPlus, cmd::sheetOptions},
    {C | S, 'H', cmd::properties},
    {C | S, 'M', cmd::messagesPane},
    {0, 'O', cmd::orthogonal},
    {0, 'A', cmd::anyAngle},
    {C | S, 'V', cmd::navigationPane},
    {C | S, 'E', cmd::partsPane},
    {C | S, 'N', cmd::startNewBoard},
    {C | S, 'F', cmd::updateExistingBoard},
    {S, 'O', cmd::openAttachedFile},
    {C, 'D', cmd::toggleAutoRefDes},
    {S, 'D', cmd::toggleAutoWireLabels},
    {0, 'G', cmd::toggleSnapToGrid},
    {0, 'S', cmd::toggleWireStretch},
    {C, K::space, cmd::toggleAutoRepeat},
    {C | A, K::f12, cmd::partSamples},
    {S, K::enter, cmd::dropSheetCombo},
    {C, 'W', cmd::fileClose},
    {C, 'S', cmd::save},
    {C | S, 'P', cmd::pageSetup},
    {C, 'P', cmd::print},
    {C, 'C', cmd::copy},
    {C, 'X', cmd::cut},
    {C, 'F', cmd::find},
    {C, 'V', cmd::paste},
    {S, 'F', cmd::replacePart},
    {C, 'A', cmd::selectAll},
    {C, 'Z', cmd::undo},
    {C, 'Y', cmd::redo},
    {0, K::f1, cmd::help},
    {0, K::f6, cmd::nextPane},
    {S, K::f6, cmd::previousPane},
};

// Reads the layer table afresh on each call, so a check mark follows a layer that was switched
// elsewhere.
bool layerShown(int32_t index) {
    return layerTable::instance().getLayer(index).isShown();
}

// Flips whether a layer is displayed and leaves its print setting alone, unlike the bias display
// commands in runViewCommand, which set both. The caller redraws the view afterwards.
void toggleLayer(int32_t index) {
    displayLayer layer = layerTable::instance().getLayer(index);
    layer.display = layer.isShown() ? 0 : 1;
    // The change above was made to a local displayLayer, so it has to be stored back to take
    // effect in the table.
    layerTable::instance().setLayer(index, layer);
}

} // namespace

// The reference is to a table built during static initialization, so a static initializer in
// another source file must not rely on it being filled yet.
const std::vector<viewCommand>& viewCommandTable() {
    return theViewCommands;
}

// Searches the rows in order and returns the first with this id, or null when there is none. The
// pointer refers into the constant table and stays valid while the program runs, so callers may
// keep it but must test it for null.
const viewCommand* findViewCommand(int id) {
    const auto it = std::find_if(theViewCommands.begin(), theViewCommands.end(),
                                 [id](const viewCommand& c) { return c.id == id; });
    return it == theViewCommands.end() ? nullptr : &*it;
}

const std::vector<viewAccelerator>& viewAccelerators() {
    return theViewAccelerators;
}

// Returns the command bound to a key, or 0 when nothing is bound, so 0 cannot serve as the id of a
// command with a key. The modifiers must match exactly: G alone gives toggleSnapToGrid, with Ctrl
// getNewPart, with Shift displayGrid, and with Ctrl and Alt nothing.
int viewCommandOfKey(int modifiers, int key) {
    // A lower-case letter is folded whatever the modifiers are: 'g' is 103, less 32 gives 71,
    // which is 'G'. Shift therefore counts only through the modifiers argument, not through the
    // case of the letter. Any other code between 97 and 122 would be folded too, so a viewKey
    // constant in that range would never be matched.
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    for (const viewAccelerator& a : theViewAccelerators)
        if (a.modifiers == modifiers && a.key == key)
            return a.command;
    return 0;
}

// Works out whether a command is enabled or checked and whether its menu text changes. The row's
// rule decides first, from the facts computed at the top, and the runner test at the end can still
// disable the result. Nothing is modified, so it can be called as often as menus and toolbars
// need. The view may be null, in which case the rules that need a window or a design come out
// disabled.
commandState viewCommandState(int id, const schView* view, const selectionFacts& sel, bool hasWindow,
                              bool hasStatusBar) {
    // An id without a row gets this object back as constructed. The rules below fill in enabled,
    // and checked or text only where they have something to say.
    commandState out;
    const viewCommand* command = findViewCommand(id);
    if (!command)
        return out;
    // True when there is a view and the caller says it has a window. This is the weaker condition:
    // it does not ask for a design, which the bool S below adds.
    const bool W = view && hasWindow;
    // The page is looked up separately from the design and may be null even when a design is
    // present, so the rules that read the page test it themselves.
    page* pg = view ? view->currentPage() : nullptr;
    // The cast lets document() be called through the const view pointer. The schematic is kept as
    // a pointer to const, so the rules can read the design but not change it.
    const schematic* design = view ? const_cast<schView*>(view)->document().getSchematic() : nullptr;
    // The view has a schematic state when its window shows a design.
    const bool S = W && design != nullptr;
    // Idle is true only with a design in the window, so rules built on it need no further test for
    // the view or the design.
    const bool idle = S && sel.idle;
    // Instance mode blocks the rules that change the drawing. Rules that leave this flag out, such
    // as copy, attrs, model and views, stay available in that mode.
    const bool editable = !sel.instanceMode;
    // There is no default case, so an updateRule value added without a case here leaves the state
    // as constructed. Each case that goes through view or design tests S first, and S implies that
    // both pointers are set.
    switch (command->rule) {
    case R::always:
    case R::none:
    case R::empty:
        // These rules ask for neither a view nor a window. A command whose runner is the editor,
        // such as print, is still disabled at the end when the selection has no editor.
        out.enabled = true;
        break;
    case R::window:
        out.enabled = W;
        break;
    case R::recentParts:
        // The list of recent parts is asked at this moment, so the command becomes available as
        // soon as the first part is recorded.
        out.enabled = S && !recentParts().names().empty();
        break;
    case R::state:
        out.enabled = S;
        break;
    case R::notInstance:
        out.enabled = S && editable;
        break;
    case R::undo:
        // Level 1 is the floor: there is nothing to undo at it. With undoLevel 2 and highestLevel
        // 3 both undo and redo are enabled; at level 3 redo goes off, and at level 1 undo does.
        out.enabled = S && pg && pg->undoLevel > 1;
        break;
    case R::redo:
        out.enabled = S && pg && pg->undoLevel < pg->highestLevel;
        break;
    case R::copy:
        // Copy and cut count items, while delete, attributes and alignment count entries. The two
        // counts are separate facts of the selection, so one must not be swapped for the other.
        out.enabled = idle && sel.items > 0;
        break;
    case R::cut:
        out.enabled = idle && sel.items > 0 && editable;
        break;
    case R::paste:
        // Paste looks at the clipboard and not at the selection, so it works with nothing
        // selected.
        out.enabled = idle && sel.clipboardFilled && editable;
        break;
    case R::deleteEntries:
        out.enabled = idle && sel.entries > 0 && editable;
        break;
    case R::attrs:
    case R::pkgDef:
        out.enabled = idle && sel.entries > 0;
        break;
    case R::align:
        // Aligning needs something to align to, hence two entries at least. This rule asks for the
        // design but not for an idle state.
        out.enabled = S && sel.entries >= 2 && editable;
        break;
    case R::area:
        out.enabled = S && sel.areaSelected;
        break;
    case R::label:
        out.enabled = idle && sel.namedConnector && editable;
        break;
    case R::model:
        out.enabled = idle && sel.hasModel;
        break;
    case R::stimulus:
        out.enabled = S && sel.hasSignalType && editable;
        break;
    case R::symbol:
        // A part in hand is enough even when the selection has no symbol. Instance mode does not
        // matter here.
        out.enabled = S && (sel.hasSymbol || sel.partInHand);
        break;
    case R::views:
        out.enabled = idle && sel.hasViews;
        break;
    case R::block:
        out.enabled = S && sel.isBlock && editable;
        break;
    case R::rotate:
        out.enabled = S && sel.canRotate && editable;
        break;
    case R::flip:
        out.enabled = S && sel.canFlip && editable;
        break;
    case R::graphics:
        // A graphicKind of 0 means there is no graphic whose properties could be edited, so the
        // command stays off even with entries selected.
        out.enabled = S && sel.entries > 0 && editable && sel.graphicKind != 0;
        // The text follows the kind even when the command ends up disabled, for example in
        // instance mode. For any other kind the text is not set here.
        if (sel.graphicKind == 'g')
            out.text = "Graphics Propert&ies...";
        else if (sel.graphicKind == 't')
            out.text = "Text Propert&ies...";
        break;
    case R::open:
        out.enabled = S && sel.hasFileAttribute && editable;
        break;
    case R::repeat:
        out.enabled = S && sel.lastRepeatable;
        break;
    case R::prevPage:
        // Pages count from 1. In a design of three pages, page 1 disables previousPage and enables
        // nextPage, page 2 enables both, and page 3 leaves only previousPage, since 3 < 3 is
        // false.
        out.enabled = S && view->currentPageNumber() > 1;
        break;
    case R::nextPage:
        out.enabled = S && view->currentPageNumber() < design->pageCount();
        break;
    case R::push:
        out.enabled = S && sel.canPush;
        break;
    case R::pop:
        // Unlike push and top, this asks just for a window and an edit level to return to, not for
        // a design.
        out.enabled = W && sel.hasEditLevel;
        break;
    case R::top:
        out.enabled = S && sel.differsFromRoot;
        break;
    case R::instance:
        // Being away from the root is not enough; there must also be an edit depth above 0. The
        // check mark below does not depend on either and shows the current mode.
        out.enabled = S && sel.differsFromRoot && sel.editDepth > 0;
        out.checked = sel.instanceMode;
        break;
    case R::definition:
        out.enabled = W;
        // This is the opposite of the mark in the instance rule, so exactly one of the two
        // commands is checked at a time.
        out.checked = !sel.instanceMode;
        break;
    case R::prevView:
        out.enabled = S && view->views().size() > 0;
        break;
    case R::sheet:
    case R::snapBox:
    case R::stretchBox:
    case R::angleBox:
        // The boxes belong to the status bar, so without one there is nothing to move the focus to
        // or change, even with a design open.
        out.enabled = S && hasStatusBar;
        break;
    case R::snapToggle:
        out.enabled = S;
        out.checked = cfg::stayOnGrid.value > 0;
        break;
    case R::stretchToggle:
        out.enabled = S;
        out.checked = cfg::rubberband.value != 0;
        break;
    case R::ortho:
        out.enabled = S;
        // The two angle rules test for 1 and for 0, the values that the orthogonal and anyAngle
        // commands write. Any other value in the configuration checks neither.
        out.checked = cfg::orthogonal.value == 1;
        break;
    case R::anyAngle:
        out.enabled = S;
        out.checked = cfg::orthogonal.value == 0;
        break;
    case R::grid:
        out.enabled = W;
        out.checked = cfg::GRIDON.value != 0;
        break;
    case R::layer15:
        out.enabled = W;
        out.checked = layerShown(LAYER_TITLEBLOCK);
        break;
    case R::layer24:
        out.enabled = W;
        out.checked = layerShown(LAYER_PAGEBOUNDARY);
        break;
    case R::biasState:
        out.enabled = S;
        out.checked = cfg::BiasBackAnnotate.value != 0;
        break;
    case R::biasV:
    case R::biasI: {
        // One body serves both rules: the flag picks layer 33 and the voltage selection, or layer
        // 32 and the current selection.
        const bool voltages = command->rule == R::biasV;
        // Three things must hold together: bias annotation is on, the matching layer is shown, and
        // matching values are selected. With layer 33 hidden, the voltage command is off even when
        // voltages are selected.
        out.enabled = cfg::BiasBackAnnotate.value && S && layerShown(voltages ? 33 : 32) &&
                      (voltages ? sel.voltagesSelected : sel.currentsSelected);
        // The mark copies the enabled state as it stands here, before the runner test at the end
        // of the function.
        out.checked = out.enabled;
        break;
    }
    case R::layer33:
    case R::layer32:
        out.enabled = cfg::BiasBackAnnotate.value && S;
        // The layer's own state is shown even while bias annotation is off, so the mark can be set
        // on a disabled command.
        out.checked = layerShown(command->rule == R::layer33 ? 33 : 32);
        break;
    case R::layout:
    case R::layoutCmd:
        // None of them needs the layout editor's command line, which a fresh install leaves
        // empty: the netlist and the log open in the text editor, a cross-probe goes over the
        // companion link, and Run Layout Editor says when no layout editor is configured.
        out.enabled = W;
        // The rule is tested again because layoutCmd shares this case and its commands keep their
        // own text. The format name is compared without regard to case.
        if (command->rule == R::layout && ::strcasecmp(cfg::LAYOUTFORMAT.value, "WENDARO") == 0)
            out.text = "&Run Wendaro";
        break;
    case R::optParams:
        out.enabled = W;
        break;
    case R::pageSize:
        out.enabled = S && pg;
        // Page size codes are case-sensitive: 'A' is the 8.5 by 11 inch sheet and 'a' is A4. The
        // custom size is the exception, as a page may carry 'X' or 'x' and both check the custom
        // row.
        out.checked =
            pg && (pg->sizeCode == command->pageSize || (pg->sizeCode == 'X' && command->pageSize == 'x'));
        break;
    }
    // This runs after the rule so that no rule can enable a command that has nobody to run it.
    // Only enabled is cleared; checked and text stay as the rule set them.
    if (command->runner == commandRunner::none || (command->runner == commandRunner::editor && !sel.editor))
        out.enabled = false;
    return out;
}

// Builds the message from the command's menu text, or from the number itself when the id has no
// row.
std::string notBuiltMessage(int id) {
    const viewCommand* command = findViewCommand(id);
    std::string text = command ? command->text : std::to_string(id);
    // Drops the shortcut that follows the tab. When there is no tab, find returns npos and substr
    // keeps the whole text.
    text = text.substr(0, text.find('\t'));
    // Removes the mnemonic marks, so the cut row's text "Cu&t", already without its shortcut,
    // reads "Cut" in the message.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return "The command \"" + text + "\" is not available in this version.";
}

// Checks the row, the runner and the state in that order, then performs the commands that belong
// to the view. The result tells the caller what is left to do: done needs nothing more, editor
// means that the editor must run it, and unknown means that the view did not handle it.
commandResult runViewCommand(schView& view, int id, const selectionFacts& selection) {
    const viewCommand* command = findViewCommand(id);
    if (!command)
        return commandResult::unknown;
    // This comes before the state test because viewCommandState disables such a command too. In
    // the other order a missing editor would be reported as disabled instead of notBuilt.
    if (command->runner == commandRunner::none ||
        (command->runner == commandRunner::editor && !selection.editor))
        return commandResult::notBuilt;
    // The state is worked out again here, so a key or a direct call obeys the same rules as a menu
    // item. The view counts as having a window when env() is not null.
    if (!viewCommandState(id, &view, selection, view.env() != nullptr).enabled)
        return commandResult::disabled;
    if (command->runner == commandRunner::editor)
        return commandResult::editor;
    if (command->runner == commandRunner::frame)
        return commandResult::unknown;
    // From here on the runner is the view, since the other runners have returned. View commands
    // without a case, such as previousPage, zoomFit and the page sizes, go to the default branch.
    switch (id) {
    case cmd::importDesign: // Import: the converter of the older format is not part of the suite
    case cmd::viewMessages: // the view's View Messages does nothing
    case cmd::unusedCtrlF12:
    case cmd::update:
        return commandResult::done;
    case cmd::zoomInAtOnce:
        view.zoomIn();
        return commandResult::done;
    case cmd::zoomOutAtOnce:
        view.zoomOut();
        return commandResult::done;
    case cmd::redraw:
        view.redraw();
        return commandResult::done;
    case cmd::displayGrid:
        // Any nonzero value becomes 0, and 0 becomes 1. The redraw after it makes the page show
        // the new setting; the snap and stretch switches below ask for none.
        cfg::GRIDON.setAndFlipModified(cfg::GRIDON.value ? 0 : 1);
        view.redraw();
        return commandResult::done;
    case cmd::showTitleBlock:
        toggleLayer(LAYER_TITLEBLOCK);
        view.redraw();
        return commandResult::done;
    case cmd::showBorder:
        toggleLayer(LAYER_PAGEBOUNDARY);
        view.redraw();
        return commandResult::done;
    case cmd::biasVoltageDisplay: // the bias values on the page: display and print follow the switch
    case cmd::biasCurrentDisplay: {
        // The layer numbers must agree with those in the bias rules of viewCommandState, otherwise
        // the check mark would follow a different layer from the one switched here.
        const int32_t index = id == cmd::biasVoltageDisplay ? 33 : 32;
        displayLayer layer = layerTable::instance().getLayer(index);
        // isShown() is read before either field is assigned, so display and print get the same new
        // value. A shown layer gets 0 in both, even if the two differed before.
        layer.display = layer.print = layer.isShown() ? 0 : 1;
        layerTable::instance().setLayer(index, layer);
        view.redraw();
        return commandResult::done;
    }
    case cmd::toggleSnapToGrid:
        cfg::stayOnGrid.setAndFlipModified(cfg::stayOnGrid.value ? 0 : 1);
        return commandResult::done;
    case cmd::toggleWireStretch:
        cfg::rubberband.setAndFlipModified(cfg::rubberband.value ? 0 : 1);
        return commandResult::done;
    case cmd::packageWizard: {
        // The package of a library symbol; the open design takes it when it is packaged next.
        (void)runPackageWizardCommand();
        // What the wizard returns is dropped, so the command counts as done however the wizard
        // ended. The part wizard, the two library repairs and help treat their results the same
        // way.
        return commandResult::done;
    }
    case cmd::partWizard:
        (void)runPartWizard();
        return commandResult::done;
    case cmd::repairLibraryIndex:
        (void)runRepairLibraryIndex();
        return commandResult::done;
    case cmd::repairLibraryFolder:
        (void)runRepairLibraryFolder();
        return commandResult::done;
    case cmd::help:
        (void)CHelpManager().openDocument(cmd::help);
        return commandResult::done;
    case cmd::printSetup: {
        // The paper, orientation, margins and print queue of every later print.
        mgrPrinterSelect select(printQueues());
        select.run();
        return commandResult::done;
    }
    case cmd::editorConfiguration:
        runEditorConfiguration(view);
        return commandResult::done;
    case cmd::orthogonal:
        // This sets a value instead of flipping it, so choosing Orthogonal twice leaves it on. The
        // way back is the anyAngle command, which writes 0.
        cfg::orthogonal.setAndFlipModified(1);
        return commandResult::done;
    case cmd::anyAngle:
        cfg::orthogonal.setAndFlipModified(0);
        return commandResult::done;
    default:
        // Page 0 is a valid options page, so the test is for zero or more, and a negative number
        // means that the command opens no options page.
        if (const int page = optionsPageOfCommand(id); page >= 0) {
            runOptionsCommand(view, page);
            return commandResult::done;
        }
        break;
    }
    // A nonzero code marks a page size row, and one call covers them all: pageSizeA3 passes 'b',
    // for example. A size that the view refuses is reported as disabled, although the state test
    // above had passed.
    if (command->pageSize)
        return view.setPageSize(command->pageSize) ? commandResult::done : commandResult::disabled;
    // The file, window and status-bar commands are the frame's.
    return view.runCommand(id) ? commandResult::done : commandResult::unknown;
}

} // namespace capture

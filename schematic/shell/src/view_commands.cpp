#include "capture/shell/view_commands.h"

#include "capture/app_options/help_manager.h"
#include "capture/app_options/printer_settings.h"
#include "capture/cfg_keys.h"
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
constexpr commandRunner E = commandRunner::editor;
constexpr commandRunner F = commandRunner::frame;

const std::vector<viewCommand> theViewCommands = {
    {4114, "&Import...", false, R::always, M::none, Y},
    {33015, "&Export...", false, R::window, M::file, E},
    {57603, "&Save\tCtrl+S", false, R::window, M::file, F},
    {57604, "Save &As...", false, R::window, M::file, F},
    {57607, "&Print...", false, R::none, M::file, E},
    {57606, "P&rint Setup...", false, R::always, M::file, Y},
    {33094, "Print", false, R::window, M::none, E},
    {33009, "Print", false, R::window, M::file, E, 0, "Print Selected &Area..."},
    {4104, "Edit &Library", false, R::always, M::file, F},
    {4106, "S&ymbolize...", false, R::window, M::file, E},
    {4113, "&Reports...", false, R::window, M::file, E},
    {4107, "&View Messages\tF10", false, R::window, M::file, Y},
    {57670, "&Help", false, R::always, M::none, Y},
    {57643, "&Undo\tCtrl+Z", true, R::undo, M::edit, E},
    {57644, "&Redo\tCtrl+Y", true, R::redo, M::edit, E},
    {57635, "Cu&t\tCtrl+X", true, R::cut, M::edit, E},
    {57634, "&Copy\tCtrl+C", true, R::copy, M::edit, E},
    {57637, "&Paste\tCtrl+V", true, R::paste, M::edit, E},
    {4357, "Copy to Clipboard", false, R::area, M::edit, E},
    {4358, "&Delete\tDEL", true, R::deleteEntries, M::edit, E},
    {57642, "Select All", false, R::state, M::edit, E},
    {32972, "&Attributes...", false, R::attrs, M::edit, E},
    {4360, "&Label...\tCtrl+E", true, R::label, M::edit, E},
    {5652, "Set the label for selected item(s)", true, R::label, M::none, E},
    {4361, "&Model...", true, R::model, M::edit, F},
    {4372, "&Stimulus", true, R::stimulus, M::edit, F},
    {4362, "S&ymbol", false, R::symbol, M::edit, E},
    {33193, "Edit Part", false, R::none, M::none, E},
    {4373, "&Graphics Properties...", false, R::graphics, M::edit, E},
    {4370, "Vie&ws...", true, R::views, M::edit, E},
    {4369, "Convert &Block...", true, R::block, M::edit, E},
    {4363, "R&otate\tCtrl+R", true, R::rotate, M::edit, E},
    {4364, "&Flip\tCtrl+F", true, R::flip, M::edit, E},
    {4365, "Align &Horizontal", true, R::align, M::edit, E},
    {4366, "Align &Vertical", true, R::align, M::edit, E},
    {57641, "R&eplace...", true, R::notInstance, M::edit, E},
    {57636, "Fi&nd...", true, R::window, M::edit, E},
    {33194, "Open", false, R::open, M::none, E},
    {4609, "R&epeat\tSpace", false, R::repeat, M::edit, E},
    {4610, "&Place Part\tCtrl+P", true, R::notInstance, M::draw, E},
    {4612, "&Wire\tCtrl+W", true, R::notInstance, M::draw, E},
    {4613, "&Bus\tCtrl+B", true, R::notInstance, M::draw, E},
    {4616, "Bloc&k", true, R::notInstance, M::draw, E},
    {33054, "&Arc", true, R::notInstance, M::draw, E},
    {4617, "&Circle", true, R::notInstance, M::draw, E},
    {4618, "Bo&x", true, R::notInstance, M::draw, E},
    {4619, "P&olyline", true, R::notInstance, M::draw, E},
    {4611, "&Text...\tCtrl+T", true, R::notInstance, M::draw, E},
    {33055, "Text Bo&x", true, R::notInstance, M::draw, E},
    {33063, "&Insert Picture...", true, R::notInstance, M::draw, E},
    {4614, "&Get New Part...\tCtrl+G", false, R::notInstance, M::draw, E},
    {4615, "&Rewire\tCtrl+D", true, R::notInstance, M::draw, E},
    {4865, "&Previous Page", false, R::prevPage, M::navigate, Y},
    {4866, "&Next Page", false, R::nextPage, M::navigate, Y},
    {4867, "&Select Page...", false, R::window, M::navigate, E},
    {4868, "&Create Page...", false, R::window, M::navigate, E},
    {4869, "&Delete Page", false, R::window, M::navigate, E},
    {4870, "Cop&y Page...", false, R::window, M::navigate, E},
    {4871, "&Edit Page Info...", false, R::window, M::navigate, E},
    {4876, "Edit Schematic &Instance", false, R::instance, M::navigate, F},
    {4877, "Edit Schematic De&finition", false, R::definition, M::navigate, F},
    {4872, "P&ush", false, R::push, M::navigate, E},
    {4873, "P&op", false, R::pop, M::navigate, E},
    {4874, "&Top", false, R::top, M::navigate, E},
    {4875, "&Where", false, R::window, M::navigate, E},
    {33136, "Sheet (Shift+Enter)", false, R::sheet, M::none, F},
    {33205, "", false, R::none, M::none, F},
    {5121, "&Fit", false, R::window, M::zoom, Y},
    {5122, "&In\tCtrl+I", true, R::window, M::zoom, Y},
    {5123, "&Out\tCtrl+O", true, R::window, M::zoom, Y},
    {33010, "Zoom In", true, R::window, M::none, Y},
    {33011, " Zoom Out", true, R::window, M::none, Y},
    {5124, "&Area\tCtrl+A", true, R::window, M::zoom, E},
    {5125, "&Previous", true, R::prevView, M::zoom, Y},
    {5126, "&Entire Page", true, R::window, M::zoom, Y},
    {5128, "&Redraw\tCtrl+L", false, R::window, M::zoom, Y},
    {5129, "Pan - New &Center", false, R::window, M::zoom, E},
    {33091, "Display Grid", false, R::grid, M::view, Y},
    {33095, "Title Block", false, R::layer15, M::view, Y},
    {33096, "Border", false, R::layer24, M::view, Y},
    {5377, "&Display Options...", false, R::window, M::options, Y},
    {33204, "User Options", false, R::window, M::none, Y},
    {5388, "Pan && &Zoom...", false, R::window, M::options, Y},
    {33148, "Wire Options", false, R::window, M::none, Y},
    {33116, "Sheet Options", false, R::window, M::none, Y},
    {5380, "Auto-&Repeat...", false, R::window, M::options, E},
    {5381, "Auto-&Naming...", false, R::window, M::options, E},
    {5384, "&Editor Configuration...", false, R::window, M::options, Y},
    {33060, "D&isplay Preferences...", false, R::none, M::options, E},
    {5389, "Restricted Operations...", false, R::window, M::options, E},
    {5387, "&Translators...", false, R::window, M::options, F},
    {33077, "Netlist &Setting...", false, R::window, M::options, E},
    {33138, "Snap to Grid", false, R::snapBox, M::none, F},
    {33197, "Snap to Grid", false, R::state, M::options, Y},
    {33139, "Wire Stretch", false, R::stretchBox, M::none, F},
    {33198, "Wire Stretch", false, R::state, M::options, Y},
    {33140, "Wire Angle ", false, R::angleBox, M::none, F},
    {33153, "Orthogonal", false, R::ortho, M::options, Y},
    {33154, "Any Angle", false, R::anyAngle, M::options, Y},
    {5633, "&Electrical Rule Check", false, R::window, M::analysis, F},
    {5634, "Create Netlist", false, R::window, M::analysis, F},
    {33017, "Edit Stimuli", false, R::window, M::analysis, F},
    {5636, "Se&tup...", false, R::window, M::analysis, F},
    {33210, "&Digital Setup...", false, R::window, M::analysis, F},
    {5637, "&Library and Include Files...", false, R::window, M::analysis, F},
    {5638, "&Simulate\tF11", false, R::window, M::analysis, F},
    {5640, "Ulv&ic Setup...", false, R::window, M::analysis, F},
    {5641, "Run U&lvic\tF12", false, R::window, M::analysis, F},
    {5643, "Examine &Netlist", false, R::window, M::analysis, F},
    {5644, "Examine &Output", false, R::window, M::analysis, F},
    {33072, "Enable", false, R::biasState, M::bias, F},
    {33043, "Show/Hide Selected Voltages", false, R::biasV, M::bias, F},
    {33044, "Show/Hide Selected Currents", false, R::biasI, M::bias, F},
    {33045, "Enable Voltage Display", false, R::layer33, M::bias, Y},
    {33046, "Enable Current Display", false, R::layer32, M::bias, Y},
    {33047, "Display Options...", false, R::biasState, M::bias, F},
    {32849, "&Package...", false, R::window, M::tools, E},
    {33451, "Pac&kage Wizard...", false, R::always, M::tools, Y},
    {33452, "Part Wi&zard...", false, R::always, M::tools, Y},
    {33200, "&Generate Part Samples\tCtrl+Alt+F12", false, R::always, M::tools, F},
    {33202, "Repair Library &Index...", false, R::always, M::tools, Y},
    {33203, "Repair Library &Folder...", false, R::always, M::tools, Y},
    {32850, "&Create Layout Netlist", false, R::window, M::tools, E},
    {33183, "Update Existing PCB", false, R::window, M::tools, E},
    {33182, "Start New PCB", false, R::window, M::tools, E},
    {33181, "Forward Annotation", false, R::always, M::none, F},
    {32851, "&Run Layout Editor", false, R::layout, M::tools, E},
    {32852, "Back annotate", false, R::empty, M::tools, F},
    {33018, "Browse Back Annotation &Log", false, R::layoutCmd, M::tools, E},
    {32853, "Configure Layout &Editor...", false, R::window, M::tools, F},
    {32854, "Browse &Netlist", false, R::layoutCmd, M::tools, E},
    {32855, "&View Package Definition...", false, R::pkgDef, M::tools, F},
    {33022, "Cr&oss Probe Layout\tCtrl-K", false, R::layoutCmd, M::tools, E},
    {32856, "Create &Subcircuit", false, R::window, M::tools, F},
    {32857, "Run &Kestrin...", false, R::window, M::tools, F},
    {32858, "Run Zel&vo", false, R::window, M::tools, F},
    {32859, "Run &Travene", false, R::window, M::tools, F},
    {32860, "&Use Optimized Params", false, R::optParams, M::tools, F},
    {33020, "Create &All XNF", false, R::window, M::tools, E},
    {33049, "FP&GA Settings...", false, R::window, M::tools, E},
    {33211, "Find &Xilinx Net...", false, R::window, M::tools, F},
    {33078, "Create L&VS Netlist", false, R::window, M::tools, F},
    {32861, "Mark &Voltage/Level\tCtrl+M", true, R::window, M::markers, E},
    {32862, "Mark Voltage &Differential", true, R::window, M::markers, E},
    {32863, "Mark &Current into Pin", true, R::window, M::markers, E},
    {32864, "Mark &Advanced...", true, R::window, M::markers, E},
    {32865, "C&lear All", false, R::window, M::markers, E},
    {32866, "&Show All", false, R::window, M::markers, E},
    {32867, "S&how Selected", true, R::window, M::markers, E},
    {33213, "Marker C&olor...", false, R::window, M::markers, F},
    {33008, "Edit Part", false, R::window, M::none, E},
    {57648, "&New", false, R::none, M::none, F},
    {32768, "Cancel", false, R::none, M::none, E},
    {33073, "", false, R::empty, M::none, Y},
    {57610, "Update", false, R::none, M::none, Y},
    {5378, "&Page Size...", false, R::window, M::options, F},
    {5383, "Control display and print of text or components", false, R::window, M::none, E},
    {33125, "A - 8.5\" x 11\"", false, R::pageSize, M::pageSize, Y, 'A'},
    {33126, "B - 11\" x 17\"", false, R::pageSize, M::pageSize, Y, 'B'},
    {33127, "C - 17\" x 22\"", false, R::pageSize, M::pageSize, Y, 'C'},
    {33128, "D - 22\" x 34\"", false, R::pageSize, M::pageSize, Y, 'D'},
    {33129, "E - 34\" x 44\"", false, R::pageSize, M::pageSize, Y, 'E'},
    {33130, "A4 - 297mm x 210mm", false, R::pageSize, M::pageSize, Y, 'a'},
    {33131, "A3 - 420mm x 297mm", false, R::pageSize, M::pageSize, Y, 'b'},
    {33132, "A2 - 594mm x 420mm", false, R::pageSize, M::pageSize, Y, 'c'},
    {33133, "A1 - 841mm x 594mm", false, R::pageSize, M::pageSize, Y, 'd'},
    {33134, "A0 - 1189mm x 841mm", false, R::pageSize, M::pageSize, Y, 'e'},
    {33135, "Custom Size", false, R::pageSize, M::pageSize, Y, 'x'},
    // Commands the schematic windows' keys reach that the frame runs, or nothing yet.
    {4097, "&New", false, R::always, M::none, F},
    {4098, "&Open...", false, R::always, M::none, F},
    {57602, "&Close", false, R::window, M::none, F},
    {33195, "Auto Sequence Ref Des", false, R::always, M::none, F},
    {33196, "Auto Sequence wire Labels", false, R::always, M::none, F},
    {33199, "Repeat", false, R::always, M::none, F},
    {33089, "Recent Parts", false, R::recentParts, M::none, F},
    {33150, "Properties Pane", false, R::window, M::none, F},
    {4878, "Edit the label template for auto-name function", false, R::window, M::none, F},
    {33092, "Display Pane", false, R::always, M::none, F},
    {33093, "Check For Updates", false, R::always, M::none, F},
    {33151, "Messages Pane", false, R::always, M::none, F},
    {33168, "Navigation Pane", false, R::always, M::none, F},
    {33169, "Parts Pane", false, R::always, M::none, F},
    {57605, "Page Setup", false, R::window, M::none, F},
    {57680, "Next Pane", false, R::always, M::none, F},
    {57681, "Previous Pane", false, R::always, M::none, F},
};

namespace K = viewKey;
constexpr int S = keymod::shift;
constexpr int C = keymod::ctrl;
constexpr int A = keymod::alt;

const std::vector<viewAccelerator> theViewAccelerators = {
    {C, 'N', 4097},
    {C, 'O', 4098},
    {C | S, 'Z', 4104},
    {S, 'S', 4106},
    {0, K::f10, 4107},
    {C | S, 'B', 4113},
    {0, 'C', 4357},
    {0, K::del, 4358},
    {C, 'E', 4360},
    {0, 'L', 4360},
    {0, 'E', 4362},
    {0, 'R', 4363},
    {0, 'F', 4364},
    {0, 'H', 4365},
    {0, 'V', 4366},
    {0, 'Y', 4369},
    {C | S, 'A', 4370},
    {0, K::space, 4609},
    {S, 'T', 4611},
    {0, 'W', 4612},
    {0, 'B', 4613},
    {C, 'G', 4614},
    {0, 'P', 4614},
    {S, 'W', 4615},
    {C, 'B', 4616},
    {S, 'C', 4617},
    {S, 'R', 4618},
    {S, 'P', 4619},
    {C, K::pageUp, 4865},
    {C, K::pageDown, 4866},
    {C | S, K::pageDown, 4868},
    {S, K::del, 4869},
    {C | S, 'C', 4870},
    {0, 'D', 4872},
    {0, 'U', 4873},
    {0, 'J', 4874},
    {0, 'I', 4876},
    {C, 'I', 4877},
    {C | S, 'L', 4878},
    {C, K::home, 5121},
    {S, K::pageUp, 5125},
    {0, K::home, 5126},
    {C | S, K::enter, 5377},
    {C | S, 'G', 5377},
    {C | S, 'I', 5377},
    {0, 'K', 5633},
    {0, K::f11, 5638},
    {0, K::f12, 5641},
    {0, K::escape, 32768},
    {C | S, 'D', 32849},
    {C, 'M', 32861},
    {C, K::enter, 32972},
    {0, K::pageUp, 33010},
    {0, K::pageDown, 33011},
    {S, 'A', 33054},
    {S, 'N', 33055},
    {S, 'I', 33063},
    {C, K::f12, 33073},
    {C, 'R', 33089},
    {S, 'G', 33091},
    {C | S, K::home, 33092},
    {C | S, 'U', 33093},
    {0, 'T', 33095},
    {S, 'B', 33096},
    {0, K::keypadPlus, 33116},
    {C | S, 'H', 33150},
    {C | S, 'M', 33151},
    {0, 'O', 33153},
    {0, 'A', 33154},
    {C | S, 'V', 33168},
    {C | S, 'E', 33169},
    {C | S, 'N', 33182},
    {C | S, 'F', 33183},
    {S, 'O', 33194},
    {C, 'D', 33195},
    {S, 'D', 33196},
    {0, 'G', 33197},
    {0, 'S', 33198},
    {C, K::space, 33199},
    {C | A, K::f12, 33200},
    {S, K::enter, 33205},
    {C, 'W', 57602},
    {C, 'S', 57603},
    {C | S, 'P', 57605},
    {C, 'P', 57607},
    {C, 'C', 57634},
    {C, 'X', 57635},
    {C, 'F', 57636},
    {C, 'V', 57637},
    {S, 'F', 57641},
    {C, 'A', 57642},
    {C, 'Z', 57643},
    {C, 'Y', 57644},
    {0, K::f1, 57670},
    {0, K::f6, 57680},
    {S, K::f6, 57681},
};

bool layerShown(int32_t index) {
    return layerTable::instance().getLayer(index).isShown();
}

void toggleLayer(int32_t index) {
    displayLayer layer = layerTable::instance().getLayer(index);
    layer.display = layer.isShown() ? 0 : 1;
    layerTable::instance().setLayer(index, layer);
}

} // namespace

const std::vector<viewCommand>& viewCommandTable() {
    return theViewCommands;
}

const viewCommand* findViewCommand(int id) {
    const auto it = std::find_if(theViewCommands.begin(), theViewCommands.end(),
                                 [id](const viewCommand& c) { return c.id == id; });
    return it == theViewCommands.end() ? nullptr : &*it;
}

const std::vector<viewAccelerator>& viewAccelerators() {
    return theViewAccelerators;
}

int viewCommandOfKey(int modifiers, int key) {
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    for (const viewAccelerator& a : theViewAccelerators)
        if (a.modifiers == modifiers && a.key == key)
            return a.command;
    return 0;
}

commandState viewCommandState(int id, const schView* view, const selectionFacts& sel, bool hasWindow,
                              bool hasStatusBar) {
    commandState out;
    const viewCommand* command = findViewCommand(id);
    if (!command)
        return out;
    const bool W = view && hasWindow;
    page* pg = view ? view->currentPage() : nullptr;
    const schematic* design = view ? const_cast<schView*>(view)->document().getSchematic() : nullptr;
    // The view has a schematic state when its window shows a design.
    const bool S = W && design != nullptr;
    const bool idle = S && sel.idle;
    const bool editable = !sel.instanceMode;
    switch (command->rule) {
    case R::always:
    case R::none:
    case R::empty:
        out.enabled = true;
        break;
    case R::window:
        out.enabled = W;
        break;
    case R::recentParts:
        out.enabled = S && !recentParts().names().empty();
        break;
    case R::state:
        out.enabled = S;
        break;
    case R::notInstance:
        out.enabled = S && editable;
        break;
    case R::undo:
        out.enabled = S && pg && pg->undoLevel > 1;
        break;
    case R::redo:
        out.enabled = S && pg && pg->undoLevel < pg->highestLevel;
        break;
    case R::copy:
        out.enabled = idle && sel.items > 0;
        break;
    case R::cut:
        out.enabled = idle && sel.items > 0 && editable;
        break;
    case R::paste:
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
        out.enabled = S && sel.entries > 0 && editable && sel.graphicKind != 0;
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
        out.enabled = S && view->currentPageNumber() > 1;
        break;
    case R::nextPage:
        out.enabled = S && view->currentPageNumber() < design->pageCount();
        break;
    case R::push:
        out.enabled = S && sel.canPush;
        break;
    case R::pop:
        out.enabled = W && sel.hasEditLevel;
        break;
    case R::top:
        out.enabled = S && sel.differsFromRoot;
        break;
    case R::instance:
        out.enabled = S && sel.differsFromRoot && sel.editDepth > 0;
        out.checked = sel.instanceMode;
        break;
    case R::definition:
        out.enabled = W;
        out.checked = !sel.instanceMode;
        break;
    case R::prevView:
        out.enabled = S && view->views().size() > 0;
        break;
    case R::sheet:
    case R::snapBox:
    case R::stretchBox:
    case R::angleBox:
        out.enabled = S && hasStatusBar;
        break;
    case R::ortho:
        out.enabled = S;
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
        const bool voltages = command->rule == R::biasV;
        out.enabled = cfg::BiasBackAnnotate.value && S && layerShown(voltages ? 33 : 32) &&
                      (voltages ? sel.voltagesSelected : sel.currentsSelected);
        out.checked = out.enabled;
        break;
    }
    case R::layer33:
    case R::layer32:
        out.enabled = cfg::BiasBackAnnotate.value && S;
        out.checked = layerShown(command->rule == R::layer33 ? 33 : 32);
        break;
    case R::layout:
    case R::layoutCmd:
        // None of them needs the layout editor's command line, which a fresh install leaves
        // empty: the netlist and the log open in the text editor, a cross-probe goes over the
        // companion link, and Run Layout Editor says when no layout editor is configured.
        out.enabled = W;
        if (command->rule == R::layout && ::strcasecmp(cfg::LAYOUTFORMAT.value, "WENDARO") == 0)
            out.text = "&Run Wendaro";
        break;
    case R::optParams:
        out.enabled = W;
        break;
    case R::pageSize:
        out.enabled = S && pg;
        out.checked =
            pg && (pg->sizeCode == command->pageSize || (pg->sizeCode == 'X' && command->pageSize == 'x'));
        break;
    }
    if (command->runner == commandRunner::none || (command->runner == commandRunner::editor && !sel.editor))
        out.enabled = false;
    return out;
}

std::string notBuiltMessage(int id) {
    const viewCommand* command = findViewCommand(id);
    std::string text = command ? command->text : std::to_string(id);
    text = text.substr(0, text.find('\t'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return "The command \"" + text + "\" is not available in this version.";
}

commandResult runViewCommand(schView& view, int id, const selectionFacts& selection) {
    const viewCommand* command = findViewCommand(id);
    if (!command)
        return commandResult::unknown;
    if (command->runner == commandRunner::none ||
        (command->runner == commandRunner::editor && !selection.editor))
        return commandResult::notBuilt;
    if (!viewCommandState(id, &view, selection, view.env() != nullptr).enabled)
        return commandResult::disabled;
    if (command->runner == commandRunner::editor)
        return commandResult::editor;
    if (command->runner == commandRunner::frame)
        return commandResult::unknown;
    switch (id) {
    case 4114: // Import: the converter of the older format is not part of the suite
    case 4107: // the view's View Messages does nothing
    case 33073:
    case 57610:
        return commandResult::done;
    case 33010:
        view.zoomIn();
        return commandResult::done;
    case 33011:
        view.zoomOut();
        return commandResult::done;
    case 5128:
        view.redraw();
        return commandResult::done;
    case 33091:
        cfg::GRIDON.setAndFlipModified(cfg::GRIDON.value ? 0 : 1);
        view.redraw();
        return commandResult::done;
    case 33095:
        toggleLayer(LAYER_TITLEBLOCK);
        view.redraw();
        return commandResult::done;
    case 33096:
        toggleLayer(LAYER_PAGEBOUNDARY);
        view.redraw();
        return commandResult::done;
    case 33045: // the bias values on the page: display and print follow the switch
    case 33046: {
        const int32_t index = id == 33045 ? 33 : 32;
        displayLayer layer = layerTable::instance().getLayer(index);
        layer.display = layer.print = layer.isShown() ? 0 : 1;
        layerTable::instance().setLayer(index, layer);
        view.redraw();
        return commandResult::done;
    }
    case 33197:
        cfg::stayOnGrid.setAndFlipModified(cfg::stayOnGrid.value ? 0 : 1);
        return commandResult::done;
    case 33198:
        cfg::rubberband.setAndFlipModified(cfg::rubberband.value ? 0 : 1);
        return commandResult::done;
    case 33451: {
        // The package of a library symbol; the open design takes it when it is packaged next.
        (void)runPackageWizardCommand();
        return commandResult::done;
    }
    case 33452:
        (void)runPartWizard();
        return commandResult::done;
    case 33202:
        (void)runRepairLibraryIndex();
        return commandResult::done;
    case 33203:
        (void)runRepairLibraryFolder();
        return commandResult::done;
    case 57670:
        (void)CHelpManager().openDocument(57670);
        return commandResult::done;
    case 57606: {
        // The paper, orientation, margins and print queue of every later print.
        mgrPrinterSelect select(printQueues());
        select.run();
        return commandResult::done;
    }
    case 5384:
        runEditorConfiguration(view);
        return commandResult::done;
    case 33153:
        cfg::orthogonal.setAndFlipModified(1);
        return commandResult::done;
    case 33154:
        cfg::orthogonal.setAndFlipModified(0);
        return commandResult::done;
    default:
        if (const int page = optionsPageOfCommand(id); page >= 0) {
            runOptionsCommand(view, page);
            return commandResult::done;
        }
        break;
    }
    if (command->pageSize)
        return view.setPageSize(command->pageSize) ? commandResult::done : commandResult::disabled;
    // The file, window and status-bar commands are the frame's.
    return view.runCommand(id) ? commandResult::done : commandResult::unknown;
}

} // namespace capture

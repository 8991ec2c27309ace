// The widgets of each layout dialog, in the order the dialog shows them.
#include "pcb/dialogs/wx/layout_dialog_window.h"

#include "pcb/dialogs/about.h"
#include "pcb/dialogs/analyze_design.h"
#include "pcb/dialogs/back_annotate.h"
#include "pcb/dialogs/clean_up.h"
#include "pcb/dialogs/component_properties.h"
#include "pcb/dialogs/create_reports.h"
#include "pcb/dialogs/design_rules.h"
#include "pcb/dialogs/drill_chart.h"
#include "pcb/dialogs/free_via_dialog.h"
#include "pcb/dialogs/jumper_setup.h"
#include "pcb/dialogs/net_name.h"
#include "pcb/dialogs/part_attachment.h"
#include "pcb/dialogs/print_plot.h"
#include "pcb/dialogs/print_setup.h"
#include "pcb/dialogs/rename_pattern.h"
#include "pcb/dialogs/shape_sheet.h"
#include "pcb/dialogs/system_settings.h"
#include "pcb/dialogs/test_points.h"
#include "pcb/dialogs/text_edit.h"
#include "pcb/dialogs/track_width.h"
#include "pcb/dialogs/user_options.h"
#include "pcb/dialogs/via_matrix.h"
#include "pcb/dialogs/via_select.h"
#include "pcb/dialogs/zoom_layers.h"

namespace pcb::dialogs::wxui {

namespace {

using W = WidgetSpec;

// Each inner list is one line of widgets, given as kind, control id, text and width. Id 0 keeps a
// widget out of the window's control map, so the logic cannot change it: "Selected Printer:" is
// fixed, while PpTitleLabel can be disabled or hidden along with its field. The two sets of radios
// stay independent because each group box is the parent of its own radios. Preview shares the line
// of OK and so moves to the bottom with it. "&&" shows as one ampersand.
DialogLayout printPlotLayout() {
    return {
        {{W::Group, 0, "Print/Plot Format"}},
        {{W::Label, PpTitleLabel, "Title:", 120}, {W::Edit, PpTitle, ""}},
        {{W::Radio, PpDxf, "DXF"}, {W::Radio, PpPrintManager, "Print Manager"}},
        {{W::Check, PpKeepDrills, "Keep Drill Holes Open"},
         {W::Check, PpCurrentView, "Print/Plot Current View"}},
        {{W::Check, PpBlackWhite, "Force Black && White"}, {W::Check, PpToFile, "Print/Plot To File"}},
        {{W::Label, PpFileLabel, "File Name:", 120}, {W::Edit, PpFile, ""}},
        {{W::Group, 0, "Print/Plot Settings"}},
        {{W::Label, 0, "Selected Printer:", 120}, {W::Choice, PpPrinter, ""}},
        {{W::Label, PpShiftXLabel, "X Shift:", 120},
         {W::Edit, PpShiftX, "", 110},
         {W::Label, PpShiftYLabel, "Y Shift:", 60},
         {W::Edit, PpShiftY, "", 110}},
        {{W::Check, PpCenter, "Center On Page"}, {W::Check, PpMirror, "Mirror"}},
        {{W::Label, PpScaleMulLabel, "Scale Ratio:", 120},
         {W::Edit, PpScaleMul, "", 50},
         {W::Label, PpScaleDivLabel, "To:", 30},
         {W::Edit, PpScaleDiv, "", 50}},
        {{W::Group, 0, "Rotation(CCW)"}},
        {{W::Radio, PpRotate0, "0"},
         {W::Radio, PpRotate90, "90"},
         {W::Radio, PpRotate180, "180"},
         {W::Radio, PpRotate270, "270"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}, {W::Button, PpPreview, "Preview"}},
    };
}

// The labels in the Printer and Paper groups ask for the same width on the same page, so they form
// one column across both boxes: if "Print to file:" needs 104 pixels, "Name:" and "Size:" get 104
// too. A label given another width would leave that column and its field would no longer line up.
DialogLayout printSetupLayout() {
    return {
        {{W::Group, 0, "Printer"}},
        {{W::Label, 0, "Name:", 90}, {W::Choice, PsPrinter, "", 260}},
        {{W::Label, 0, "Print to file:", 90}, {W::Edit, PsFile, "", 260}},
        {{W::Group, 0, "Paper"}},
        {{W::Label, 0, "Size:", 90}, {W::Choice, PsPaper, "", 260}},
        {{W::Group, 0, "Orientation"}},
        {{W::Radio, PsPortrait, "Portrait"}, {W::Radio, PsLandscape, "Landscape"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// AbLine starts empty and gets its words when the window copies the logic's controls; a label is
// replaced only where the logic's text is not empty, so AbName otherwise keeps the words given
// here. There is no Cancel button, but closing the window by its frame still runs the logic's
// OnCancel.
DialogLayout aboutLayout() {
    return {
        // The second line holds the version and the notice in one line.
        {{W::Label, AbName, "NimbPCB Version 1.0", 560}},
        {{W::Label, AbLine, "", 560}},
        {{W::Link, AbLink, CAboutDlg::webAddress}},
        {{W::Button, IdOk, "OK"}},
    };
}

// A Page row opens a notebook tab and takes the rows after it until the next Page. The logic knows
// tabs by their order here, counted from 0: Global Spacing is 0, Net and Layer Rules 1, Design
// Rule Checking 2. A page inserted or moved therefore shifts the index given to OnPageChanged and
// the one expected from firstPage. OK and Cancel follow the last page's rows but belong to the
// dialog itself, below the notebook, so they show on each tab.
DialogLayout designRulesLayout() {
    return {
        {{W::Page, 0, "Global Spacing"}},
        {{W::Table, DrSpacingTable, "", 700}},
        {{W::Page, 0, "Net and Layer Rules"}},
        {{W::Table, DrNetTable, "", 700}},
        {{W::Label, 0, "Enable routing on layers:", 340},
         {W::Label, 0, "Set width and spacing by layers:", 340}},
        {{W::Table, DrRoutingLayers, "", 340}, {W::Table, DrLayerWidths, "", 340}},
        {{W::Group, 0, "Default net parameters"}},
        {{W::Label, 0, "Def color:", 90},
         {W::Edit, DrDefColour, "", 100},
         {W::Label, 0, "Weight:", 60},
         {W::Edit, DrWeight, "", 60},
         {W::Label, 0, "Reconn:", 60},
         {W::Choice, DrReconnect, "", 170}},
        {{W::Label, 0, "Min Width:", 90},
         {W::Edit, DrMinWidth, "", 100},
         {W::Label, 0, "Use Width:", 80},
         {W::Edit, DrUseWidth, "", 100},
         {W::Label, 0, "Max Width:", 80},
         {W::Edit, DrMaxWidth, "", 100}},
        {{W::Check, DrAllowRouting, "Allow Routing"},
         {W::Check, DrShare, "Share"},
         {W::Check, DrAllowRetry, "Allow Retry"},
         {W::Check, DrAllowShove, "Allow Shove"},
         {W::Check, DrTestpoint, "Testpoint"}},
        {{W::Page, 0, "Design Rule Checking"}},
        {{W::Group, 0, "Placement"}},
        {{W::Check, DrPlaceCheck, "Part interference and height restrictions"}},
        {{W::Group, 0, "Routing"}},
        {{W::Check, DrSpacingCheck, "Global Spacing"}, {W::Check, DrNetRules, "Net Width and Topology"}},
        {{W::Check, DrContinuity, "Copper Continuity"}, {W::Check, DrViaSpacing, "Via Spacing and Location"}},
        {{W::Check, DrOffGridVias, "Off Grid Vias"}, {W::Check, DrPadEntry, "Pad Entry/Exit"}},
        {{W::Check, DrSmdPlanes, "Surface mounted pins isolated from Planes"}},
        {{W::Check, DrTestPoints, "Missing Test Points"}, {W::Check, DrPourSpacing, "Copper Pour Spacing"}},
        {{W::Button, DrSelectAll, "Select All"}, {W::Button, DrClearAll, "Clear All"}},
        {{W::Group, 0, "Options"}},
        {{W::Check, DrDetailShapes, "Check Detail Shapes"},
         {W::Check, DrWindowOnly, "Check within DRC Boundary only"}},
        {{W::Check, DrPreserveKnownGood, "Preserve known good errors"},
         {W::Check, DrConcealKnownGood, "Conceal known good errors"}},
        {{W::Button, DrRunCheck, "Run Design Rule Check Now"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// A Group row holds until the next Group or Page, so Select All and Deselect All sit inside the
// Traces box. They stay there because their row has neither IdOk nor IdCancel; with one of those
// added, the whole row would move to the bottom of the dialog. Clicking them only calls the
// logic's OnCommand, and the check boxes change when its controls are copied back.
DialogLayout cleanUpLayout() {
    return {
        {{W::Group, 0, "Traces"}},
        {{W::Check, CuMiter, "Miter 90 degree corners"}, {W::Check, CuAcute, "Eliminate acute angles"}},
        {{W::Check, CuVertices, "Optimize vertices"}, {W::Check, CuSharedTraces, "Optimize shared traces"}},
        {{W::Check, CuSharedVias, "Optimize shared vias"}, {W::Check, CuPadExits, "Optimize pad exists"}},
        {{W::Check, CuOverrideLocked, "Override locked traces"}},
        {{W::Button, CuSelectAll, "Select All"}, {W::Button, CuDeselectAll, "Deselect All"}},
        {{W::Group, 0, "Database"}},
        {{W::Check, CuRemovePadstacks, "Remove unused padstacks"}},
        {{W::Check, CuRemoveFootprints, "Remove unused footprints"}},
        {{W::Check, CuRemoveNets, "Remove unused nets"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// On the first page the labels of width 180 line up across the Rotation and Grids boxes, while
// those of width 150 above form a column of their own. The six workspace radios act as one set
// although they take three rows, since they share the page as parent. The Backup Folder edit has
// no width, so it stretches to fill the line between its label and Browse.
DialogLayout systemSettingsLayout() {
    return {
        {{W::Page, 0, "Display Units and Grids"}},
        {{W::Label, 0, "Working Units:", 150}, {W::Choice, SsUnits, "", 160}},
        {{W::Label, 0, "Resolution:", 150}, {W::Edit, SsResolution, "", 160}},
        {{W::Group, 0, "Rotation"}},
        {{W::Label, 0, "Increment:", 180}, {W::Edit, SsIncrement, "", 160}},
        {{W::Label, 0, "Snap:", 180}, {W::Edit, SsSnap, "", 160}},
        {{W::Group, 0, "Grids"}},
        {{W::Label, 0, "Display Grid [X, Y]:", 180}, {W::Edit, SsDisplayGrid, "", 160}},
        {{W::Label, 0, "Shape Grid [X, Y]:", 180}, {W::Edit, SsShapeGrid, "", 160}},
        {{W::Label, 0, "Placement Grid [X, Y]:", 180}, {W::Edit, SsPlaceGrid, "", 160}},
        {{W::Label, 0, "Routing Grid:", 180}, {W::Edit, SsRouteGrid, "", 160}},
        {{W::Label, 0, "Via Grid:", 180}, {W::Edit, SsViaGrid, "", 160}},
        {{W::Page, 0, "Workspace"}},
        {{W::Label, SsWorkspaceText, "", 420}},
        {{W::Radio, SsWorkspace800mm, "800 X 800 mm"}, {W::Radio, SsWorkspace60in, "60 X 60 Inches"}},
        {{W::Radio, SsWorkspace8000mm, "8000 X 8000 mm"}, {W::Radio, SsWorkspace120in, "120 X 120 Inches"}},
        {{W::Radio, SsWorkspace80000mm, "80000 X 80000 mm"},
         {W::Radio, SsWorkspace1000in, "1000 X 1000 Inches"}},
        {{W::Check, SsConvert, "Convert database upon execution"}},
        {{W::Page, 0, "Backup"}},
        {{W::Label, 0, "Backup Time Intervals (minutes):", 220}, {W::Edit, SsBackupInterval, "", 80}},
        {{W::Label, 0, "Number of Backup Copies to Maintain:", 220}, {W::Edit, SsBackupCopies, "", 80}},
        {{W::Check, SsBackupAfterPass, "Make backup copy after each autorouter pass"}},
        {{W::Label, 0, "Backup Folder:", 220}, {W::Edit, SsBackupFolder, ""}, {W::Button, SsBackupBrowse, "Browse..."}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// Fields that the logic may disable or hide have labels with ids of their own, because enabling
// and showing work per id: switching off ShClearance alone would leave its label looking active.
// Type and Layer are choices, read back only as an index, while the net is a combo, read back as
// typed text and index. Label columns are kept per page, so the 110 wide labels of General and of
// Fill Properties may end up with different widths.
DialogLayout shapeSheetLayout() {
    return {
        {{W::Page, 0, "General"}},
        {{W::Label, 0, "Name:", 110}, {W::Edit, ShName, "", 260}},
        {{W::Label, 0, "Type:", 110}, {W::Choice, ShType, "", 260}},
        {{W::Label, 0, "Layer:", 110}, {W::Choice, ShLayer, "", 260}},
        {{W::Label, 0, "Assign to Net:", 110}, {W::Combo, ShNet, "", 260}},
        {{W::Label, ShWidthLabel, "Width:", 110}, {W::Edit, ShWidth, "", 120}},
        {{W::Label, ShHeightLabel, "Height:", 110}, {W::Edit, ShHeight, "", 120}},
        {{W::Label, ShGroupLabel, "Group:", 110}, {W::Edit, ShGroup, "", 120}},
        {{W::Check, ShExtents, "Shape extents define fill area*"}},
        {{W::Label, 0,
          "*Disable this option to expand the fill area to the edge of the shape's line width."}},
        {{W::Group, 0, "Copper Pour Rules"}},
        {{W::Label, ShClearanceLabel, "Clearance:", 110}, {W::Edit, ShClearance, "", 120}},
        {{W::Label, ShZOrderLabel, "Z Order:", 110}, {W::Edit, ShZOrder, "", 120}},
        {{W::Check, ShIsolate, "Isolate all traces"}},
        {{W::Check, ShSeedOnly, "Seed only from designated object"}},
        {{W::Label, 0, "Note: Use Pin Command \"Toggle Copper Pour Seed\" to set copper pour seed points"}},
        {{W::Page, 0, "Fill Properties"}},
        {{W::Label, ShFillTypeLabel, "Type:", 110}, {W::Choice, ShFillType, "", 200}},
        {{W::Label, ShFillClearanceLabel, "Fill Clearance:", 110}, {W::Edit, ShFillClearance, "", 120}},
        {{W::Label, ShHatchAngleLabel, "Hatch Angle:", 110}, {W::Edit, ShHatchAngle, "", 120}},
        {{W::Page, 0, "Part Attachment"}},
        {{W::Label, ShRefDesLabel, "Reference Designator:", 160}, {W::Edit, ShRefDes, "", 160}},
        {{W::Group, 0, "Pin Attachment"}},
        {{W::Radio, ShAttachNone, "None"}, {W::Radio, ShAttachPin, "Attach to pin"}},
        {{W::Label, ShPinNameLabel, "Pin Name:", 160}, {W::Edit, ShPinName, "", 160}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// Without a Page row no notebook is made, and the rows hang directly on the dialog. In such a
// layout a change of page never reaches the logic from the window, apart from the first
// OnPageChanged sent before the dialog is shown.
DialogLayout testPointLayout() {
    return {
        {{W::Check, TpFromVias, "Generate testpoints from vias"}},
        {{W::Check, TpUnderParts, "Allow testpoints under parts"}},
        {{W::Check, TpPinTestPoints, "Allow through-hole part pins as testpoints"}},
        {{W::Label, 0, "Testpoint Pitch:", 120}, {W::Edit, TpPitch, "", 120}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The fixed rows come first, then one row per jumper type, then the notes. Rows appear in the
// order they are pushed, except for the closing buttons.
DialogLayout jumperLayout() {
    DialogLayout rows = {
        {{W::Label, 0, "Jumper Designator Prefix", 200}, {W::Edit, JpPrefix, "", 120}},
        {{W::Label, 0, "Jumper Directions:", 200}, {W::Choice, JpDirections, "", 220}},
        {{W::Label, 0, "Select up to 5 jumper types.", 420}},
        {{W::Label, 0, "", 90}, {W::Label, 0, "Length:", 130}, {W::Label, 0, "Footprint (Optional):", 200}},
    };
    // The array length is tied to JumperTypes, but the names are written out. A smaller constant
    // stops the build; a larger one would leave null pointers at the end, so names must be added
    // with it, and the "up to 5" text above changed as well.
    static const char* const names[JumperTypes] = {
        "Jumper 1:", "Jumper 2:", "Jumper 3:", "Jumper 4:", "Jumper 5:"};
    // Control ids come from the index counted from 0 and the names from 1: n = 0 pairs "Jumper 1:"
    // with jumperLengthControl(0) and jumperFootprintControl(0). The name has width 90 like the
    // blank label in the heading row, so both widen together and the blank keeps the headings
    // clear of the names.
    for (int n = 0; n < JumperTypes; ++n)
        rows.push_back({{W::Label, 0, names[n], 90},
                        {W::Edit, jumperLengthControl(n), "", 120},
                        {W::Edit, jumperFootprintControl(n), "", 200}});
    rows.push_back({{W::Label, 0, "Use \"0\" length to disable jumpers.", 420}});
    rows.push_back({{W::Label, 0, "Use \"-\" to remove footprint assignment.", 420}});
    rows.push_back({{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}});
    return rows;
}

// The two combos take the spare width of their line, with 220 as their starting width, while an
// edit given a width keeps it when the dialog is resized. The explanatory texts use 520, a width
// of their own, so that they do not widen the column of field labels.
DialogLayout viaMatrixLayout() {
    return {
        {{W::Label, 0, "Set the default via, net name, spacing, via pitch, and other via array settings.",
          520}},
        {{W::Label, 0, "Use the Add Free Via Array command to add an array of Free Vias.", 520}},
        {{W::Label, 0, "Padstack Name:", 170}, {W::Combo, VmPadstack, "", 220}},
        {{W::Label, 0, "Net Name:", 170}, {W::Combo, VmNet, "", 220}},
        {{W::Label, 0, "Group Number:", 170}, {W::Edit, VmGroup, "", 100}},
        {{W::Label, 0, "Minimum X Pitch:", 170}, {W::Edit, VmXPitch, "", 100}},
        {{W::Label, 0, "Minimum Y Pitch:", 170}, {W::Edit, VmYPitch, "", 100}},
        {{W::Label, 0, "Via to Edge Spacing:", 170}, {W::Edit, VmSpacing, "", 100}},
        {{W::Label, 0, "Spacing Tolerance:", 170}, {W::Edit, VmTolerance, "", 100}},
        {{W::Check, VmLock, "Lock free vias"}, {W::Check, VmPeriphery, "Place vias on periphery only"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// Each field row repeats the label widths 110 on the left and 90 on the right, which makes two
// label columns. An ampersand marks the next letter as the keyboard shortcut, so "F&ixed" answers
// to I. When Browse is clicked the window first copies what was typed into the logic, then calls
// OnCommand(CpBrowse) and writes the controls back, so a footprint chosen there shows in the edit.
DialogLayout componentLayout() {
    return {
        {{W::Label, 0, "Ref Des:", 110},
         {W::Edit, CpRefDes, "", 200},
         {W::Label, 0, "X Coord:", 90},
         {W::Edit, CpX, "", 120}},
        {{W::Label, 0, "Part Type:", 110},
         {W::Edit, CpPartType, "", 200},
         {W::Label, 0, "Y Coord:", 90},
         {W::Edit, CpY, "", 120}},
        {{W::Label, 0, "Value:", 110},
         {W::Edit, CpValue, "", 200},
         {W::Label, 0, "Rotation:", 90},
         {W::Edit, CpRotation, "", 120}},
        {{W::Label, 0, "Footprint:", 110},
         {W::Edit, CpFootprint, "", 200},
         {W::Button, CpBrowse, "&Browse..."}},
        {{W::Label, 0, "Group No:", 110},
         {W::Edit, CpGroup, "", 100},
         {W::Label, 0, "Cluster ID:", 90},
         {W::Edit, CpCluster, "", 120}},
        {{W::Group, 0, "Options"}},
        {{W::Check, CpFixed, "F&ixed"}, {W::Check, CpLocked, "&Locked"}, {W::Check, CpKey, "&Key"}},
        {{W::Check, CpNotInNetlist, "&Not in Netlist"},
         {W::Check, CpAllowRouting, "&Allow Routing"},
         {W::Check, CpAllowRename, "&Allow Rename"}},
        {{W::Label, 0, "Warning: Part additions made in NimbPCB cannot be back annotated to NimbCapture.",
          700}},
        {{W::Label, 0, "The preferred method is to add parts in NimbCapture and forward annotate to NimbPCB.",
          700}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// FvTitle is empty here, so its words must come from the logic's controls. "Add as Part..." stands
// beside the check box rather than with OK, and clicking it does not end the dialog unless the
// logic sets a result.
DialogLayout freeViaLayout() {
    return {
        {{W::Label, FvTitle, "", 380}},
        {{W::Label, 0, "Padstack Name:", 130}, {W::Combo, FvPadstack, "", 240}},
        {{W::Label, 0, "Net Name:", 130}, {W::Combo, FvNet, "", 240}},
        {{W::Label, 0, "Group Name:", 130}, {W::Edit, FvGroup, "", 100}},
        {{W::Label, 0, "X Coordinate:", 130}, {W::Edit, FvX, "", 140}},
        {{W::Label, 0, "Y Coordinate:", 130}, {W::Edit, FvY, "", 140}},
        {{W::Check, FvLock, "Lock free vias"}, {W::Button, FvAsPart, "Add as Part..."}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The label has an id as well as the edit, so the logic can switch both with the choice between
// None and Attach. Nothing in the layout links them to the radios.
DialogLayout partAttachmentLayout() {
    return {
        {{W::Group, 0, "Part Attachment"}},
        {{W::Radio, PaNone, "&None"}, {W::Radio, PaAttach, "&Attach to Part"}},
        {{W::Label, PaRefDesLabel, "&Reference designator:", 170}, {W::Edit, PaRefDes, "", 160}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The six text types take two rows but stay one exclusive set, as one group box is the parent of
// them all. The labels left and right in Properties ask for 110, as do "Text String:" and
// "Layer:", so the widest of them sets the width of both sides. TeTitle and TeLocation have no
// words until the logic supplies them.
DialogLayout textEditLayout() {
    return {
        {{W::Label, TeTitle, "", 420}},
        {{W::Label, 0, "Text String:", 110}, {W::Edit, TeString, "", 300}},
        {{W::Group, 0, "Text Type"}},
        {{W::Radio, TeFree, "Free"},
         {W::Radio, TeRefDes, "Reference Designator"},
         {W::Radio, TeValue, "Part Value"}},
        {{W::Radio, TeCustom, "Custom Properties"},
         {W::Radio, TePackage, "Package Name"},
         {W::Radio, TeFootprint, "Footprint Name"}},
        {{W::Group, 0, "Location"}},
        {{W::Label, TeLocation, "", 200}},
        {{W::Label, 0, "X:", 30}, {W::Edit, TeX, "", 120}, {W::Label, 0, "Y:", 30}, {W::Edit, TeY, "", 120}},
        {{W::Group, 0, "Properties"}},
        {{W::Label, 0, "Line Width:", 110},
         {W::Edit, TeLineWidth, "", 90},
         {W::Label, 0, "Text Height:", 110},
         {W::Edit, TeHeight, "", 90}},
        {{W::Label, 0, "Rotation:", 110},
         {W::Edit, TeRotation, "", 90},
         {W::Label, 0, "Char. Rotation:", 110},
         {W::Edit, TeCharRotation, "", 90}},
        {{W::Label, 0, "Radius:", 110},
         {W::Edit, TeRadius, "", 90},
         {W::Label, 0, "Char. Aspect:", 110},
         {W::Edit, TeAspect, "", 90}},
        {{W::Check, TeMirrored, "Mirrored"}},
        {{W::Label, 0, "Layer:", 110},
         {W::Combo, TeLayer, "", 220},
         {W::Button, TeAttach, "Part Attachment..."}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The width row comes before the first Group, so it stands on the dialog itself above the box.
DialogLayout trackWidthLayout() {
    return {
        {{W::Label, 0, "New Width:", 100}, {W::Edit, TwWidth, "", 120}},
        {{W::Group, 0, "Apply to"}},
        {{W::Radio, TwSegment, "Segment"}, {W::Radio, TwConnection, "Connection"}, {W::Radio, TwNet, "Net"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The number of rows follows from the fixed count in the loop, not from the size of the pattern
// table.
DialogLayout renamePatternLayout() {
    // The braces are layout, row and widget, from the outside in; a row of one widget still needs
    // its own pair.
    DialogLayout rows = {{{W::Group, 0, "Rename Direction"}}};
    const auto& p = renamePatterns();
    // Patterns go in pairs, 0 and 1 on the first row up to 6 and 7 on the fourth, so
    // renamePatterns() must hold at least 8 entries. Its order decides where each radio stands;
    // entries past the eighth would not be shown.
    for (size_t i = 0; i < 8; i += 2)
        rows.push_back({{W::Radio, p[i].id, p[i].text}, {W::Radio, p[i + 1].id, p[i + 1].text}});
    rows.push_back({{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}});
    return rows;
}

// The percentage edit shares a line with its radio, but the layout does not connect them. Picking
// the radio reaches the logic as OnCommand, typing reaches it as OnEditChange, and any rule
// between the two has to come from there. All the radios form one set, spread over several rows.
DialogLayout zoomLayout() {
    return {
        {{W::Group, 0, "Magnification"}},
        {{W::Radio, Zoom400, "&400%"}, {W::Radio, Zoom200, "&200%"}},
        {{W::Radio, Zoom150, "&150%"}, {W::Radio, Zoom100, "100% (&Actual size)"}},
        {{W::Radio, Zoom75, "&75%"}, {W::Radio, Zoom50, "&50%"}},
        {{W::Radio, ZoomWholeBoard, "&Whole board"}},
        {{W::Radio, ZoomPercentage, "P&ercentage:"}, {W::Edit, ZoomPercentEdit, "", 90}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The id decides what a button does, not its text: "&Close" has IdOk, so it runs OnOK and ends the
// dialog only if that returns true. The grid is made only when the logic's table() returns a model
// for AdRows; otherwise its row is left out. AdResults takes new words from the logic, but an
// empty text leaves the previous ones standing.
DialogLayout analyzeDesignLayout() {
    return {
        {{W::Label, 0, "Analyze Against:", 130},
         {W::Choice, AdAgainst, "", 220},
         {W::Button, AdRescan, "Rescan"}},
        {{W::Table, AdRows, "", 640}},
        {{W::Label, 0, "Results:", 80}, {W::Label, AdResults, "", 560}},
        {{W::Button, IdOk, "&Close"}},
    };
}

// A choice is emptied and refilled from the logic's items at each copy, and an index outside the
// list shows as no selection. The logic therefore has to keep its items filled for as long as the
// dialog is open, not just at the start.
DialogLayout viaSelectLayout() {
    return {
        {{W::Label, ViaSelectLabel, "", 260}},
        {{W::Choice, ViaSelectCombo, "", 260}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// A combo accepts a name that is not in its list. Typing in it or picking from it raises no call
// to the logic, unlike an edit or a choice; the name is read at the next event that copies the
// controls, at the latest when OK is pressed.
DialogLayout netNameLayout() {
    return {
        {{W::Label, NetNameLabel, "", 220}},
        {{W::Combo, NetNameCombo, "", 220}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// This table stands outside a group box, so its line takes the spare height when the dialog is
// enlarged.
DialogLayout selectLayersLayout() {
    return {
        {{W::Label, 0, "Layers to print, one page each:"}},
        {{W::Table, SelectLayersList, "", 320}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// The line width option is one sentence broken around its edit, so the order of those three
// widgets matters. Prevent Errors and Warn of Errors are check boxes, which the toolkit allows to
// be on together; if one is to exclude the other, the logic must do it. Save goes to the bottom
// with OK but reaches OnCommand(UoSave), so by itself it leaves the dialog open.
DialogLayout userOptionsLayout() {
    return {
        {{W::Page, 0, "Display"}},
        {{W::Check, UoFullScreenCursor, "Full Screen Cursor"}, {W::Check, UoAutoPan, "Automatic panning"}},
        {{W::Check, UoOpaque, "Show overlapping graphics as opaque"}, {W::Check, UoFillPads, "Fill pads"}},
        {{W::Check, UoShow3d, "Show 3D effects"}},
        {{W::Label, 0, "Display line widths less than", 210},
         {W::Edit, UoMinTrueWidth, "", 90},
         {W::Label, 0, "as one pixel wide.", 150}},
        {{W::Page, 0, "Design"}},
        {{W::Group, 0, "Design rule checking"}},
        {{W::Check, UoOnlineDrc, "Real-time design rule validation (Prevent Errors)"}},
        {{W::Check, UoAllowErrors, "Allow and identify design rule errors (Warn of Errors)"}},
        {{W::Group, 0, "Select tools"}},
        {{W::Radio, UoAutoTool, "Automatically by detecting objects under cursor"}},
        {{W::Radio, UoUserSelection, "By user selection"}},
        {{W::Group, 0, "Editing"}},
        {{W::Check, UoTracesFollow, "Preserve attached traces during via move"}},
        {{W::Check, UoRealtimeReconnect, "Real time minimize connection mode"}},
        {{W::Check, UoReconnectMoved, "Minimize connections after Part move"}},
        {{W::Check, UoFootprintEdits, "Allow editing of footprints in design"}},
        {{W::Check, UoWarnFootprintEdits, "Warn of footprint editing status"}},
        {{W::Check, UoMoveFreeVias, "Move free vias with parts"}},
        {{W::Check, UoRenumberPins, "Resequence pin numbers on pin deletion"}},
        {{W::Label, UoRenumberTip, "", 480}},
        {{W::Page, 0, "Copper Pour"}},
        {{W::Check, UoEnablePour, "Enable copper pour"}},
        {{W::Check, UoFastFill, "Use fast fill mode"}},
        {{W::Check, UoSkeleton, "Skeleton display"}},
        {{W::Check, UoPourConnectivity, "Use pours for connectivity"}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}, {W::Button, UoSave, "Save"}},
    };
}

// Drill Table is page 0 and Drill Chart page 1 for the logic. On a change of tab the window hands
// over the controls, calls OnPageChanged and then shows the logic's controls again, so edits made
// on one tab are known before the other is filled.
DialogLayout drillChartLayout() {
    return {
        {{W::Page, 0, "Drill Table"}},
        {{W::Table, DcTable, "", 560}},
        {{W::Page, 0, "Drill Chart"}},
        {{W::Label, 0, "Text Height:", 140}, {W::Edit, DcTextHeight, "", 120}},
        {{W::Label, 0, "Line Width:", 140}, {W::Edit, DcLineWidth, "", 120}},
        {{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}},
    };
}

// Built step by step because the report check boxes come from tables kept elsewhere, while the
// other rows are fixed.
DialogLayout createReportsLayout() {
    DialogLayout rows = {{{W::Group, 0, "Select Reports"}}};
    // Takes i = 0, 2 up to 18 and makes ten rows of two, so both the ids and the texts must cover
    // indexes 0 to 19. Id and text are matched by index alone: a report added or moved in one must
    // be changed the same way in the other, or a box would carry the wrong name.
    for (int i = 0; i < 20; i += 2)
        rows.push_back({{W::Check, standardReportControls()[i], standardReportText(i)},
                        {W::Check, standardReportControls()[i + 1], standardReportText(i + 1)}});
    rows.push_back({{W::Group, 0, "Select Custom Reports"}});
    // Inside a group box the table does not grow with the dialog's height, because the box is
    // added without a share of the spare space.
    rows.push_back({{W::Table, CrCustom, "", 420}});
    rows.push_back({{W::Group, 0, "Output"}});
    // These radios have the Output box as parent and form a set of their own.
    rows.push_back({{W::Radio, CrView, "View Reports"}, {W::Radio, CrSaveToFile, "Save to File"}});
    rows.push_back({{W::Check, CrAppend, "Append to existing reports"},
                    {W::Check, CrDefaultNames, "Use default file names"}});
    // Browse stays in the Output box, since its row has no OK or Cancel.
    rows.push_back(
        {{W::Check, CrDesignFolder, "Use current design folder"}, {W::Button, CrBrowse, "Browse..."}});
    // Save Settings is placed with the closing buttons but only calls OnCommand.
    rows.push_back({{W::Button, IdOk, "OK"},
                    {W::Button, IdCancel, "Cancel"},
                    {W::Button, CrSaveSettings, "Save Settings"}});
    return rows;
}

// Like any edit with an id, BaFile tells the logic both of typing and of losing the focus, so a
// path typed by hand is noticed without Browse.
DialogLayout backAnnotateLayout() {
    return {
        {{W::Group, 0, "NimbCapture Schematic to Update"}},
        {{W::Label, 0, "File Name:", 90}, {W::Edit, BaFile, "", 360}, {W::Button, BaBrowse, "&Browse"}},
        {{W::Button, IdOk, "&OK"}, {W::Button, IdCancel, "&Cancel"}},
    };
}

} // namespace

// The map is built once, on the first call, which runs all the builders; later calls only look up.
// The returned reference stays valid until the program ends, so callers need no copy, but a layout
// cannot vary between two openings of a dialog: what varies has to come through the logic's
// controls. A new layout needs its builder and an entry here. Template ids must differ, as the map
// keeps just one entry for equal keys.
const DialogLayout& dialogLayout(int templateId) {
    static const std::map<int, DialogLayout> layouts = {
        {PrintPlotTemplate, printPlotLayout()},
        {DesignRulesTemplate, designRulesLayout()},
        {CleanUpTemplate, cleanUpLayout()},
        {SystemSettingsTemplate, systemSettingsLayout()},
        {ShapeSheetTemplate, shapeSheetLayout()},
        {TestPointTemplate, testPointLayout()},
        {JumperTemplate, jumperLayout()},
        {ViaMatrixTemplate, viaMatrixLayout()},
        {ComponentTemplate, componentLayout()},
        {FreeViaTemplate, freeViaLayout()},
        {PartAttachmentTemplate, partAttachmentLayout()},
        {TextEditTemplate, textEditLayout()},
        {TrackWidthTemplate, trackWidthLayout()},
        {RenamePatternTemplate, renamePatternLayout()},
        {ZoomTemplate, zoomLayout()},
        {PrintSetupTemplate, printSetupLayout()},
        {AboutTemplate, aboutLayout()},
        {AnalyzeDesignTemplate, analyzeDesignLayout()},
        {SelectLayersTemplate, selectLayersLayout()},
        {ViaSelectTemplate, viaSelectLayout()},
        {NetNameTemplate, netNameLayout()},
        {UserOptionsTemplate, userOptionsLayout()},
        {DrillChartTemplate, drillChartLayout()},
        {CreateReportsTemplate, createReportsLayout()},
        {BackAnnotateTemplate, backAnnotateLayout()},
    };
    // An id without an entry gets this bare dialog, which can still be answered or cancelled. It
    // has to be static because a reference to it is returned.
    static const DialogLayout none = {{{W::Button, IdOk, "OK"}, {W::Button, IdCancel, "Cancel"}}};
    const auto it = layouts.find(templateId);
    // Both sides are const objects of the same type, so the choice yields a reference to one of
    // them and no temporary copy is made.
    return it == layouts.end() ? none : it->second;
}

} // namespace pcb::dialogs::wxui

/*
 * Defines the ribbon's content as data and keeps the state of the ribbon that changes while the
 * program runs. build() fills the categories once, copying drop-down menus into their elements
 * through ribbonMenu, and the listing functions walk that finished table to collect command ids
 * for customising. RibbonState holds which categories are shown, which one is active, the quick
 * access ids and the placement queue. Its setters change the state first and then tell the
 * observer, if there is one, so an observer that reads the state back sees the new values.
 */
#include "pcb/shell/ribbon.h"

#include "pcb/commands.h"
#include "pcb/shell/backstage.h"
#include "pcb/shell/frame_commands.h"

#include <algorithm>
#include <map>
#include <set>

namespace pcb {
namespace {

using E = RibbonElement;
using Kind = RibbonElementKind;

// The two numbers are the small and the large picture of the element; this form is for elements
// that have both.
E button(int id, const char* label, int small, int large) {
    return E{id, label, small, large};
}
// The -1 marks that there is no small picture, so 0 stays usable as a real index.
E large(int id, const char* label, int square) {
    return E{id, label, -1, square};
}
// The reverse of large(): only the small picture exists and -1 fills the large slot.
E small(int id, const char* label, int square) {
    return E{id, label, square, -1};
}
// Works on its own copy of the element and returns it, so calls can be nested inside the panel
// lists. The menu's entries are copied in next to the menu id. An id that menus() does not know
// gives an empty menu and no error, so a mistyped number shows only as a drop-down without
// entries.
E withMenu(E e, int menu, Kind kind = Kind::Menu) {
    e.kind = kind;
    e.menuId = menu;
    e.menu = ribbonMenu(menu);
    return e;
}

// Drop-down menus by number, the same numbers that build() passes to withMenu. An entry with id 0
// and an empty text divides the menu; ribbonCommandIds drops it because it accepts positive ids
// only. Menu 1171 is attached to no element in build(), and ribbonCommandIds asks for it
// separately.
const std::map<int, std::vector<RibbonMenuEntry>>& menus() {
    static const std::map<int, std::vector<RibbonMenuEntry>> m = {
        {296, {{ui::UnplaceAll, "Unplace Board"}, {ui::UnplacePart, "Unplace Part"}}},
        {297,
         {{ui::UnrouteAll, "Unroute Board"},
          {ui::UnrouteArea, "Unroute Area"},
          {ui::UnroutePart, "Unroute Part"}}},
        {300,
         {{ui::ViewDisplayPane, "Display"},
          {ui::ViewErrorsPane, "Errors"},
          {ui::ViewFootprintsPane, "Footprints"},
          {ui::ViewLayersPane, "Layers"},
          {ui::ViewNetsPane, "Nets"},
          {ui::ViewPackagesPane, "Packages"},
          {ui::ViewPadstacksPane, "Padstacks"},
          {ui::ViewPartsPane, "Parts"},
          {ui::ViewPropertiesPane, "Properties"},
          {ui::ViewShapesPane, "Shapes"},
          {ui::ViewTextPane, "Text"},
          {ui::FootprintLibrariesPane, "Footprint Libraries"}}},
        {332, {{ui::InsertPartKeepIn, "Add Keep In"}, {ui::InsertPartKeepOut, "Add Keep Out"}}},
        {333, {{ui::InsertHeightKeepIn, "Add Keep In"}, {ui::InsertHeightKeepOut, "Add Keep Out"}}},
        {338, {{ui::SuggestVias, "Suggest Vias"}, {ui::DontSuggestVias, "Don't Suggest Vias"}}},
        {556, {{ui::SelectByCriteria, "Place by Group..."}, {ui::NewGroup, "New"}}},
        {557, {{ui::MakeCluster, "Make Cluster"}, {ui::BreakCluster, "Break Cluster"}}},
        {562, {{ui::AutoplaceOnMatrix, "Autoplace On Matrix"}, {ui::Autoplace, "Autoplace"}}},
        {563,
         {{ui::FanoutAll, "Fanout Board"}, {ui::FanoutArea, "Fanout Area"}, {ui::FanoutPart, "Fanout Part"}}},
        {564,
         {{ui::AutorouteAll, "Autoroute Board"},
          {ui::AutorouteArea, "Autoroute Area"},
          {ui::AutorouteParts, "Autoroute Part"}}},
        {568,
         {{ui::AddEditJumper, "Add/Edit Jumpers"},
          {ui::DeleteAllJumpers, "Delete All Jumpers"},
          {ui::ConvertJumpersToParts, "Convert Jumpers to Parts"},
          {0, ""},
          {ui::SetupJumpers, "Setup Jumpers..."}}},
        {569,
         {{ui::AddEditTestpoints, "Move Testpoint"},
          {ui::DeleteAllTestPoints, "Delete All Testpoints"},
          {ui::AssignTestPointsToNets, "Assign Testpoint to Nets..."},
          {0, ""},
          {ui::SetupTestpoints, "Setup Testpoints..."}}},
        {570,
         {{ui::AllErrorMarkers, "All Error Markers"}, {ui::ErrorMarkersByArea, "Error Markers By Area"}}},
        {1045,
         {{ui::PartKeepIn, "Add Keep In"},
          {ui::PartKeepOut, "Add Keep Out"},
          {ui::AddEditPlaceOutline, "Add Place Outline"},
          {ui::AddEditInsertionOutline, "Add Insertion Outline"}}},
        {1046, {{ui::HeightKeepIn, "Add Keep In"}, {ui::HeightKeepOut, "Add Keep Out"}}},
        {1171, {{ui::Blue, "&Blue"}, {ui::Silver, "&Silver"}, {ui::Black, "Bla&ck"}}},
    };
    return m;
}

// Builds the whole table in one go. Labels are stored as the text, a line break and the key tip,
// for example "Paste\nv", and splitLabel takes them apart. In a panel the third value is the
// command of its launcher, with 0 for a panel that has none. Nothing called from here may call
// ribbonCategories(), since its static is still being initialised by this function.
std::vector<RibbonCategory> build() {
    // The vector gets its full size at once and is then filled by index. The blocks below can
    // therefore stand in any order, and the reference taken to the Home category stays valid
    // because nothing resizes the vector later.
    std::vector<RibbonCategory> c(ribboncat::Count);

    c[ribboncat::FootprintEditor] = {"Footprint Editor\ne", 779, 1, 780, 15, {}, {}};
    c[ribboncat::FootprintEditor].panels = {
        {"Footprint Objects\nzf",
         -1,
         0,
         "",
         {large(ui::AddPin, "Add Pin\nfp", 0), large(ui::InsertText, "Add Text\nft", 1),
          large(ui::AddEditDimension, "Add Dimension\nfd", 2),
          large(ui::AddEditCopperPour, "Copper Pour\nfc", 3), large(ui::InsertCopper, "Copper\nfs", 4),
          large(ui::InsertObstacleShape, "User Select\nfh", 5),
          large(ui::InsertInsertionOutline, "Insertion Outline\nfi", 6),
          large(ui::InsertPlaceOutline, "Place Outline\nfo", 7)}},
        {"Restricted Areas\nzr",
         -1,
         0,
         "",
         {withMenu(large(ui::PartConstraints, "Part\nrp", 8), 332),
          withMenu(large(ui::HeightConstraints, "Height\nrh", 9), 333),
          large(ui::InsertTraceKeepOut, "Trace Keep Out\nro", 10),
          large(ui::InsertViaKeepOut, "Via Keep Out\nrv", 11)}},
        {"Auto\nza", -1, 0, "", {large(ui::FootprintWizard, "Footprint Wizard\naw", 12)}},
        {"View\nzv", -1, 0, "", {large(ui::ShowFootprintLibrariesPane, "Footprint Libraries\nvl", 14)}},
        {"Close\nzc", -1, 0, "", {large(ui::CloseFootprintEditor, "Footprint Editor\nce", 13)}},
    };

    RibbonCategory& home = c[ribboncat::Home];
    home = {"Home\nh", 288, 46, 291, 25, {}, {}};
    // Hidden elements sit on no panel but still give their commands a label and a place in the
    // customising lists. The first twelve are the same pane commands as in menu 300, so a pane
    // added to that menu should be added here as well. Without that, label() in the quick access
    // editor would not find it in the ribbon.
    home.hidden = {small(ui::ViewDisplayPane, "Display", 34),
                   small(ui::ViewErrorsPane, "Errors", 42),
                   small(ui::ViewFootprintsPane, "Footprints", 44),
                   small(ui::ViewLayersPane, "Layers", 37),
                   small(ui::ViewNetsPane, "Nets", 41),
                   small(ui::ViewPackagesPane, "Packages", 38),
                   small(ui::ViewPadstacksPane, "Padstacks", 45),
                   small(ui::ViewPartsPane, "Parts", 43),
                   small(ui::ViewPropertiesPane, "Properties", 35),
                   small(ui::ViewShapesPane, "Shapes", 39),
                   small(ui::ViewTextPane, "Text", 40),
                   small(ui::FootprintLibrariesPane, "Footprint Libraries", 43),
                   small(ui::Undo, "Undo\nu", 13)};
    // Made as a named variable because its kind has to be changed before the panel list below
    // copies it.
    E quickEdit = large(ui::QuickEdit, "Quick Edit\nsl", 16);
    quickEdit.kind = Kind::Gallery;
    home.panels = {
        {"Clipboard\nzc",
         1,
         0,
         "",
         {button(ui::Paste, "Paste\nv", 0, 0), small(ui::Delete, "Delete\ncd", 32),
          small(ui::Copy, "Copy\nc", 2)}},
        {"Edit\nze", 2, ui::DesignEditingOptions, "", {button(ui::Find, "Find\nfg", 8, 24), quickEdit}},
        {"Setup\nzs",
         3,
         0,
         "",
         {button(ui::LayerStackup, "Layer Stackup\nol", 12, 1),
          large(ui::DesignRules, "Design Rules\nor", 2)}},
        {"Design Shortcuts\nzd",
         4,
         0,
         "",
         {large(ui::AutoSelect, "Auto Select\nda", 17), button(ui::MovePart, "Move Part\ndp", 23, 5),
          withMenu(button(ui::UnplacePartGroup, "Unplace Part\ndu", 25, 7), 296),
          button(ui::RouteTraces, "Route Trace\nda", 26, 8),
          withMenu(large(ui::UnrouteTrace, "Unroute Trace\ndt", 10), 297),
          large(ui::AddEditCopperPour, "Copper Pour\noc", 18)}},
        {"Utilities\nzu",
         15,
         0,
         "",
         {large(ui::RepourCopper, "Repour Copper\nrc", 23),
          large(ui::MinimizeConnections, "Minimize Connections\nsm", 21),
          large(ui::RegenerateAll, "Regenerate All\nur", 19),
          large(ui::CheckDesignRules, "Check Design\ndd", 11)}},
        {"View\nzv",
         5,
         ui::DisplayOptions,
         "",
         {small(ui::ZoomAll, "Zoom All\nza", 16), small(ui::ZoomIn, "Zoom In\nzi", 18),
          small(ui::ZoomOut, "Zoom Out\nzo", 19), small(ui::NoCommand, "Redraw", 33),
          withMenu(small(ui::Panes, "Panes\nzt", 20), 300),
          small(ui::DisplayNets, "Reconnection Off\nzn", 22)}},
        {"Tessarine\nzf",
         26,
         0,
         "",
         {button(ui::CheckForUpdates, "Check for Updates\nfu", 28, 12),
          large(ui::AnalyzeDesign, "Analyze Design\nfd", 20),
          button(ui::PriceAndOrder, "Price and Order PCBs\nfo", 31, 15)}},
    };

    c[ribboncat::Insert] = {"Insert\ni", 328, 23, 327, 26, {}, {}};
    c[ribboncat::Insert].panels = {
        {"Add/Edit Design Objects\nzo",
         22,
         ui::DesignEditingOptions,
         "",
         {large(ui::AddEditFreeVias, "Free Via\nov", 0),
          large(ui::FreeViaMatrixTool, "Free Via Array\nom", 1),
          large(ui::AddEditTestpoints, "Testpoint\not", 2)}},
        {"Add/Edit Shapes\nzs",
         24,
         ui::CopperPourOptions,
         "",
         {large(ui::AddEditBoardOutline, "Board Outline\nob", 8), large(ui::AddEditCopper, "Copper\noc", 5),
          large(ui::AddEditCopperPour, "Copper Pour\noc", 4),
          large(ui::AddEditCopperVoid, "Copper Void\noe", 23)}},
        {"Add/Edit Area Constraints\nzr",
         27,
         0,
         "",
         {withMenu(large(ui::PartConstraints, "Part\nrp", 9), 1045, Kind::Split),
          withMenu(large(ui::HeightConstraints, "Height\nrh", 10), 1046, Kind::Split),
          large(ui::TraceKeepOut, "Trace Keep Out\nro", 11), large(ui::ViaKeepOut, "Via Keep Out\nrv", 12)}},
        {"Add/Edit Connectivity\nzc",
         23,
         ui::DesignEditingOptions,
         "",
         {large(ui::InsertPart, "Add Part\ncp", 14), large(ui::FreeTrace, "Free Trace\nda", 15),
          large(ui::AddConnection, "Add Connection\ncf", 16), large(ui::AddEditJumper, "Jumper\noj", 3),
          large(ui::CircularPartArray, "Add Circular Part Array\nac", 25)}},
        {"Add/Edit Documentation\nzd",
         25,
         ui::SetupDimensioning,
         "dl",
         {large(ui::AddEditDimension, "Dimension\ndm", 17), large(ui::AddEditText, "Text\ndx", 21),
          large(ui::AddEditDetail, "Detail\ndl", 24)}},
    };

    c[ribboncat::Setup] = {"Setup\ns", 540, 14, 541, 14, {}, {}};
    c[ribboncat::Setup].panels = {
        {"Design\nzd",
         16,
         0,
         "",
         {large(ui::LayerStackup, "Layer Stackup\nol", 0), large(ui::DesignRules, "Design Rules\nor", 1),
          large(ui::PlaneConnections, "Plane Connections\nst", 4),
          large(ui::Autoplacement, "Placement\nop", 2), large(ui::Routing, "Routing\not", 3)}},
        {"Objects\nzo",
         28,
         0,
         "",
         {large(ui::SetupJumpers, "Jumpers\nsj", 5), large(ui::SetupTestpoints, "Testpoints\nst", 6),
          large(ui::SetupFreeViaMatrix, "Free Via Array\nsv", 7),
          large(ui::SetupDimensioning, "Dimensions\nsd", 8),
          large(ui::DrillSymbols, "Drill Symbols\nsm", 9)}},
        {"Parameters\nzp",
         29,
         0,
         "",
         {large(ui::UserOptions, "User Options\nso", 12),
          large(ui::SystemSettings, "System Settings\noe", 13)}},
    };

    c[ribboncat::Design] = {"Design\nd", 326, 30, 325, 30, {}, {}};
    // Prepared ahead of the panels for the same reason as the gallery on Home: the braces below
    // copy the element as it is at that moment.
    E queue = large(ui::PlacementQueue, "Placement Queue\npq", 6);
    queue.kind = Kind::Queue;
    c[ribboncat::Design].panels = {
        {"Board\nzb", 13, 0, "", {large(ui::AddEditBoardOutline, "Edit Outline\nbe", 0)}},
        {"Placement Editing\nzp",
         8,
         ui::Routing,
         "",
         {large(ui::MovePart, "Move Part\ndp", 8), large(ui::PlaceByCriteria, "Place By Filter\npf", 7),
          queue, large(ui::PlaceBySelection, "Place Selection\ndf", 9),
          large(ui::PlaceNext, "Place Next\npn", 10),
          withMenu(large(ui::UnplacePartGroup, "Unplace Part\ndu", 11), 296)}},
        {"Trace Editing\nzr",
         9,
         ui::Routing,
         "",
         {large(ui::AddFollow, "Add Follow\nrf", 12), large(ui::AddShove, "Add Shove\nrv", 13),
          withMenu(large(ui::HeadsUp, "Heads Up\nrh", 14), 338), large(ui::EditTrace, "Edit\nde", 15),
          withMenu(large(ui::UnrouteTrace, "Unroute Trace\ndt", 16), 297)}},
        {"Part Grouping\nzg",
         14,
         0,
         "",
         {withMenu(large(ui::PartGroupsGroup, "Group\ngr", 2), 556),
          withMenu(large(ui::Clusters, "Clusters\ngc", 3), 557),
          large(ui::ViewClusters, "View Clusters\ngv", 4)}},
        {"Autoplacement\nza",
         21,
         ui::Autoplacement,
         "as",
         {large(ui::PlacementMatrix, "Placement Matrix\nap", 20),
          withMenu(large(ui::AutomaticPlacement, "Place\nap", 22), 562)}},
        {"Autorouting\nzt",
         18,
         ui::Routing,
         "ts",
         {withMenu(large(ui::Fanout, "Fanout\ntf", 24), 563),
          withMenu(large(ui::AutomaticRouting, "Route\ntr", 27), 564)}},
    };

    c[ribboncat::Tools] = {"Tools\nt", 330, 23, 329, 32, {}, {}};
    c[ribboncat::Tools].panels = {
        {"Swap/Rename\nzs",
         20,
         0,
         "",
         {large(ui::ForwardAnnotate, "Forward Annotate\nsf", 31), large(ui::SwapGate, "Swap Gate\nsg", 0),
          large(ui::SwapPin, "Swap Pin\nsp", 1), large(ui::SetupRenumbering, "Setup Rename\nsr", 2),
          large(ui::RenameParts, "Rename Ref Des\nsc", 3), large(ui::BackAnnotate, "Back Annotate\nsb", 5)}},
        {"Design\nzd",
         28,
         ui::DesignEditingOptions,
         "",
         {withMenu(large(ui::JumpersGroup, "Jumpers\ndj", 6), 568),
          withMenu(large(ui::TestpointsGroup, "Testpoints\ndt", 9), 569),
          large(ui::MovePinPosition, "Move Pin Position\npm", 12),
          large(ui::CheckDesignRules, "Check DRC\nud", 16),
          withMenu(large(ui::DeleteErrors, "Delete Errors\nde", 20), 570),
          large(ui::CleanupDesign, "Clean Up Design\nuc", 19),
          large(ui::AddEditFreeVias, "Move Free Via\ndv", 29), large(ui::MoveOrigin, "Move Origin\ndt", 24)}},
        {"Add/Edit Documentation\nzd",
         25,
         0,
         "",
         {large(ui::AddEditDimension, "Edit Dimension\nde", 23),
          large(ui::MoveDrillChart, "Move Drill Cht\nds", 25), large(ui::MoveStackup, "Move Stackup\ndu", 26),
          large(ui::AddEditText, "Move Text\ndx", 27), large(ui::AddEditOtherShapes, "Edit Shape\ndh", 28)}},
        {"Utilities\nzu",
         15,
         0,
         "",
         {large(ui::Measure, "Measure\num", 15), large(ui::CalculateStatistics, "PCB Status\nup", 17),
          large(ui::RegenerateAll, "Regenerate All\nur", 18),
          large(ui::CreateReports, "Create Reports\nut", 22)}},
    };

    c[ribboncat::View] = {"View\nv", 324, 16, 331, 12, {}, {}};
    c[ribboncat::View].panels = {
        {"Zoom\nzo",
         12,
         0,
         "",
         {small(ui::ZoomAll, "Zoom All\nza", 0), small(ui::ZoomIn, "Zoom In\nzi", 2),
          small(ui::ZoomOut, "Zoom Out\nzo", 3), small(ui::Zoom, "Zoom...\nzm", 1)}},
        {"PCB Data\nzp",
         19,
         0,
         "",
         {large(ui::CalculateStatistics, "PCB Status\nup", 6),
          large(ui::PrintLayers, "Print Layers\nzl", 5)}},
        {"Show\nzs",
         17,
         0,
         "",
         {small(ui::NoCommand, "Redraw", 7), withMenu(small(ui::Panes, "Panes\nzt", 4), 300),
          small(ui::HighContrast, "High Contrast Off\nsh", 6),
          large(ui::DisplayNets, "Reconnection Off\nzn", 2)}},
        {"Editors\nzv",
         30,
         0,
         "",
         {large(ui::FootprintLibrariesLayout, "Footprint Libraries\nsl", 10),
          large(ui::DensityGraph, "Density Graph\npg", 4)}},
    };
    return c;
}

} // namespace

// Splits at the first line break. "Zoom In\nzi" gives the text "Zoom In" and the key tip "zi"; a
// label without a break is all text and has an empty key tip. Further breaks, if there were any,
// would stay in the key tip.
KeyTipLabel splitLabel(const std::string& stored) {
    const size_t nl = stored.find('\n');
    if (nl == std::string::npos)
        return {stored, {}};
    return {stored.substr(0, nl), stored.substr(nl + 1)};
}

// The table is built on the first call and lives until the program ends, so callers may keep
// references into it.
const std::vector<RibbonCategory>& ribbonCategories() {
    static const std::vector<RibbonCategory> categories = build();
    return categories;
}

// Returns a copy, and an empty list for an unknown number. It reads menus() alone, which is what
// lets withMenu call it while build() is still running.
std::vector<RibbonMenuEntry> ribbonMenu(int menuId) {
    const auto it = menus().find(menuId);
    return it == menus().end() ? std::vector<RibbonMenuEntry>{} : it->second;
}

std::vector<int> quickAccessDefaults() {
    return {ui::Open, ui::Save, ui::Undo};
}

// Lists the ribbon's commands once each, in the order of first appearance. Within a category the
// hidden elements come first; then each panel gives its launcher, and each element is followed by
// the entries of its menu.
std::vector<int> ribbonCommandIds() {
    std::vector<int> ids;
    std::set<int> seen;
    // Drops ids that are zero or negative, which covers missing launchers and menu dividers, and
    // ids seen before. ui::ZoomAll, for instance, is on both Home and View but is listed once. The
    // set answers whether an id is new, while the vector keeps the order.
    const auto add = [&](int id) {
        if (id > 0 && seen.insert(id).second)
            ids.push_back(id);
    };
    for (const RibbonCategory& c : ribbonCategories()) {
        for (const RibbonElement& e : c.hidden)
            add(e.id);
        for (const RibbonPanel& p : c.panels) {
            add(p.launcher);
            for (const RibbonElement& e : p.elements) {
                add(e.id);
                for (const RibbonMenuEntry& m : e.menu)
                    add(m.id);
            }
        }
    }
    // These commands need not be on any panel, so the walk above may have missed them. Those it
    // did find are not added a second time.
    for (const int id : quickAccessDefaults())
        add(id);
    for (const RibbonMenuEntry& m : ribbonMenu(1171))
        add(m.id);
    add(57670);
    return ids;
}

// The second group takes the hidden elements of all categories in table order, without removing
// repeats. The third group comes from ribbonCommandIds and so contains the second one's positive
// ids too.
std::vector<CommandGroup> customiseGroups() {
    CommandGroup popular{"Popular Commands", {ui::Open, ui::Save}};
    CommandGroup hidden{"Commands not in the Ribbon", {}};
    for (const RibbonCategory& c : ribbonCategories())
        for (const RibbonElement& e : c.hidden)
            hidden.ids.push_back(e.id);
    CommandGroup all{"All Commands", ribbonCommandIds()};
    return {popular, hidden, all};
}

// ---- state ----

RibbonState::RibbonState() : shown_(ribboncat::Count, true), quickAccess_(quickAccessDefaults()) {
    // Every category starts visible except this one, which enterFootprintEditor brings in when it
    // is needed.
    shown_[ribboncat::FootprintEditor] = false;
}

// Shows or hides a category. An index out of range and a request that changes nothing are ignored
// without telling the observer, so each notification stands for a real change.
void RibbonState::show(int category, bool on) {
    if (category < 0 || category >= ribboncat::Count || shown_[size_t(category)] == on)
        return;
    shown_[size_t(category)] = on;
    if (observer_)
        observer_->categoryShown(category, on);
    // A hidden category cannot stay active, so the first one still shown takes over. The flag was
    // cleared above, so the loop cannot pick the category that is being hidden. With no category
    // left to show, the active index stays as it was.
    if (!on && active_ == category)
        for (int i = 0; i < ribboncat::Count; ++i)
            if (shown_[size_t(i)]) {
                activate(i);
                break;
            }
}

// Returns false for an index out of range or a hidden category and leaves the state alone.
// Activating the category that is active already succeeds but sends no notification.
bool RibbonState::activate(int category) {
    if (category < 0 || category >= ribboncat::Count || !shown_[size_t(category)])
        return false;
    if (active_ != category) {
        active_ = category;
        if (observer_)
            observer_->categoryActivated(category);
    }
    return true;
}

void RibbonState::setMinimised(bool on) {
    if (minimised_ == on)
        return;
    minimised_ = on;
    if (observer_)
        observer_->minimisedChanged(on);
}

// Remembers where to return to, but only when coming from another category. A second call while
// the editor is active would otherwise store the footprint editor itself as the place to go back
// to.
void RibbonState::enterFootprintEditor() {
    if (active_ != ribboncat::FootprintEditor)
        beforeFootprint_ = active_;
    // Showing has to come first, because activate() refuses a hidden category.
    show(ribboncat::FootprintEditor, true);
    activate(ribboncat::FootprintEditor);
}

// Hiding the editor while it is active makes show() activate the first visible category, and the
// remembered one is activated after that. An observer can thus hear of two activations in a row.
// If the remembered category has been hidden in the meantime, activate() refuses it and the
// fallback stays.
void RibbonState::leaveFootprintEditor() {
    const int back = beforeFootprint_;
    show(ribboncat::FootprintEditor, false);
    activate(back);
}

// Takes the list as it is given: repeats are not removed and no maximum is applied here. The
// observer is told even when the new list equals the old one.
void RibbonState::setQuickAccess(std::vector<int> ids) {
    quickAccess_ = std::move(ids);
    if (observer_)
        observer_->quickAccessChanged();
}

// An empty queue is left alone, so clearing twice notifies once.
void RibbonState::clearQueue() {
    if (queue_.empty())
        return;
    queue_.clear();
    if (observer_)
        observer_->queueChanged();
}

// Appends at the end and notifies for each entry; filling the queue with ten entries sends ten
// notifications.
void RibbonState::addQueueEntry(QueueEntry entry) {
    queue_.push_back(std::move(entry));
    if (observer_)
        observer_->queueChanged();
}

// Only the file menu's command has a picture; any other gives nullopt. The entries are the
// backstage labels with their key tips cut off by splitLabel.
std::optional<TooltipPicture> ribbonTooltipPicture(int command) {
    if (command != FileMenuCommand)
        return std::nullopt;
    TooltipPicture picture;
    picture.title = "File Menu";
    for (const BackstageItem& item : backstageItems(false))
        picture.entries.push_back(splitLabel(item.label).text);
    return picture;
}

} // namespace pcb

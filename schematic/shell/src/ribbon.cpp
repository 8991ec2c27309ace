/*
 * Holds the ribbon's categories, panels, elements and menus as tables, and answers lookups by
 * walking them. The categories are built once, on the first call of ribbonCategories, and then
 * shared read-only; the backstage entries are built anew on each call because they depend on the
 * maintenance flag. The id list, the customise groups and the text lookup all read these tables,
 * so a command added to a panel reaches all three without further work. Ids are compared as plain
 * numbers throughout, and 0 stands for no command.
 */
#include "capture/shell/ribbon.h"

#include "capture/commands.h"

#include <algorithm>
#include <set>

namespace capture {

namespace {

using K = ribbonKind;

// The fields are filled by position: id, label, the large flag, kind, menu. An element with a menu
// must name its kind too, since the menu is the last argument. The menu is taken by value and
// moved in, so a shared menu passed here is copied and stays intact for the next element.
ribbonElement large(int id, const char* label, K kind = K::button, std::vector<ribbonMenuEntry> menu = {}) {
    return {id, label, true, kind, std::move(menu)};
}
// Differs from large only in the flag. Size belongs to the element, not to the command:
// displayGrid is small on Home and large on View.
ribbonElement small(int id, const char* label, K kind = K::button, std::vector<ribbonMenuEntry> menu = {}) {
    return {id, label, false, kind, std::move(menu)};
}

// Shared by the Align elements of Part Editor, Home and Design. This and the other menu constants
// below are built during static initialisation, and buildCategories copies them, so the first call
// of ribbonCategories has to come after that, not from another file's static initialiser.
const std::vector<ribbonMenuEntry> alignMenu = {{cmd::alignHorizontal, "Align Horizontal"},
                                                {cmd::alignVertical, "Align Vertical"}};
// Shared by Home and View. The entry with id 0 and no text carries no command, and addOnce leaves
// it out of the id list. Menu texts are handed out whole by ribbonTextOf, unlike element labels,
// so they must not carry a line feed and keys.
const std::vector<ribbonMenuEntry> panesMenu = {
    {cmd::properties, "Properties"},     {cmd::displayPane, "Display"}, {cmd::messagesPane, "Messages"},
    {cmd::navigationPane, "Navigation"}, {cmd::partsPane, "Parts"},     {0, ""},
    {cmd::resetPanes, "Reset Panes"}};
// Used by the split element Change Size. Its menu holds real commands, so each size is listed by
// ribbonCommandIds beside pageSize itself and can be put on the Quick Access bar.
const std::vector<ribbonMenuEntry> sizesMenu = {
    {cmd::pageSizeA, "A - 8.5\" x 11\""},    {cmd::pageSizeB, "B - 11\" x 17\""},
    {cmd::pageSizeC, "C - 17\" x 22\""},     {cmd::pageSizeD, "D - 22\" x 34\""},
    {cmd::pageSizeE, "E - 34\" x 44\""},     {cmd::pageSizeA4, "A4 - 297mm x 210mm"},
    {cmd::pageSizeA3, "A3 - 420mm x 297mm"}, {cmd::pageSizeA2, "A2 - 594mm x 420mm"},
    {cmd::pageSizeA1, "A1 - 841mm x 594mm"}, {cmd::pageSizeA0, "A0 - 1189mm x 841mm"},
    {cmd::pageSizeCustom, "Custom Size"}};
// The ids 1 to 3 are choices within a box and not commands. They may only go under an element of
// kind combo, because that kind is what makes ribbonCommandIds and ribbonTextOf pass over the
// menu. Under K::menu, 1 would be offered as a command called "On".
const std::vector<ribbonMenuEntry> switchMenu = {{1, "On"}, {2, "Off"}, {3, "Configure..."}};

// Each category is a title, its hidden elements and its panels; each panel is a title, a launcher
// id (0 for none) and its elements. Launcher key tips are not written in the tables but filled in
// at the end, once all panels exist.
std::vector<ribbonCategory> buildCategories() {
    // All slots exist before any is filled, so the assignments below may stand in any order: the
    // ribboncat index decides the place. A new category needs its own index below count, and a
    // slot left unassigned would stay an empty category.
    std::vector<ribbonCategory> c(ribboncat::count);
    // This category mixes symcmd and cmd ids in the same int field. The walks do not tell the two
    // apart, so equal values would be taken for one command.
    c[ribboncat::partEditor] = {
        "Part Editor\ne",
        {},
        {{"Edit\nze", 0, {large(symcmd::origin, "Origin\neo"), large(cmd::repeat, "Repeat Last\ner")}},
         {"Schematic\nzs",
          0,
          {large(symcmd::push, "Push\nsp"), large(symcmd::setSchematic, "Assign to Part\nsa"),
           large(cmd::checkSchematic, "Check Schematic\nsc")}},
         {"Insert\nzi",
          0,
          {large(cmd::shapeMenu, "Shape\nis", K::menu,
                 {{cmd::drawArc, "Arc"},
                  {cmd::drawCircle, "Circle"},
                  {cmd::drawBox, "Box"},
                  {cmd::drawPolyline, "Polyline"},
                  {cmd::placeText, "Text"}}),
           large(symcmd::boundingBox, "Bounding Box\nib"), large(cmd::insertPicture, "Picture\nii")}},
         {"Pins\nzp",
          cmd::displayOptions,
          {large(symcmd::pin, "Add Pin\npa", K::pinPalette), large(symcmd::pinTable, "Pin Table\npt")}},
         {"Part Objects\no",
          0,
          {large(symcmd::definition, "Part Definition\nod"), large(symcmd::attributes, "Part Properties\noa"),
           large(symcmd::getSymbolGraphics, "Import Graphics\noi"),
           large(symcmd::partWizard, "Part Wizard\now"), large(symcmd::exportDxf, "Export DXF\noe")}},
         {"Package\na", 0, {large(symcmd::newPackage, "Package Definition\nap")}},
         {"Transform\nzt",
          0,
          {large(cmd::rotate, "Rotate\ntr"), large(cmd::flip, "Flip\ntf"),
           large(cmd::alignMenu, "Align\nta", K::menu, alignMenu),
           large(cmd::arrangeMenu, "Arrange\ntg", K::menu,
                 {{symcmd::sendToBack, "Send To Back"}, {symcmd::bringToFront, "Bring To Front"}})}},
         {"Close\nzc", 0, {large(cmd::closePartEditor, "Close Editor\ncc")}}}};
    // The first list holds hidden elements, which stand in no panel of their own. Home is the one
    // category that has any; they make up the "Commands not in the Ribbon" group and are also
    // counted by ribbonCommandIds. Their labels have no line feed, so the keys part comes out
    // empty.
    c[ribboncat::home] = {
        "Home\nh",
        {small(cmd::properties, "Properties"), small(cmd::displayPane, "Display"),
         small(cmd::messagesPane, "Messages"), small(cmd::navigationPane, "Navigation"),
         small(cmd::partsPane, "Parts")},
        {{"Clipboard\nzc",
          0,
          {large(cmd::paste, "Paste\nv"), small(cmd::cut, "Cut\nx"), small(cmd::copy, "Copy\nc")}},
         {"Edit\nze",
          0,
          {large(cmd::selectAll, "Select All\nes"),
           large(cmd::findMenu, "Find\nee", K::menu,
                 {{cmd::find, "Find Objects"}, {cmd::replacePart, "Replace Part"}}),
           large(cmd::copyToClipboard, "Capture Area\nec")}},
         {"Sheet\nzs",
          cmd::sheetOptions,
          {large(cmd::createPage, "New Sheet\nsn"), large(cmd::copyPage, "Copy Sheet\nsc")}},
         {"Design Shortcuts\nzd",
          cmd::wireOptions,
          {large(cmd::getNewPart, "Add Part\ndp"),
           large(cmd::recentParts, "Recent Parts\ndc", K::recentParts),
           large(cmd::drawBlock, "Add Block\ndb"), large(cmd::drawWire, "Add Wire\ndw"),
           large(cmd::rewire, "Rewire\ndr"), large(cmd::drawBus, "Add Bus\ndu")}},
         {"Transform\nzt",
          0,
          {large(cmd::rotate, "Rotate\ntr"), large(cmd::flip, "Flip\ntf"),
           large(cmd::alignMenu, "Align\nta", K::menu, alignMenu)}},
         {"View\nzv",
          cmd::panZoom,
          {small(cmd::zoomEntirePage, "Zoom All\nva"), small(cmd::zoomInAtOnce, "Zoom In\nvi"),
           small(cmd::zoomOutAtOnce, "Zoom Out\nvo"), small(cmd::zoomPrevious, "Previous View\nvp"),
           small(cmd::displayGrid, "Grid\nvg", K::check),
           large(cmd::panesMenu, "Panes\nvp", K::menu, panesMenu)}},
         // The editing commands that only keys and menus reached before.
         {"Editing\nzg",
          0,
          {large(cmd::moreEditing, "More\nzg", K::menu,
                 {{cmd::undo, "Undo"},
                  {cmd::redo, "Redo"},
                  {cmd::del, "Delete"},
                  {cmd::attributes, "Attributes..."},
                  {cmd::graphicsProperties, "Graphics Properties..."},
                  {cmd::openAttachedFile, "Open Attached File"}})}},
         {"Tessarine\nzb", 0, {large(cmd::checkForUpdates, "Check For Updates\nbc")}}}};
    // A command may appear in several places under different texts: drawBox is "Rectangle" here
    // and "Box" in the Part Editor's Shape menu. ribbonTextOf returns the first one it meets, so
    // the order of the ribboncat indexes decides which text the Quick Access sheet shows.
    c[ribboncat::insert] = {"Insert\ni",
                            {},
                            {{"Illustration\nzi",
                              0,
                              {large(cmd::drawArc, "Arc\nia"), large(cmd::drawCircle, "Circle\nic"),
                               large(cmd::drawBox, "Rectangle\nir"), large(cmd::drawPolyline, "Poly\nip"),
                               large(cmd::insertPicture, "Picture\nii"), large(cmd::placeText, "Text\nit"),
                               large(cmd::drawTextBox, "Note\nin")}}}};
    // Elements that open a menu, such as moreSheet, have an id of their own, and it is listed as a
    // command along with the entries below it. Previous Sheet and Next Sheet have no line feed in
    // their labels, so splitRibbonLabel gives them no keys.
    c[ribboncat::sheet] = {
        "Sheet\ns",
        {},
        {{"Sheet\nzs",
          cmd::sheetOptions,
          {large(cmd::createPage, "New Sheet\nsn"), large(cmd::deletePage, "Delete Sheet\nsd"),
           large(cmd::copyPage, "Copy Sheet\nsc"), large(cmd::previousPage, "Previous Sheet"),
           large(cmd::nextPage, "Next Sheet"), large(cmd::pageSize, "Change Size\nsc", K::split, sizesMenu),
           large(cmd::printPage, "Print\nsp")}},
         {"Utilities\nzu", 0, {large(cmd::symbolize, "Part from Schematic\nus")}},
         {"Show\nzs",
          0,
          {small(cmd::showTitleBlock, "Title Block\nvt", K::check),
           small(cmd::showBorder, "Border\nvb", K::check)}},
         {"More\nzm",
          0,
          {large(cmd::moreSheet, "More\nzm", K::menu,
                 {{cmd::selectPage, "Select Sheet..."},
                  {cmd::editPageInfo, "Sheet Info..."},
                  {cmd::where, "Where"},
                  {0, ""},
                  {cmd::printSelectedArea, "Print Area..."},
                  {cmd::exportFile, "Export DXF..."},
                  {cmd::printSetup, "Print Setup..."}})}}}};
    // The three switch boxes share switchMenu. Their own ids, such as autoRepeatBox, still count
    // as commands; only the choices inside are left out. Recent Parts, Add Part, Add Wire and
    // others repeat Home's elements, which is harmless because the id list keeps just the first
    // appearance.
    c[ribboncat::design] = {
        "Design\nd",
        {},
        {{"Auto\nza",
          0,
          {small(cmd::autoRepeatBox, "Repeat:\nar", K::combo, switchMenu),
           small(cmd::autoRefDesBox, "Ref Des:\nar", K::combo, switchMenu),
           small(cmd::autoWireLabelsBox, "Wire Labels:\naw", K::combo, switchMenu),
           large(cmd::repeat, "Repeat Last\ner")}},
         {"Parts\nzp",
          0,
          {large(cmd::recentParts, "Recent Parts\ndc", K::recentParts),
           large(cmd::getNewPart, "Add Part\ndp"), large(cmd::replacePart, "Replace Part\npr"),
           large(cmd::editSymbol, "Edit Part\npe"), small(cmd::placePart, "Place Part\npp")}},
         {"Connections\nzc",
          0,
          {large(cmd::drawWire, "Add Wire\ndw"), large(cmd::rewire, "Rewire\ndr"),
           large(cmd::drawBus, "Add Bus\ndu"), large(cmd::label, "Label")}},
         {"Heirarchy\nzh",
          0,
          {large(cmd::drawBlock, "Add Block\ndb"), large(cmd::setSchematic, "Assign to Block\nha"),
           large(cmd::blockToPart, "Block to Part\nhb"), large(cmd::push, "Push Down\nhd"),
           large(cmd::pop, "Pop Up\nhu"), large(cmd::top, "Jump To Top\nht"),
           large(cmd::editInstance, "Edit Instance\nhi", K::check),
           large(cmd::editDefinition, "Edit Definition\nhf", K::check)}},
         {"Arrange\nzr",
          0,
          {large(cmd::rotate, "Rotate\ntr"), large(cmd::flip, "Flip\ntf"),
           large(cmd::alignMenu, "Align\nta", K::menu, alignMenu)}},
         // The editor's settings that the Options menu held.
         {"Options\nzo",
          0,
          {large(cmd::moreOptions, "Options\nzo", K::menu,
                 {{cmd::autoRepeat, "Auto-Repeat..."},
                  {cmd::autoNaming, "Auto-Naming..."},
                  {cmd::restrictedOperations, "Restricted Operations..."},
                  {0, ""},
                  {cmd::toggleSnapToGrid, "Snap to Grid"},
                  {cmd::toggleWireStretch, "Wire Stretch"},
                  {cmd::orthogonal, "Orthogonal"},
                  {cmd::anyAngle, "Any Angle"},
                  {0, ""},
                  {cmd::displayPreferences, "Display Preferences..."},
                  {cmd::textDisplay, "Text Display..."},
                  {cmd::editorConfiguration, "Editor Configuration..."},
                  {cmd::translators, "Translators..."},
                  {cmd::netlistSetting, "Netlist Setting..."}})}}}};
    // The Library menu carries partSamples and the two repair commands that the backstage adds
    // only for maintenance. They are therefore in the id list with the flag on or off, and
    // ribbonTextOf finds their texts here, with the dots, before it gets to the backstage.
    c[ribboncat::tools] = {
        "Tools\nt",
        {},
        {{"NimbPCB\nzs",
          0,
          {large(cmd::packageDesign, "Package Design\nsp"),
           large(
               cmd::forwardAnnotation, "Forward Annotate\nss", K::menu,
               {{cmd::startNewBoard, "Start New PCB"}, {cmd::updateExistingBoard, "Update Existing PCB"}})}},
         {"Utilities\nzu",
          0,
          {large(cmd::electricalRuleCheck, "Run ERC\nue"), large(cmd::reports, "BOM Report\nub")}},
         {"Parameters\nzp", 0, {large(cmd::userOptions, "User Options\npo")}},
         // The layout tool and library commands that the Tools menu held.
         {"More\nzm",
          0,
          {large(cmd::moreLayout, "Layout\nzl", K::menu,
                 {{cmd::createLayoutNetlist, "Create Layout Netlist"},
                  {cmd::runLayoutEditor, "Run Layout Editor"},
                  {cmd::backAnnotate, "Back Annotate..."},
                  {cmd::browseBackAnnotationLog, "Browse Back Annotation Log"},
                  {cmd::configureLayoutEditor, "Configure Layout Editor..."},
                  {cmd::browseNetlist, "Browse Netlist"},
                  {cmd::viewPackageDefinition, "View Package Definition..."},
                  {cmd::crossProbe, "Cross Probe Layout"}}),
           large(cmd::moreLibrary, "Library\nzi", K::menu,
                 {{cmd::packageWizard, "Package Wizard..."},
                  {cmd::partWizard, "Part Wizard..."},
                  {cmd::partSamples, "Generate Part Samples..."},
                  {cmd::repairLibraryIndex, "Repair Library Index..."},
                  {cmd::repairLibraryFolder, "Repair Library Folder..."}}),
           large(cmd::moreFpga, "FPGA\nzf", K::menu,
                 {{cmd::createAllXnf, "Create All XNF"},
                  {cmd::fpgaSettings, "FPGA Settings..."},
                  {cmd::findXilinxNet, "Find Xilinx Net..."}})}}}};
    // Zoom, hierarchy and show commands here repeat those of Home, Design and Sheet with the same
    // ids. Repeats are written out by hand, so a changed label or key has to be changed in each
    // place.
    c[ribboncat::view] = {
        "View\nv",
        {},
        {{"Zoom\nzz",
          cmd::panZoom,
          {small(cmd::zoomEntirePage, "Zoom All\nva"), small(cmd::zoomInAtOnce, "Zoom In\nvi"),
           small(cmd::zoomOutAtOnce, "Zoom Out\nvo"), large(cmd::zoomFit, "Fit Circuit\nzf"),
           small(cmd::zoomArea, "Zoom Area\nza"), small(cmd::panNewCenter, "Pan - New Center\nzc"),
           small(cmd::redraw, "Redraw\nzr"), small(cmd::zoomIn, "Zoom In at Point\nzi"),
           small(cmd::zoomOut, "Zoom Out at Point\nzo")}},
         {"Hierarchy\nzh",
          0,
          {large(cmd::push, "Push Down\nhd"), large(cmd::pop, "Pop Up\nhu"),
           large(cmd::top, "Jump To Top\nht")}},
         {"Show\nzs",
          0,
          {small(cmd::showTitleBlock, "Title Block\nvt", K::check),
           small(cmd::showBorder, "Border\nvb", K::check), large(cmd::displayGrid, "Grid\nvg", K::check),
           large(cmd::panesMenu, "Panes\nvp", K::menu, panesMenu)}},
         {"Window\nzw",
          0,
          {large(cmd::arrangeAll, "Arrange All\nwa"), large(cmd::cascade, "Cascade\nwc"),
           large(cmd::switchWindowsMenu, "Switch Windows\nws", K::menu,
                 {{cmd::newWindow, "New Window"},
                  {0, ""},
                  {cmd::tileHorizontally, "Tile Horizontally"},
                  {cmd::tileVertically, "Tile Vertically"}})}},
         {"Editors\nze", 0, {large(cmd::editLibrary, "Part Editor\nve")}}}};
    // The simulation commands of the Analysis and Markers menus.
    c[ribboncat::simulate] = {
        "Simulate\nm",
        {},
        {{"Analysis\nza",
          0,
          {large(cmd::simulate, "Simulate\nas"), large(cmd::analysisSetup, "Setup\nat"),
           small(cmd::digitalSetup, "Digital Setup\nad"),
           small(cmd::libraryAndIncludeFiles, "Library and Include Files\nal"),
           small(cmd::createNetlist, "Create Netlist\nan"), small(cmd::examineNetlist, "Examine Netlist\nae"),
           small(cmd::examineOutput, "Examine Output\nao"), small(cmd::editStimuli, "Edit Stimuli\nai"),
           small(cmd::editModel, "Model\nam"), small(cmd::assignStimulus, "Stimulus\nsu")}},
         {"Ulvic\nzu",
          0,
          {large(cmd::runViewer, "Run Ulvic\nur"), small(cmd::viewerSetup, "Ulvic Setup\nus")}},
         {"Bias Point\nzb",
          0,
          {small(cmd::biasEnable, "Enable\nbe", K::check),
           small(cmd::biasVoltageDisplay, "Voltage Display\nbv", K::check),
           small(cmd::biasCurrentDisplay, "Current Display\nbc", K::check),
           small(cmd::biasSelectedVoltages, "Selected Voltages\nbs", K::check),
           small(cmd::biasSelectedCurrents, "Selected Currents\nbi", K::check),
           small(cmd::biasDisplayOptions, "Display Options\nbo")}},
         {"Markers\nzm",
          0,
          {small(cmd::markVoltage, "Mark Voltage/Level\nmv"),
           small(cmd::markDifferential, "Mark Voltage Differential\nmd"),
           small(cmd::markCurrent, "Mark Current into Pin\nmc"),
           small(cmd::markAdvanced, "Mark Advanced\nma"), small(cmd::clearMarkers, "Clear All\nml"),
           small(cmd::showAllMarkers, "Show All\nmh"), small(cmd::showSelectedMarkers, "Show Selected\nms"),
           small(cmd::markerColor, "Marker Color\nmo")}},
         {"Programs\nzp",
          0,
          {small(cmd::createSubcircuit, "Create Subcircuit\nps"), small(cmd::runKestrin, "Run Kestrin\npk"),
           small(cmd::runZelvo, "Run Zelvo\npz"), small(cmd::runTravene, "Run Travene\npt"),
           small(cmd::useOptimizedParams, "Use Optimized Params\npu", K::check),
           small(cmd::createLvsNetlist, "Create LVS Netlist\npl")}}}};
    // The panel launchers' key tips: one per launcher, wherever it stands.
    const std::pair<int, const char*> launcherTips[] = {
        {cmd::displayOptions, "ps"}, {cmd::sheetOptions, "so"}, {cmd::wireOptions, "ds"}, {cmd::panZoom, "vs"}};
    // Tips are matched by launcher id, so sheetOptions gets "so" on both Home and Sheet, and
    // panZoom gets "vs" on both Home and View. A panel with a new launcher needs a row in
    // launcherTips, or its launcherKeyTip is left as it was built.
    for (ribbonCategory& category : c)
        for (ribbonPanel& panel : category.panels)
            for (const auto& [launcher, tip] : launcherTips)
                if (panel.launcher == launcher)
                    panel.launcherKeyTip = tip;
    return c;
}

// The set answers whether an id was seen, while the vector keeps the order of first appearance: 5,
// 0, 5, 7 gives 5, 7. The test for a positive id drops panels without a launcher, empty menu
// entries and backstage pages, so callers can pass any id unchecked. Both containers must be the
// same pair throughout one walk.
void addOnce(std::vector<int>& ids, std::set<int>& seen, int id) {
    if (id > 0 && seen.insert(id).second)
        ids.push_back(id);
}

} // namespace

// Cuts at the first line feed only: "Save\ns" gives "Save" and "s", and "Label" gives "Label" and
// an empty second part. Any further line feed would stay in the second part.
ribbonLabel splitRibbonLabel(const std::string& stored) {
    const size_t lf = stored.find('\n');
    if (lf == std::string::npos)
        return {stored, {}};
    return {stored.substr(0, lf), stored.substr(lf + 1)};
}

// The local static is built by the first caller, and the language makes that safe when threads
// race for it. The reference stays good until static objects are destroyed at exit, and callers
// may keep pointers into the tables because nothing changes them after the build.
const std::vector<ribbonCategory>& ribbonCategories() {
    static const std::vector<ribbonCategory> categories = buildCategories();
    return categories;
}

// Order matters, as this is the order of the Popular Commands group. The same list goes to
// quickAccessSheet as its defaults, and ribbonCommandIds adds it too, so a default is a known id
// even if no panel carries it.
std::vector<int> quickAccessDefaults() {
    return {cmd::fileOpen, cmd::save, cmd::undo};
}

// An entry either runs a command, with page none, or names a page and has id 0, as Recent and Help
// do. The vector's order is the order handed to the caller.
std::vector<backstageEntry> backstageEntries(bool maintenance) {
    std::vector<backstageEntry> out = {{cmd::save, backstagePage::none, "Save\ns"},
                                       {cmd::saveAs, backstagePage::none, "Save As\na"},
                                       {cmd::fileNew, backstagePage::none, "New\nn"},
                                       {cmd::fileOpen, backstagePage::none, "Open\no"},
                                       {cmd::fileClose, backstagePage::none, "Close\nc"},
                                       {cmd::pageSetup, backstagePage::none, "Page Setup\ns"},
                                       {cmd::print, backstagePage::none, "Print\np"},
                                       {0, backstagePage::recent, "Recent\nr"},
                                       {0, backstagePage::help, "Help\nh"}};
    // Pushed between Help and Exit, so Exit stays last in both cases: ten entries without
    // maintenance, thirteen with it.
    if (maintenance) {
        out.push_back({cmd::partSamples, backstagePage::none, "Generate Part Samples"});
        out.push_back({cmd::repairLibraryIndex, backstagePage::none, "Repair Library Index"});
        out.push_back({cmd::repairLibraryFolder, backstagePage::none, "Repair Library Folder"});
    }
    out.push_back({cmd::appExit, backstagePage::none, "Exit\nx"});
    return out;
}

// These lines are separate from the command tables: neither ribbonCommandIds nor ribbonTextOf
// reads them, so a number given here does not become a known command by that.
std::vector<backstageHelpLine> backstageHelpLines() {
    return {
        {1559, "NimbCapture Help", "Getting help using NimbCapture."},
        {1543, "Getting Started with NimbPCB Design",
         "Take a self-guided approach to learning the basics of the NimbPCB Design Software. This tutorial "
         "will take you step by step, through a typical schematic capture and PCB design process."},
        {1542, "Check For Updates", "Get the latest updates available for  NimbCapture."}};
}

// Lists each command once, in the order of first appearance: for each category its hidden
// elements, then each panel's launcher and its elements with their menus; after that the defaults,
// the backstage and four extra ids. quickAccessFromText keeps only ids found here, so a command
// that is left out cannot be restored to the bar.
std::vector<int> ribbonCommandIds(bool maintenance) {
    std::vector<int> ids;
    std::set<int> seen;
    for (const ribbonCategory& c : ribbonCategories()) {
        for (const ribbonElement& e : c.hidden)
            addOnce(ids, seen, e.id);
        for (const ribbonPanel& p : c.panels) {
            addOnce(ids, seen, p.launcher);
            for (const ribbonElement& e : p.elements) {
                addOnce(ids, seen, e.id);
                // The switches' boxes and the pin palette carry choices, not commands.
                if (e.kind != ribbonKind::combo)
                    for (const ribbonMenuEntry& m : e.menu)
                        addOnce(ids, seen, m.id);
            }
        }
    }
    // Open and Save stand in no panel and enter the list here, ahead of the other backstage
    // commands. Undo is already in from Home's More menu and is skipped.
    for (int id : quickAccessDefaults())
        addOnce(ids, seen, id);
    for (const backstageEntry& b : backstageEntries(maintenance))
        addOnce(ids, seen, b.id);
    // No panel, menu or backstage entry names these four, so they have to be added by hand. For
    // the same reason ribbonTextOf has no text of its own for them, and quickAccessSheet::label
    // falls back to "Command" and the number.
    for (int id : {cmd::help, cmd::lookBlue, cmd::lookSilver, cmd::lookBlack})
        addOnce(ids, seen, id);
    return ids;
}

// The groups overlap: Undo is in the first and the last. The hidden ids are gathered without a
// check for repeats, so an element hidden in two categories would be listed twice in the middle
// group.
std::vector<commandGroup> customiseGroups() {
    std::vector<int> hidden;
    for (const ribbonCategory& c : ribbonCategories())
        for (const ribbonElement& e : c.hidden)
            hidden.push_back(e.id);
    return {{"Popular Commands", quickAccessDefaults()},
            {"Commands not in the Ribbon", hidden},
            {"All Commands", ribbonCommandIds(false)}};
}

// Goes through each category's panels first, then its hidden elements, then the next category, and
// last the backstage; the first match wins. Element and backstage labels are cut at the line feed,
// so save gives "Save" from "Save\ns". An unknown id gives an empty string, which callers must
// handle.
std::string ribbonTextOf(int id) {
    for (const ribbonCategory& c : ribbonCategories()) {
        for (const ribbonPanel& p : c.panels)
            for (const ribbonElement& e : p.elements) {
                // The element is tested before its own menu, so an id used for both would take the
                // element's label.
                if (e.id == id)
                    return splitRibbonLabel(e.label).text;
                // Leaving out combo menus keeps the ids 1 to 3 of switchMenu from answering with
                // "On", "Off" or "Configure...". An id of 0 matches an empty entry in one of the
                // other menus and so gives no text, before the backstage's Recent could match.
                for (const ribbonMenuEntry& m : e.menu)
                    if (m.id == id && e.kind != ribbonKind::combo)
                        return m.text;
            }
        for (const ribbonElement& e : c.hidden)
            if (e.id == id)
                return splitRibbonLabel(e.label).text;
    }
    // Asked with maintenance on, so that the lookup covers every backstage entry; this function
    // has no flag of its own to say which ones are on offer.
    for (const backstageEntry& b : backstageEntries(true))
        if (b.id == id)
            return splitRibbonLabel(b.label).text;
    return {};
}

} // namespace capture

#include "capture/shell/ribbon.h"

#include <algorithm>
#include <set>

namespace capture {

namespace {

using K = ribbonKind;

ribbonElement large(int id, const char* label, K kind = K::button, std::vector<ribbonMenuEntry> menu = {}) {
    return {id, label, true, kind, std::move(menu)};
}
ribbonElement small(int id, const char* label, K kind = K::button, std::vector<ribbonMenuEntry> menu = {}) {
    return {id, label, false, kind, std::move(menu)};
}

const std::vector<ribbonMenuEntry> alignMenu = {{4365, "Align Horizontal"}, {4366, "Align Vertical"}};
const std::vector<ribbonMenuEntry> panesMenu = {{33150, "Properties"},
                                                {33092, "Display"},
                                                {33151, "Messages"},
                                                {33168, "Navigation"},
                                                {33169, "Parts"},
                                                {0, ""},
                                                {ribboncmd::resetPanes, "Reset Panes"}};
const std::vector<ribbonMenuEntry> sizesMenu = {
    {33125, "A - 8.5\" x 11\""},    {33126, "B - 11\" x 17\""},    {33127, "C - 17\" x 22\""},
    {33128, "D - 22\" x 34\""},     {33129, "E - 34\" x 44\""},    {33130, "A4 - 297mm x 210mm"},
    {33131, "A3 - 420mm x 297mm"},  {33132, "A2 - 594mm x 420mm"}, {33133, "A1 - 841mm x 594mm"},
    {33134, "A0 - 1189mm x 841mm"}, {33135, "Custom Size"}};
const std::vector<ribbonMenuEntry> switchMenu = {{1, "On"}, {2, "Off"}, {3, "Configure..."}};

std::vector<ribbonCategory> buildCategories() {
    std::vector<ribbonCategory> c(ribboncat::count);
    c[ribboncat::partEditor] = {
        "Part Editor\ne",
        {},
        {{"Edit\nze", 0, {large(32915, "Origin\neo"), large(4609, "Repeat Last\ner")}},
         {"Schematic\nzs",
          0,
          {large(32901, "Push\nsp"), large(32902, "Assign to Part\nsa"),
           large(32917, "Check Schematic\nsc")}},
         {"Insert\nzi",
          0,
          {large(33111, "Shape\nis", K::menu,
                 {{33054, "Arc"}, {4617, "Circle"}, {4618, "Box"}, {4619, "Polyline"}, {4611, "Text"}}),
           large(32914, "Bounding Box\nib"), large(33063, "Picture\nii")}},
         {"Pins\nzp", 5377, {large(32912, "Add Pin\npa", K::pinPalette), large(32927, "Pin Table\npt")}},
         {"Part Objects\no",
          0,
          {large(32926, "Part Definition\nod"), large(32925, "Part Properties\noa"),
           large(32928, "Import Graphics\noi"), large(33035, "Part Wizard\now"),
           large(33051, "Export DXF\noe")}},
         {"Package\na", 0, {large(32931, "Package Definition\nap")}},
         {"Transform\nzt",
          0,
          {large(4363, "Rotate\ntr"), large(4364, "Flip\ntf"), large(33090, "Align\nta", K::menu, alignMenu),
           large(33114, "Arrange\ntg", K::menu, {{33069, "Send To Back"}, {33070, "Bring To Front"}})}},
         {"Close\nzc", 0, {large(32877, "Close Editor\ncc")}}}};
    c[ribboncat::home] = {
        "Home\nh",
        {small(33150, "Properties"), small(33092, "Display"), small(33151, "Messages"),
         small(33168, "Navigation"), small(33169, "Parts")},
        {{"Clipboard\nzc", 0, {large(57637, "Paste\nv"), small(57635, "Cut\nx"), small(57634, "Copy\nc")}},
         {"Edit\nze",
          0,
          {large(57642, "Select All\nes"),
           large(33081, "Find\nee", K::menu, {{57636, "Find Objects"}, {57641, "Replace Part"}}),
           large(4357, "Capture Area\nec")}},
         {"Sheet\nzs", 33116, {large(4868, "New Sheet\nsn"), large(4870, "Copy Sheet\nsc")}},
         {"Design Shortcuts\nzd",
          33148,
          {large(4614, "Add Part\ndp"), large(33089, "Recent Parts\ndc", K::recentParts),
           large(4616, "Add Block\ndb"), large(4612, "Add Wire\ndw"), large(4615, "Rewire\ndr"),
           large(4613, "Add Bus\ndu")}},
         {"Transform\nzt",
          0,
          {large(4363, "Rotate\ntr"), large(4364, "Flip\ntf"),
           large(33090, "Align\nta", K::menu, alignMenu)}},
         {"View\nzv",
          5388,
          {small(5126, "Zoom All\nva"), small(33010, "Zoom In\nvi"), small(33011, "Zoom Out\nvo"),
           small(5125, "Previous View\nvp"), small(33091, "Grid\nvg", K::check),
           large(33149, "Panes\nvp", K::menu, panesMenu)}},
         // The editing commands that only keys and menus reached before.
         {"Editing\nzg",
          0,
          {large(ribboncmd::moreEditing, "More\nzg", K::menu,
                 {{57643, "Undo"},
                  {57644, "Redo"},
                  {4358, "Delete"},
                  {32972, "Attributes..."},
                  {4373, "Graphics Properties..."},
                  {33194, "Open Attached File"}})}},
         {"Tessarine\nzb", 0, {large(33093, "Check For Updates\nbc")}}}};
    c[ribboncat::insert] = {
        "Insert\ni",
        {},
        {{"Illustration\nzi",
          0,
          {large(33054, "Arc\nia"), large(4617, "Circle\nic"), large(4618, "Rectangle\nir"),
           large(4619, "Poly\nip"), large(33063, "Picture\nii"), large(4611, "Text\nit"),
           large(33055, "Note\nin")}}}};
    c[ribboncat::sheet] = {
        "Sheet\ns",
        {},
        {{"Sheet\nzs",
          33116,
          {large(4868, "New Sheet\nsn"), large(4869, "Delete Sheet\nsd"), large(4870, "Copy Sheet\nsc"),
           large(4865, "Previous Sheet"), large(4866, "Next Sheet"),
           large(5378, "Change Size\nsc", K::split, sizesMenu), large(33094, "Print\nsp")}},
         {"Utilities\nzu", 0, {large(4106, "Part from Schematic\nus")}},
         {"Show\nzs", 0, {small(33095, "Title Block\nvt", K::check), small(33096, "Border\nvb", K::check)}},
         {"More\nzm",
          0,
          {large(ribboncmd::moreSheet, "More\nzm", K::menu,
                 {{4867, "Select Sheet..."},
                  {4871, "Sheet Info..."},
                  {4875, "Where"},
                  {0, ""},
                  {33009, "Print Area..."},
                  {33015, "Export DXF..."},
                  {57606, "Print Setup..."}})}}}};
    c[ribboncat::design] = {
        "Design\nd",
        {},
        {{"Auto\nza",
          0,
          {small(33098, "Repeat:\nar", K::combo, switchMenu),
           small(33099, "Ref Des:\nar", K::combo, switchMenu),
           small(33100, "Wire Labels:\naw", K::combo, switchMenu), large(4609, "Repeat Last\ner")}},
         {"Parts\nzp",
          0,
          {large(33089, "Recent Parts\ndc", K::recentParts), large(4614, "Add Part\ndp"),
           large(57641, "Replace Part\npr"), large(4362, "Edit Part\npe"), small(4610, "Place Part\npp")}},
         {"Connections\nzc",
          0,
          {large(4612, "Add Wire\ndw"), large(4615, "Rewire\ndr"), large(4613, "Add Bus\ndu"),
           large(4360, "Label")}},
         {"Heirarchy\nzh",
          0,
          {large(4616, "Add Block\ndb"), large(4370, "Assign to Block\nha"), large(4369, "Block to Part\nhb"),
           large(4872, "Push Down\nhd"), large(4873, "Pop Up\nhu"), large(4874, "Jump To Top\nht"),
           large(4876, "Edit Instance\nhi", K::check), large(4877, "Edit Definition\nhf", K::check)}},
         {"Arrange\nzr",
          0,
          {large(4363, "Rotate\ntr"), large(4364, "Flip\ntf"),
           large(33090, "Align\nta", K::menu, alignMenu)}},
         // The editor's settings that the Options menu held.
         {"Options\nzo",
          0,
          {large(ribboncmd::moreOptions, "Options\nzo", K::menu,
                 {{5380, "Auto-Repeat..."},
                  {5381, "Auto-Naming..."},
                  {5389, "Restricted Operations..."},
                  {0, ""},
                  {33197, "Snap to Grid"},
                  {33198, "Wire Stretch"},
                  {33153, "Orthogonal"},
                  {33154, "Any Angle"},
                  {0, ""},
                  {33060, "Display Preferences..."},
                  {5383, "Text Display..."},
                  {5384, "Editor Configuration..."},
                  {5387, "Translators..."},
                  {33077, "Netlist Setting..."}})}}}};
    c[ribboncat::tools] = {
        "Tools\nt",
        {},
        {{"NimbPCB\nzs",
          0,
          {large(32849, "Package Design\nsp"),
           large(33181, "Forward Annotate\nss", K::menu,
                 {{33182, "Start New PCB"}, {33183, "Update Existing PCB"}})}},
         {"Utilities\nzu", 0, {large(5633, "Run ERC\nue"), large(4113, "BOM Report\nub")}},
         {"Parameters\nzp", 0, {large(33204, "User Options\npo")}},
         // The layout tool and library commands that the Tools menu held.
         {"More\nzm",
          0,
          {large(ribboncmd::moreLayout, "Layout\nzl", K::menu,
                 {{32850, "Create Layout Netlist"},
                  {32851, "Run Layout Editor"},
                  {32852, "Back Annotate..."},
                  {33018, "Browse Back Annotation Log"},
                  {32853, "Configure Layout Editor..."},
                  {32854, "Browse Netlist"},
                  {32855, "View Package Definition..."},
                  {33022, "Cross Probe Layout"}}),
           large(ribboncmd::moreLibrary, "Library\nzi", K::menu,
                 {{33451, "Package Wizard..."},
                  {33452, "Part Wizard..."},
                  {33200, "Generate Part Samples..."},
                  {33202, "Repair Library Index..."},
                  {33203, "Repair Library Folder..."}}),
           large(ribboncmd::moreFpga, "FPGA\nzf", K::menu,
                 {{33020, "Create All XNF"}, {33049, "FPGA Settings..."}, {33211, "Find Xilinx Net..."}})}}}};
    c[ribboncat::view] = {
        "View\nv",
        {},
        {{"Zoom\nzz",
          5388,
          {small(5126, "Zoom All\nva"), small(33010, "Zoom In\nvi"), small(33011, "Zoom Out\nvo"),
           large(5121, "Fit Circuit\nzf"), small(5124, "Zoom Area\nza"), small(5129, "Pan - New Center\nzc"),
           small(5128, "Redraw\nzr"), small(5122, "Zoom In at Point\nzi"), small(5123, "Zoom Out at Point\nzo")}},
         {"Hierarchy\nzh",
          0,
          {large(4872, "Push Down\nhd"), large(4873, "Pop Up\nhu"), large(4874, "Jump To Top\nht")}},
         {"Show\nzs",
          0,
          {small(33095, "Title Block\nvt", K::check), small(33096, "Border\nvb", K::check),
           large(33091, "Grid\nvg", K::check), large(33149, "Panes\nvp", K::menu, panesMenu)}},
         {"Window\nzw",
          0,
          {large(33201, "Arrange All\nwa"), large(57650, "Cascade\nwc"),
           large(
               33110, "Switch Windows\nws", K::menu,
               {{57648, "New Window"}, {0, ""}, {57651, "Tile Horizontally"}, {57652, "Tile Vertically"}})}},
         {"Editors\nze", 0, {large(4104, "Part Editor\nve")}}}};
    // The simulation commands of the Analysis and Markers menus.
    c[ribboncat::simulate] = {
        "Simulate\nm",
        {},
        {{"Analysis\nza",
          0,
          {large(5638, "Simulate\nas"), large(5636, "Setup\nat"), small(33210, "Digital Setup\nad"),
           small(5637, "Library and Include Files\nal"), small(5634, "Create Netlist\nan"),
           small(5643, "Examine Netlist\nae"), small(5644, "Examine Output\nao"),
           small(33017, "Edit Stimuli\nai"), small(4361, "Model\nam"), small(4372, "Stimulus\nsu")}},
         {"Ulvic\nzu", 0, {large(5641, "Run Ulvic\nur"), small(5640, "Ulvic Setup\nus")}},
         {"Bias Point\nzb",
          0,
          {small(33072, "Enable\nbe", K::check), small(33045, "Voltage Display\nbv", K::check),
           small(33046, "Current Display\nbc", K::check), small(33043, "Selected Voltages\nbs", K::check),
           small(33044, "Selected Currents\nbi", K::check), small(33047, "Display Options\nbo")}},
         {"Markers\nzm",
          0,
          {small(32861, "Mark Voltage/Level\nmv"), small(32862, "Mark Voltage Differential\nmd"),
           small(32863, "Mark Current into Pin\nmc"), small(32864, "Mark Advanced\nma"),
           small(32865, "Clear All\nml"), small(32866, "Show All\nmh"), small(32867, "Show Selected\nms"),
           small(33213, "Marker Color\nmo")}},
         {"Programs\nzp",
          0,
          {small(32856, "Create Subcircuit\nps"), small(32857, "Run Kestrin\npk"),
           small(32858, "Run Zelvo\npz"), small(32859, "Run Travene\npt"),
           small(32860, "Use Optimized Params\npu", K::check), small(33078, "Create LVS Netlist\npl")}}}};
    return c;
}

void addOnce(std::vector<int>& ids, std::set<int>& seen, int id) {
    if (id > 0 && seen.insert(id).second)
        ids.push_back(id);
}

} // namespace

ribbonLabel splitRibbonLabel(const std::string& stored) {
    const size_t lf = stored.find('\n');
    if (lf == std::string::npos)
        return {stored, {}};
    return {stored.substr(0, lf), stored.substr(lf + 1)};
}

const std::vector<ribbonCategory>& ribbonCategories() {
    static const std::vector<ribbonCategory> categories = buildCategories();
    return categories;
}

std::vector<int> quickAccessDefaults() {
    return {4098, 57603, 57643};
}

std::vector<backstageEntry> backstageEntries(bool maintenance) {
    std::vector<backstageEntry> out = {
        {57603, backstagePage::none, "Save\ns"},  {57604, backstagePage::none, "Save As\na"},
        {4097, backstagePage::none, "New\nn"},    {4098, backstagePage::none, "Open\no"},
        {57602, backstagePage::none, "Close\nc"}, {57605, backstagePage::none, "Page Setup\ns"},
        {57607, backstagePage::none, "Print\np"}, {0, backstagePage::recent, "Recent\nr"},
        {0, backstagePage::help, "Help\nh"}};
    if (maintenance) {
        out.push_back({33200, backstagePage::none, "Generate Part Samples"});
        out.push_back({33202, backstagePage::none, "Repair Library Index"});
        out.push_back({33203, backstagePage::none, "Repair Library Folder"});
    }
    out.push_back({57665, backstagePage::none, "Exit\nx"});
    return out;
}

std::vector<backstageHelpLine> backstageHelpLines() {
    return {
        {1559, "NimbCapture Help", "Getting help using NimbCapture."},
        {1543, "Getting Started with NimbPCB Design",
         "Take a self-guided approach to learning the basics of the NimbPCB Design Software. This tutorial "
         "will take you step by step, through a typical schematic capture and PCB design process."},
        {1542, "Check For Updates", "Get the latest updates available for  NimbCapture."}};
}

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
    for (int id : quickAccessDefaults())
        addOnce(ids, seen, id);
    for (const backstageEntry& b : backstageEntries(maintenance))
        addOnce(ids, seen, b.id);
    for (int id : {ribboncmd::help, ribboncmd::lookBlue, ribboncmd::lookSilver, ribboncmd::lookBlack})
        addOnce(ids, seen, id);
    return ids;
}

std::vector<commandGroup> customiseGroups() {
    std::vector<int> hidden;
    for (const ribbonCategory& c : ribbonCategories())
        for (const ribbonElement& e : c.hidden)
            hidden.push_back(e.id);
    return {{"Popular Commands", quickAccessDefaults()},
            {"Commands not in the Ribbon", hidden},
            {"All Commands", ribbonCommandIds(false)}};
}

std::string ribbonTextOf(int id) {
    for (const ribbonCategory& c : ribbonCategories()) {
        for (const ribbonPanel& p : c.panels)
            for (const ribbonElement& e : p.elements) {
                if (e.id == id)
                    return splitRibbonLabel(e.label).text;
                for (const ribbonMenuEntry& m : e.menu)
                    if (m.id == id && e.kind != ribbonKind::combo)
                        return m.text;
            }
        for (const ribbonElement& e : c.hidden)
            if (e.id == id)
                return splitRibbonLabel(e.label).text;
    }
    for (const backstageEntry& b : backstageEntries(true))
        if (b.id == id)
            return splitRibbonLabel(b.label).text;
    return {};
}

} // namespace capture

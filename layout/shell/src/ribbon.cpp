#include "pcb/shell/ribbon.h"

#include "pcb/shell/backstage.h"
#include "pcb/shell/frame_commands.h"

#include <algorithm>
#include <map>
#include <set>

namespace pcb {
namespace {

using E = RibbonElement;
using Kind = RibbonElementKind;

E button(int id, const char* label, int small, int large) {
    return E{id, label, small, large};
}
E large(int id, const char* label, int square) {
    return E{id, label, -1, square};
}
E small(int id, const char* label, int square) {
    return E{id, label, square, -1};
}
E withMenu(E e, int menu, Kind kind = Kind::Menu) {
    e.kind = kind;
    e.menuId = menu;
    e.menu = ribbonMenu(menu);
    return e;
}

const std::map<int, std::vector<RibbonMenuEntry>>& menus() {
    static const std::map<int, std::vector<RibbonMenuEntry>> m = {
        {296, {{32892, "Unplace Board"}, {32933, "Unplace Part"}}},
        {297, {{32903, "Unroute Board"}, {32904, "Unroute Area"}, {32905, "Unroute Part"}}},
        {300,
         {{33272, "Display"},
          {33184, "Errors"},
          {33178, "Footprints"},
          {33176, "Layers"},
          {33183, "Nets"},
          {33179, "Packages"},
          {33177, "Padstacks"},
          {33180, "Parts"},
          {32789, "Properties"},
          {33181, "Shapes"},
          {33182, "Text"},
          {33313, "Footprint Libraries"}}},
        {332, {{32842, "Add Keep In"}, {32843, "Add Keep Out"}}},
        {333, {{32844, "Add Keep In"}, {32845, "Add Keep Out"}}},
        {338, {{32967, "Suggest Vias"}, {32968, "Don't Suggest Vias"}}},
        {556, {{33005, "Place by Group..."}, {33006, "New"}}},
        {557, {{32999, "Make Cluster"}, {33000, "Break Cluster"}}},
        {562, {{32894, "Autoplace On Matrix"}, {32893, "Autoplace"}}},
        {563, {{32896, "Fanout Board"}, {32897, "Fanout Area"}, {32898, "Fanout Part"}}},
        {564, {{32900, "Autoroute Board"}, {32901, "Autoroute Area"}, {32902, "Autoroute Part"}}},
        {568,
         {{32800, "Add/Edit Jumpers"},
          {32874, "Delete All Jumpers"},
          {32873, "Convert Jumpers to Parts"},
          {0, ""},
          {32861, "Setup Jumpers..."}}},
        {569,
         {{32802, "Move Testpoint"},
          {32877, "Delete All Testpoints"},
          {32876, "Assign Testpoint to Nets..."},
          {0, ""},
          {32863, "Setup Testpoints..."}}},
        {570, {{32975, "All Error Markers"}, {32976, "Error Markers By Area"}}},
        {1045,
         {{33285, "Add Keep In"},
          {33286, "Add Keep Out"},
          {33306, "Add Place Outline"},
          {33307, "Add Insertion Outline"}}},
        {1046, {{33287, "Add Keep In"}, {33288, "Add Keep Out"}}},
        {1171, {{33301, "&Blue"}, {33302, "&Silver"}, {33303, "Bla&ck"}}},
    };
    return m;
}

std::vector<RibbonCategory> build() {
    std::vector<RibbonCategory> c(ribboncat::Count);

    c[ribboncat::FootprintEditor] = {"Footprint Editor\ne", 779, 1, 780, 15, {}, {}};
    c[ribboncat::FootprintEditor].panels = {
        {"Footprint Objects\nzf",
         -1,
         0,
         "",
         {large(33046, "Add Pin\nfp", 0), large(32838, "Add Text\nft", 1),
          large(32918, "Add Dimension\nfd", 2), large(33020, "Copper Pour\nfc", 3),
          large(32852, "Copper\nfs", 4), large(32840, "User Select\nfh", 5),
          large(33049, "Insertion Outline\nfi", 6), large(33050, "Place Outline\nfo", 7)}},
        {"Restricted Areas\nzr",
         -1,
         0,
         "",
         {withMenu(large(32951, "Part\nrp", 8), 332), withMenu(large(32952, "Height\nrh", 9), 333),
          large(32847, "Trace Keep Out\nro", 10), large(32849, "Via Keep Out\nrv", 11)}},
        {"Auto\nza", -1, 0, "", {large(33047, "Footprint Wizard\naw", 12)}},
        {"View\nzv", -1, 0, "", {large(33274, "Footprint Libraries\nvl", 14)}},
        {"Close\nzc", -1, 0, "", {large(33048, "Footprint Editor\nce", 13)}},
    };

    RibbonCategory& home = c[ribboncat::Home];
    home = {"Home\nh", 288, 46, 291, 25, {}, {}};
    home.hidden = {
        small(33272, "Display", 34),   small(33184, "Errors", 42), small(33178, "Footprints", 44),
        small(33176, "Layers", 37),    small(33183, "Nets", 41),   small(33179, "Packages", 38),
        small(33177, "Padstacks", 45), small(33180, "Parts", 43),  small(32789, "Properties", 35),
        small(33181, "Shapes", 39),    small(33182, "Text", 40),   small(33313, "Footprint Libraries", 43),
        small(57643, "Undo\nu", 13)};
    E quickEdit = large(32916, "Quick Edit\nsl", 16);
    quickEdit.kind = Kind::Gallery;
    home.panels = {
        {"Clipboard\nzc",
         1,
         0,
         "",
         {button(57637, "Paste\nv", 0, 0), small(32790, "Delete\ncd", 32), small(33003, "Copy\nc", 2)}},
        {"Edit\nze", 2, 33318, "", {button(32791, "Find\nfg", 8, 24), quickEdit}},
        {"Setup\nzs",
         3,
         0,
         "",
         {button(32855, "Layer Stackup\nol", 12, 1), large(32856, "Design Rules\nor", 2)}},
        {"Design Shortcuts\nzd",
         4,
         0,
         "",
         {large(32794, "Auto Select\nda", 17), button(32797, "Move Part\ndp", 23, 5),
          withMenu(button(32926, "Unplace Part\ndu", 25, 7), 296), button(32927, "Route Trace\nda", 26, 8),
          withMenu(large(32929, "Unroute Trace\ndt", 10), 297), large(33020, "Copper Pour\noc", 18)}},
        {"Utilities\nzu",
         15,
         0,
         "",
         {large(32878, "Repour Copper\nrc", 23), large(32886, "Minimize Connections\nsm", 21),
          large(32868, "Regenerate All\nur", 19), large(32872, "Check Design\ndd", 11)}},
        {"View\nzv",
         5,
         33317,
         "",
         {small(32823, "Zoom All\nza", 16), small(32825, "Zoom In\nzi", 18), small(32826, "Zoom Out\nzo", 19),
          small(32819, "Redraw", 33), withMenu(small(32934, "Panes\nzt", 20), 300),
          small(32936, "Reconnection Off\nzn", 22)}},
        {"Tessarine\nzf",
         26,
         0,
         "",
         {button(32943, "Check for Updates\nfu", 28, 12), large(33018, "Analyze Design\nfd", 20),
          button(32949, "Price and Order PCBs\nfo", 31, 15)}},
    };

    c[ribboncat::Insert] = {"Insert\ni", 328, 23, 327, 26, {}, {}};
    c[ribboncat::Insert].panels = {
        {"Add/Edit Design Objects\nzo",
         22,
         33318,
         "",
         {large(32801, "Free Via\nov", 0), large(32834, "Free Via Array\nom", 1),
          large(32802, "Testpoint\not", 2)}},
        {"Add/Edit Shapes\nzs",
         24,
         33319,
         "",
         {large(33019, "Board Outline\nob", 8), large(33021, "Copper\noc", 5),
          large(33020, "Copper Pour\noc", 4), large(33281, "Copper Void\noe", 23)}},
        {"Add/Edit Area Constraints\nzr",
         27,
         0,
         "",
         {withMenu(large(32951, "Part\nrp", 9), 1045, Kind::Split),
          withMenu(large(32952, "Height\nrh", 10), 1046, Kind::Split), large(33282, "Trace Keep Out\nro", 11),
          large(33283, "Via Keep Out\nrv", 12)}},
        {"Add/Edit Connectivity\nzc",
         23,
         33318,
         "",
         {large(32832, "Add Part\ncp", 14), large(33284, "Free Trace\nda", 15),
          large(32958, "Add Connection\ncf", 16), large(32800, "Jumper\noj", 3),
          large(32895, "Add Circular Part Array\nac", 25)}},
        {"Add/Edit Documentation\nzd",
         25,
         32865,
         "dl",
         {large(32918, "Dimension\ndm", 17), large(32803, "Text\ndx", 21), large(33022, "Detail\ndl", 24)}},
    };

    c[ribboncat::Setup] = {"Setup\ns", 540, 14, 541, 14, {}, {}};
    c[ribboncat::Setup].panels = {
        {"Design\nzd",
         16,
         0,
         "",
         {large(32855, "Layer Stackup\nol", 0), large(32856, "Design Rules\nor", 1),
          large(32860, "Plane Connections\nst", 4), large(32858, "Placement\nop", 2),
          large(32859, "Routing\not", 3)}},
        {"Objects\nzo",
         28,
         0,
         "",
         {large(32861, "Jumpers\nsj", 5), large(32863, "Testpoints\nst", 6),
          large(32862, "Free Via Array\nsv", 7), large(32865, "Dimensions\nsd", 8),
          large(32808, "Drill Symbols\nsm", 9)}},
        {"Parameters\nzp",
         29,
         0,
         "",
         {large(32866, "User Options\nso", 12), large(32788, "System Settings\noe", 13)}},
    };

    c[ribboncat::Design] = {"Design\nd", 326, 30, 325, 30, {}, {}};
    E queue = large(32963, "Placement Queue\npq", 6);
    queue.kind = Kind::Queue;
    c[ribboncat::Design].panels = {
        {"Board\nzb", 13, 0, "", {large(33019, "Edit Outline\nbe", 0)}},
        {"Placement Editing\nzp",
         8,
         32859,
         "",
         {large(32797, "Move Part\ndp", 8), large(32857, "Place By Filter\npf", 7), queue,
          large(32925, "Place Selection\ndf", 9), large(32962, "Place Next\npn", 10),
          withMenu(large(32926, "Unplace Part\ndu", 11), 296)}},
        {"Trace Editing\nzr",
         9,
         32859,
         "",
         {large(32964, "Add Follow\nrf", 12), large(32965, "Add Shove\nrv", 13),
          withMenu(large(32966, "Heads Up\nrh", 14), 338), large(32928, "Edit\nde", 15),
          withMenu(large(32929, "Unroute Trace\ndt", 16), 297)}},
        {"Part Grouping\nzg",
         14,
         0,
         "",
         {withMenu(large(33009, "Group\ngr", 2), 556), withMenu(large(33010, "Clusters\ngc", 3), 557),
          large(33011, "View Clusters\ngv", 4)}},
        {"Autoplacement\nza",
         21,
         32858,
         "as",
         {large(32831, "Placement Matrix\nap", 20), withMenu(large(33012, "Place\nap", 22), 562)}},
        {"Autorouting\nzt",
         18,
         32859,
         "ts",
         {withMenu(large(33013, "Fanout\ntf", 24), 563), withMenu(large(33014, "Route\ntr", 27), 564)}},
    };

    c[ribboncat::Tools] = {"Tools\nt", 330, 23, 329, 32, {}, {}};
    c[ribboncat::Tools].panels = {
        {"Swap/Rename\nzs",
         20,
         0,
         "",
         {large(33271, "Forward Annotate\nsf", 31), large(32887, "Swap Gate\nsg", 0),
          large(32888, "Swap Pin\nsp", 1), large(32864, "Setup Rename\nsr", 2),
          large(32875, "Rename Ref Des\nsc", 3), large(32882, "Back Annotate\nsb", 5)}},
        {"Design\nzd",
         28,
         33318,
         "",
         {withMenu(large(33015, "Jumpers\ndj", 6), 568), withMenu(large(33016, "Testpoints\ndt", 9), 569),
          large(32972, "Move Pin Position\npm", 12), large(32872, "Check DRC\nud", 16),
          withMenu(large(33017, "Delete Errors\nde", 20), 570), large(32879, "Clean Up Design\nuc", 19),
          large(32801, "Move Free Via\ndv", 29), large(32810, "Move Origin\ndt", 24)}},
        {"Add/Edit Documentation\nzd",
         25,
         0,
         "",
         {large(32918, "Edit Dimension\nde", 23), large(32809, "Move Drill Cht\nds", 25),
          large(32959, "Move Stackup\ndu", 26), large(32803, "Move Text\ndx", 27),
          large(32804, "Edit Shape\ndh", 28)}},
        {"Utilities\nzu",
         15,
         0,
         "",
         {large(32922, "Measure\num", 15), large(32869, "PCB Status\nup", 17),
          large(32868, "Regenerate All\nur", 18), large(32977, "Create Reports\nut", 22)}},
    };

    c[ribboncat::View] = {"View\nv", 324, 16, 331, 12, {}, {}};
    c[ribboncat::View].panels = {
        {"Zoom\nzo",
         12,
         0,
         "",
         {small(32823, "Zoom All\nza", 0), small(32825, "Zoom In\nzi", 2), small(32826, "Zoom Out\nzo", 3),
          small(32824, "Zoom...\nzm", 1)}},
        {"PCB Data\nzp", 19, 0, "", {large(32869, "PCB Status\nup", 6), large(33321, "Print Layers\nzl", 5)}},
        {"Show\nzs",
         17,
         0,
         "",
         {small(32819, "Redraw", 7), withMenu(small(32934, "Panes\nzt", 4), 300),
          small(32817, "High Contrast Off\nsh", 6), large(32936, "Reconnection Off\nzn", 2)}},
        {"Editors\nzv",
         30,
         0,
         "",
         {large(32786, "Footprint Libraries\nsl", 10), large(32815, "Density Graph\npg", 4)}},
    };
    return c;
}

} // namespace

KeyTipLabel splitLabel(const std::string& stored) {
    const size_t nl = stored.find('\n');
    if (nl == std::string::npos)
        return {stored, {}};
    return {stored.substr(0, nl), stored.substr(nl + 1)};
}

const std::vector<RibbonCategory>& ribbonCategories() {
    static const std::vector<RibbonCategory> categories = build();
    return categories;
}

std::vector<RibbonMenuEntry> ribbonMenu(int menuId) {
    const auto it = menus().find(menuId);
    return it == menus().end() ? std::vector<RibbonMenuEntry>{} : it->second;
}

std::vector<int> quickAccessDefaults() {
    return {57601, 57603, 57643};
}

std::vector<int> ribbonCommandIds() {
    std::vector<int> ids;
    std::set<int> seen;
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
    for (const int id : quickAccessDefaults())
        add(id);
    for (const RibbonMenuEntry& m : ribbonMenu(1171))
        add(m.id);
    add(57670);
    return ids;
}

std::vector<CommandGroup> customiseGroups() {
    CommandGroup popular{"Popular Commands", {57601, 57603}};
    CommandGroup hidden{"Commands not in the Ribbon", {}};
    for (const RibbonCategory& c : ribbonCategories())
        for (const RibbonElement& e : c.hidden)
            hidden.ids.push_back(e.id);
    CommandGroup all{"All Commands", ribbonCommandIds()};
    return {popular, hidden, all};
}

// ---- state ----

RibbonState::RibbonState() : shown_(ribboncat::Count, true), quickAccess_(quickAccessDefaults()) {
    shown_[ribboncat::FootprintEditor] = false;
}

void RibbonState::show(int category, bool on) {
    if (category < 0 || category >= ribboncat::Count || shown_[size_t(category)] == on)
        return;
    shown_[size_t(category)] = on;
    if (observer_)
        observer_->categoryShown(category, on);
    if (!on && active_ == category)
        for (int i = 0; i < ribboncat::Count; ++i)
            if (shown_[size_t(i)]) {
                activate(i);
                break;
            }
}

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

void RibbonState::enterFootprintEditor() {
    if (active_ != ribboncat::FootprintEditor)
        beforeFootprint_ = active_;
    show(ribboncat::FootprintEditor, true);
    activate(ribboncat::FootprintEditor);
}

void RibbonState::leaveFootprintEditor() {
    const int back = beforeFootprint_;
    show(ribboncat::FootprintEditor, false);
    activate(back);
}

void RibbonState::setQuickAccess(std::vector<int> ids) {
    quickAccess_ = std::move(ids);
    if (observer_)
        observer_->quickAccessChanged();
}

void RibbonState::clearQueue() {
    if (queue_.empty())
        return;
    queue_.clear();
    if (observer_)
        observer_->queueChanged();
}

void RibbonState::addQueueEntry(QueueEntry entry) {
    queue_.push_back(std::move(entry));
    if (observer_)
        observer_->queueChanged();
}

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

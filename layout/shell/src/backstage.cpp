/*
 * Supplies the content of the backstage menu and tracks which of its pages is showing. Free
 * functions turn a page into its title, its gallery groups and the action behind a gallery item,
 * while Backstage draws its pages from an item list. Galleries and actions are tied only by
 * position, so backstageGallery() and backstageGalleryAction() must change together.
 */
#include "pcb/shell/backstage.h"

#include "pcb/commands.h"
#include "pcb/shell/design_lock.h"

#include <cstdio>

namespace pcb {

// Entries flagged true open a page and carry no command; the others carry a ui command. Order
// matters, because Backstage::pages() keeps it and open() indexes into the result: with this list
// Help is page 3 without Export and page 4 with it.
std::vector<BackstageItem> backstageItems(bool debugExport) {
    std::vector<BackstageItem> items = {
        {false, ui::Save, {}, "Save\ns", 2},           {false, ui::SaveAs, {}, "Save As\na", 3},
        {false, ui::Open, {}, "Open\no", 1},           {false, ui::Close, {}, "Close\nc", 8},
        {false, ui::Print, {}, "Print\np", 4},         {false, ui::PrintSetup, {}, "Print Setup\nt", 4},
        {true, 0, BackstagePage::Recent, "Recent\nr"}, {true, 0, BackstagePage::New, "New\nn"},
        {true, 0, BackstagePage::Import, "Import\ni"},
    };
    if (debugExport)
        items.push_back({true, 0, BackstagePage::Export, "Export\nde"});
    items.push_back({true, 0, BackstagePage::Help, "Help\nh"});
    items.push_back({false, ui::Exit, {}, "Exit\nx", 14});
    return items;
}

std::vector<GalleryGroup> backstageGallery(BackstagePage page) {
    switch (page) {
    case BackstagePage::New:
        return {{"New PCB Wizard", {"Run Wizard"}},
                {"Standard Technology Files", {"2 Layer PCB", "4 Layer PCB", "6 Layer PCB"}},
                {"Manufacturer Technology Files", {"Full Feature"}},
                {"Create from File", {"From DXF", "From IDF"}}};
    case BackstagePage::Import:
        return {{"Autoroute Strategy", {"From Strategy File"}},
                {"Design Templates", {"From Template File", "From Technology File"}},
                {"Merge Designs", {"From NimbPCB File"}}};
    case BackstagePage::Export:
        return {{"Export", {"To DXF", "To IDF", "To IPC2581"}}};
    default:
        return {};
    }
}

std::string backstageTitle(BackstagePage page) {
    switch (page) {
    case BackstagePage::Recent:
        return "Recent Designs";
    case BackstagePage::New:
        return "Select Technology File";
    case BackstagePage::Import:
        return "Import";
    case BackstagePage::Export:
        return "Export";
    case BackstagePage::Help:
        return "Support";
    }
    return {};
}

// The item counts from 0 straight through the groups of backstageGallery(), headings left out. On
// the New page 0 is Run Wizard, 1 to 3 are the layer choices, 4 is Full Feature, 5 From DXF and 6
// From IDF.
BackstageAction backstageGalleryAction(BackstagePage page, int item) {
    using A = BackstageAction;
    switch (page) {
    case BackstagePage::New:
        if (item >= 1 && item <= 4)
            return {A::NewDocument, item, 0};
        if (item == 5)
            return {A::Command, ui::ImportDxf, 0};
        if (item == 6)
            return {A::Command, ui::ImportIdf, 0};
        // Taken by item 0 and also by any number outside 1 to 6.
        return {A::NewDocument, 0, 1};
    case BackstagePage::Import: {
        static const int commands[] = {ui::ImportStrategy, ui::ImportTemplate, ui::ImportTechnology,
                                       ui::ImportDesign};
        // The range is tested before the array is read, so a number outside 0 to 3 gets the fixed
        // command instead.
        return {A::Command, item >= 0 && item < 4 ? commands[item] : 32784, 0};
    }
    case BackstagePage::Export: {
        static const int commands[] = {ui::ExportDxf, ui::ExportIdf, ui::ExportIpc2581};
        return {A::Command, item >= 0 && item < 3 ? commands[item] : 33268, 0};
    }
    default:
        return {A::Command, 0, 0};
    }
}

std::vector<BackstageHelpLine> backstageHelpLines() {
    return {
        {2708, "NimbPCB Help", "Getting help using NimbPCB."},
        {2711, "Getting Started with NimbPCB Design",
         "Take a self-guided approach to learning the basics of the NimbPCB Design Software. This tutorial "
         "will take you step by step, through a typical schematic capture and PCB design process."},
        {2710, "Check For Updates", "Get the latest updates available for NimbPCB."}};
}

std::string backstageVersionLine() {
    VersionInfo info;
    unsigned v[4] = {};
    if (VersionInfoLoad("", info) && info.data)
        for (int i = 0; i < 4; ++i)
            v[i] = info.data->productVersion[i];
    VersionInfoFree(info);
    char line[64];
    std::snprintf(line, sizeof line, "Version %u.%u.%u.%u", v[0], v[1], v[2], v[3]);
    return line;
}

std::string backstageNoticeLine() {
    return "NimbPCB is the board layout editor of the Tessarine design suite.";
}

void Backstage::open() {
    open_ = true;
    const std::vector<BackstagePage> p = pages();
    // An index past the end falls back to Recent, as does a negative one, which the cast turns
    // into a huge value.
    const size_t first = size_t(initialPage());
    page_ = first < p.size() ? p[first] : BackstagePage::Recent;
}

void Backstage::openOnNewPage() {
    // The flag is up only while open() runs, so a later plain open() finds it down again.
    newPanel_ = true;
    open();
    newPanel_ = false;
}

bool Backstage::showPage(BackstagePage page) {
    // A page that is not in the list, such as Export when its item was left out, leaves page_
    // unchanged.
    for (const BackstagePage p : pages())
        if (p == page) {
            page_ = page;
            return true;
        }
    return false;
}

std::vector<BackstagePage> Backstage::pages() const {
    std::vector<BackstagePage> p;
    for (const BackstageItem& i : items_)
        if (i.page)
            p.push_back(i.which);
    return p;
}

} // namespace pcb

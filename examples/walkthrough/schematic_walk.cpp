// The schematic half of the walkthrough: a design file is opened, its pages are listed, each
// page is read and its parts shown, and the netlister flattens the design and prints the nets it
// finds (wires, junctions, off-page connectors and global ports joining the pins). A copy in
// the work folder is then edited, saved with a backup of the old file, and read again. The
// bundled design itself is only read.
#include "schematic_walk.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/epart.h"
#include "capture/message_log.h"
#include "capture/netlist_docs/flatten_document.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/page_loc.h"
#include "capture/part.h"
#include "capture/schematic.h"
#include "capture/symdef.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string attributeText(const capture::schitem& item, const char* name) {
    const char* v = item.attrs ? item.attrs->valueOfName(name) : nullptr;
    return v ? v : "";
}

// Prints the parts of a page.
void showPage(capture::page& pg) {
    capture::pageItemListIter it(&pg.parts);
    for (capture::schitem* item = it.first(1); item; item = it.next(1)) {
        auto* p = static_cast<capture::epart*>(item);
        std::printf("    %-4s %-6s %s\n", attributeText(*p, "REFDES").c_str(),
                    p->getSymbol() ? p->getSymbol()->name() : "?", attributeText(*p, "VALUE").c_str());
    }
}

// Flattens the design as a layout netlist reads it and prints every net with its package pins.
bool showNets(capture::schematic& design) {
    capture::flatDesign flat;
    capture::messageLog log;
    capture::flattenOptions options;
    options.kind = 3;
    options.log = &log;
    const int status = capture::flattenSchematic(design, options, flat);
    for (const capture::logRecord& r : log.records)
        std::printf("  message %d: %s\n", r.code, r.text.c_str());
    std::map<const capture::flatNet*, std::vector<std::string>> pins;
    for (const auto& p : flat.parts.parts)
        for (const capture::pinGroup& g : p->groups)
            for (const capture::memberPin& m : g.members)
                if (m.ref && m.ref->net)
                    pins[m.ref->net.get()].push_back(p->attribute("PKGREF").value_or(p->refdes()) + "." + m.pinNumber);
    std::printf("  Nets the netlister finds (status %d):\n", status);
    flat.nets().forEachLive([&](capture::flatNet& net) {
        std::printf("    %-8s", net.storedName().c_str());
        for (const std::string& pin : pins[&net])
            std::printf(" %s", pin.c_str());
        std::printf("\n");
    });
    return status == 0 || status == 2453;
}

int partCount(capture::schematic& design) {
    int total = 0;
    for (int n = 1; n <= design.pageCount(); ++n) {
        capture::page* pg = nullptr;
        if (design.loadPage(n, &pg, 0) == 0 && pg)
            total += pg->parts.count();
    }
    return total;
}

} // namespace

bool showSchematic(const std::filesystem::path& file, const std::filesystem::path& work) {
    capture::schematic design;
    if (int rc = design.load(file.string().c_str())) {
        std::printf("Cannot open %s (%d)\n", file.string().c_str(), rc);
        return false;
    }
    std::printf("Schematic %s: %d pages\n", file.filename().string().c_str(), design.pageCount());
    const std::vector<std::string> names = design.pageNames();
    for (int n = 1; n <= design.pageCount(); ++n) {
        capture::page* pg = nullptr;
        if (int rc = design.loadPage(n, &pg, 0); rc || !pg) {
            std::printf("  Page %d cannot be read (%d)\n", n, rc);
            return false;
        }
        std::printf("  Page %d \"%s\": %d parts\n", n, names[static_cast<size_t>(n - 1)].c_str(),
                    pg->parts.count());
        showPage(*pg);
    }
    if (!showNets(design))
        return false;

    // An edit saved to a copy in the work folder, with its library beside it.
    const std::filesystem::path copyFolder = work / "schematic";
    std::filesystem::remove_all(copyFolder);
    std::filesystem::create_directories(copyFolder / "backup");
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        std::filesystem::copy_file(entry.path(), copyFolder / entry.path().filename());
    const std::filesystem::path copy = copyFolder / file.filename();
    capture::cfg::BACKUP.set((copyFolder / "backup").string().c_str());
    int before = 0;
    {
        capture::schematic edited;
        if (edited.load(copy.string().c_str()) != 0)
            return false;
        before = partCount(edited);
        capture::page* pg = nullptr;
        capture::symdef* resistor = edited.findSymbol("R");
        if (edited.loadPage(3, &pg, 0) != 0 || !pg || !resistor)
            return false;
        auto* added = new capture::part("R", resistor, "h", 180, 300, edited.newItemId(), pg);
        added->addToPage(pg, nullptr);
        pg->markModified(1);
        if (int rc = edited.save(copy.string().c_str())) {
            std::printf("Saving the edited copy failed (%d)\n", rc);
            return false;
        }
    }
    capture::schematic reread;
    if (reread.load(copy.string().c_str()) != 0)
        return false;
    const bool backedUp = std::filesystem::exists(copyFolder / "backup" / file.filename());
    std::printf("Added a resistor to page 3 of a copy, saved it%s, and read it again: %d parts before, %d after\n",
                backedUp ? " with a backup of the old file" : "", before, partCount(reread));
    return true;
}

// Generate Part Samples: every part of a library placed on a new design's page, with a log.
#include "capture/wizards/part_generator.h"

#include "capture/attr_list.h"
#include "capture/cfg_keys.h"
#include "capture/error_reporter.h"
#include "capture/index_entry.h"
#include "capture/liblist.h"
#include "capture/page.h"
#include "capture/part.h"
#include "capture/pin_out_type.h"
#include "capture/pkgdef.h"
#include "capture/schematic.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/zpath.h"

#include "platform/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace capture {

namespace {

void stop(const char* text) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.icon = platform::MbIcon::Error;
    box.batchAnswer = platform::MbResult::Ok;
    platform::messageBox(box);
}

// The library's file name cut before its first point (a leading point is kept).
std::string libraryStem(const genericLib& lib) {
    const std::string file = std::filesystem::path(lib.getPath().nativePath()).filename().string();
    const size_t dot = file.find('.');
    // "gates.v2.slb" becomes "gates", ".gates.slb" stays whole, and a name without a point is
    // returned as it is.
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

} // namespace

// One set of options for the whole program: the dialog shows and stores it, and a run works from a
// copy. The choices therefore last from one run to the next.
partGenOptions& partGeneratorOptions() {
    static partGenOptions options;
    return options;
}

const dialogTemplate& CPartGenOptionsDlg::getTemplate() const {
    static const dialogTemplate t = [] {
        dialogTemplate d;
        d.name = "794";
        d.title = "Part Generator Options";
        d.width = 200;
        d.height = 72;
        auto add = [&d](int id, controlKind k, const char* text, int x, int y, int w, int h) {
            d.controls.push_back(templateControl(id, k, text, x, y, w, h));
        };
        add(partgenid::skipMissing, controlKind::check, "Skip parts with missing footprint assignments", 7, 7,
            186, 12);
        add(partgenid::includeBase, controlKind::check, "Include base symbols", 7, 23, 186, 12);
        add(dlgid::ok, controlKind::defaultButton, "OK", 88, 51, 50, 14);
        add(dlgid::cancel, controlKind::button, "Cancel", 143, 51, 50, 14);
        return d;
    }();
    return t;
}

int CPartGenOptionsDlg::onInitDialog() {
    checkButton(partgenid::skipMissing, partGeneratorOptions().skipMissingFootprints ? 1 : 0);
    checkButton(partgenid::includeBase, partGeneratorOptions().includeBaseSymbols ? 1 : 0);
    return 0;
}

// Only OK stores the two boxes; another button leaves the shared options as they were.
int CPartGenOptionsDlg::onButton(int id) {
    if (id == dlgid::ok) {
        partGeneratorOptions().skipMissingFootprints = isButtonChecked(partgenid::skipMissing) != 0;
        partGeneratorOptions().includeBaseSymbols = isButtonChecked(partgenid::includeBase) != 0;
    }
    return 1;
}

// With HOME set to "/home/u" and no state folder given, the log is
// "/home/u/.local/state/Tessarine/part_gen_log.txt". A state folder that is not an absolute path
// is passed over, and the temporary folder is the last resort.
std::filesystem::path partGenerator::logPath() {
    std::filesystem::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        base = state;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "state";
    else
        base = std::filesystem::temp_directory_path();
    return base / "Tessarine" / "part_gen_log.txt";
}

// Creates the folder and empties the file, so the log holds the latest run only. A failure is
// ignored: the samples are still made, just without a log.
void partGenerator::clearLog() {
    std::error_code ignored;
    std::filesystem::create_directories(logPath().parent_path(), ignored);
    if (FILE* f = std::fopen(logPath().c_str(), "w"))
        std::fclose(f);
}

// The file is opened and closed for each line, so the lines written so far are in it even if a
// later part ends the program.
void partGenerator::log(const std::string& text) {
    if (FILE* f = std::fopen(logPath().c_str(), "a")) {
        std::fputs(text.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

// The package is looked up under the COMPONENT value, or under the symbol's own name when that is
// missing or empty. One non-empty footprint name in any of its pin-out types is enough. Without a
// package library the answer is false for every symbol.
bool partGenerator::hasFootprint(const symdef* symbol, pkglib* packages) {
    if (!symbol || !packages)
        return false;
    const attribute* component = symbol->attrs.findByName("COMPONENT");
    const std::string name =
        component && !component->value().empty() ? std::string(component->value()) : std::string(symbol->name());
    pkgdef* package = nullptr;
    if (packages->getPackage(name.c_str(), &package) != 0 || !package)
        return false;
    for (const auto& type : package->pinOutTypes())
        for (const std::string& footprint : type->nameList())
            if (!footprint.empty())
                return true;
    return false;
}

// Returns 0 when the run went through, 1 on a cancel or when there is no design page, 2 when the
// library is not found and 3 when footprints are required but the package file is absent or empty.
// The count in `placed` is reset first, so it reads 0 after an early return.
int partGenerator::run(partGenHost& host) {
    placed = 0;
    {
        CPartGenOptionsDlg options;
        if (options.run() != dlgid::ok)
            return 1;
    }
    const partGenOptions options = partGeneratorOptions();
    const std::string selected = host.selectedLibrary();
    if (host.choiceCancelled())
        return 1;
    schematic* design = nullptr;
    page* pg = nullptr;
    // The result is tested only after the library lookup, so a missing library is reported even
    // when no design was made.
    const bool made = host.newDesign(design, pg);

    libraryRef library;
    // Libraries are matched by stem alone: of two open ones with the same stem, the first in the
    // manager's order is taken. An empty selection matches none.
    for (const libraryRef& lib : symbolLibraryManager().snapshot())
        if (lib && !selected.empty() && libraryStem(*lib) == selected) {
            library = lib;
            break;
        }
    auto* symbols = dynamic_cast<symlib*>(library.get());
    if (!symbols) {
        stop(partgenmsg::noLibrary);
        return 2;
    }
    if (!made || !design || !pg)
        return 1;

    std::filesystem::path companion = symbols->getPath().nativePath();
    companion.replace_extension(".plb");
    std::error_code ec;
    // The error code is tested last because file_size returns a huge value on failure, which would
    // pass the test for more than 0.
    const bool present =
        std::filesystem::is_regular_file(companion, ec) && std::filesystem::file_size(companion, ec) > 0 && !ec;
    // Without the skip option a missing package file is no obstacle, and the parts are placed all
    // the same.
    if (options.skipMissingFootprints && !present) {
        stop(partgenmsg::noPackages);
        return 3;
    }
    // The companion joins the new design's package libraries (shared when the program has it
    // open): the parts bound to its packages point into it for as long as the design lives.
    pkglib* companionPackages = nullptr;
    if (present) {
        zpath where;
        where.constructFromString(companion.string());
        libraryRef opened = design->packageLibraries.findByPath(companion.string());
        if (!opened && design->packageLibraries.openLibrary(where, opened, nullptr, true) != 0)
            opened.reset();
        // A library already on the design's list is not appended a second time.
        if (opened && !design->packageLibraries.containsPath(companion.string()))
            design->packageLibraries.append(opened);
        companionPackages = dynamic_cast<pkglib*>(opened.get());
    }
    // Gathered after the companion was appended, so that the design's list is complete when the
    // parts are bound below.
    genericLibList packages;
    design->gatherPackageLibraries(packages);

    // removeFromPage gets no list to hand the title block over to, so it is deleted here.
    if (schitem* title = pg->findTitleBlock()) {
        title->removeFromPage(pg, nullptr);
        delete title;
    }
    {
        // The samples' page is a page of their own: the size of the next new page and the user
        // size the designer set stay as they were.
        const int nextSize = cfg::pageSize.value, userX = cfg::pageSizeXUser.value,
                  userY = cfg::pageSizeYUser.value;
        pg->setSize(7500, 7500, 'X', 'i');
        cfg::pageSize.setValue(nextSize);
        cfg::pageSizeXUser.setValue(userX);
        cfg::pageSizeYUser.setValue(userY);
    }

    clearLog();
    log("Starting part generation for library '" + selected + "'");
    zpoint position{50, 100};
    for (const auto& entry : symbols->index()) {
        const std::string name = entry->name();
        if (entry->isBasePart() && !options.includeBaseSymbols) {
            log("Skipping base part " + name);
            continue;
        }
        indexlib* found = symbols->index().find(name.c_str());
        symdef* definition = nullptr;
        // An entry whose definition cannot be loaded is passed over without a line in the log.
        if (!found || found->loadDefinition(symbols, &definition) != 0 || !definition)
            continue;
        if (options.skipMissingFootprints && !hasFootprint(definition, companionPackages)) {
            log("Skipping part " + name);
            continue;
        }
        log("Adding part " + name);
        // The pointer owns the item until the page has taken it, so each `continue` below frees
        // it.
        std::unique_ptr<schitem> item(design->itemForSymbol(name.c_str(), definition));
        auto* p = dynamic_cast<part*>(item.get());
        if (!p) {
            log("Could not make a part of " + name);
            continue;
        }
        // The number is drawn before the placing, so a part dropped for lack of room has used one
        // up.
        p->setId(design->newItemId(), &design->counters);
        p->bindPackage(&packages, nullptr);
        // A part the page cannot take is said so and dropped, not left half placed.
        if (pg->placePart(p, position, 100, 100) != 0) {
            log("No room on the page for " + name);
            continue;
        }
        (void)item.release();
        // Reached only for parts the page accepted; the item was released just before, since the
        // page holds it from then on.
        ++placed;
    }
    log("Finished.");
    return 0;
}

} // namespace capture

/*
 * Answers requests arriving over the companion link by finding items in the open schematics and
 * showing them. A request names a file, a reference, a device path or a net; it is resolved to a
 * document, then to hits (document, page number, item), and select() records these as text and
 * passes them to the windows. Library reloads and back annotation from a board's change file run
 * through the same class. The windows pointer may be null, so prompts, selections and the last
 * message are also kept in members. Return codes differ between requests, and 0 does not mean the
 * same in each.
 */
#include "capture/shell/sched_companion.h"

#include "capture/attr_list.h"
#include "capture/backannotate/eco_translator.h"
#include "capture/companion/ipc_sched.h"
#include "capture/companion/link.h"
#include "capture/eco/eco_file.h"
#include "capture/epart.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/list2p.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/part.h"
#include "capture/rev_record.h"
#include "capture/schematic.h"
#include "capture/schitem.h"
#include "capture/shell/companion_search.h"
#include "capture/shell/flow_strings.h"
#include "capture/shell/fpga_models.h"
#include "capture/shell/layout_back_annotation.h"
#include "capture/shell/part_libraries.h"
#include "capture/shell/sched_app.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/tool_table.h"
#include "capture/string_table.h"

#include "platform/message_box.h"

#include <ctime>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <strings.h>

namespace capture {

namespace {

// The name is copied into a string before the local buffer goes out of scope; an item with no name
// gives an empty string.
std::string crossProbeText(schitem* item) {
    char buffer[1024] = {0};
    int error = 0;
    const char* text = item->netlistName(buffer, sizeof buffer, &error);
    return text ? text : "";
}

// Drops the ten characters of the "COMPONENT " prefix, so "COMPONENT U5" becomes "U5". A text
// without the prefix, such as that of a net item, comes back whole.
std::string referenceOf(schitem* item) {
    const std::string text = crossProbeText(item);
    return text.rfind("COMPONENT ", 0) == 0 ? text.substr(10) : text;
}

// An item without attributes, or without this one, does not match, even when the value asked for
// is empty. Case is ignored in the value.
bool hasValue(schitem* item, const std::string& name, const std::string& value) {
    const char* v = item->attrs ? item->attrs->valueOfName(name.c_str()) : nullptr;
    return v && strcasecmp(v, value.c_str()) == 0;
}

// The document below `doc` that every level but the last names, each level the REFDES of a
// hierarchical part whose child schematic is opened as Push opens it. 0, 1 when a child cannot
// be opened, 2704 when a level is not there.
int descendLevels(hierarchySearch& search, CVschedDoc*& doc, const std::vector<std::string>& levels) {
    // For X1, X3, U5 the loop opens X1 and then X3 and leaves U5 to the caller. Writing the test
    // as i + 1 < size keeps an empty list from wrapping below zero.
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const std::vector<companionHit> block =
            search.onPages(*doc, [&](schitem* item) { return hasValue(item, "REFDES", levels[i]); });
        // Only the first part of that REFDES is followed, and it must have a child schematic. On
        // this return `doc` stays at the level reached so far.
        if (block.empty() || hierarchySearch::childPathOf(*block.front().item).empty())
            return kNoPhysicalNode;
        // `doc` is the caller's own pointer and is null after a failed open, so a caller must test
        // the result before using it.
        doc = search.openChild(*block.front().item);
        if (!doc)
            return 1;
    }
    return 0;
}

// The items of a net of the document named as the FPGA flow names it: "$N_<item>-<pin>" is the
// net generated at pin <pin> of item <item> (a part's pin: the wires that meet it; a wire or a
// another net item: the item itself), any other name the net items that carry it (HASSIGNAL).
std::vector<companionHit> netItems(CVschedDoc& doc, const std::string& net) {
    // Stays within the one document and goes through all its pages; child schematics are not
    // entered.
    std::vector<companionHit> hits;
    schematic* design = doc.getSchematic();
    if (!design)
        return hits;
    // "$N_12-3" gives itemId 12 and pinIndex 3.
    long itemId = -1;
    int pinIndex = 0;
    const bool generated = net.rfind("$N_", 0) == 0;
    if (generated) {
        const char* text = net.c_str() + 3;
        const char* dash = std::strchr(text, '-');
        const auto id = std::from_chars(text, dash ? dash : text + std::strlen(text), itemId);
        const auto pin = dash ? std::from_chars(dash + 1, net.c_str() + net.size(), pinIndex)
                              : std::from_chars_result{text, std::errc::invalid_argument};
        // Both numbers must use up their whole text: "$N_12" has no dash, "$N_12-3x" stops at the
        // x and "$N_5--3" has a negative pin. Such a name finds nothing; it is not tried as an
        // ordinary signal name.
        if (id.ec != std::errc() || id.ptr != dash || pin.ec != std::errc() ||
            pin.ptr != net.c_str() + net.size() || itemId < 0 || pinIndex < 0)
            return hits;
    }
    for (int number = 1; number <= design->pageCount(); ++number) {
        page* pg = nullptr;
        // A page that cannot be read is passed over and the search goes on with the next.
        if (!pageerr::readPageUsable(design->loadPageChecked(number, &pg, 0)) || !pg)
            continue;
        if (generated) {
            schitem* item = pg->findItemById(static_cast<uint32_t>(itemId));
            if (!item)
                continue;
            auto* p = dynamic_cast<epart*>(item);
            // A wire or net item stands for the net itself, so the pin number plays no part here.
            if (!p) {
                hits.push_back({&doc, number, item});
                continue;
            }
            int flag = 0;
            // The index is checked against the pin count before the name is asked for, because it
            // comes straight from the request's text.
            const char* pinName = pinIndex < p->pinCount() ? p->getPinName(pinIndex, &flag) : nullptr;
            if (!pinName)
                continue;
            // The part itself is left out, so that the net's wires are selected and not the part
            // they meet.
            for (schitem* w : wiresAtPin(*item, &doc, number, pinName))
                if (w != item)
                    hits.push_back({&doc, number, w});
            continue;
        }
        attribute query("HASSIGNAL", net.c_str());
        attrList criteria;
        criteria.append(&query);
        list2p found;
        (void)pg->findMatching(&criteria, &found, nullptr, 1);
        for (list2pNode* n = found.head; n; n = n->next)
            hits.push_back({&doc, number, static_cast<schitem*>(n->item)});
    }
    return hits;
}

} // namespace

// The callbacks set here hold `this`, so the object must keep its address for as long as line_ may
// call them.
schedCompanion::schedCompanion(CVschedApp& app, companionWindows* windows)
    : app_(app), windows_(windows), line_(&app, ipcSched::instance()) {
    // The text is stored before the windows are told, so it can be had without windows too.
    line_.onPrompt = [this](const std::string& text) {
        prompt_ = text;
        if (windows_)
            windows_->prompt(text);
    };
    line_.onSimulationStarted = [this](CVschedDoc& doc) {
        if (windows_)
            windows_->redraw(doc);
    };
    // Two different calls: errorReporter shows the error to the user, while the member showError
    // only records it as the last message.
    line_.onError = [this](int code, const std::string& extra) {
        errorReporter::showError(code, 0, extra.empty() ? nullptr : (" " + extra).c_str());
        showError(code, extra);
    };
}

// The corners may come in either order. The margin is a tenth of the longer side, at least 2. A
// selection from 1000,1000 to 1200,1100 gets a margin of 20, making 980..1220 by 980..1120; both
// sides are under 400, so axis() widens them to 780..1220 and 780..1180.
zbox selectionZoomBox(const zbox& selection) {
    const int32_t margin = std::max<int32_t>(2, std::max(selection.width(), selection.height()) / 10);
    zbox box{std::min(selection.x1, selection.x2) - margin, std::min(selection.y1, selection.y2) - margin,
             std::max(selection.x1, selection.x2) + margin, std::max(selection.y1, selection.y2) + margin};
    // Keeps an axis at or above 0 and at least 400 long. Near the origin the room is added at the
    // high end: 100..150 becomes 0..400.
    auto axis = [](int32_t& low, int32_t& high) {
        low = std::max<int32_t>(low, 0);
        high = std::max<int32_t>(high, 0);
        if (high - low >= 400)
            return;
        low = low < 200 ? 0 : low - 200;
        high = std::max(high, low + 400);
    };
    axis(box.x1, box.x2);
    axis(box.y1, box.y2);
    return box;
}

// The document must be open already; a path that is not open gives no hits and opens nothing.
std::vector<companionHit> schedCompanion::partsWith(const std::string& path, const std::string& name,
                                                    const std::string& value) {
    CVschedDoc* doc = app_.findDocument(path);
    if (!doc)
        return {};
    return hierarchySearch(app_).below(*doc, [&](schitem* item) { return hasValue(item, name, value); });
}

// A part can be found more than once, from its own document and from one above it. Repeats are not
// removed here; selectByNames() does that for its own list.
std::vector<companionHit> schedCompanion::partsOfReference(const std::string& reference) {
    std::vector<companionHit> found;
    hierarchySearch search(app_);
    // The documents open now: those a search opens are searched as children already.
    std::vector<CVschedDoc*> open;
    // The pointers are copied first because a search may open child documents, and adding to the
    // application's list while looping over it would invalidate the loop's iterators.
    for (const auto& doc : app_.documents())
        open.push_back(doc.get());
    for (CVschedDoc* doc : open)
        for (const companionHit& hit : search.below(*doc, [&](schitem* item) {
                 return strcasecmp(referenceOf(item).c_str(), reference.c_str()) == 0;
             }))
            found.push_back(hit);
    return found;
}

// The split is at the last dot, so "A.U5.3" is pin "3" of "A.U5". ".3" and "U5." lack one half and
// find nothing. Unlike partsOfReference(), this looks only at documents already open and takes at
// most one item from a page.
std::vector<companionHit> schedCompanion::copperAtPin(const std::string& pin) {
    std::vector<companionHit> hits;
    const size_t dot = pin.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == pin.size())
        return hits;
    const std::string reference = pin.substr(0, dot), pinText = pin.substr(dot + 1);
    for (const auto& doc : app_.documents()) {
        schematic* design = doc->getSchematic();
        // A document without a schematic is skipped by the loop's own condition.
        for (int number = 1; design && number <= design->pageCount(); ++number) {
            page* pg = nullptr;
            if (!pageerr::readPageUsable(design->loadPageChecked(number, &pg, 0)) || !pg)
                continue;
            if (schitem* copper = pg->findCopperAtPin(reference.c_str(), pinText.c_str()))
                hits.push_back({doc.get(), number, copper});
        }
    }
    return hits;
}

// Replaces the earlier selection. It is kept as "<path>: <reference>" texts, not pointers, so it
// does not depend on documents staying open; clearSelectionsIn() relies on this exact form. With
// no hits the record is emptied, but the windows are not told.
void schedCompanion::select(const std::vector<companionHit>& hits, companionWindows::view how) {
    selection_.clear();
    for (const companionHit& hit : hits)
        selection_.push_back(hit.document->pathName() + ": " + referenceOf(hit.item));
    if (windows_ && !hits.empty())
        windows_->showSelected(hits, how);
}

// An open document is returned as it is, whereas OpenDocumentFile() would also activate its
// window. The result is null when the file does not open.
CVschedDoc* schedCompanion::openForRequest(const std::string& path) {
    if (CVschedDoc* doc = app_.findDocument(path))
        return doc;
    return app_.OpenDocumentFile(path);
}

void schedCompanion::bringMainWindowForward() {
    if (windows_)
        windows_->bringForward();
}

namespace {

std::vector<schematic*> openDesigns(const CVschedApp& app) {
    std::vector<schematic*> designs;
    for (const auto& doc : app.documents())
        if (doc->getSchematic())
            designs.push_back(doc->getSchematic());
    return designs;
}

} // namespace

// The designs are gathered once and serve both the reload and the rebinding of their pages.
int schedCompanion::reloadLibraries(const std::vector<std::string>& paths) {
    const std::vector<schematic*> designs = openDesigns(app_);
    bool changed = false;
    // The reload stands before `|| changed` on purpose: the other way round, the first changed
    // library would keep the remaining ones from being reloaded.
    for (const std::string& path : paths)
        changed = reloadLibraryFile(path, designs) || changed;
    if (!changed)
        return 0;
    (void)closeLibraryFiles();
    // Pages are rebound to the reloaded libraries before the redraw, so that the windows draw the
    // new parts.
    rebindLoadedPages(designs);
    if (windows_)
        for (const auto& doc : app_.documents())
            windows_->redraw(*doc);
    return 0;
}

int schedCompanion::closeLibraryFiles() {
    symbolLibraryManager().closeFiles();
    packageLibraryManager().closeFiles();
    return 0;
}

// The free function is called by its qualified name, since this member of the same name hides it.
int schedCompanion::reloadPartLibraries() {
    const std::vector<libraryRef> before = symbolLibraryManager().snapshot();
    const std::vector<libraryRef> packagesBefore = packageLibraryManager().snapshot();
    // A library that could not be read is reported to the log by the load.
    (void)capture::reloadPartLibraries(nullptr);
    // Comparing snapshots taken before and after the load tells whether anything changed. Both
    // symbols and packages must be as before for the rebinding and redraw to be left out.
    if (symbolLibraryManager().snapshot() == before && packageLibraryManager().snapshot() == packagesBefore)
        return 0;
    rebindLoadedPages(openDesigns(app_));
    if (windows_)
        for (const auto& doc : app_.documents())
            windows_->redraw(*doc);
    return 0;
}

int schedCompanion::openDocument(const std::string& path) {
    return app_.OpenDocumentFile(path) ? 0 : 805;
}

namespace {

// The hierarchy path of a request: serialised ("<count>-" and its levels), else the levels'
// names with their separators as a title shows them ("X1.X3.").
hierPath requestedHierarchy(const std::string& text) {
    // "X1.X3." is not in the serialised form, so it is split: X1 with separator '.', X3 with
    // separator '.', then an empty last level.
    hierPath path;
    const char* pos = nullptr;
    if (!text.empty() && path.deserialize(text.c_str(), &pos) == 1)
        return path;
    // Starts afresh, so that nothing a failed deserialize put into the path remains.
    path = hierPath();
    std::string name;
    for (const char c : text) {
        if (c != '.' && c != '/') {
            name += c;
            continue;
        }
        path.pushLevel(name);
        path.setLastSeparator(c);
        name.clear();
    }
    // The last level has no separator behind it and is pushed here; an empty text therefore yields
    // one empty level.
    path.pushLevel(name);
    return path;
}

} // namespace

// Without an instance schematic the root document is the answer. Otherwise the instance is opened
// below it, and null comes back when that fails even though the root stays open.
CVschedDoc* schedCompanion::openRequested(const std::string& path, const std::string& instanceSchematic,
                                          const std::string& instancePath, const std::string& hierarchy) {
    CVschedDoc* root = openForRequest(path);
    if (!root || instanceSchematic.empty())
        return root;
    // The instance text up to its last ':', the ':' kept.
    std::string instance = instancePath;
    // From "U5:12:net with a leading quote, the quote goes and "U5:12:" remains. A closing quote
    // goes too, as part of what follows the last ':'.
    if (!instance.empty() && instance.front() == '"')
        instance.erase(0, 1);
    const size_t colon = instance.rfind(':');
    instance = colon == std::string::npos ? std::string() : instance.substr(0, colon + 1);
    // With no ':' there is no instance to open, so the schematic is opened as a document of its
    // own.
    if (instance.empty())
        return openForRequest(instanceSchematic);
    const hierPath levels = requestedHierarchy(hierarchy);
    CVschedDoc* shown = app_.openInstance(instanceSchematic, *root, instance, levels);
    // openInstance() may return a document that was already open, even the root, which cannot
    // stand below itself.
    if (shown && shown != root && windows_)
        windows_->standBelow(*shown, *root, instance, levels);
    return shown;
}

int schedCompanion::goToLocation(const std::string& path, int x, int y, int pageNumber,
                                 const std::string& instanceSchematic, const std::string& instancePath,
                                 const std::string& hierarchy) {
    CVschedDoc* doc = openRequested(path, instanceSchematic, instancePath, hierarchy);
    if (!doc || !doc->getSchematic())
        return 0;
    // A page the schematic does not have shows its first page.
    if (pageNumber < 1 || pageNumber > doc->getSchematic()->pageCount())
        pageNumber = 1;
    // The place is noted with the corrected page number, with or without windows to show it.
    pointShown_ = doc->pathName() + " page " + std::to_string(pageNumber) + " at " + std::to_string(x) + "," +
                  std::to_string(y);
    if (windows_)
        windows_->showPoint(*doc, pageNumber, zpoint{x, y});
    return 0;
}

int schedCompanion::findByAttribute(const std::string& path, const std::string& condition,
                                    const std::string& instanceSchematic, const std::string& instancePath,
                                    const std::string& hierarchy) {
    // Checked before anything is opened, so a malformed condition has no side effect. The first
    // '=' divides: "VALUE=A=B" asks for VALUE with the value "A=B".
    const size_t eq = condition.find('=');
    if (eq == std::string::npos)
        return companion::kInvalidRequest;
    CVschedDoc* doc = openRequested(path, instanceSchematic, instancePath, hierarchy);
    if (!doc)
        return 0;
    // A signal name is found on the net items that carry it (the netlister's "FIND ... NET WITH
    // HASSIGNAL=<name>" of a message), any other attribute on the parts.
    const std::string name = condition.substr(0, eq), value = condition.substr(eq + 1);
    // The net search keeps to this document; the search for parts also goes down into its child
    // schematics.
    const std::vector<companionHit> hits = strcasecmp(name.c_str(), "HASSIGNAL") == 0
                                               ? netItems(*doc, value)
                                               : partsWith(doc->pathName(), name, value);
    if (hits.empty())
        return companion::kNoPartsFound;
    select(hits, companionWindows::view::inSight);
    return 0;
}

// "X1/X3/U5:2" opens the children of X1 and X3 and selects the wires at pin 2 of U5; without ":2"
// the part itself is selected.
int schedCompanion::locateDevice(const std::string& path, const std::string& devicePath) {
    CVschedDoc* doc = openForRequest(path);
    if (!doc)
        return 1;
    std::vector<std::string> levels;
    size_t from = 0;
    // Running up to and including the size closes the last level without a separator. An empty
    // path still gives one empty level, so levels.back() below is valid.
    for (size_t at = 0; at <= devicePath.size(); ++at)
        if (at == devicePath.size() || devicePath[at] == '.' || devicePath[at] == '/') {
            levels.push_back(devicePath.substr(from, at - from));
            from = at + 1;
        }
    std::string device = levels.back();
    std::string pin;
    if (const size_t colon = device.find(':'); colon != std::string::npos) {
        pin = device.substr(colon + 1);
        device.resize(colon);
    }
    levels.back() = device;
    // "X1//U5" or a trailing separator leaves an empty level, which no part can match.
    if (std::any_of(levels.begin(), levels.end(), [](const std::string& l) { return l.empty(); }))
        return kNoPhysicalNode;
    hierarchySearch search(app_);
    if (const int down = descendLevels(search, doc, levels); down != 0)
        return down;
    const std::vector<companionHit> parts =
        search.onPages(*doc, [&](schitem* item) { return hasValue(item, "REFDES", device); });
    if (parts.empty())
        return kNoPhysicalNode;
    std::vector<companionHit> hits;
    for (const companionHit& p : parts) {
        if (pin.empty()) {
            hits.push_back(p);
            continue;
        }
        const std::vector<schitem*> wires = wiresAtPin(*p.item, p.document, p.pageNumber, pin);
        // One matching part without wires at the pin ends the request. select() has not run yet,
        // so the earlier selection stands.
        if (wires.empty())
            return kNoPhysicalNode;
        for (schitem* w : wires)
            hits.push_back({p.document, p.pageNumber, w});
    }
    select(hits);
    return 0;
}

// Returns 1 when something was selected and 0 otherwise, unlike its neighbours, where 0 is
// success. Only '/' separates levels, so a '.' stays part of a name. The last level is a net:
// "X1/$N_12-3" is looked up by netItems() in the child of X1.
int schedCompanion::locateXilinxItem(CVschedDoc* document, const std::string& name) {
    if (!document) {
        // The strings are registered before the error is shown, so that its number has a text.
        registerFpgaStrings();
        errorReporter::showError(fpgamsg::noSubDesign, 0, "");
        return 0;
    }
    std::vector<std::string> levels;
    size_t from = 0;
    for (size_t at = 0; at <= name.size(); ++at)
        if (at == name.size() || name[at] == '/') {
            levels.push_back(name.substr(from, at - from));
            from = at + 1;
        }
    if (std::any_of(levels.begin(), levels.end(), [](const std::string& l) { return l.empty(); }))
        return 0;
    hierarchySearch search(app_);
    CVschedDoc* doc = document;
    if (descendLevels(search, doc, levels) != 0)
        return 0;
    const std::vector<companionHit> hits = netItems(*doc, levels.back());
    if (hits.empty())
        return 0;
    select(hits);
    if (windows_)
        windows_->redraw(*doc);
    return 1;
}

// Works only on a schematic that is already open. Formats other than WENDARO go straight to the
// application; WENDARO first passes the checks in applyBackwardEcoFile().
int schedCompanion::backAnnotateFromFile(const std::string& path, const std::string& format,
                                         const std::string& changeFile) {
    // Whatever comes of it, the request that asked for it has run.
    struct requestEnds {
        // Being a destructor, this runs on every return below, including the early ones.
        ~requestEnds() { endLayoutBackAnnotation(); }
    } ends;
    if (format.empty())
        return 1;
    const bool backwardEco = strcasecmp(format.c_str(), "WENDARO") == 0;
    if (backwardEco) {
        toolDescArray* table = toolTable();
        const translatorDef* tool = table ? table->find("WENDARO") : nullptr;
        // The format must be in the tool table with an extension. The error is reported here, so 0
        // is returned.
        if (!tool || !tool->ext || tool->ext->empty()) {
            errorReporter::showError(kUndefinedLayoutFormat, 0, (" " + format).c_str());
            showError(kUndefinedLayoutFormat, format);
            return 0;
        }
    }
    CVschedDoc* doc = app_.findDocument(path);
    if (!doc)
        return kSchematicNotLoaded;
    if (!backwardEco)
        return app_.backAnnotate(*doc, changeFile, format.c_str());
    return applyBackwardEcoFile(*doc, changeFile);
}

int schedCompanion::applyBackwardEcoFile(CVschedDoc& doc, const std::string& changeFile) {
    registerFlowStrings();
    schematic* design = doc.getSchematic();
    if (!design)
        return kSchematicNotLoaded;
    // The revision records are read and written on the root design, also when `doc` is a schematic
    // below it.
    schematic& root = *design->root();
    revRecord* link = root.revisions.find('b', "WENDARO");
    // Only what is newer than the last run (the board-link record: when it ran, and the newest
    // change it took) is read.
    const int64_t since = link ? std::max(link->time, link->secondTime) : 0;
    frsimECOReader reader;
    if (reader.openFile(changeFile, "rt") != 0)
        return 0;
    // Times are 64-bit but the reader takes 32 bits unsigned; clamping before the cast keeps a
    // value out of range from wrapping round.
    const int read =
        reader.read("backwardECO", static_cast<uint32_t>(std::clamp<int64_t>(since, 0, UINT32_MAX)));
    reader.closeFile();
    // Messages are reported before the result is tested, so that those of a failed read reach the
    // log as well.
    for (const ecoFileMessage& m : reader.messages())
        reportEco(root, ecomsg::syntaxError, m.text + " " + ecoMessageText(m.number));
    if (read != 0) {
        prompt(flowmsg::backAnnotationReadError);
        return read;
    }
    if (reader.ecoList().empty() && reader.groupHeaders().empty())
        return 0;
    if (reader.countChanges() == 0) {
        // Group headers and synchronized marks only: the record moves on, nothing is applied.
        const int64_t now = std::time(nullptr);
        // The next run reads from the later of the two times: run at 5000 with a newest change of
        // 4800, it starts from 5000.
        if (link) {
            link->setTime(now);
            link->secondTime = reader.lastTimeStamp();
            link->number = 0;
        } else {
            root.revisions.add(
                std::make_unique<revRecord>(now, nullptr, 'b', 0, "WENDARO", reader.lastTimeStamp()));
        }
        // The record is part of the design, so the design now has a change to save.
        root.markModified(1);
        return 0;
    }
    if (link && since >= reader.lastTimeStamp())
        return 0; // everything in it was applied before
    // Are schematic and board in step? The schematic changed since its layout netlist, or the
    // board's changes were made against an older layout netlist than the latest.
    int question = 0, note = 0;
    // A schematic changed since its netlist is asked about first, and the time comparison is made
    // only when the netlist is current. With a netlist of time 900, a group value of 700 raises
    // the question, 900 does not, and 0 leaves the comparison out.
    const revRecord* netlisted = root.revisions.find('i', "WENDARO");
    if (!root.isNetlistCurrent("WENDARO")) {
        question = flowmsg::outOfStepSinceNetlist;
        note = flowmsg::noteChangedSinceNetlist;
    } else if (netlisted && reader.lastGroupValue() != 0 && reader.lastGroupValue() < netlisted->time) {
        question = flowmsg::outOfStepLatestNetlist;
        note = flowmsg::noteLatestNotCompared;
    }
    if (question) {
        platform::MessageBoxRequest ask;
        ask.text = resText(question);
        ask.buttons = platform::MbButtons::OkCancel;
        ask.icon = platform::MbIcon::Question;
        // Nobody to ask: the run was asked for, the note goes with it into the log.
        ask.batchAnswer = platform::MbResult::Ok;
        // Cancelling leaves before anything is applied and with the board-link record untouched,
        // so the same changes are offered again next time.
        if (platform::messageBox(ask) != platform::MbResult::Ok)
            return 0;
        reader.setListOption(note);
        reportEco(root, note, resText(note));
    }
    // The reader goes along with the changes it has read and any note set above.
    const int result = app_.backAnnotate(doc, changeFile, "WENDARO", &reader);
    if (result == 0 && windows_)
        windows_->showBackAnnotationLog(doc);
    // Success gets a code of its own, which sets applied changes apart from the 0 returned above
    // when nothing was applied.
    return result == 0 ? kSuccessfulBackAnnotation : result;
}

int schedCompanion::updateOptimizerParameters(const std::string& path) {
    CVschedDoc* doc = app_.findDocument(path);
    if (!doc || !doc->getSchematic()) {
        errorReporter::showError(kSchematicNotLoaded, 0, nullptr);
        showError(kSchematicNotLoaded, "");
        return kSchematicNotLoaded;
    }
    const int code = readOptimizerValues(*doc);
    // The windows are redrawn whatever the code.
    if (windows_)
        windows_->redraw(*doc);
    return code;
}

// Returns 0 when the record lost an entry, else 1. The path must be spelled as select() stored it.
// The ": " in the prefix keeps "a.sch" from also matching "a.sch2: U1".
int schedCompanion::clearSelectionsIn(const std::string& path) {
    const size_t before = selection_.size();
    std::erase_if(selection_, [&](const std::string& s) { return s.rfind(path + ": ", 0) == 0; });
    if (windows_)
        if (CVschedDoc* doc = app_.findDocument(path))
            windows_->clearSelections(*doc);
    return selection_.size() < before ? 0 : 1;
}

// Takes "PIN U5.3", "NET CLK", "COMPONENT U5" or a bare "U5", mixed freely. Names that match
// nothing are passed over; the request fails only when none match.
int schedCompanion::selectByNames(const std::string&, const std::vector<std::string>& names, int& found) {
    std::vector<companionHit> hits;
    const auto add = [&](const companionHit& hit) {
        // Names can overlap, as when two pins share a wire, so an item is added once, compared by
        // its address.
        if (std::none_of(hits.begin(), hits.end(), [&](const companionHit& h) { return h.item == hit.item; }))
            hits.push_back(hit);
    };
    for (const std::string& name : names) {
        if (name.rfind("PIN ", 0) == 0) {
            for (const companionHit& hit : copperAtPin(name.substr(4)))
                add(hit);
            continue;
        }
        if (name.rfind("NET ", 0) == 0) {
            // A net the schematic names itself; the board names the others by a pin.
            for (const auto& doc : app_.documents())
                for (const companionHit& hit : netItems(*doc, name.substr(4)))
                    add(hit);
            continue;
        }
        const std::string reference = name.rfind("COMPONENT ", 0) == 0 ? name.substr(10) : name;
        for (const companionHit& hit : partsOfReference(reference))
            add(hit);
    }
    // Set before the empty case returns, so the caller gets a count of 0 there too.
    found = static_cast<int>(hits.size());
    if (hits.empty())
        return companion::kNoPartsFound;
    select(hits);
    return 0;
}

void schedCompanion::prompt(int message) {
    // The message texts must be registered before resText() looks one up.
    registerFlowStrings();
    prompt_ = resText(message);
    if (windows_)
        windows_->prompt(prompt_);
}

// Only records the message: code 17 with "U5" becomes "17 U5", and 17 alone when there is no extra
// text.
void schedCompanion::showError(int code, const std::string& extra) {
    lastMessage_ = std::to_string(code) + (extra.empty() ? "" : " " + extra);
}

// The first part found speaks for its reference, and references without a part are left out. The
// count returned is of texts gathered, even if the sending fails, so the caller must look at
// `error` as well.
int crossProbeReferences(schedCompanion& target, const std::string& designPath,
                         const std::vector<std::string>& references, std::string& error) {
    std::vector<std::string> texts;
    for (const std::string& reference : references)
        if (const std::vector<companionHit> parts = target.partsOfReference(reference); !parts.empty())
            texts.push_back(crossProbeText(parts.front().item));
    if (texts.empty()) {
        error = "no part of those references";
        return 0;
    }
    ipcSched& link = ipcSched::instance();
    // Begin, add and send belong together in this order. All texts are gathered beforehand, so a
    // selection is not begun when there is nothing to send.
    link.layoutSelectBegin(designPath);
    for (const std::string& text : texts)
        link.layoutSelectAdd(text);
    error = link.layoutSelectSend() ? std::string() : link.lastError();
    return static_cast<int>(texts.size());
}

} // namespace capture

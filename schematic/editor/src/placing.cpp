// Placing floating items: the clicks of the placement modes (parts, texts and blocks in mode 8,
// markers in mode 9, pasted items in mode 10) and the commands that start them.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/basepart.h"
#include "capture/block.h"
#include "capture/cfg_keys.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/display_layer.h"
#include "capture/draw_env.h"
#include "capture/editor/marker_traces.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/editor/selection_edits.h"
#include "capture/error_reporter.h"
#include "capture/liblist.h"
#include "capture/marker.h"
#include "capture/mrp_list.h"
#include "capture/option_dialogs/text_naming.h"
#include "capture/page.h"
#include "capture/page_item_list.h"
#include "capture/picture.h"
#include "capture/sch_graph.h"
#include "capture/schematic.h"
#include "capture/shell/sched_view.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "capture/symlib.h"
#include "capture/textbox.h"
#include "placing_support.h"
#include "symbol_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>
#include <strings.h>

namespace capture {

namespace {

using namespace placemsg;
constexpr int kPartNotFound = 3220;
constexpr int kUnrecognizedType = 2605;
constexpr int kUseMarkersMenu = 2612;
constexpr int kBasePartQuestion = 29145;
// Size of the buffer placeText reads the dialog's text into. The text is taken from it as a C
// string, so the terminator has to fit as well.
constexpr size_t kTextLimit = 1024;

// Texts by message number, looked up through resText and showError. 2627 to 2629 are the numbers
// markerPlacementError returns.
const resString placingStrings[] = {
    {kUnrecognizedType, "Unrecognized part type"},
    {kUseMarkersMenu, "Use the Markers menu to place marker symbols"},
    {markerMissing, "Check your libraries. Marker symbol missing: "},
    {notAMarker, "The symbol must be a marker type symbol:  "},
    {2627, "Current markers must be placed on a 2,3 or 4 terminal Zuduzi device"},
    {2628, "This type of marker must be placed on a device pin"},
    {2629, "Node markers must be placed on a device pin or wire"},
    {connectFirstSide, "Connect first side to a pin or wire"},
    {connectSecondSide, "Connect second side to a pin or wire"},
    {searchingMarkers, "Searching for markers..."},
    {resultsOutOfDate, "Warning:  simulation data may be out of date"},
    {kPartNotFound, "Part not found"},
    {kBasePartQuestion, "Warning:  this is a base part symbol.Use anyways?    "},
};

struct placingStringsRegistered {
    placingStringsRegistered() { addResStrings(placingStrings); }
};

// The page's refusal of a marker in the words of the placement.
int markerPlacementError(int code) {
    // A code without its own wording is passed on unchanged, so the page's message is shown for
    // it.
    switch (code) {
    case pageerr::currentMarkerIgnored:
        return 2627;
    case pageerr::deviceMarkerUnbound:
        return 2628;
    case pageerr::markerIgnored:
        return 2629;
    default:
        return code;
    }
}

// The sums are made in 64 bits so that a far position plus a large offset cannot wrap round to a
// valid one. An item at x 50 moved by -60 lands at -10 and counts as off the page. The const_cast
// is there to call getPos; the position is only read.
bool offPageAt(const schitem& item, const zpoint& offset) {
    const zpoint& p = *const_cast<schitem&>(item).getPos();
    return int64_t{p.x} + offset.x < 0 || int64_t{p.y} + offset.y < 0 || !fitsAfterMove(item, offset);
}

// Designators are compared in upper case, so r1 and R1 count as the same. A missing attribute
// gives an empty string, which skipUsedDesignator treats as nothing to check.
std::string upperDesignator(const schitem& item) {
    const char* v = item.attrs ? item.attrs->valueOfKind(akPKGREF) : nullptr;
    std::string text = v ? v : "";
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The part's designator taken from the counters is passed over while another part of the
// design (on any page, loaded or not) carries it: a file whose header holds no counters, or
// counters behind its parts, starts numbering again at 1. `used` is filled on first need.
void skipUsedDesignator(schitem& item, uint32_t id, schematic& sch,
                        std::optional<std::set<std::string>>& used) {
    // Only a part whose symbol designator contains a question mark is checked here; anything else
    // keeps what setId gave it.
    auto* b = dynamic_cast<basepart*>(&item);
    const char* symbolTemplate = b ? b->getSymbolRefdes() : nullptr;
    if (!symbolTemplate || !std::strchr(symbolTemplate, '?'))
        return;
    if (!used) {
        used.emplace();
        sch.forEveryPart(
            [&](schitem& other) {
                // The item must not find its own designator in the set, or its number would look
                // taken.
                if (&other != &item)
                    used->insert(upperDesignator(other));
                return 0;
            },
            1);
    }
    // Each step takes the next number; there are no more steps than designators in use.
    for (size_t steps = used->size(); steps > 0; --steps) {
        // With R1 and R2 in use and a part that was given R1, the first step moves it to R2 and
        // the second to R3, where the loop ends.
        const std::string now = upperDesignator(item);
        if (now.empty() || !used->count(now))
            break;
        item.setId(id, &sch.counters);
        if (upperDesignator(item) == now)
            break; // the counters do not number it (a designator the user set)
    }
    // The set is filled from the design once per click, so the next part of the same group learns
    // of this designator only from here.
    used->insert(upperDesignator(item));
}

bool isMarkerCommand(int id) {
    return id == cmd::markVoltage || id == cmd::markDifferential || id == cmd::markCurrent ||
           id == cmd::markAdvanced;
}

} // namespace

void registerPlacingStrings() {
    // The static is constructed on the first call, which adds the strings; later calls do nothing.
    // Each command can therefore call this before it shows a message.
    static placingStringsRegistered once;
}

// Gathers the names from the design's own libraries, those of its parents and the shared library
// manager. A name found in several libraries is listed once.
std::vector<std::string> libraryNames(const schematic& sch, char typeFilter) {
    std::vector<std::string> names;
    const auto addFrom = [&](const liblist& list) {
        for (const libraryRef& lib : list.snapshot())
            if (auto* symbols = dynamic_cast<symlib*>(lib.get()))
                for (const nameRow& row : symbols->listSymbolNames(typeFilter, false))
                    names.push_back(row.name);
    };
    // A schematic that is its own parent ends the walk; without that test the loop would not stop
    // there.
    for (const schematic* s = &sch; s; s = s->parent == s ? nullptr : s->parent)
        addFrom(s->symbolLibraries);
    addFrom(symbolLibraryManager());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// ---- the clicks of a placement ----

int schAct::placeSelection() {
    // Returns 1 without a page or a selection, offPage when an item would leave the page, and 0
    // otherwise. A 0 does not promise that anything was placed, since the page may have refused
    // each marker.
    schState& s = *state_;
    page* pg = s.currentPage();
    schSelection& sel = s.selection;
    if (!pg || sel.empty())
        return 1;
    registerPlacingStrings();
    const zpoint offset = snapOffset(sel.offset);
    // All items are checked before the first one moves, so a click off the page leaves both the
    // page and the floating group as they were.
    for (schitem* item : sel.items)
        if (offPageAt(*item, offset))
            return offPage;
    const bool markers = s.mode == actmode::placeMarkers;
    pageTransaction tx(pg);
    // The whole group is moved and passed to keepDeleted before any item is added. Its counterpart
    // reconnectKept runs once, after the last item is down.
    for (schitem* item : sel.items) {
        tx.checkpoint();
        item->moveBy(offset);
        pg->keepDeleted(item);
    }
    schematic* sch = s.currentSchematic();
    list2p created;
    bool placed = false;
    std::optional<std::set<std::string>> usedDesignators;
    for (schitem* item : sel.items) {
        if (item->hasFlag(itemflag::removed))
            continue;
        const uint32_t id = pg->newItemId();
        // The counters are handed over only when automatic designators are on and there is a
        // schematic; otherwise the item gets just its id.
        item->setId(id, cfg::autorefdes && sch ? &sch->counters : nullptr);
        if (cfg::autorefdes && sch)
            skipUsedDesignator(*item, id, *sch, usedDesignators);
        pg->stampUndoLevel(item);
        const int rc = item->addToPage(pg, &created);
        if (markers && rc != 0) {
            // A marker the page refuses goes again and keeps floating (its clone); the side of
            // a differential marker stays the one to place.
            item->removeFromPage(pg, nullptr);
            item->setFlag(itemflag::removed);
            if (s.markerSide != -1)
                s.markerSide = s.markerSide ? 0 : 1;
            errorReporter::showError(markerPlacementError(rc));
            continue;
        }
        // For anything but a marker a nonzero code is no refusal: 1 passes silently, a higher one
        // is reported, and the item counts as placed in both cases.
        if (rc > 1)
            errorReporter::showError(rc);
        placed = true;
        if (!markers)
            continue;
        std::string net;
        // Side 1 is the first marker of a pair and side 0 the second. The second becomes the "-"
        // node and takes its net from the label of the marker placed before it, then the prompt
        // asks for the next pair. With side -1 neither branch runs and the net label is null.
        if (s.markerSide == 0) {
            if (item->setMarkerNode("-")) {
                const schitem* first = s.lastPlaced.items.empty() ? nullptr : s.lastPlaced.items.front();
                if (const char* label = first && first->attrs ? first->attrs->valueOfKind(akLABEL) : nullptr)
                    net = label;
                s.host().setPrompt(resText(connectFirstSide));
            }
        } else if (s.markerSide == 1) {
            s.host().setPrompt(resText(connectSecondSide));
        }
        item->setNetLabel(net.empty() ? nullptr : net.c_str(), pg, nullptr, 0, 0);
    }
    // Goes on to the other side after a placed marker. For a refused one the loop has already
    // flipped the side, so this flip undoes it: side 0 goes to 1 and back to 0, and the same side
    // is asked for again.
    if (markers && s.markerSide != -1)
        s.markerSide = s.markerSide ? 0 : 1;
    pg->keepAllDeleted(created);
    // Takes refused markers out of the selection without deleting them, so that placeFloating
    // records only what is on the page.
    std::erase_if(sel.items, [](schitem* item) { return item->hasFlag(itemflag::removed); });
    // The selection box follows by the same snapped offset as the items.
    if (sel.boxShown) {
        sel.box.x1 += offset.x;
        sel.box.x2 += offset.x;
        sel.box.y1 += offset.y;
        sel.box.y2 += offset.y;
    }
    // A click whose markers were all refused ends the transaction without a commit and leaves the
    // page unmarked.
    if (placed) {
        pg->reconnectKept(0);
        pg->markModified(1);
        tx.setCommit();
    }
    tx.finish();
    return 0;
}

int schAct::placeFloating() {
    schState& s = *state_;
    schSelection& sel = s.selection;
    // Kept here because the selection is cleared before the new offset is worked out.
    const zpoint anchor = sel.anchor;
    const zpoint offset = sel.offset;
    schSelection copies;
    // The copies are made before placing, while the items are unmoved and have no new ids. If the
    // click succeeds the originals belong to the page and the copies float on; if it fails the
    // copies are deleted and the originals float on.
    sel.copyItemsTo(copies);
    if (const int rc = placeSelection(); rc != 0) {
        // Nothing went down: the same items keep floating.
        if (rc == offPage)
            errorReporter::showError(rc);
        for (schitem* item : copies.items)
            delete item;
        return 0;
    }
    // Pasted parts copied from another design bring the libraries of their symbols along.
    if (s.mode == actmode::placePasted && !sel.items.empty())
        if (schematic* sch = s.currentSchematic())
            joinCopiedLibraries(*sch);
    // A click whose every item the page refused (a marker off any pin or wire) leaves the group
    // of the click before it: the first side of a differential marker still names the net.
    if (!sel.items.empty()) {
        // The snapped point is where placeRepeated steps on from, while lastPlaced keeps the
        // unsnapped anchor. If snapping turns an offset of 23 into 20, an anchor at 100 gives 120
        // here and 123 there.
        s.lastPlacement = {anchor.x + snapOffset(offset).x, anchor.y + snapOffset(offset).y};
        s.lastPlaced.clear();
        s.lastPlaced.items = sel.items;
        s.lastPlaced.box = sel.box;
        s.lastPlaced.boxShown = sel.boxShown;
        s.lastPlaced.anchor = {anchor.x + offset.x, anchor.y + offset.y};
    }
    sel.clear();
    // The copies take over as the floating group. From here on the selection owns them, until they
    // are placed or endPlacement deletes them.
    for (schitem* item : copies.items) {
        item->setDragState(dragstate::selected);
        sel.items.push_back(item);
    }
    s.currentItem = sel.items.empty() ? nullptr : sel.items.back();
    sel.anchor = copies.anchor;
    // A pasted group keeps the anchor it had before the click instead of the one from the copies,
    // and its box starts again from the unmoved copy.
    if (s.mode == actmode::placePasted) {
        sel.anchor = anchor;
        if (s.lastPlaced.boxShown) {
            sel.box = copies.box;
            sel.boxShown = 1;
        }
        sel.updateBounds();
    }
    // Keeps anchor plus offset at the same point, so the group does not jump under the pointer.
    // With anchor 100 and offset 30, a new anchor of 90 gives an offset of 40, and both add up to
    // 130.
    sel.offset = {anchor.x + offset.x - sel.anchor.x, anchor.y + offset.y - sel.anchor.y};
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

int schAct::endPlacement() {
    schState& s = *state_;
    s.host().setPrompt("");
    // Cleared first because it can point to one of the floating items deleted below.
    s.currentItem = nullptr;
    // The floating items were never put on the page.
    for (schitem* item : s.selection.items)
        delete item;
    s.selection.clearLists();
    // What the last click put down becomes the selection, with its last item as the current one.
    // These items belong to the page, so lastPlaced merely lets go of them.
    for (schitem* item : s.lastPlaced.items) {
        s.selection.selectItem(item);
        s.currentItem = item;
    }
    s.lastPlaced.clearLists();
    if (s.selection.items.empty())
        s.selection.boxShown = 0;
    else if (s.selection.boxShown && s.lastPlaced.boxShown)
        s.selection.box = s.lastPlaced.box;
    s.lastPlaced.boxShown = 0;
    s.selection.offset = {};
    // No differential pair is open any more; placeSelection then leaves the side alone.
    s.markerSide = -1;
    s.host().setCursor(0);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    sendTraceBatch();
    return 0;
}

// ---- the placing commands ----

int schCommands::beginPlacement(schAct& act, schitem* item, bool repeat) {
    // Takes over a new item that is on no page yet. It either goes down at once or floats until a
    // click. On return a repeated item may already be deleted, so callers must not use it again.
    schState& s = *act.getState();
    schSelection& sel = s.selection;
    item->setDragState(dragstate::selected);
    sel.items.push_back(item);
    s.currentItem = item;
    sel.anchor = *item->getPos();
    // Automatic repeat places the item without a click and leaves the mode as it is. The result is
    // not passed on, because placeRepeated has already reported and cleaned up a failure.
    if (repeat && cfg::autoRpt) {
        placeRepeated(act);
        sel.anchor = {};
        return 0;
    }
    // A marker mode set before the call is kept, since placeSelection treats refusals differently
    // in it; any other mode becomes placeItems.
    s.mode = s.mode == actmode::placeMarkers ? actmode::placeMarkers : actmode::placeItems;
    sel.updateBounds();
    // Puts the anchor under the pointer: with the pointer at (300,200) and the anchor at (100,50)
    // the offset is (200,150).
    sel.offset = {s.pointer.x - sel.anchor.x, s.pointer.y - sel.anchor.y};
    return 0;
}

int schCommands::placeRepeated(schAct& act) {
    schState& s = *act.getState();
    schSelection& sel = s.selection;
    // One configured step on from the last placement. From (100,100) with steps 10 and 0 the
    // target is (110,100), and an anchor at (30,30) gives an offset of (80,70).
    const zpoint at{s.lastPlacement.x + static_cast<int32_t>(cfg::autoRptX.value),
                    s.lastPlacement.y + static_cast<int32_t>(cfg::autoRptY.value)};
    s.lastPlacement = at;
    sel.offset = {at.x - sel.anchor.x, at.y - sel.anchor.y};
    const int rc = act.placeSelection();
    // The placed items already carry the move, so an offset left here would count it twice.
    sel.offset = {};
    if (rc != 0) {
        // Nothing went down: the new items are no page's, so they leave the selection.
        for (schitem* floating : sel.items)
            delete floating;
        sel.clearLists();
        sel.boxShown = 0;
        s.currentItem = nullptr;
        if (rc == offPage)
            errorReporter::showError(rc);
    }
    return rc;
}

int schCommands::placePart(schAct& act, bool repeat) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (s.partName.empty() || !sch || !s.currentPage())
        return 0;
    registerPlacingStrings();
    symdef* sym = sch->findSymbol(s.partName.c_str());
    if (!sym)
        return 0;
    // A base part is meant as the base of the parts derived from it: it is placed only when the
    // designer says so (a repeat of the placement asks no more).
    if (!repeat && sym->isBasePart() && askYesNoText(resText(kBasePartQuestion), 0) != answer::yes)
        return 1;
    act.deselectAll();
    // Symbols with this type letter are markers, which are placed through their own commands.
    if (sym->typeLetter == 'e') {
        errorReporter::showError(kUseMarkersMenu);
        return 1;
    }
    schitem* item = sch->itemForSymbol(s.partName.c_str(), sym);
    if (!item) {
        errorReporter::showError(kUnrecognizedType);
        return 1;
    }
    {
        // The window's drawing environment is current just while the attribute extents are worked
        // out and is released before the placement starts.
        currentDrawenv scope(s.env());
        item->updateAttributeExtents();
    }
    beginPlacement(act, item, repeat);
    // Added once the placement has begun, so a name that led to no item does not enter the list
    // getNewPart proposes from.
    recentParts().add(s.partName.c_str());
    return 0;
}

int schCommands::getNewPart(schAct& act) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch)
        return 1;
    registerPlacingStrings();
    const std::vector<std::string>& recent = recentParts().names();
    // Proposes the part in hand, else the last name in the recent list, else nothing.
    const std::string proposed = !s.partName.empty() ? s.partName
                                 : recent.empty()    ? std::string()
                                                     : recent.back();
    const std::string name = s.host().choosePart("Place Part", libraryNames(*sch, 0), proposed);
    if (name.empty())
        return 1;
    if (!sch->findSymbol(name.c_str())) {
        errorReporter::showError(kPartNotFound);
        return 1;
    }
    // Stored only after the symbol was found, so an unknown name leaves the part in hand as it was
    // for the next repeat.
    s.partName = name;
    return placePart(act, false);
}

int schCommands::placeText(schAct& act, bool repeat) {
    schState& s = *act.getState();
    if (!s.currentPage())
        return 0;
    // A repeat uses the text in hand without asking; if there is none yet, the dialog opens even
    // then.
    if (!repeat || s.placedText.empty()) {
        // "Add Text" opens on the text placed last; an empty text or one too long places
        // nothing.
        mgrAddTx ask(s.placedText.c_str());
        if (ask.run() != dlgid::ok)
            return 0;
        char text[kTextLimit];
        if (ask.resultText(text, sizeof text) != 0)
            return 0;
        s.placedText = text;
    }
    if (s.placedText.empty())
        return 0;
    // Reached only with a text to place, so cancelling the dialog leaves the selection alone.
    act.deselectAll();
    schitem* item = nullptr;
    {
        // The box is sized from the text in the window's font.
        currentDrawenv scope(s.env());
        const textbox text(s.placedText.c_str(), nullptr, LAYER_TEXT1);
        item = new schGraph(text);
    }
    return beginPlacement(act, item, repeat);
}

int schCommands::drawBlock(schAct& act, bool repeat) {
    schState& s = *act.getState();
    if (!s.currentPage())
        return 0;
    act.deselectAll();
    // A block needs no input, so repeat matters only to beginPlacement, which takes over the new
    // item.
    auto* item = new block();
    {
        currentDrawenv scope(s.env());
        item->updateAttributeExtents();
    }
    return beginPlacement(act, item, repeat);
}

int schCommands::insertPicture(schAct& act, bool repeat) {
    schState& s = *act.getState();
    if (!s.currentPage())
        return 0;
    act.deselectAll();
    // The last picture is reused only with automatic repeat on and a path in hand. Any other
    // repeat asks for a file again.
    const bool again = repeat && cfg::autoRpt && !s.picturePath.empty();
    std::string name =
        again ? s.picturePath
              : s.host().chooseOpenFile("Insert Picture",
                                        "Pictures (*.bmp;*.dib;*.wmf;*.emf)|*.bmp;*.dib;*.wmf;*.emf|");
    if (name.empty())
        return 0;
    resolvePictureFile(name);
    const std::unique_ptr<zPicture> picture = makePicture(name, LAYER_ANN_GRAPHICS);
    if (!picture)
        return 0;
    // Remembered only once the file has given a picture, so a file that cannot be used leaves the
    // earlier path for the next repeat.
    s.picturePath = name;
    auto* item = new schGraph(*picture);
    // Must come before beginPlacement, which works out the offset from the pointer. A picture
    // chosen in the dialog also drops the last placement, so repeats do not step on from an
    // earlier item.
    if (!again) {
        s.pointer = schView::snapPoint(s.pointer);
        s.lastPlacement = {};
    }
    return beginPlacement(act, item, repeat);
}

bool schCommands::runPlacing(schAct& act, int id, bool repeat) {
    // The command that Repeat will run next, or 0 for one that is not to be repeated. Choosing a
    // new part is remembered as placePart, so a repeat places that part without opening the
    // dialog.
    int repeatAs = id;
    switch (id) {
    case cmd::placePart:
        // Repeat places the part in hand again; the menu item first asks which part.
        if (repeat)
            placePart(act, true);
        else
            getNewPart(act);
        break;
    case cmd::getNewPart:
        getNewPart(act);
        repeatAs = cmd::placePart;
        break;
    case cmd::placeText:
        placeText(act, repeat);
        break;
    case cmd::drawBlock:
        drawBlock(act, repeat);
        break;
    case cmd::insertPicture:
        insertPicture(act, repeat);
        break;
    case cmd::markVoltage:
        placeMarker(act, cfg::nodeMarkerName.c_str(), repeat);
        break;
    case cmd::markDifferential:
        placeMarker(act, cfg::vDiffMarkerName.c_str(), repeat);
        break;
    case cmd::markCurrent:
        placeMarker(act, cfg::iMarkerName.c_str(), repeat);
        break;
    case cmd::markAdvanced:
        placeAdvancedMarker(act, repeat);
        break;
    case cmd::showSelectedMarkers:
        showSelectedMarkers(act);
        repeatAs = 0;
        break;
    case cmd::clearMarkers:
        clearMarkers(act);
        repeatAs = 0;
        break;
    case cmd::showAllMarkers:
        showAllMarkers(act);
        repeatAs = 0;
        break;
    // False tells the caller that the command is not a placing one; nothing was run and
    // afterCommand was not called.
    default:
        return false;
    }
    // The results of the commands are not looked at, so this also runs after a cancelled dialog. A
    // command that is not repeatable is passed under its own id with false.
    afterCommand(act, repeatAs ? repeatAs : id, repeatAs != 0);
    return true;
}

int schCommands::repeatGraphic(schAct& act) {
    schState& s = *act.getState();
    page* pg = s.currentPage();
    act.deselectAll();
    // Looked up by its id: the graphic may have been deleted or changed since.
    schitem* last = pg && s.lastGraphicId ? pg->findItemById(s.lastGraphicId) : nullptr;
    if (!last || !last->getGraphic())
        return 0;
    const zpoint offset{static_cast<int32_t>(cfg::autoRptX.value), static_cast<int32_t>(cfg::autoRptY.value)};
    // Checked before the clone is made, so a refusal leaves nothing to delete.
    if (offPageAt(*last, offset)) {
        errorReporter::showError(offPage);
        return offPage;
    }
    pageTransaction tx(pg);
    tx.checkpoint();
    schitem* copy = last->clone();
    // The copy needs its own id before it joins the page, or it would share that of the original.
    // It gets no counters, as a graphic takes no designator.
    copy->setId(pg->newItemId(), nullptr);
    copy->setDragState(dragstate::none);
    copy->moveBy(offset);
    pg->keepDeleted(copy);
    copy->addToPage(pg, nullptr);
    pg->markModified(1);
    tx.setCommit();
    tx.finish();
    // The next repeat starts from this copy, so copies march on: a box at x 100 with a step of 10
    // is followed by 110 and then 120.
    s.lastGraphicId = copy->id;
    s.selection.selectItem(copy);
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
    return 0;
}

bool schCommands::repeatLast(schAct& act) {
    const int id = act.getState()->lastRepeatable;
    // With nothing to repeat the command still counts as handled. Repeat itself is ruled out
    // because it would only lead back here.
    if (id == 0 || id == cmd::repeat)
        return true;
    if (id == cmd::paste) {
        beforeCommand(act, id);
        paste(act, true);
        afterCommand(act, id, true);
        return true;
    }
    if (id == cmd::find) {
        beforeCommand(act, id);
        findObjects(act, true);
        afterCommand(act, id, true);
        return true;
    }
    if (id == cmd::drawWire || id == cmd::drawBus) {
        beforeCommand(act, id);
        drawWire(act, true, id == cmd::drawBus);
        afterCommand(act, id, true);
        return true;
    }
    // With automatic repeat on, the last graphic is copied one step further. With it off these
    // commands fall through to run, like any other command not listed here.
    if (cfg::autoRpt && (id == cmd::drawBox || id == cmd::drawCircle || id == cmd::drawPolyline ||
                         id == cmd::drawArc || id == cmd::drawTextBox)) {
        beforeCommand(act, id);
        repeatGraphic(act);
        afterCommand(act, id, true);
        return true;
    }
    // Choosing a new part is not in this list because runPlacing remembers it as placePart.
    const bool placing = id == cmd::placePart || id == cmd::placeText || id == cmd::drawBlock ||
                         id == cmd::insertPicture || isMarkerCommand(id);
    if (!placing)
        return run(act, id);
    // The matching afterCommand is called inside runPlacing; a second call here would end the
    // command twice.
    beforeCommand(act, id);
    runPlacing(act, id, true);
    return true;
}

} // namespace capture

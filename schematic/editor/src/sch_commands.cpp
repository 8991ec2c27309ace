#include "capture/editor/sch_commands.h"

#include "symbol_store.h"

#include "capture/dxf_export_texts.h"
#include "capture/error_reporter.h"
#include "capture/pindef.h"
#include "capture/symdef.h"

#include "capture/app_options/printer_settings.h"
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/copper.h"
#include "capture/dialogs/file_choosers.h"
#include "capture/dialogs/message_boxes.h"
#include "capture/draw_env.h"
#include "capture/editor/marker_traces.h"
#include "capture/editor/output_dialogs.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/selection_edits.h"
#include "capture/gr_dxf.h"
#include "capture/gr_window.h"
#include "capture/gr_wprint.h"
#include "capture/page.h"
#include "capture/page_loc.h"
#include "capture/page_size.h"
#include "capture/schematic.h"
#include "capture/segment.h"
#include "capture/shell/file_lock.h"
#include "capture/shell/sched_doc.h"
#include "capture/shell/sched_view.h"
#include "capture/shell/status_bar.h"
#include "capture/string_table.h"
#include "capture/tool_launch.h"
#include "capture/zborder.h"
#include "capture/zfile.h"

#include "platform/message_box.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace capture {

namespace {

const resString commandStrings[] = {
    {editmsg::rotationOffPage, "Rotation not done:\nall or part of some item(s) would be off the page."},
    {editmsg::rotationOutsideOrigin, "Rotation not done:\nselected area would be outside of drawing origin."},
    {editmsg::flipOffPage, "Flip not done:\nall or part of some item(s) would be off the page."},
    {editmsg::flipOutsideOrigin, "Flipping not done:\nselected area would be outside of drawing origin."},
    {editmsg::cannotAlignSegments, "Cannot align segments (only symbols and attributes.)"},
    {editmsg::fileLocked, "The file is locked by another process.\nPlease select another file."},
    {editmsg::moveOffPage, "Move not done:\nall or part of some item(s) would be off the page."},
    {editmsg::deleteNotDone, "Delete not done:\nan item could not be removed; nothing was deleted."},
    {editmsg::turnJoinedNets,
     "A wire that followed a turned pin now touches another net.\nCheck the connections, or undo."},
    {editmsg::exportComplete, "Export complete. "},
    {editmsg::exporting, "Exporting..."},
    {editmsg::exportingPage, "Exporting page %d"},
    {editmsg::exportNameNotLegal, "Export file name specified is not legal for the intended application. "},
    {editmsg::cannotOpenFile, "Cannot open file: "},
    {editmsg::mixedPageModes, "Warning: mixed page modes (English/Metric).  Results will be unpredictable. "},
    {29013, "Select point to start a box"},
    {29015, "Select point to start an arc"},
    {29018, "Select point to start a polyline"},
    {29330, "Select point to start a circle"},
    {29001, "Select point to zoom in about"},
    {29002, "Select point to zoom out about"},
    {29003, "Drag the mouse to select the area to zoom"},
    {29110, "Select point to pan in to"},
};

// The modes of a view pick (a point or an area to zoom, a centre to pan to): View > Zoom > In
// and Out pick their point in these, and zoom at once about the pointer in any other gesture.
bool isViewPickMode(int mode) {
    return mode == actmode::idle || mode == actmode::zoomIn || mode == actmode::zoomOut ||
           mode == actmode::zoomAreaStart || mode == actmode::zoomAreaDrag || mode == actmode::panCenter;
}

bool isDragMode(int mode) {
    return mode == actmode::placeItems || mode == actmode::placeMarkers || mode == actmode::placePasted ||
           mode == actmode::dragSelection;
}

// The page's unit and pin spacing for the drawing environment, without the scroll origin that
// a window takes from the border: on a DXF drawing that origin would move the page offset.
void setPageUnits(const page& pg) {
    int pinToPin = 10;
    pageSizeInfo(pg.sizeCode, nullptr, nullptr, &pinToPin, nullptr);
    drawenv::current()->setUnits(pg.unit, pinToPin);
}

// A page of a DXF export: its frame's left edge at x = 0 and its bottom edge on the drawing's
// page offset, which the back end's beginPage has moved above the pages before it.
void exportPageAt(page& pg, const zbox& frame) {
    drawenv* env = drawenv::current();
    setPageUnits(pg);
    env->setScrollOrigin(-frame.x1, 0);
    env->setVisibleArea(zpoint{frame.x1, frame.y1}, zpoint{frame.width(), frame.height()});
    pg.draw(nullptr);
}

// The selected area of a page in a DXF export, turned over in place: with the far corner as the
// visible extent every point of the area stays inside the area, the drawing's limits.
void exportAreaAt(page& pg, const zbox& area) {
    drawenv* env = drawenv::current();
    setPageUnits(pg);
    env->setScrollOrigin(0, 0);
    env->setVisibleArea(zpoint{area.x1, area.y1}, zpoint{area.x2, area.y2});
    env->setClipRect(area);
    pg.draw(&area);
}

// One sheet of a print: the part `tile` of the page at `percent` of its size, the sheet's corner
// at the tile's corner and nothing drawn beyond the tile. `sheet` is the sheet in hundredths of
// an inch; `margin` (the same units) keeps the tile's corner that far in from the sheet's.
void drawSheetAt(page& pg, const zbox& tile, int percent, const zpoint& sheet,
                 const zpoint& margin = {0, 0}) {
    drawenv* env = drawenv::current();
    const zpoint extent{static_cast<int32_t>(int64_t{sheet.x} * 100 / percent),
                        static_cast<int32_t>(int64_t{sheet.y} * 100 / percent)};
    const zpoint corner{tile.x1 - static_cast<int32_t>(int64_t{margin.x} * 100 / percent),
                        tile.y1 - static_cast<int32_t>(int64_t{margin.y} * 100 / percent)};
    // The scroll offset is taken in the mapping of the moment: with the origin at 0, so that the
    // previous sheet's origin does not shift this one.
    env->setVisibleArea(zpoint{0, 0}, extent);
    pg.applySizeToDisplay();
    env->setScrollOrigin(0, 0);
    env->setVisibleArea(corner, extent);
    env->setClipRect(tile);
    pg.draw(&tile);
}

bool hasExtension(const std::string& path, const char* ext) {
    std::string e = std::filesystem::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == ext;
}

} // namespace

schCommands::schCommands() {
    addResStrings(commandStrings);
}

schSelection& schCommands::pasteBuffer() {
    // The buffer owns its copies until the program ends.
    struct ownedBuffer {
        schSelection selection;
        ~ownedBuffer() {
            for (schitem* item : selection.items)
                delete item;
        }
    };
    static ownedBuffer buffer;
    return buffer.selection;
}

void schCommands::report(schState& state, int message, const std::string& extra) {
    const std::string text = std::string(resText(message)) + extra;
    if (isDragMode(state.mode)) {
        state.host().setPrompt(text);
        return;
    }
    platform::MessageBoxRequest box;
    box.text = text;
    box.icon = platform::MbIcon::Warning;
    platform::messageBox(box);
    state.host().setPrompt(text);
}

void schCommands::beforeCommand(schAct& act, int id) {
    // Any other command first writes back the text being edited in place.
    if (id != cmd::cancel)
        act.endTextEdit();
    act.followPage();
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    page* pg = s.currentPage();
    schematicModified_ = sch && sch->isModified() ? 1 : 0;
    pageModified_ = pg ? static_cast<int>(pg->stateFlags & pageflag::modified) : 0;
    const bool pickZoom = id == cmd::zoomIn || id == cmd::zoomOut;
    const bool keepsGesture =
        (id == cmd::rotate || id == cmd::flip || id == cmd::redraw || id == cmd::zoomInAtOnce ||
         id == cmd::zoomOutAtOnce || (pickZoom && !isViewPickMode(s.mode))) &&
        s.mode != actmode::idle;
    if (!keepsGesture && s.mode != actmode::idle)
        act.doAction(actevent::cancel, s.pressPoint);
}

void schCommands::afterCommand(schAct& act, int id, bool repeatable) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    page* pg = s.currentPage();
    if (sch && pg &&
        ((sch->isModified() ? 1 : 0) != schematicModified_ ||
         static_cast<int>(pg->stateFlags & pageflag::modified) != pageModified_))
        s.host().redrawViews();
    if (repeatable)
        s.lastRepeatable = id;
    if (pg && (pg->stateFlags & pageflag::redraw)) {
        s.host().redrawViews();
        pg->stateFlags &= ~pageflag::redraw;
    }
    if (drawenv* env = s.env())
        env->invalidate(nullptr, false);
}

void stampEditor(followStamp& stamp, const schState& state) {
    const schSelection& sel = state.selection;
    stamp.add(static_cast<uint64_t>(state.mode))
        .add(state.currentPage())
        .add(static_cast<uint64_t>(state.onSelectionPage() ? 1 : 0))
        .add(state.level)
        .add(static_cast<uint64_t>(state.lastRepeatable))
        .add(static_cast<uint64_t>(sel.boxShown))
        .add(static_cast<uint64_t>(schCommands::pasteBuffer().items.size()))
        .add(static_cast<uint64_t>(sel.items.size()))
        .add(static_cast<uint64_t>(sel.entries.size()));
    for (const schitem* item : sel.items)
        stamp.add(item);
    for (const std::unique_ptr<selEntry>& entry : sel.entries)
        stamp.add(entry->attr).add(entry->item).add(entry->pinInstance).add(entry->blockPin);
}

selectionFacts editorFacts(const schState& state) {
    selectionFacts facts;
    facts.editor = true;
    facts.idle = state.mode == actmode::idle;
    facts.clipboardFilled = !schCommands::pasteBuffer().items.empty();
    // A window pushed into from another has a level to go back to.
    facts.hasEditLevel = state.level && state.level->parent();
    facts.differsFromRoot = facts.hasEditLevel;
    facts.editDepth = state.level ? state.level->depth() - 1 : 0;
    facts.lastRepeatable = state.lastRepeatable != 0;
    facts.instanceMode = state.document().isInstanceCopy();
    if (!state.onSelectionPage())
        return facts;
    const schSelection& sel = state.selection;
    facts.items = static_cast<int>(sel.items.size());
    facts.entries = facts.items + static_cast<int>(sel.entries.size());
    facts.namedConnector = sel.hasNamedConnector();
    facts.isBlock = sel.hasBlock();
    facts.hasSymbol = sel.hasPart();
    facts.hasViews = sel.hasViewedPart();
    facts.canPush = sel.canPush();
    const int graphicKind = sel.commonGraphicKind();
    facts.graphicKind = graphicKind == 1 ? 'g' : graphicKind == 2 ? 't' : 0;
    facts.canRotate = sel.canRotate(state.mode);
    facts.canFlip = sel.canMirror(state.mode);
    facts.areaSelected = sel.boxShown != 0;
    (void)attachedFileOf(sel, &facts.hasFileAttribute);
    // What Model, Stimulus and Show/Hide Selected Voltages and Currents are enabled by.
    for (schitem* item : sel.items) {
        facts.hasModel = facts.hasModel || (item->attrs && item->attrs->findByName("MODEL"));
        char signal[64];
        char kind[16];
        int width = 0;
        facts.hasSignalType =
            facts.hasSignalType || item->getSignalType(signal, sizeof signal, &width, kind, sizeof kind) != 0;
    }
    int shown = -1;
    facts.voltagesSelected = countLayerAttributes(sel, 33, shown) > 0;
    facts.currentsSelected = countLayerAttributes(sel, 32, shown) > 0;
    return facts;
}

int schCommands::toggleLayerDisplay(schState& state, int layer) {
    int shown = -1;
    if (countLayerAttributes(state.selection, layer, shown) == 0)
        return 0;
    return setLayerVisibility(state, layer, shown == 0);
}

std::string attachedFileOf(const schSelection& selection, bool* any) {
    bool found = false;
    std::string file;
    const auto take = [&](const attribute* a) {
        if (!a)
            return;
        found = true;
        if (file.empty())
            file = a->value();
    };
    for (const schitem* item : selection.items)
        if (item->attrs)
            for (const char* name : {"FILENAME", "FILE"})
                take(item->attrs->findByName(name));
    for (const auto& entry : selection.entries)
        if (entry->attr && (entry->attr->hasName("FILENAME") || entry->attr->hasName("FILE")))
            take(entry->attr);
    if (any)
        *any = found;
    return file;
}

int schCommands::copyToClipboard(schState& state) {
    drawenv* env = state.env();
    if (!state.selection.boxShown || !env)
        return 1;
    zbox area = state.selection.box;
    area.normalize();
    state.host().setCursor(1);
    // The picture is the drawing alone: the highlight and the area's frame come off first, and
    // are drawn again after.
    state.feedbackHidden = true;
    env->invalidate(nullptr, false);
    env->updateWindow();
    const int32_t copied = env->copyToClipboard(area);
    state.feedbackHidden = false;
    env->invalidate(nullptr, false);
    state.host().setCursor(0);
    return copied ? 0 : 1;
}

int schCommands::openAttachedFile(schState& state) {
    if (state.document().isInstanceCopy())
        return 1;
    const std::string file = attachedFileOf(state.selection);
    if (file.empty())
        return 1;
    return launchToolWithFile(cfg::TEXTEDITCMD.c_str(), file) == 1 ? 0 : 1;
}

bool schCommands::runsCommand(int id) {
    // Save is the frame's in the table, the zooms the view's; a window with an editor saves
    // through the editor's, and zooms where its gestures want it.
    const viewCommand* command = findViewCommand(id);
    return id == cmd::save || id == cmd::zoomIn || id == cmd::zoomOut || id == cmd::zoomInAtOnce ||
           id == cmd::zoomOutAtOnce || (command && command->runner == commandRunner::editor);
}

int schCommands::zoomAtOnce(schState& state, bool in) {
    // While a gesture is under way the view zooms about the pointer, so that what is being drawn
    // or moved stays under it; otherwise about the middle of what the window shows.
    const zpoint* centre = state.mode != actmode::idle ? &state.pointer : nullptr;
    if (in)
        state.view().zoomIn(centre);
    else
        state.view().zoomOut(centre);
    return 0;
}

bool schCommands::run(schAct& act, int id) {
    if (id == cmd::repeat)
        return repeatLast(act);
    schState& s = *act.getState();
    bool repeatable = true;
    // The placing menu's Edit Part edits the part in hand, which the command's start takes away.
    symdef* inHand = id == cmd::editPart && s.mode == actmode::placeItems && s.currentItem
                         ? s.currentItem->getSymbol()
                         : nullptr;
    beforeCommand(act, id);
    if (runPlacing(act, id, false))
        return true;
    switch (id) {
    case cmd::copy:
        copySelection(s);
        break;
    case cmd::cut:
        if (copySelection(s) == 0)
            deleteSelection(act);
        break;
    case cmd::del:
        deleteSelection(act);
        break;
    case cmd::paste:
        paste(act);
        break;
    case cmd::selectAll:
        selectAll(s);
        break;
    case cmd::undo:
        undo(s);
        break;
    case cmd::redo:
        redo(s);
        break;
    case cmd::rotate:
        rotateSelection(act);
        break;
    case cmd::flip:
        if (s.mode != actmode::dragSelection)
            flipSelection(act);
        break;
    case cmd::alignHorizontal:
        alignHorizontal(act);
        break;
    case cmd::alignVertical:
        alignVertical(act);
        break;
    case cmd::save:
        save(s);
        repeatable = false;
        break;
    case cmd::print:
        print(s, false);
        repeatable = false;
        break;
    case cmd::printSelectedArea:
        print(s, true);
        repeatable = false;
        break;
    case cmd::printPage:
        print(s, false, s.view().currentPageNumber() - 1);
        repeatable = false;
        break;
    case cmd::copyToClipboard:
        copyToClipboard(s);
        repeatable = false;
        break;
    case cmd::openAttachedFile:
        openAttachedFile(s);
        repeatable = false;
        break;
    case cmd::textDisplay:
        displayPreferences(act);
        repeatable = false;
        break;
    case cmd::exportFile:
        exportFile(s);
        repeatable = false;
        break;
    case cmd::zoomIn:
    case cmd::zoomOut:
        // A wire being drawn or a part in hand goes on under a zoom about the pointer.
        if (!isViewPickMode(s.mode))
            zoomAtOnce(s, id == cmd::zoomIn);
        else if (id == cmd::zoomIn)
            startViewPick(act, actmode::zoomIn, resText(29001));
        else
            startViewPick(act, actmode::zoomOut, resText(29002));
        break;
    case cmd::zoomInAtOnce:
    case cmd::zoomOutAtOnce:
        zoomAtOnce(s, id == cmd::zoomInAtOnce);
        break;
    case cmd::zoomArea:
        startViewPick(act, actmode::zoomAreaStart, resText(29003));
        break;
    case cmd::panNewCenter:
        startViewPick(act, actmode::panCenter, resText(29110));
        break;
    case cmd::crossProbe:
        crossProbeLayout(act);
        break;
    case cmd::label:
    case cmd::labelAsk:
        editLabel(act, id == cmd::labelAsk);
        break;
    case cmd::editSymbol:
    case cmd::editPart:
    case cmd::ribbonEditPart:
        editPart(s, inHand);
        break;
    case cmd::graphicsProperties:
        graphicsProperties(act);
        break;
    case cmd::displayPreferences:
        displayPreferences(act);
        break;
    case cmd::biasSelectedVoltages:
    case cmd::biasSelectedCurrents:
        toggleLayerDisplay(s, id == cmd::biasSelectedVoltages ? 33 : 32);
        break;
    case cmd::setSchematic:
        setSchematic(s);
        break;
    case cmd::properties:
        showProperties(act);
        repeatable = false;
        break;
    case cmd::find:
        findObjects(act, false);
        break;
    case cmd::attributes:
        editAttributes(s);
        repeatable = false;
        break;
    case cmd::displayOptions:
    case cmd::autoRepeat:
    case cmd::autoNaming:
    case cmd::restrictedOperations:
        editOptions(s, id);
        repeatable = false;
        break;
    case cmd::push:
        pushIntoPart(s);
        repeatable = false;
        break;
    case cmd::pop:
        popLevel(s);
        repeatable = false;
        break;
    case cmd::top:
        popToTop(s);
        repeatable = false;
        break;
    case cmd::where:
        showWhere(s);
        repeatable = false;
        break;
    case cmd::replacePart:
        replacePart(act);
        repeatable = false;
        break;
    case cmd::updateExistingBoard:
    case cmd::startNewBoard:
        forwardAnnotate(act, id == cmd::startNewBoard);
        repeatable = false;
        break;
    case cmd::packageDesign:
        packageDesignCommand(act);
        repeatable = false;
        break;
    case cmd::createLayoutNetlist:
    case cmd::runLayoutEditor:
    case cmd::browseNetlist:
    case cmd::browseBackAnnotationLog:
    case cmd::netlistSetting:
    case cmd::fpgaSettings:
    case cmd::createAllXnf:
        layoutToolCommand(act, id);
        repeatable = false;
        break;
    case cmd::reports:
        billOfMaterials(act);
        repeatable = false;
        break;
    case cmd::selectPage:
    case cmd::createPage:
    case cmd::deletePage:
    case cmd::copyPage:
    case cmd::editPageInfo:
    case cmd::panZoom:
        pageCommand(act, id);
        repeatable = false;
        break;
    case cmd::blockToPart:
        blockToPart(act);
        repeatable = false;
        break;
    case cmd::symbolize:
        symbolize(act);
        repeatable = false;
        break;
    case cmd::drawBox:
        startShapeMode(act, actmode::boxStart, 29013);
        break;
    case cmd::drawCircle:
        startShapeMode(act, actmode::circleStart, 29330);
        break;
    case cmd::drawPolyline:
        startShapeMode(act, actmode::polylineStart, 29018);
        break;
    case cmd::drawArc:
        startShapeMode(act, actmode::arcStart, 29015);
        break;
    case cmd::drawTextBox:
        startShapeMode(act, actmode::textBoxStart, 29013);
        break;
    case cmd::drawWire:
    case cmd::drawBus:
        drawWire(act, false, id == cmd::drawBus);
        break;
    case cmd::rewire:
        rewire(act);
        break;
    case cmd::redraw:
        break;
    case cmd::cancel:
        // Cancel (Escape) drops an open text edit without changing the text.
        act.cancelTextEdit();
        repeatable = false;
        break;
    default:
        return false;
    }
    afterCommand(act, id, repeatable);
    return true;
}

int schCommands::startShapeMode(schAct& act, int mode, int prompt) {
    schState& s = *act.getState();
    act.deselectAll();
    s.mode = mode;
    s.host().setPrompt(resText(prompt));
    s.host().setCursor(4);
    return 0;
}

int schCommands::startViewPick(schAct& act, int mode, const char* prompt) {
    schState& s = *act.getState();
    s.mode = mode;
    s.host().setPrompt(prompt);
    s.host().setCursor(3);
    return 0;
}

int schCommands::copySelection(schState& state) {
    schSelection& sel = state.selection;
    if (std::none_of(sel.items.begin(), sel.items.end(),
                     [](schitem* i) { return i->dragState() == dragstate::selected; }))
        return 1;
    schSelection& buffer = pasteBuffer();
    for (schitem* item : buffer.items)
        delete item;
    buffer.clearLists();
    sel.updateBounds();
    // The buses lend their names to their pieces while the copies are made, so that a piece
    // copied without the one that shows the label still carries the bus's name.
    page* pg = state.currentPage();
    if (pg)
        pg->applyBusLabels(1);
    sel.copyItemsTo(buffer);
    if (pg)
        pg->settleBusLabels();
    if (const schematic* sch = state.currentSchematic())
        rememberCopiedLibraries(*sch, buffer);
    return 0;
}

int schCommands::paste(schAct& act, bool repeat) {
    schState& s = *act.getState();
    act.deselectAll();
    const schSelection& buffer = pasteBuffer();
    if (buffer.items.empty())
        return 1;
    schSelection& sel = s.selection;
    sel.addCopiesOf(buffer);
    if (sel.boxShown) {
        zbox b = sel.box;
        b.normalize();
        sel.anchor = {b.x1, b.y1};
    } else if (!sel.items.empty()) {
        sel.anchor = *sel.items.back()->getPos();
    }
    if (repeat && cfg::autoRpt) {
        // The copies go down at once next to the last placement and stay selected there.
        if (placeRepeated(act) == 0 && !sel.items.empty()) {
            if (schematic* sch = s.currentSchematic())
                joinCopiedLibraries(*sch);
            sel.anchor = *sel.items.front()->getPos();
            sel.updateBounds();
        } else {
            sel.anchor = {};
        }
        if (drawenv* env = s.env())
            env->invalidate(nullptr, false);
        return 0;
    }
    // The copies follow the pointer until a click puts them down.
    s.mode = actmode::placePasted;
    sel.offset = {s.pointer.x - sel.anchor.x, s.pointer.y - sel.anchor.y};
    return 0;
}

int schCommands::deleteSelection(schAct& act) {
    schState& s = *act.getState();
    page* pg = s.currentPage();
    if (!pg)
        return 1;
    schSelection& sel = s.selection;
    if (sel.items.empty() && sel.entries.empty())
        return 0;
    deleteTraceBatch traces(act);
    pageTransaction tx(pg);
    tx.checkpoint();
    bool changed = false;
    for (const auto& entry : sel.entries) {
        schitem* live = entry->liveItem(*pg);
        if (!live)
            continue;
        schitem* now = live->currentVersion(pg);
        if (!now)
            continue;
        if (entry->blockPin) {
            // The block's version has its own copy of the symbol: the pin is found there by name,
            // and once out of the symbol it is this command's to free.
            const symdef* symbol = now->getSymbol();
            pindef* pin = symbol ? symbol->findPin(entry->blockPin->getName()) : nullptr;
            if (const int error = now->removeBlockPin(pin, pg)) {
                errorReporter::showError(error, 0, nullptr);
                continue;
            }
            delete pin;
            changed = true;
            continue;
        }
        if (entry->pinInstance) {
            // A pin's text goes through the pin of the item's version: a simulation result is
            // hidden there, anything else removed.
            const std::unique_ptr<selEntry> onVersion = entry->rebound(now);
            if (onVersion && onVersion->pinInstance) {
                now->pinRemoveAttribute(onVersion->pinInstance, onVersion->attr, pg, 0);
                pg->markModified(1);
                changed = true;
            }
            continue;
        }
        if (now->removeAttribute(entry->attr, pg, 0)) {
            pg->markModified(1);
            changed = true;
        }
    }
    sel.entries.clear();
    // An item superseded by an earlier deletion of this command (a wire taken off its pin made
    // a new version of the part) is still to go: its current version is deleted in its place.
    for (schitem* item : std::vector<schitem*>(sel.items)) {
        if (item->hasFlag(itemflag::removed))
            continue;
        item->setDragState(dragstate::none);
        if (auto* seg = dynamic_cast<segment*>(item)) {
            // An earlier deletion of this command may have split the segment's wire: the segment
            // lives on, under its id, in the wire that took it; when no wire holds it, it is gone.
            schitem* live = findLiveItem(*pg, seg->id);
            if (!live)
                continue;
            auto* now = dynamic_cast<segment*>(live->currentVersion(pg));
            if (!now) {
                // The segment cannot be taken off its wire: nothing of the delete is kept.
                sel.clear();
                report(s, editmsg::deleteNotDone);
                return 1;
            }
            if (now->hasFlag(itemflag::removed))
                continue;
            list2p side;
            now->removeFromPage(pg, &side);
            pg->keepAllDeleted(side);
            now->setFlag(itemflag::removed);
            pg->keepDeleted(now);
            changed = true;
            continue;
        }
        schitem* now = item->currentVersion(pg);
        if (!now) {
            sel.clear();
            report(s, editmsg::deleteNotDone);
            return 1; // the transaction rolls back: nothing of the delete is kept
        }
        if (now->hasFlag(itemflag::removed))
            continue;
        // The twin that stands for the deleted item is made before anything is removed, so that
        // a failure leaves the edit whole for the roll-back.
        if (!pg->deletedTwinOf(item)) {
            sel.clear();
            report(s, editmsg::deleteNotDone);
            return 1;
        }
        act.deleteMarkerTrace(now);
        list2p side;
        now->removeFromPage(pg, &side);
        pg->keepAllDeleted(side);
        pg->forgetDeleted(now);
        delete now;
        changed = true;
    }
    sel.clear();
    if (changed) {
        pg->reconnectKept(0);
        pg->markModified(1);
        tx.setCommit();
        traces.send();
    }
    tx.finish();
    pg->purgeDeletedTwins();
    s.host().setCursor(0);
    return 0;
}

int schCommands::selectAll(schState& state) {
    page* pg = state.currentPage();
    if (!pg)
        return 0;
    list2p all;
    const int n = pg->selectAll(all);
    for (list2pNode* node = all.head; node; node = node->next) {
        auto* item = static_cast<schitem*>(node->item);
        if (!state.selection.contains(item))
            state.selection.items.push_back(item);
    }
    return n;
}

namespace {

// Undo or Redo one level of the current page. Either one changes the page again, so it counts
// as unsaved (a redo after a save would otherwise leave the next save writing the undone state);
// the markers the step brings back announce their traces again.
int stepUndoLevel(schState& state, bool redo) {
    page* pg = state.currentPage();
    if (!pg)
        return 1;
    state.selection.clear();
    state.currentItem = nullptr;
    list2p markers;
    if (redo ? pg->redo(&markers) : pg->undo(&markers)) {
        resendMarkerTraces(state, markers);
        pg->markModified(1);
        if (schematic* sch = state.currentSchematic())
            sch->markModified(1);
    }
    pg->purgeDeletedTwins();
    return 0;
}

} // namespace

int schCommands::undo(schState& state) {
    const int rc = stepUndoLevel(state, false);
    if (rc == 0)
        state.host().setCursor(0);
    return rc;
}

int schCommands::redo(schState& state) {
    return stepUndoLevel(state, true);
}

int schCommands::rotateSelection(schAct& act) {
    return turn(act, false);
}

int schCommands::flipSelection(schAct& act) {
    return turn(act, true);
}

int schCommands::turn(schAct& act, bool flip) {
    schState& s = *act.getState();
    schSelection& sel = s.selection;
    s.host().setPrompt("");
    const int offPage = flip ? editmsg::flipOffPage : editmsg::rotationOffPage;
    const int outside = flip ? editmsg::flipOutsideOrigin : editmsg::rotationOutsideOrigin;
    if (!(flip ? sel.canMirror(s.mode) : sel.canRotate(s.mode))) {
        report(s, offPage);
        return 1;
    }
    zpoint pivotPoint{};
    const zpoint* pivot = nullptr;
    zbox newBox{};
    if (sel.boxShown) {
        zbox b = sel.box;
        b.normalize();
        pivotPoint =
            isDragMode(s.mode) ? sel.anchor : zpoint{b.x1 + (b.x2 - b.x1) / 2, b.y1 + (b.y2 - b.y1) / 2};
        if (cfg::stayOnGrid)
            pivotPoint = schView::snapPoint(pivotPoint);
        pivot = &pivotPoint;
        zpoint c1{b.x2, b.y1};
        zpoint c2{b.x1, b.y2};
        const int r1 = c1.rotateAround(pivotPoint, 0, 0, flip ? 0 : 900, flip);
        const int r2 = c2.rotateAround(pivotPoint, 0, 0, flip ? 0 : 900, flip);
        newBox = {c1.x, c1.y, c2.x, c2.y};
        newBox.normalize();
        if (r1 != 0 || r2 != 0 || newBox.x1 + sel.offset.x < 0 || newBox.y1 + sel.offset.y < 0 ||
            newBox.x2 + sel.offset.x > kMaxCoordinate || newBox.y2 + sel.offset.y > kMaxCoordinate) {
            report(s, outside);
            return 1;
        }
    }
    for (schitem* item : sel.items) {
        if (!(flip ? item->graphicCanMirror() : item->graphicCanRotate()))
            continue;
        const int fits = flip ? item->mirrorFits(pivot, &sel.offset) : item->rotateFits(pivot, &sel.offset);
        if (!fits) {
            report(s, offPage);
            return 1;
        }
    }
    if (s.mode == actmode::dragSelection)
        return turnDuringDrag(act, pivot, flip, newBox);
    if (isDragMode(s.mode)) {
        // Items in a drag turn in place; they reach the page when they are dropped.
        for (schitem* item : sel.items)
            if (flip ? item->graphicCanMirror() : item->graphicCanRotate())
                flip ? item->mirror(pivot) : item->rotate90(pivot);
        sel.updateBounds();
        return 0;
    }
    const editResult r = turnSelectionOnPage(s, pivot, flip);
    if (r.failed) {
        report(s, offPage); // rolled back: nothing changed, and the user is told so
        return 1;
    }
    if (r.joins > 0)
        report(s, editmsg::turnJoinedNets); // kept, but the user is told before saving a short
    if (sel.boxShown)
        sel.box = newBox;
    return 0;
}

// Items dragged from the page turn on the page, as an edit of their own: the wires on their pins
// follow the turned pins as in a turn outside a drag, and the drag goes on with a group rebuilt
// from the pins where they now are. Turning only the dragged image left the group's wires on the
// old pin places, and the drop put them there: the turned part left its net.
int schCommands::turnDuringDrag(schAct& act, const zpoint* pivot, bool flip, const zbox& newBox) {
    schState& s = *act.getState();
    schSelection& sel = s.selection;
    const zpoint anchor = sel.anchor;
    const zpoint offset = sel.offset;
    act.cancelDrag();
    const editResult r = turnSelectionOnPage(s, pivot, flip);
    if (!r.failed && sel.boxShown)
        sel.box = newBox;
    sel.anchor = anchor;
    act.beginDragGroup(anchor, nullptr);
    sel.updateBounds();
    act.dragTo(zpoint{anchor.x + offset.x, anchor.y + offset.y});
    if (r.failed) {
        report(s, flip ? editmsg::flipOffPage : editmsg::rotationOffPage);
        return 1;
    }
    if (r.joins > 0)
        report(s, editmsg::turnJoinedNets);
    return 0;
}

int schCommands::alignHorizontal(schAct& act) {
    return align(act, true);
}

int schCommands::alignVertical(schAct& act) {
    return align(act, false);
}

int schCommands::align(schAct& act, bool horizontal) {
    schState& s = *act.getState();
    schSelection& sel = s.selection;
    if (sel.items.empty() && sel.entries.empty())
        return 0;
    bool found = false;
    zpoint ref{};
    for (schitem* item : std::vector<schitem*>(sel.items)) {
        if (item->getCopper()) {
            sel.deselectItem(item);
            s.host().setPrompt(resText(editmsg::cannotAlignSegments));
            continue;
        }
        const zpoint p = *item->getPos();
        if (!found || (horizontal ? p.x < ref.x : p.y < ref.y))
            ref = p;
        found = true;
    }
    if (!found)
        return 0;
    // A reference at 0 in the axis of the move still moves the items along that axis.
    const zpoint target = horizontal ? zpoint{0, ref.y} : zpoint{ref.x, 0};
    if (!sel.items.empty()) {
        const zpoint anchor = *sel.items.front()->getPos();
        act.beginDragGroup(anchor, nullptr);
        const editResult r =
            moveSelectionOnPage(s, act.dragGroup(), {}, &target, horizontal ? alignAxis::y : alignAxis::x);
        act.freeDragGroup();
        if (r.failed)
            report(s, editmsg::moveOffPage);
    }
    return 0;
}

int schCommands::save(schState& state) {
    CVschedDoc& doc = state.document();
    if (!doc.getSchematic())
        return 0;
    std::string path = doc.pathName();
    if (path.empty()) {
        mgrOpen chooser = mgrOpen::forSave("", ".sch", "Save As", "Schematics (*.sch)|*.sch|");
        path = state.host().chooseSaveFile(chooser);
        if (path.empty())
            return 1;
    }
    // The design's own lock does not count: its save refuses a file another holder has locked.
    if (path != doc.pathName() && isFileLocked(path)) {
        report(state, editmsg::fileLocked);
        return 0;
    }
    schematic& design = *doc.getSchematic();
    for (auto& entry : design.pageIndex)
        if (const page* pg = entry->loaded();
            pg && (pg->stateFlags & (pageflag::modified | pageflag::fresh))) {
            state.host().setPrompt("Saving page...");
            break;
        }
    state.host().setPrompt("Saving schematic...");
    if (doc.save(path) != 0) {
        state.host().setPrompt("");
        return 1;
    }
    state.host().setPrompt(kSchematicSavedPrompt);
    return 0;
}

namespace {

// Pages chosen by their flags, loaded as needed: false (2663 shown) when one cannot be loaded.
// The flagged pages, each loaded when it is not; `loadedHere` (when given) receives the numbers
// of those this call read. False when one cannot be read.
bool chosenPages(schematic& sch, const std::vector<int>& flags, std::vector<page*>& out,
                 std::vector<int>* loadedHere = nullptr) {
    for (size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i])
            continue;
        const int number = static_cast<int>(i) + 1;
        const pageLoc* entry = sch.findPageEntry(number);
        const bool inMemory = entry && entry->loaded();
        page* pg = nullptr;
        if (sch.loadPage(number, &pg, 0) != 0 || !pg)
            return false;
        if (!inMemory && loadedHere)
            loadedHere->push_back(number);
        out.push_back(pg);
    }
    return true;
}

} // namespace

int schCommands::print(schState& state, bool selectedArea, int preselect) {
    schematic* sch = state.currentSchematic();
    if (!sch)
        return 1;
    const bool hasArea = state.selection.boxShown != 0;
    // Print Selected Area prints the area when there is one, else the current page; Print asks
    // which sheets (or the area) and the scale.
    bool areaOnly = selectedArea && hasArea;
    int percent = 0; // 0: each page (or the area) fitted to one sheet
    bool preview = false;
    std::vector<int> flags(static_cast<size_t>(std::max(sch->pageCount(), 0)), 0);
    if (selectedArea) {
        const int shown = state.view().currentPageNumber();
        if (!areaOnly && shown >= 1 && static_cast<size_t>(shown) <= flags.size())
            flags[static_cast<size_t>(shown) - 1] = 1;
    } else {
        printDialog dlg(sch->pageNames(), hasArea, static_cast<int>(cfg::prtscaletype.value),
                        std::to_string(cfg::prtscalefactor.value), preselect);
        if (dlg.run() != dlgid::ok)
            return 0;
        cfg::prtscaletype.setValue(dlg.scaleMode);
        if (dlg.scaleMode != 1) {
            cfg::prtscalefactor.setValue(std::atoi(dlg.scale.c_str()));
            percent = cfg::prtscalefactor.value;
        }
        areaOnly = dlg.areaOnly && hasArea;
        preview = dlg.preview;
        for (int sheet : dlg.chosenSheets)
            if (sheet >= 0 && static_cast<size_t>(sheet) < flags.size())
                flags[static_cast<size_t>(sheet)] = 1;
        if (!areaOnly && std::find(flags.begin(), flags.end(), 1) == flags.end())
            return 0; // nothing chosen, nothing printed
    }
    // Every chosen page (or the selected area of the current page) on a sheet of its own: one
    // unit is 1/100 inch on paper, with the set-up's margins.
    std::vector<std::pair<page*, zbox>> sheets;
    {
        grImage probe(1, 1);
        currentDrawenv scope(&probe);
        if (areaOnly) {
            page* pg = state.currentPage();
            if (!pg)
                return 1;
            zbox area = state.selection.box;
            area.normalize();
            sheets.emplace_back(pg, area);
        } else {
            std::vector<page*> pages;
            if (!chosenPages(*sch, flags, pages)) {
                report(state, 2663, "");
                return 1;
            }
            for (page* pg : pages)
                sheets.emplace_back(pg, pg->outerFrame());
        }
    }
    // The paper and orientation of the printer set-up (which Page Setup sets too) with Page
    // Setup's margins in the current page's unit; a page larger than a sheet holds at the
    // chosen percentage is spread across several sheets.
    const page* shownPage = state.currentPage();
    const printSettings setup = printSettings::forPages(shownPage ? static_cast<char>(shownPage->unit) : 'i');
    struct printedSheet {
        page* pg;
        zbox tile;
        int scale;
    };
    std::vector<printedSheet> printed;
    for (const auto& [pg, frame] : sheets) {
        const int scale = percent > 0 ? percent : fitPercent(frame, setup);
        for (const zbox& tile : printTiles(frame, setup, scale))
            printed.push_back({pg, tile, scale});
    }
    const zpoint sheet{static_cast<int32_t>(setup.sheetWidthMm() / 0.254),
                       static_cast<int32_t>(setup.sheetHeightMm() / 0.254)};
    const auto printToFile = [&]() -> int {
        const std::string stem = state.document().pathName().empty()
                                     ? std::string("untitled")
                                     : std::filesystem::path(state.document().pathName()).stem().string();
        mgrOpen chooser = mgrOpen::forSave(stem, ".pdf", "Print to File", "PDF files (*.pdf)|*.pdf|");
        const std::string file = state.host().chooseSaveFile(chooser);
        if (file.empty())
            return 0;
        grWPrint printer(printerSetup::forPage(setup.sheetWidthMm(), setup.sheetHeightMm(),
                                               {setup.pageMarginMm(0), setup.pageMarginMm(1),
                                                setup.pageMarginMm(2), setup.pageMarginMm(3)},
                                               300, file));
        {
            currentDrawenv scope(&printer);
            if (printer.beginDraw(drawNow, nullptr, nullptr) != 1) {
                report(state, editmsg::cannotOpenFile, file);
                return 1;
            }
            // The job's box says which page is printed; its Cancel stops the job, which then
            // leaves the file as it was.
            int pageNumber = 0;
            const page* last = nullptr;
            for (const printedSheet& p : printed) {
                if (p.pg != last)
                    ++pageNumber;
                last = p.pg;
                char prompt[64];
                std::snprintf(prompt, sizeof prompt, "\nPrinting page %d", pageNumber);
                if (printer.setPrompt("PDF on " + file + prompt))
                    break;
                printer.beginPage();
                drawSheetAt(*p.pg, p.tile, p.scale, sheet);
                printer.endPage();
            }
            printer.endDraw(false, false);
        }
        if (printer.cancelled())
            return 0;
        if (!printer.lastError().empty()) {
            report(state, editmsg::cannotOpenFile, file + ": " + printer.lastError());
            return 1;
        }
        if (!setup.queue.empty())
            if (const std::string problem = sendToPrintQueue(setup.queue, file); !problem.empty()) {
                showWarning(problem);
                return 1;
            }
        return 0;
    };
    if (!preview)
        return printToFile();
    // The preview shows each sheet on the whole paper, the margins kept free; its Print prints
    // the same sheets.
    printPreviewPages pages;
    pages.title = "Print Preview";
    pages.paperWidth = sheet.x;
    pages.paperHeight = sheet.y;
    pages.count = static_cast<int32_t>(printed.size());
    const zpoint margin{static_cast<int32_t>(setup.pageMarginMm(0) / 0.254),
                        static_cast<int32_t>(setup.pageMarginMm(1) / 0.254)};
    pages.draw = [&](grWPrint&, int32_t n) {
        if (n < 1 || n > pages.count)
            return;
        const printedSheet& p = printed[static_cast<size_t>(n - 1)];
        drawSheetAt(*p.pg, p.tile, p.scale, sheet, margin);
    };
    pages.print = [&] { (void)printToFile(); };
    (void)state.host().showPrintPreview(pages);
    return 0;
}

int schCommands::exportFile(schState& state) {
    page* current = state.currentPage();
    schematic* sch = state.currentSchematic();
    if (!current || !sch) {
        state.host().setPrompt(resText(editmsg::exportComplete));
        return 0;
    }
    const bool hasArea = state.selection.boxShown != 0;
    mgrSchExport dlg(sch->pageNames(), hasArea);
    if (dlg.run() != dlgid::ok) {
        state.host().setPrompt(resText(editmsg::exportComplete));
        return 0;
    }
    const bool area = dlg.selectedArea && hasArea;
    // The design's name proposed, ".dxf" the extension of a name typed without one.
    const std::string stem = state.document().pathName().empty()
                                 ? std::string()
                                 : std::filesystem::path(state.document().pathName()).stem().string();
    const dxfExportTexts texts = dxfExportChooserTexts();
    mgrOpen chooser = mgrOpen::forSave(stem, texts.extension, texts.title.c_str(), texts.filter);
    const std::string file = state.host().chooseSaveFile(chooser);
    if (file.empty()) {
        state.host().setPrompt(resText(editmsg::exportComplete));
        return 0;
    }
    if (!hasExtension(file, ".dxf")) {
        report(state, editmsg::exportNameNotLegal);
        return 0;
    }
    // Every chosen page is loaded before the file is opened, so a page that cannot be read
    // leaves no file behind.
    std::vector<page*> pages;
    // Pages read only for the export are let go of again afterwards, as they were before.
    std::vector<int> loadedForExport;
    const auto unloadExported = [&] {
        for (const int number : loadedForExport)
            (void)sch->unloadPage(number);
    };
    if (!area && !chosenPages(*sch, dlg.chosen, pages, &loadedForExport)) {
        unloadExported();
        report(state, 2663, "");
        return 0;
    }
    // Inch and metric pages are exported together all the same, and then warned about.
    bool mixed = false;
    for (page* pg : pages)
        mixed = mixed || pg->unit != pages.front()->unit;
    int error = 0;
    {
        zfile out(file, "w", &error);
        if (error != 0) {
            unloadExported();
            report(state, editmsg::cannotOpenFile, file);
            return 0;
        }
        state.host().setPrompt(resText(editmsg::exporting));
        grDXF env(&out, 0.01);
        currentDrawenv scope(&env);
        if (area) {
            zbox frame = state.selection.box;
            frame.normalize();
            env.beginDraw(drawNow, &frame, nullptr);
            exportAreaAt(*current, frame);
        } else {
            // The pages one below the other, the highest page first: the drawing's extent is the
            // widest page by the sum of the heights.
            std::reverse(pages.begin(), pages.end());
            zbox extent{0, 0, 0, 0};
            std::vector<zbox> frames;
            for (page* pg : pages) {
                setPageUnits(*pg);
                const zbox f = frames.emplace_back(pg->outerFrame());
                extent.x2 = std::max(extent.x2, f.width());
                extent.y2 += f.height();
            }
            env.beginDraw(drawNow, &extent, nullptr);
            const std::string pagePrompt = resText(editmsg::exportingPage);
            for (size_t i = 0; i < pages.size(); ++i) {
                std::string prompt = pagePrompt;
                if (const size_t at = prompt.find("%d"); at != std::string::npos)
                    prompt.replace(at, 2, std::to_string(pages[i]->pageNumber()));
                state.host().setPrompt(prompt);
                env.beginPage();
                exportPageAt(*pages[i], frames[i]);
                env.endPage();
            }
        }
        env.endDraw(false, false);
    }
    unloadExported();
    state.host().setPrompt(resText(editmsg::exportComplete));
    if (mixed && !area)
        report(state, editmsg::mixedPageModes);
    return 1;
}

} // namespace capture

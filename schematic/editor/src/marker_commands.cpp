// The marker commands: placing a marker symbol (mode 9), showing the selected markers' traces,
// colouring the selected markers and clearing every marker of the schematic.
#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/cfg_keys.h"
#include "capture/draw_env.h"
#include "capture/editor/marker_traces.h"
#include "capture/editor/sch_act.h"
#include "capture/editor/sch_commands.h"
#include "capture/error_reporter.h"
#include "capture/marker.h"
#include "capture/page.h"
#include "capture/page_store.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "placing_support.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// The prompt of a marker that follows the pointer, by its type.
std::string markerPrompt(int type) {
    switch (type) {
    case mtVoltageDiff: return resText(placemsg::connectFirstSide);
    case mtCurrent:
    case mtDevice: return "Connect to a pin on a 2,3 or 4 terminal semiconductor device";
    default: return "Connect to a pin or wire";
    }
}

// The schematic's pages, loaded where they are not: up to the first that cannot be loaded
// (its error shown).
std::vector<page*> pagesOf(schematic& sch) {
    std::vector<page*> pages;
    // Page numbers start at 1, so the last one equals pageCount().
    for (int n = 1; n <= sch.pageCount(); ++n) {
        page* pg = nullptr;
        // A load that returns 0 but gives no page counts as failed too and is shown as error 2663.
        // The pages gathered before the failure are still returned.
        if (const int rc = sch.loadPage(n, &pg, 0); rc != 0 || !pg) {
            errorReporter::showError(rc ? rc : 2663);
            break;
        }
        pages.push_back(pg);
    }
    return pages;
}

} // namespace

// Checks that the named symbol exists and is a marker, makes an item from it and starts placement.
// The result is 0 in every case; failures of the symbol checks are told through the error box.
int schCommands::placeMarker(schAct& act, const std::string& markerName, bool automatic) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch || !s.currentPage())
        return 0;
    registerPlacingStrings();
    symdef* sym = sch->findSymbol(markerName.c_str());
    if (!sym) {
        errorReporter::showError(placemsg::markerMissing, 0, markerName.c_str());
        return 0;
    }
    // Type letter 'e' is what identifies a marker symbol; other symbols of that name are refused
    // before an item is made.
    if (sym->typeLetter != 'e') {
        errorReporter::showError(placemsg::notAMarker, 0, markerName.c_str());
        return 0;
    }
    act.deselectAll();
    auto* item = dynamic_cast<marker*>(sch->itemForSymbol(markerName.c_str(), sym));
    if (!item)
        return 0;
    {
        // The window's draw environment is made current for this block only, while the extents of
        // the marker's attributes are worked out.
        currentDrawenv scope(s.env());
        item->updateAttributeExtents();
    }
    s.markerName = markerName;
    const int type = item->getMarkerType();
    // A differential marker is placed as two sides, so it starts at side 1, matching the
    // first-side prompt; -1 stands for a marker without sides.
    s.markerSide = type == mtVoltageDiff ? 1 : -1;
    // Opened before placement begins, so that requests made while placing gather in it. The
    // automatic path below sends it at once; in the interactive case it is still open when this
    // method returns.
    act.beginTraceBatch();
    // Markers go down through the marker placement, repeated ones too.
    s.mode = actmode::placeMarkers;
    beginPlacement(act, item, automatic);
    // With automatic repeat on, nothing is left following the pointer: mode and side go back to
    // idle and the batch is closed here.
    if (automatic && cfg::autoRpt) {
        s.mode = actmode::idle;
        s.markerSide = -1;
        act.sendTraceBatch();
        return 0;
    }
    s.host().setPrompt(markerPrompt(type));
    return 0;
}

// The chooser is skipped only for an automatic repeat that has a remembered name. A cancelled
// choice leaves the remembered name as it was.
int schCommands::placeAdvancedMarker(schAct& act, bool automatic) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch)
        return 0;
    if (!automatic || s.markerName.empty()) {
        const std::string name = s.host().choosePart("Mark Advanced...", libraryNames(*sch, 'e'), s.markerName);
        if (name.empty())
            return 0;
        s.markerName = name;
    }
    return placeMarker(act, s.markerName, automatic);
}

int schCommands::showSelectedMarkers(schAct& act) {
    schState& s = *act.getState();
    registerPlacingStrings();
    act.beginTraceBatch();
    s.host().setPrompt(resText(placemsg::searchingMarkers));
    std::vector<std::string> labels;
    // Walks a copy, so a change to the selection while traces are resent cannot upset the loop.
    for (schitem* item : std::vector<schitem*>(s.selection.items)) {
        // Markers, whatever attributes their symbols carry; the two sides of a differential
        // marker share one trace.
        const char* label = item->attrs ? item->attrs->valueOfKind(akLABEL) : nullptr;
        if (!tracedMarker(item) || !label)
            continue;
        // Labels are compared without regard to case, so items labelled "M1" and "m1" lead to a
        // single resend, for the first of them.
        if (std::any_of(labels.begin(), labels.end(),
                        [label](const std::string& l) { return ::strcasecmp(l.c_str(), label) == 0; }))
            continue;
        labels.emplace_back(label);
        act.resendMarkerTrace(item);
    }
    act.sendTraceBatch();
    s.host().setPrompt("");
    return 0;
}

// Recolours the selected markers in one page transaction, then points the selection at the changed
// versions and resends their traces. Nothing happens while items are being placed or when the
// selection belongs to another page.
int schCommands::setSelectedMarkerColor(schAct& act, const std::string& colourName, uint32_t colour) {
    schState& s = *act.getState();
    page* pg = s.currentPage();
    if (!pg || s.selection.items.empty() || !s.onSelectionPage() || s.mode == actmode::placeItems ||
        s.mode == actmode::placeMarkers || s.mode == actmode::placePasted)
        return 0;
    std::vector<schitem*> markers;
    for (schitem* item : s.selection.items)
        if (const symdef* sym = item->getSymbol(); sym && sym->typeLetter == 'e' && dynamic_cast<marker*>(item))
            markers.push_back(item);
    if (markers.empty())
        return 0;
    // "None", in any letter case, removes the colour attribute instead of storing a colour of that
    // name.
    const bool none = ::strcasecmp(colourName.c_str(), "None") == 0;
    pageTransaction tx(pg);
    tx.checkpoint();
    // Pairs each selected item with its changed version. The selection is switched over only after
    // the commit, so on the rolled-back path it still refers to the items it held before.
    std::vector<std::pair<schitem*, marker*>> versions;
    for (schitem* item : markers) {
        // The change is made on the version obtained for this page, not on the selected item
        // itself, after the checkpoint has been taken.
        auto* now = dynamic_cast<marker*>(item->currentVersion(pg));
        if (!now)
            break;
        if (none)
            now->clearColorAttr();
        else
            now->setColorAttr(colour, colourName.c_str());
        versions.emplace_back(item, now);
    }
    if (versions.empty())
        return 0; // rolled back: no marker had a version to change
    pg->markModified(1);
    if (schematic* sch = s.currentSchematic())
        sch->markModified(1);
    tx.setCommit();
    tx.finish();
    act.beginTraceBatch();
    // The colour is the suffix of the trace name, so a new colour has to be announced:
    // resendMarkerTrace() reads the attribute just set and replaces or adds the trace.
    for (auto& [old, now] : versions) {
        s.selection.replaceItem(old, now);
        act.resendMarkerTrace(now);
    }
    act.sendTraceBatch();
    s.selection.updateBounds();
    s.host().redrawViews();
    return 0;
}

// Deletes the markers page by page, each page in its own transaction, and gathers one trace
// request per marker that has a probe text. The requests go out together at the end, when at least
// one page was cleared.
int schCommands::clearMarkers(schAct& act) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch || !s.currentPage())
        return 0;
    registerPlacingStrings();
    act.deselectAll();
    s.host().setPrompt(resText(placemsg::searchingMarkers));
    // Its destructor discards the gathered requests unless send() was reached, so the failure
    // return below needs no clean-up of the batch.
    deleteTraceBatch traces(act);
    bool cleared = false;
    for (page* pg : pagesOf(*sch)) {
        // The markers are collected before the first is removed, so removal does not disturb the
        // walk over the page's list. Those flagged as moving are left alone.
        std::vector<schitem*> found;
        for (schitem* item : visibleItems(pg->markers))
            if (!item->hasFlag(itemflag::moving))
                found.push_back(item);
        if (found.empty())
            continue;
        // Each page's markers go in one edit of that page, which its Undo brings back.
        pageTransaction tx(pg);
        tx.checkpoint();
        for (schitem* item : found) {
            // Must come before the removal: the trace name is worked out from the marker and the
            // page it stands on.
            deleteMarkerTrace(s, item, pg);
            schitem* now = item->currentVersion(pg);
            // Needs both a version to remove and the deleted twin the page keeps for the original
            // item; lacking either, the method returns before the commit.
            if (!now || !pg->deletedTwinOf(item)) {
                report(s, editmsg::deleteNotDone);
                return 1; // this page's edit rolls back
            }
            list2p side;
            now->removeFromPage(pg, &side);
            pg->keepAllDeleted(side);
            // The page has to drop its reference while the pointer is still valid; only then is
            // the version freed.
            pg->forgetDeleted(now);
            delete now;
        }
        pg->reconnectKept(0);
        pg->markModified(1);
        tx.setCommit();
        tx.finish();
        pg->purgeDeletedTwins();
        cleared = true;
    }
    if (cleared)
        traces.send();
    s.host().setPrompt("");
    return 0;
}

// Adds a trace for the markers on all loadable pages of the root design, whichever schematic the
// window shows. It calls traceAdd() directly, so unlike showSelectedMarkers() it neither replaces
// older traces nor touches the markers' PROBEVAR.
int schCommands::showAllMarkers(schAct& act) {
    schState& s = *act.getState();
    schematic* sch = s.currentSchematic();
    if (!sch)
        return 0;
    registerPlacingStrings();
    schematic* root = sch->root();
    s.host().setPrompt(resText(placemsg::searchingMarkers));
    act.beginTraceBatch();
    ipcSched& link = ipcSched::instance();
    bool any = false;
    for (page* pg : pagesOf(*root)) {
        for (schitem* item : visibleItems(pg->markers)) {
            marker* m = tracedMarker(item);
            if (!m)
                continue;
            const marker::probeInformation info = m->markerProbeInfo(pg, &root->hierarchy);
            // A marker that yields no probe text is passed over without a message.
            if (info.text.empty())
                continue;
            const char* colour = m->attrs->valueOfKind(akCOLOR);
            // A marker without a colour passes an empty suffix, so its trace name carries no ";;"
            // part.
            link.traceAdd(info.text, root->filePath, colour ? colour : "");
            any = true;
        }
    }
    act.sendTraceBatch();
    // The out-of-date notice replaces the searching prompt only when at least one trace was added;
    // otherwise the prompt is cleared.
    s.host().setPrompt(any && root->resultsOutOfDate() ? resText(placemsg::resultsOutOfDate) : "");
    return 0;
}

} // namespace capture

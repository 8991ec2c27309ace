/*
 * Turns markers into trace requests: a resend adds, replaces or deletes a marker's trace, and a
 * deletion selects the trace for a delete batch. The free functions work on the editor state, and
 * the action handler's methods at the end forward to them or open and close batches. Requests pass
 * through the one shared ipcSched, so whether they travel together depends on the caller having
 * begun a batch. The trace last announced is remembered in the marker's PROBEVAR attribute, which
 * decides between adding and replacing.
 */
#include "capture/editor/marker_traces.h"

#include "capture/attr_list.h"
#include "capture/attribute.h"
#include "capture/editor/sch_act.h"
#include "capture/error_reporter.h"
#include "capture/list2p.h"
#include "capture/marker.h"
#include "capture/page.h"
#include "capture/schematic.h"
#include "capture/string_table.h"
#include "capture/symdef.h"
#include "placing_support.h"

#include <algorithm>
#include <strings.h>

namespace capture {

namespace {

// The file the traces belong to: the design's.
std::string traceFile(schematic& sch) {
    return sch.root()->filePath;
}

// Only sets a prompt; the callers go on to send their requests even when the results are out of
// date.
void warnWhenOutOfDate(schState& state, schematic& sch) {
    if (sch.root()->resultsOutOfDate()) {
        registerPlacingStrings();
        state.host().setPrompt(resText(placemsg::resultsOutOfDate));
    }
}

const char* labelOf(const schitem* item) {
    return item && item->attrs ? item->attrs->valueOfKind(akLABEL) : nullptr;
}

// A differential marker in the selection: a later member with its LABEL carries the common trace.
bool laterSideSelected(const schSelection& sel, const schitem* item, const char* label) {
    const auto at = std::find(sel.items.begin(), sel.items.end(), item);
    // An item that is not in the selection has no later partner, so its trace is sent.
    if (at == sel.items.end())
        return false;
    return std::any_of(std::next(at), sel.items.end(), [label](const schitem* other) {
        const char* l = labelOf(other);
        return l && ::strcasecmp(l, label) == 0;
    });
}

} // namespace

// Gives null for anything that has no trace: other items, a null item, view points (which derive
// from marker) and markers without attributes. Callers may therefore use m->attrs without a check
// of their own.
marker* tracedMarker(schitem* item) {
    auto* m = dynamic_cast<marker*>(item);
    return m && !dynamic_cast<setviewpt*>(m) && m->attrs ? m : nullptr;
}

// Compares the marker's present probe text with the trace name stored in PROBEVAR and sends the
// matching request. Errors from working out the probe are shown here, and the result is 0 in every
// case.
int resendMarkerTrace(schState& state, schitem* item) {
    marker* m = tracedMarker(item);
    page* pg = state.currentPage();
    schematic* sch = state.currentSchematic();
    if (!m || !pg || !sch)
        return 0;
    const marker::probeInformation info = m->markerProbeInfo(pg, &sch->hierarchy);
    if (info.result != 0) {
        errorReporter::showError(info.result);
        return 0;
    }
    if (!info.label)
        return 0;
    warnWhenOutOfDate(state, *sch);
    // Of the selected sides sharing a label, only the last one in the selection gets past this
    // point, so the pair produces one request.
    if (info.type == mtVoltageDiff && laterSideSelected(state.selection, item, info.label))
        return 0;
    ipcSched& link = ipcSched::instance();
    const std::string file = traceFile(*sch);
    attribute* probe = m->attrs->findByKind(akPROBEVAR);
    const std::string old = probe ? probe->value() : std::string();
    const char* colour = m->attrs->valueOfKind(akCOLOR);
    std::string oldName, oldSuffix;
    ipcSched::splitNameSuffix(old, oldName, oldSuffix);
    // With "V(a);;Red" stored, a present text "V(b)" and the colour "Blue", the trace "V(a);;Red"
    // is replaced by "V(b);;Blue". With nothing stored, "V(b);;Blue" is simply added.
    if (!info.text.empty() && !old.empty())
        link.replaceTrace(oldName, oldSuffix, info.text, colour ? colour : "", file);
    else if (!info.text.empty())
        link.traceAdd(info.text, file, colour ? colour : "");
    else if (probe)
        link.traceDelete(oldName, file);
    // The old trace name is spent. PROBEVAR is not an attribute the marker lets go of, so its
    // value is emptied: the next announcement adds the trace afresh, as without one.
    if (probe && m->removeAttribute(probe, pg, 0) == probe && !old.empty()) {
        // The flag is read before privatize(), which may return a different attribute object, and
        // is put back after the value has been set, so emptying the value leaves the borrowed
        // state as it was.
        const uint32_t borrowed = probe->flags & afBorrowed;
        probe = m->attrs->privatize(probe);
        probe->setValue("");
        probe->flags = (probe->flags & ~afBorrowed) | borrowed;
    }
    return 0;
}

// Applies to symbols of type letter 'v' only. Positive codes are errors, shown and returned; zero
// and negative results both come back as 0. The name that is built is not used further.
int updateCurrentProbe(schState& state, schitem* item) {
    const symdef* sym = item ? item->getSymbol() : nullptr;
    schematic* sch = state.currentSchematic();
    if (!sym || sym->typeLetter != 'v' || !sch)
        return 0;
    std::string name;
    const int rc = buildCurrentProbeName(*item, mtViewPoint, &sch->hierarchy, name, 0);
    if (rc > 0)
        errorReporter::showError(rc);
    return rc > 0 ? rc : 0;
}

// Sends only a "Trace Select"; the deletion itself comes from the "Edit Delete" line that ends a
// delete batch, so the caller must have one open. A null page means the window's current page, and
// clearMarkers() passes its own since it visits them all.
int deleteMarkerTrace(schState& state, schitem* item, page* onPage) {
    marker* m = tracedMarker(item);
    page* pg = onPage ? onPage : state.currentPage();
    schematic* sch = state.currentSchematic();
    if (!m || !pg || !sch)
        return 0;
    const marker::probeInformation info = m->markerProbeInfo(pg, &sch->hierarchy);
    if (info.text.empty())
        return 0;
    warnWhenOutOfDate(state, *sch);
    ipcSched::instance().traceSelect(info.text, traceFile(*sch));
    return 0;
}

void resendMarkerTraces(schState& state, const list2p& items) {
    for (list2pNode* n = items.head; n; n = n->next)
        resendMarkerTrace(state, static_cast<schitem*>(n->item));
}

// Opens the delete batch for the lifetime of this object. The handler is kept by pointer and must
// still exist when send() is called.
deleteTraceBatch::deleteTraceBatch(schAct& act) : act_(&act) {
    act.beginDeleteBatch();
}

// Leaving the scope without send() drops the gathered requests, so that a later batch or single
// request is not affected by them.
deleteTraceBatch::~deleteTraceBatch() {
    if (!sent_)
        ipcSched::instance().discardBatch();
}

void deleteTraceBatch::send() {
    act_->sendDeleteBatch();
    sent_ = true;
}

// ---- the action handler's operations ----

int schAct::resendMarkerTrace(schitem* item) {
    // The capture:: prefix is needed: inside the class the plain name would find this member, not
    // the free function. The two forwards below need it for the same reason.
    return capture::resendMarkerTrace(*state_, item);
}

int schAct::updateCurrentProbe(schitem* item) {
    return capture::updateCurrentProbe(*state_, item);
}

int schAct::deleteMarkerTrace(schitem* item) {
    return capture::deleteMarkerTrace(*state_, item);
}

int schAct::beginTraceBatch() {
    ipcSched::instance().beginBatch();
    return 0;
}

int schAct::sendTraceBatch() {
    ipcSched::instance().endTraceBatch();
    return 0;
}

int schAct::beginDeleteBatch() {
    ipcSched::instance().beginBatch();
    return 0;
}

int schAct::sendDeleteBatch() {
    ipcSched::instance().endTraceDeleteBatch();
    return 0;
}

// Offers each moved item to both updates, which return at once for items they do not apply to. No
// batch is begun here, so unless the caller has one open, the requests go out one by one.
void schAct::followMovedMarkers() {
    const std::vector<schitem*> moved = state_->selection.items;
    for (schitem* item : moved) {
        if (item->dragState() != dragstate::selected || item->getCopper())
            continue;
        resendMarkerTrace(item);
        updateCurrentProbe(item);
    }
}

} // namespace capture

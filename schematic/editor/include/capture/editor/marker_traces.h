#pragma once
// The waveform viewer's traces of the markers of an editor state's page: what is asked of the
// viewer (through ipcSched) when a marker is placed, moved, deleted, undone or redone. The
// action handler's operations of the same names call these.

#include "capture/editor/ipc_sched.h"

#include <string>

namespace capture {

class list2p;
class marker;
class page;
class schAct;
class schitem;
class schState;

// The marker of an item that has a trace: a marker, but no view point (view points give the
// viewer nothing); null for any other item.
marker* tracedMarker(schitem* item);

// The trace follows the marker's new probe text: replaced when the marker's PROBEVAR names an
// old trace, added when it names none, deleted when the marker has no probe text any more. A
// differential marker in the selection leaves the common trace to the last of its sides there.
// A marker whose probe text cannot be made reports why. 0.
int resendMarkerTrace(schState& state, schitem* item);
// A view point rebuilds its probe name: the error code (reported), or 0.
int updateCurrentProbe(schState& state, schitem* item);
// The marker's trace is selected for deletion (the delete batch ends with the delete); the
// marker stands on the page given, else on the state's. 0.
int deleteMarkerTrace(schState& state, schitem* item, page* onPage = nullptr);
// Every item of the list re-announces its trace (undo, redo).
void resendMarkerTraces(schState& state, const list2p& items);

// A delete batch for the length of a command: its selections are handed on with the delete
// only when the command sends it (the delete was committed), else dropped.
class deleteTraceBatch {
public:
    explicit deleteTraceBatch(schAct& act);
    ~deleteTraceBatch();
    deleteTraceBatch(const deleteTraceBatch&) = delete;
    deleteTraceBatch& operator=(const deleteTraceBatch&) = delete;
    void send();

private:
    schAct* act_;
    bool sent_ = false;
};

} // namespace capture

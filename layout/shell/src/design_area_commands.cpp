// The design view's commands over the whole board or an area: Unroute All and Unroute Area, the
// error marker deletions and the deletion of violating tracks. An area command works on the box
// the designer dragged; without one, on the router's box in route mode, else on the visible
// window. A box the command marks itself is taken away again afterwards, so that a later
// Backspace or Delete does not find a box the designer never drew.
#include "pcb/shell/views.h"

#include "pcb/shell/frame.h"
#include "pcb/shell/hooks.h"

#include "pcb/autoroute/autorouter.h"
#include "pcb/commands.h"
#include "pcb/draw/canvas.h"
#include "pcb/draw/zoom.h"
#include "pcb/edit/small_tools.h"
#include "pcb/engine_state.h"
#include "pcb/route/route_attempt.h"

#include "boarddb/database.h"
#include "boarddb/db_rec.h"
#include "boarddb/record_field.h"
#include "boarddb/sf_rec.h"
#include "boarddb/strategies.h"

#include <algorithm>

namespace pcb {
namespace {

constexpr int StrategySlots = 9;
constexpr int DeleteCommand = 31210, WindowConnectionCheck = 30294;

// The drag box of the current view, kept as it was and put back when the command marked one.
class AreaBox {
public:
    AreaBox() : view_(currentView()) {
        if (view_)
            saved_ = view_->pointer;
    }
    ~AreaBox() {
        if (view_ && marked_) {
            WindowPointer& p = view_->pointer;
            p.pressX = saved_.pressX, p.pressY = saved_.pressY;
            p.boxX = saved_.boxX, p.boxY = saved_.boxY;
            p.boxShown = saved_.boxShown;
            p.boxExists = saved_.boxExists;
        }
    }
    AreaBox(const AreaBox&) = delete;
    AreaBox& operator=(const AreaBox&) = delete;

    bool shown() const { return view_ && (view_->pointer.boxShown || view_->pointer.boxExists); }
    // The box becomes (x1, y1) to (x2, y2) and counts as drawn and as the box of the command.
    void mark(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (!view_)
            return;
        WindowPointer& p = view_->pointer;
        p.pressX = std::min(x1, x2), p.pressY = std::min(y1, y2);
        p.boxX = std::max(x1, x2), p.boxY = std::max(y1, y2);
        p.boxShown = p.boxExists = 1;
        marked_ = true;
    }
    // Unless the designer dragged one: the router's box in route mode, else the visible window.
    void markWhenMissing() {
        if (!view_ || shown())
            return;
        const EngineWindow* w = engine().currentWindow;
        if (w && w->mode == ModeRoute) {
            UrObjValidate(0);
            const RouteMap m = routeMap();
            if (m.boxRight > m.boxLeft && m.boxTop > m.boxBottom) {
                mark(m.boxLeft, m.boxBottom, m.boxRight, m.boxTop);
                return;
            }
        }
        const EngineCanvas& c = view_->canvas;
        mark(c.viewLeft, c.viewBottom, c.viewRight, c.viewTop);
    }

private:
    EngineView* view_;
    WindowPointer saved_{};
    bool marked_ = false;
};

// The route tool (30422) made current for a command; the tool that was current comes back.
class TrackToolFor {
public:
    explicit TrackToolFor(const EngineWindow& w) : previous_(w.tool) {
        if (previous_ != tool::Track)
            uigraph_initMenu(tool::Track);
    }
    ~TrackToolFor() {
        if (previous_ != tool::Track)
            uigraph_initMenu(previous_);
    }
    TrackToolFor(const TrackToolFor&) = delete;
    TrackToolFor& operator=(const TrackToolFor&) = delete;

private:
    int previous_;
};

// Every strategy slot's passes count as not done again, so that the autorouter routes them anew:
// bit kPassDone of slot 0's five pass words and of the other slots' passes 1 to 4.
void clearPassesDone() {
    DbRec h;
    DbGet(&h);
    const uint8_t slot = h.strategyIndex;
    uint8_t sf[boarddb::SfRec::size] = {};
    for (int i = 0; i < StrategySlots; ++i) {
        DbGet(&h);
        h.strategyIndex = uint8_t(i);
        DbPut(&h);
        SfGet(sf);
        for (int pass = i == 0 ? 0 : 1; pass < boarddb::SfRec::passCount; ++pass) {
            uint8_t* word = boarddb::element(sf, boarddb::SfRec::passWords, pass);
            const int16_t v = boarddb::getField(word, boarddb::RecField<int16_t>{0});
            boarddb::setField(word, boarddb::RecField<int16_t>{0}, int16_t(v & ~kPassDone));
        }
        SfPut(sf);
    }
    DbGet(&h);
    h.strategyIndex = slot;
    DbPut(&h);
}

} // namespace

void CPCBEditorDesignView::unrouteAll() {
    {
        EngineCommand bracket(*this);
        AreaBox box;
        {
            TrackToolFor track(engineWindow());
            DbCalcMinMax(1, 0);
            clearPassesDone();
            DbRec h;
            DbGet(&h);
            box.mark(h.minX, h.minY, h.maxX, h.maxY);
            uigraph_initMenu(DeleteCommand);
        }
    }
    invalidateAndUpdate();
}

void CPCBEditorDesignView::unrouteArea() {
    {
        EngineCommand bracket(*this);
        AreaBox box;
        TrackToolFor track(engineWindow());
        box.markWhenMissing();
        uigraph_initMenu(DeleteCommand);
    }
    invalidateAndUpdate();
}

void CPCBEditorDesignView::deleteErrorMarkers(bool inArea, bool violatingTracks) {
    {
        EngineCommand bracket(*this);
        AreaBox box;
        if (inArea)
            box.markWhenMissing();
        errorClearMarkers(inArea ? 1 : 0);
        if (violatingTracks)
            uigraph_initMenu(inArea ? WindowConnectionCheck : cmd::BatchCheckCde);
    }
    // The errors pane, the other panes and the status bar's error count follow the markers and
    // tracks taken away through the frame (CMainFrame::followDesign).
    if (violatingTracks)
        invalidateAndUpdate();
    else
        UInvalidateViews();
}

} // namespace pcb

// The self-check of a copper. The segments are looked up through an index of the points they
// contain, so that checking a large net is not quadratic in its number of segments.

#include "capture/copper.h"
#include "capture/junction.h"
#include "capture/message_log.h"
#include "capture/segment.h"

#include "segment_index.h"

namespace capture {

// Returns 1 when every check passes and 0 otherwise. A failed check does not stop the run, so one
// call can report several faults; the label check can return early because it is the last one.
int copper::validate(void* context) const {
    int result = schitem::validate(context) ? 1 : 0;
    auto fail = [&result](const char* message) {
        civReport::report(4, message);
        result = 0;
    };
    if (ancestors)
        for (const list2pNode* n = ancestors->items.head; n; n = n->next) {
            const auto* before = static_cast<const schitem*>(n->item);
            // An ancestor needs a strictly smaller stamp: with stamp 5 here, 4 passes and 5 fails.
            if (before == this || before->stamp >= stamp)
                fail("Copper Undo/Redo, invalid ancestor in list or timestamp");
        }
    int walked = 0;
    for (const list2pNode* n = segments.head; n; n = n->next)
        ++walked;
    if (walked != segments.count())
        fail("Copper, invalid segment count");

    const std::vector<segment*> live = liveSegments();
    for (const segment* s : live) {
        if (!s->validate(context))
            result = 0;
        if (s->owner != this)
            fail("Copper, invalid parent");
    }

    const segmentIndex index(live);
    const size_t overlapping = index.overlappingPairs().size();
    for (size_t k = 0; k < overlapping; ++k)
        fail("Copper, 1st segment overlaps 2nd segment");
    const std::vector<junction*> all = junctionList();
    for (const segment* s : live) {
        int meetingEnds = 0;
        for (const zpoint e : {s->startPoint(), s->endPoint()}) {
            int meeting = 0;
            for (const segment* t : index.containing(e)) {
                if (t == s)
                    continue;
                // A segment that passes through e without ending there should have been split at
                // that point. It is reported and left out of the count of meeting ends.
                if (!t->hasEnd(e)) {
                    fail("Copper, segments should connect");
                    continue;
                }
                ++meeting;
            }
            meetingEnds += meeting;
            // Two others plus s make three ends at e, which needs a visible dot. At a plain corner
            // meeting is 1 and no dot is asked for.
            if (meeting >= 2) {
                bool visible = false;
                for (const junction* j : all)
                    visible = visible || (j->position == e && !j->hidden);
                if (!visible)
                    fail("Copper, junction not found or should be visible");
            }
        }
        // A copper of one segment may stand alone; with more, a segment that shares neither end
        // with another is cut off from the net.
        if (live.size() > 1 && meetingEnds == 0)
            fail("Copper, segments should connect");
    }

    for (const junction* j : all) {
        if (!j->validate(context)) {
            result = 0;
            continue;
        }
        // Asked from both sides, so a junction that does not lead back to this copper fails too.
        const schitem* far = j->otherItem(this);
        if (!far || j->otherItem(far) != this)
            fail("Copper, junction should connect");
    }
    if (labeledSegment && (!holdsLive(labeledSegment) || !labeledSegment->ownLabel())) {
        civReport::report(4, "Copper, Label not on labeled segment");
        return 0;
    }
    return result;
}

} // namespace capture

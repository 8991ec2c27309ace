#pragma once
// What the page does for a drag: it fills the drag group with the rubber-band objects of its
// visible items, and, when the drag is dropped, turns the changed objects back into segments
// (moved ones keep their ids, the bend stubs become new segments of the copper they borrow).

#include "capture/editor/rb_group.h"

#include <cstdint>
#include <vector>

namespace capture {

class page;
class schitem;

// Every visible wire and bus segment, part, port, annotation and marker adds its objects; an
// item whose drag state is 1 (selected) gives active objects. With skipSelected the selected
// items stay out of the group (a turn moves them itself and adds the pins it moves).
void fillDragGroup(page& pg, drag::rbGroup& group, const zpoint* grabbedCorner, bool skipSelected = false);

// The changed wire and bus objects of the group, applied to the page in the running edit
// through page::applyRubberBands: a moved segment is replaced by its version at the page's undo
// level, which takes the object's ends (selected while its object is active); a new piece
// becomes a segment of its copper. Both go to `touched`, which the caller puts back into the
// page. False when a version could not be made (nothing more is applied).
bool applyDragGroup(page& pg, drag::rbGroup& group, std::vector<schitem*>& touched);

// After a drop: the segments still marked selected that are not among the kept ids (the pieces
// the rubber band made, which the page marks while it joins them) lose the mark, so that the
// next drag does not carry them along with whatever is selected then.
void releaseNewPieces(page& pg, const std::vector<uint32_t>& keep);

} // namespace capture

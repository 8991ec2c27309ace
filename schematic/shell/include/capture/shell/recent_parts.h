#pragma once
// The parts placed most recently, oldest first: placing a part adds it; the part choosers and
// the Parts pane's Recent... button offer them again. The list is read from the settings when
// first used and written back when the editing core shuts down, so the next start offers the
// same parts.

namespace capture {

class mrpList;

mrpList& recentParts();
// Writes the list back to the settings when it was used since it was read, and lets it go (the
// next use reads it again); the number of settings that could not be written.
int saveRecentParts();

} // namespace capture

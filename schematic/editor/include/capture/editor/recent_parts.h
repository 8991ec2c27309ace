#pragma once
// The parts placed most recently in this run, oldest first: placing a part adds it; the part
// choosers offer them again.

namespace capture {

class mrpList;

mrpList& recentParts();

} // namespace capture

#pragma once
// The program's own mouse cursors for the layout views' tools, drawn here: a cross through the
// hot spot and, beside it, a small sign of what the tool picks (a part, a pin, a route, a text...).
// Each icon number of the cursor table has its own picture.

class wxCursor;
class wxImage;

namespace capture {

// The picture of an icon number (see-through where the mask colour is, hot spot set as options);
// an image that is not OK when the icon has no picture.
wxImage toolCursorImage(int icon, int hotX, int hotY);
// The cursor of an icon number with its hot spot at (hotX, hotY); a cursor that is not OK when
// the icon has no picture.
wxCursor toolCursor(int icon, int hotX, int hotY);

} // namespace capture

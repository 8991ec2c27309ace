#pragma once
// One control of a dialog template, as the editor's dialogs list them.

#include "capture/dialogs/dialog.h"

namespace capture {

inline controlDef dialogControl(int id, controlKind kind, const char* text, int x, int y, int w, int h,
                                bool multiple = false) {
    controlDef c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.multiple = multiple;
    return c;
}

} // namespace capture

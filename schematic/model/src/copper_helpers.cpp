#include "capture/copper_helpers.h"

namespace capture {

std::string cstrConcat(const std::string& s, const char* textValue) {
    std::string out = s;
    if (textValue)
        out += textValue;
    return out;
}

zbox boxFromCorners(const zpoint& a, const zpoint& b) {
    return zbox{a.x, a.y, b.x, b.y};
}

rememberedPosition& rememberedDialogPosition() {
    static rememberedPosition position;
    return position;
}

void placeAtRememberedPosition(placeableDialog& dialog) {
    const rememberedPosition& at = rememberedDialogPosition();
    if (at.x == kNoRememberedPosition && at.y == kNoRememberedPosition)
        dialog.centerOverMainWindow();
    else
        dialog.moveTo(at.x, at.y);
}

} // namespace capture

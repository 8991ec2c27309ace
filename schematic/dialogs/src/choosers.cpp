/*
 * Routes font and colour choices through replaceable callbacks and keeps the sixteen custom
 * colours shared by the run. With no callback installed, or when it declines, a choice returns
 * false and the caller's value stays as it was.
 */
#include "capture/dialogs/choosers.h"

#include <utility>

namespace capture {

namespace {
fontChooser& installedFontChooser() {
    static fontChooser chooser;
    return chooser;
}
colorChooser& installedColorChooser() {
    static colorChooser chooser;
    return chooser;
}
} // namespace

void setFontChooser(fontChooser chooser) {
    installedFontChooser() = std::move(chooser);
}

bool chooseFont(fontChoice& choice) {
    const fontChooser& chooser = installedFontChooser();
    if (!chooser)
        return false;
    // The callback edits a copy, so a declined choice cannot leave half-changed fields behind.
    fontChoice answer = choice;
    if (!chooser(answer))
        return false;
    choice = answer;
    return true;
}

void setColorChooser(colorChooser chooser) {
    installedColorChooser() = std::move(chooser);
}

bool chooseColor(uint32_t& color) {
    const colorChooser& chooser = installedColorChooser();
    if (!chooser)
        return false;
    uint32_t answer = color;
    if (!chooser(answer))
        return false;
    // Drops the top byte: 0xff123456 becomes 0x123456.
    color = answer & 0x00ffffffu;
    return true;
}

std::array<uint32_t, 16>& customColors() {
    static std::array<uint32_t, 16> colors = [] {
        std::array<uint32_t, 16> c;
        c.fill(0x00ffffffu);
        return c;
    }();
    return colors;
}

} // namespace capture

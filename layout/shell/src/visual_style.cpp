/*
 * Reports theming as unavailable: no theme opens, and drawing and colour queries return
 * ThemeFailed.
 */
#include "pcb/shell/visual_style.h"

namespace pcb {

int ThemeOpen(ThemeHandle& theme, void*, const wchar_t*) {
    // This nulls the caller's handle, so the result is always 0.
    ThemeClose(theme);
    return theme != nullptr;
}

void ThemeClose(ThemeHandle& theme) {
    theme = nullptr;
}

long ThemeDrawGroupBox(ThemeHandle&, void*, const void*, const void*) {
    return ThemeFailed;
}

// The colour argument is left unwritten.
long ThemeGroupBoxTextColor(ThemeHandle&, unsigned long&) {
    return ThemeFailed;
}

int ThemeIsAppThemed() {
    return 0;
}

long ThemeDrawParentBackground(void*, void*, const void*) {
    return ThemeFailed;
}

} // namespace pcb

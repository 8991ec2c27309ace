#pragma once
// The visual-style functions the program's own controls draw with (the group label and the
// line). This system has no visual-style library for them to load: every function takes the
// fallback that the controls expect when the library is missing, so they draw plainly. A theme
// handle lives in a caller's variable; null means no theme.

namespace pcb {

using ThemeHandle = void*;
inline constexpr long ThemeFailed = static_cast<long>(0x80004005u); // E_FAIL

// Closes what the variable holds, then opens the window's theme for the class list; 1 when a
// theme was opened (never here).
int ThemeOpen(ThemeHandle& theme, void* window, const wchar_t* classList);
void ThemeClose(ThemeHandle& theme);
long ThemeDrawGroupBox(ThemeHandle& theme, void* dc, const void* rect, const void* clip);
long ThemeGroupBoxTextColor(ThemeHandle& theme, unsigned long& colour);
int ThemeIsAppThemed();
long ThemeDrawParentBackground(void* window, void* dc, const void* rect);

} // namespace pcb

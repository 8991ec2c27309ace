#pragma once
// Lets the exports show their windows when the calling program runs the GUI toolkit; otherwise
// the headless host answers. No toolkit header here, so the exports stay free of them.
namespace stackup {

void UseStackupWindowsWhenAvailable();

} // namespace stackup

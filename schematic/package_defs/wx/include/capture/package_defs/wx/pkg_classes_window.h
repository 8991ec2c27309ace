#pragma once
// Configure Package Types as a window over mgrPackageClasses, with Configure Package Classes
// nested in it.

#include "capture/package_defs/pkg_classes.h"

#include <functional>

class wxWindow;

namespace capture::wxui {

// Runs the dialog modally: true for OK. whileShown (tests) drives the shown window.
bool runPackageClassesWindow(wxWindow* parent, mgrPackageClasses& logic,
                             const std::function<void(wxWindow&)>& whileShown = {});

} // namespace capture::wxui

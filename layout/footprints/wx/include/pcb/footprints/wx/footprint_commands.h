#pragma once
// The footprint tools' commands as the layout program's frame runs them.

#include <functional>
#include <optional>
#include <string>

class wxDialog;
class wxWindow;

namespace pcb::fp::wxui {

// "Footprint Wizard": asks for the footprint's name, then runs the pad-array wizard over the
// active database. `askName` (a test's) answers the name; none means cancelled. Always 1: the
// command ran.
int RunFootprintWizardCommand(wxWindow* parent,
                              const std::function<std::optional<std::string>()>& askName = {},
                              const std::function<void(wxDialog&)>& whileShown = {});

} // namespace pcb::fp::wxui

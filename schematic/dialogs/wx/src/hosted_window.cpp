/*
 * Keeps a registry of window makers by kind and builds a control's hosted window from it.
 */
#include "capture/dialogs/hosted_window.h"

#include <map>

namespace capture::wxui {

namespace {
// Built on first use, so registering works even during static initialization.
std::map<std::string, hostedWindowMaker>& makers() {
    static std::map<std::string, hostedWindowMaker> registered;
    return registered;
}
} // namespace

// Registering a kind again replaces its maker.
void registerHostedWindow(const std::string& kind, hostedWindowMaker make) { makers()[kind] = std::move(make); }

wxWindow* makeHostedWindow(wxWindow* parent, controlModel& model, std::function<void(int code)> command) {
    auto it = makers().find(model.windowKind());
    // An unknown kind or an empty maker gives null.
    return it == makers().end() || !it->second ? nullptr : it->second(parent, model, std::move(command));
}

} // namespace capture::wxui

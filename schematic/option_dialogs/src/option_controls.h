#pragma once
// Helpers the option dialogs' sources share: template controls and name texts.

#include "capture/dialogs/dialog.h"

#include <string>
#include <strings.h>

namespace capture::optctl {

using K = controlKind;

inline controlDef ctl(int id, K kind, std::string text, int x, int y, int w, int h) {
    return templateControl(id, kind, std::move(text), x, y, w, h);
}

// A typed name up to its first blank.
inline std::string upToBlank(const std::string& s) {
    return s.substr(0, s.find(' '));
}

inline bool sameNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace capture::optctl

#pragma once
// Helpers the option dialogs' sources share: template controls and name texts.

#include "capture/dialogs/dialog.h"

#include <string>
#include <strings.h>
#include <utility>

namespace capture::optctl {

using K = controlKind;

inline controlDef ctl(int id, K kind, std::string text, int x, int y, int w, int h) {
    return templateControl(id, kind, std::move(text), x, y, w, h);
}

// A typed name up to its first blank.
inline std::string upToBlank(const std::string& s) {
    return s.substr(0, s.find(' '));
}

// Check boxes bound to a record's 0/1 fields: shown from it, read back into it.
template <class Record> using checkField = std::pair<int, int Record::*>;

template <class Record, size_t N>
void showChecks(dialog& d, const Record& r, const checkField<Record> (&fields)[N]) {
    for (const auto& [id, field] : fields)
        d.checkButton(id, r.*field);
}

template <class Record, size_t N>
void readChecks(const dialog& d, Record& r, const checkField<Record> (&fields)[N]) {
    for (const auto& [id, field] : fields)
        r.*field = d.isButtonChecked(id) ? 1 : 0;
}

inline bool sameNoCase(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace capture::optctl

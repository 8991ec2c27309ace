#pragma once
// Name texts as the library dialogs compare them.
#include "capture/dialogs/dialog.h"
#include "capture/panes/part_choosers.h"

#include <string>
#include <strings.h>

namespace capture::partdlg {

inline bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

inline std::string limited(std::string text, size_t limit) {
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// The text of an edit as far as the dialog reads it (99 characters unless said).
inline std::string typed(const dialog& d, int id, size_t limit = 99) { return limited(d.getItemText(id), limit); }

// A listed row as a name: up to its first blank, without the parentheses of a duplicate.
inline std::string rowName(const std::string& row) {
    std::string name = cutAtFirstBlank(row);
    if (name.size() > 2 && name.front() == '(' && name.back() == ')')
        name = name.substr(1, name.size() - 2);
    return name;
}

} // namespace capture::partdlg

#pragma once
// The first entry of a list by a name (ignoring case), kept beside a list that only grows: the
// entries appended since the last look are indexed before it, and a list that shrank is indexed
// anew.

#include "capture/signal_integrity/tln_file.h"

#include <string>
#include <vector>

namespace capture::si {

// `nameOf(entry)` gives the entry's name, or null for an entry that is never looked up.
template <class T, class NameOf>
void indexFirst(const std::vector<T>& list, noCaseMap<size_t>& index, size_t& indexed, NameOf nameOf) {
    if (list.size() < indexed) {
        index.clear();
        indexed = 0;
    }
    for (; indexed < list.size(); ++indexed)
        if (const std::string* name = nameOf(list[indexed]))
            index.emplace(*name, indexed);
}

} // namespace capture::si

#pragma once
// Small helpers that the wire and bus code shares with other parts of the program: the label
// check and attribute query of a net item, and a string followed by a text. (The symbol wizards
// place their pages where the page before was closed themselves: `mgrWiz::placeAtWizardPosition`.)

#include <functional>
#include <string>

namespace capture {

class attribute;
class attrList;

// The check of a net item's LABEL (wire, bus or port): 0 for any other attribute; the signal-name
// check's code when the value fails it; else 0, with the item's own check of the value in `out`.
int checkNetLabelValue(const attribute* a, int* out, const std::function<int(const char*)>& check);

// The attribute query of a net (wire, bus or port): 1 when every query attribute matches: one
// named "HASSIGNAL" when the net name carries its value as a signal, any other when one of the
// own attributes matches it. An absent query matches.
int matchesNetQuery(const attrList* query, const char* netName, const attrList& own);

} // namespace capture

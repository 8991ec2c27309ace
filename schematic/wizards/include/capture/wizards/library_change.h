#pragma once
// After a wizard wrote a symbol library: the program's copy of that library is read again from
// the file and the open designs take its symbols. Every placed instance of a symbol that changed
// binds the new definition (its own attribute values kept), and a wire that ended on one of its
// pins is stretched to where the pin of the same name now is, so every connection stays.

#include <string>
#include <vector>

namespace capture {

class schematic;

struct libraryChangeOutcome {
    int instances = 0;  // placed items bound to a definition read again
    int wiresMoved = 0; // wire ends moved after their pin
    // Pins that had a wire and that the new symbol no longer has: "<refdes or symbol>.<pin>".
    std::vector<std::string> lostPins;
};

// Reloads the library of that path where the program holds it (the configured libraries and
// the designs' own) and brings the designs' loaded pages up to date. Designs whose pages changed
// are marked modified; the wire moves of a page are one undoable edit. A library that nothing
// held leaves the pages (and their undo) as they are.
libraryChangeOutcome applySymbolLibraryChange(const std::string& libraryPath,
                                              const std::vector<schematic*>& designs);

} // namespace capture

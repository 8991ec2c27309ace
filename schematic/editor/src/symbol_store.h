#pragma once
// What Block to Part and Symbolize share: the symbol's name asked until it is acceptable, the
// library chosen and resolved, and the symbol stored and saved in it.
#include "capture/generic_lib.h"
#include "capture/liblist.h"
#include "capture/zpath.h"

#include <memory>
#include <string>

namespace capture {

class editorHost;
class schematic;
class schSelection;
class symdef;

namespace symstore {
inline constexpr int nameInLibrary = 29405;
inline constexpr int libraryBeingEdited = 2650;
inline constexpr int libraryInitError = 3002;
} // namespace symstore

// Asks the symbol's name (caption "Save As", at most 80 characters) starting from `name`; a
// refused name is reported (1212, 1213) and asked again. False when cancelled.
bool askSymbolName(editorHost& host, std::string& name);

// The library file chosen under the title (a new file may be named), resolved against the
// design's folder and the library path with ".slb" added when it has no extension. False when
// cancelled.
bool chooseSymbolLibrary(editorHost& host, const char* title, const schematic& sch, zpath& out);

// The first folder of the library path setting (";" separates, double quotes group), or empty.
std::string firstLibraryFolder();

// True, with 2650 shown, when the library file exists and a part editor window edits it: the
// command stops before anything is written.
bool libraryInPartEditor(editorHost& host, const zpath& library);

// Stores the symbol in the library at the path (the open library of that path when the
// program holds one, else the file loaded, or a new file) and saves the library. A name the
// library already holds is refused (29405): parts placed from it would lose their symbol.
// 0 with the library in `out`, or the error (shown).
int storeSymbolInLibrary(std::unique_ptr<symdef> symbol, const zpath& path, libraryRef& out);

// The library joins the design's libraries unless they hold it already; true when added.
bool joinDesignLibraries(schematic& sch, const libraryRef& library);

// Copy remembers the libraries of the design copied from (its own library lines, not the
// configured ones) that hold the symbols of the copied items, each with the package library of
// its line. A paste placed into a design that does not list them adds their lines, so that the
// pasted parts keep their symbols when that design is saved and opened again. Returns the
// number of lines added.
void rememberCopiedLibraries(const schematic& source, const schSelection& copied);
int joinCopiedLibraries(schematic& target);

} // namespace capture

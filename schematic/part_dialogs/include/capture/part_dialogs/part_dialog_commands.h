#pragma once
// The part editor's Part and Packaging menu commands that run the library dialogs: Definition,
// Copy, Remove, Export, Import and Export DXF. Each answers 0 when done and 1 when stopped or
// refused (the refusal already shown). installPartDialogCommands puts them behind the part
// editor's command ids; the dialogs show through the installed dialog host.

#include <filesystem>

namespace capture {

class pindef;
class symEditor;

int editDefinition(symEditor& editor);
int copySymbolWithDialog(symEditor& editor);
int removeSymbols(symEditor& editor);
int exportSymbols(symEditor& editor);
// The Import dialog lists `folder` (the current folder when empty).
int importSymbol(symEditor& editor, const std::filesystem::path& folder = {});
int exportDxfWithDialog(symEditor& editor);
// Copies of another symbol's graphics (chosen in the Library Browser over the configured
// libraries) join the edited symbol, selected.
int getSymbolGraphics(symEditor& editor);
// Attributes (the symbol's property table), Print (choice of symbols, scale, paper; to a PDF
// file), Pin Type (the shape dialog, or the next shape for a pin being placed) and Change Pin
// on a pin of the edited symbol.
int editSymbolAttributes(symEditor& editor);
int printWithDialog(symEditor& editor);
int pinTypeWithDialog(symEditor& editor);
int changePinOfEditor(symEditor& editor, pindef& pin);
// The Part Wizard: the part it creates is stored into its library, which the editor shows.
int partWizardForEditor(symEditor& editor);

// The Packaging menu: package definitions of the editor's package library copied (from it or
// from another package library), removed, written to ".pkg" files and read from them.
int copyPackage(symEditor& editor);
int removePackages(symEditor& editor);
int exportPackages(symEditor& editor);
int importPackage(symEditor& editor, const std::filesystem::path& folder = {});

class symState;
// After a save: a library that is not configured yet is offered once for the configured part
// libraries ("PART LIBS"); Yes puts it first there and into the library lists.
void offerConfiguredLibrary(symState& state);
// Puts the library first among the configured part libraries and into the library lists (with
// its ".plb" when that holds packages); nothing when it is listed already.
void configureSymbolLibrary(const std::string& path);

void installPartDialogCommands();

} // namespace capture

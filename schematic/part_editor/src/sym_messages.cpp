/*
 * Gives the part editor's message ids their English text by adding one table to the shared string
 * table. Commands then refer to a text by id: resText fetches it as it stands, messageText fills
 * in a value, and errorReporter::showError reports it with an optional detail. The symCommands
 * constructor calls the registration, so the texts are in place before any of its commands runs.
 */
#include "capture/part_editor/sym_messages.h"

#include "capture/string_table.h"

namespace capture::symmsg {

void registerPartEditorStrings() {
    // The wording follows how a text is used. One ending in a colon and a space is completed by
    // the path or name handed to showError. One with `%s` takes a single value: saveSymbolQuestion
    // with `R1` reads `Save changes to part R1?`, so a changed text should keep exactly one. In
    // the file filters `|` separates each label from its patterns, so the two must stay in pairs.
    static const resString strings[] = {
        {libraryInitError, "Library initialization error: restart"},
        {akoLocked, "Cannot modify pins or graphics - current symbol is A Kind Of (AKO): "},
        {cannotOpenLibrary, "Unable to open symbol library: "},
        {startingAnew, "Cannot find file: starting anew"},
        {sameSymbol, "The symbol you are copying from is the same as the symbol you are trying to copy to"},
        {noFolder, "Directory in path does not exist: "},
        {saveAsTitle, "Save As"},
        {openTitle, "Open"},
        {enterSymbolName, "Enter name for current symbol:"},
        {pinOffGrid, "Pins not integral grids from origin or not in bbox (%s).  See Message Viewer for "
                     "details.\nContinue save?"},
        {duplicatePinName, "Duplicate pin name (%s).  See Message Viewer for details.\n Continue save?"},
        {duplicatePinNumber, "Duplicate pin number (%s). See Message Viewer for details.\n Continue save?"},
        {coincidentPins,
         "Coincident pin connection points (%s). See Message Viewer for details.\n Continue save?"},
        {warningCaption, "WARNING"},
        {saveSymbolQuestion, "Save changes to part %s?"},
        {enterFileName, "Enter file name to save as:"},
        {saveLibraryQuestion, "Save changes to library %s?"},
        {editorCaption, "Brevane Symbol Editor"},
        {notModified, "Libraries have not been modified -- not written"},
        {pinNameFar, "Pin Name (%s) not within two grid space units of its pin.  See Message Viewer for "
                     "details.\nContinue save?"},
        {duplicateName, "This name matches one already in the library: Continue?"},
        {duplicateNameCaption, "Duplicate Name"},
        {libraryFilter, "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|"},
        {newTitle, "<new>"},
        {libraryInUse, "The symbol library is being edited in another window or program: "},
        {undoEmpty, "Nothing to undo"},
        {redoEmpty, "Nothing to redo"},
        {exportComplete, "Export complete: "},
        {exportFailed, "Unable to write the file: "},
        {noSymbolNamed, "No symbol of that name in the library: "},
        {selectGraphics, "You have to select some graphics to perform this operation."},
        {noCommonProperties, "Selected items cannot share the same properties dialog."},
        {whiteOutline,
         "Objects with white outline color will not \nshow when printed on monochrome printers"},
        {noModelName, "Model attribute name must be specified first"},
        {searchingLibraries, "Searching libraries, please wait..."},
        {searchingForModel, "Searching for model: %s."},
        {createModelQuestion, "Model doesn't exist! Do you want to create one?"},
        {editStimulusCaption, "Edit Stimulus"},
        {pushCaption, "Push Into Schematic"},
        {assignSchematicCaption, "Assign Schematic to Part"},
        {cannotFindSchematic, "Cannot find schematic: "},
        {schematicMatches, "Schematic OK - Schematic ports correspond to symbol pins"},
        {cannotMakeSchematic, "Unable to create the schematic: "},
        {pictureFilter, "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|Metafiles (*.wmf,*.emf)|*.wmf;*.emf|"},
        {insertPictureTitle, "Insert a Picture"},
        {rotateItemOffPage, "Rotation not done:\nall or part of the item would be off the page."},
        {rotateItemsOffPage, "Rotation not done for some items:\nthey would be off the page."},
        {flipItemOffPage, "Flipping not done:\nall or part of the item would be off the page."},
        {flipItemsOffPage, "Flipping not done for some items:\nthey would be off the page."},
    };
    // A function-local static is initialized once, even if several threads arrive together, so the
    // rows are added on the first call and later symCommands objects add nothing. The comma
    // expression drops the result of addResStrings and yields true, which only serves to give the
    // variable a value.
    static const bool once = (addResStrings(strings), true);
    (void)once;
}

} // namespace capture::symmsg

#pragma once
// The message numbers and texts of the part editor, and the window caption its boxes carry.

namespace capture::symmsg {

inline constexpr int libraryInitError = 3002; // "Library initialization error: restart"
inline constexpr int akoLocked =
    3005; // "Cannot modify pins or graphics - current symbol is A Kind Of (AKO): "
inline constexpr int cannotOpenLibrary = 3008; // "Unable to open symbol library: "
inline constexpr int startingAnew = 2621;      // "Cannot find file: starting anew"
inline constexpr int sameSymbol = 3021;        // copying graphics from the edited symbol itself
inline constexpr int noFolder = 821;           // "Directory in path does not exist: "
inline constexpr int saveAsTitle = 31607;      // "Save As"
inline constexpr int openTitle = 31608;        // "Open"
inline constexpr int enterSymbolName = 28407;  // "Enter name for current symbol:"
inline constexpr int pinOffGrid = 28409;
inline constexpr int duplicatePinName = 28410;
inline constexpr int duplicatePinNumber = 28411;
inline constexpr int coincidentPins = 28412;
inline constexpr int warningCaption = 28413;      // "WARNING"
inline constexpr int saveSymbolQuestion = 28414;  // "Save changes to part %s?"
inline constexpr int enterFileName = 28416;       // "Enter file name to save as:"
inline constexpr int saveLibraryQuestion = 28419; // "Save changes to library %s?"
inline constexpr int editorCaption = 28420;       // the part editor's caption
inline constexpr int notModified = 28443;         // "Libraries have not been modified -- not written"
inline constexpr int pinNameFar = 28447;
inline constexpr int duplicateName = 28403; // "This name matches one already in the library: Continue?"
inline constexpr int duplicateNameCaption = 28404;
inline constexpr int libraryFilter = 29303;  // "Symbol Library Files (*.slb)|*.slb|All Files (*.*)|*.*|"
inline constexpr int newTitle = 29066;       // "<new>"
inline constexpr int libraryInUse = 28460;   // the library is being edited in another window or program
inline constexpr int undoEmpty = 28461;      // "Nothing to undo"
inline constexpr int redoEmpty = 28462;      // "Nothing to redo"
inline constexpr int exportComplete = 29541; // "Export complete: "
inline constexpr int exportFailed = 28464;   // "Unable to write the file: "
inline constexpr int noSymbolNamed = 28465;  // "No symbol of that name in the library: "
inline constexpr int selectGraphics = 3031;  // "You have to select some graphics to perform this operation."
inline constexpr int noCommonProperties = 3032;   // "Selected items cannot share the same properties dialog."
inline constexpr int whiteOutline = 61459;        // white outlines vanish on monochrome printers
inline constexpr int noModelName = 3026;          // "Model attribute name must be specified first"
inline constexpr int searchingLibraries = 29083;  // "Searching libraries, please wait..."
inline constexpr int searchingForModel = 29149;   // "Searching for model: %s."
inline constexpr int createModelQuestion = 28453; // "Model doesn't exist! Do you want to create one?"
inline constexpr int editStimulusCaption = 29122; // "Edit Stimulus"
inline constexpr int pushCaption = 28426;         // "Push Into Schematic"
inline constexpr int assignSchematicCaption = 486; // "Assign Schematic to Part"
inline constexpr int cannotFindSchematic = 3009;   // "Cannot find schematic: "
inline constexpr int schematicMatches = 28427; // "Schematic OK - Schematic ports correspond to symbol pins"
inline constexpr int cannotMakeSchematic = 28466; // "Unable to create the schematic: "
inline constexpr int pictureFilter = 61448;       // bitmaps and metafiles
inline constexpr int insertPictureTitle = 61449;  // "Insert a Picture"
inline constexpr int rotateItemOffPage = 2687;     // one item would leave the page when turned
inline constexpr int rotateItemsOffPage = 2688;    // several would
inline constexpr int flipItemOffPage = 2690;       // one item would leave the page when mirrored
inline constexpr int flipItemsOffPage = 2691;      // several would

// Adds the texts to the string table (once).
void registerPartEditorStrings();

} // namespace capture::symmsg

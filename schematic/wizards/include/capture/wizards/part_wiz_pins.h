#pragma once
// The Part Wizard's pins: one table of pins per side of the body, an auto sequence that names
// and numbers new pins, defaults for new pins, gaps, a table pasted from a spreadsheet, cell
// edits applied to every selected row, and "Create Part" into a symbol library. Every change
// goes straight into the wizard's symbol and the body is fitted around the pins again. Also
// the body's shape (rectangle, square, a shape of "wizard.slb"), a part imported from a
// library, rows copied, pasted, moved and sent to another side, and the destination library
// found along LIBPATH. This is the logic of the dialog; the window is `wx/`'s.

#include "capture/dialogs/edit_grid.h"
#include "capture/wizards/sym_wiz_state.h"

#include <functional>
#include <string>
#include <vector>

namespace capture {

class symlib;

// Message numbers of the Part Wizard.
namespace partwizmsg {
inline constexpr int badNumber = 508;      // "Please enter a correct numeric value."
inline constexpr int partName = 626;       // "Please enter the part name."
inline constexpr int noLibrary = 627;      // "Please select or enter the destination library for the part."
inline constexpr int startName = 666;      // "Please enter a valid pin name in the 'Auto' section."
inline constexpr int startNumber = 667;    // "Please enter a valid pin number in the 'Auto Sequence' section."
inline constexpr int duplicateName = 668;  // "Pin name duplication found. ..."
inline constexpr int duplicateNumber = 669;
inline constexpr int multiSignal = 670;    // "Can not automatically increment a multi-signal pin name."
inline constexpr int nameUnique = 673;     // "The pin name must be unique."
inline constexpr int numberUnique = 674;   // "The pin number must be unique."
inline constexpr int netName = 675;        // "Net names cannot contain spaces."
inline constexpr int badTableRow = 676;    // "These rows of the pasted table were not added: "
inline constexpr int newLibrary = 628;     // "A new part library %s will be created. Continue?"
inline constexpr int cannotCreate = 629;   // "The library file could not be created."
inline constexpr int noBody = 29533;        // "Choose a shape for the part first."
} // namespace partwizmsg

void registerPartWizardStrings();

// Steps a pin name or number by one: A1 to A2, D07 to D08 (down: D06), D[3] to D[4], \RST1\ to
// \RST2\, 10 down to 09. False, with the text unchanged, when it ends in no digits or would go
// below zero.
bool stepPinText(std::string& text, bool increase);

// The texts of the "Pin Type" and "ERC" cells in list order, and the letter of a text (0 for
// none).
std::vector<std::string> partPinTypeTexts();
std::vector<std::string> partErcTexts();
char partPinTypeLetter(const std::string& text);
char partErcLetter(const std::string& text);

// The columns of a side's table.
enum class partColumn { pin, name, type, erc, hidden, globalNet };

// A pin as Copy keeps it; Paste gives it the auto sequence's name and number.
struct partPinCopy {
    std::string number, name, globalNet;
    char shape = 'n';
    char erc = 'x';
    bool hidden = false;
    bool gap = false;
};

// Where a library text leads: an existing file (found), else where a new one would go.
struct partLibraryChoice {
    std::string found;
    std::string proposal;
};
// A text naming an existing file is that file; else the name (".slb" added when it has no
// '.') is looked for in every folder of the ';'-separated list, in order. The proposal is the
// last folder whose path holds "user" (any case), else the last holding "library", else the
// last folder.
partLibraryChoice resolvePartLibrary(const std::string& text, const std::string& folderList);
// The library selected in the Parts pane, by the name the pane shows; the program's pane
// installs it. The Part Wizard opens with that library's file in its library box (found along
// LIBPATH; nothing when it is not found or nothing is selected).
std::function<std::string()>& partWizardPaneLibrary();
std::string partWizardProposedLibrary();

struct partPinDefaults {
    char shape = 'n';
    char erc = 'x';
    bool hidden = false;
    std::string globalNet;
};

class partWizardPins {
public:
    partWizardPins();
    ~partWizardPins();

    symWizState state; // the symbol (rectangular body) and its gap pins
    // False while "Other" has no usable shape: every pin operation then does nothing.
    bool hasBody = true;

    // The shapes library "wizard.slb" (loaded once; 0 or the error shown) and its names.
    int loadShapes();
    std::vector<std::string> shapeNames() const;
    // A new body of that shape (symshape::...), the pins gone with the old one. False when
    // "Other" names no shape of the library: the wizard has no body then.
    bool setShape(int shape, const std::string& shapeName = {});
    // Starts from a copy of a library's part, its pins kept (the shape becomes "Other").
    void importPart(const symdef& source);

    // Copy keeps the pins of the rows; Paste adds as many pins after the last given row (at
    // the end when none) with the copied kinds and the auto sequence's names and numbers: 0,
    // else the message shown.
    std::vector<partPinCopy> copied;
    void copyRows(int side, const std::vector<int>& rows);
    int pasteRows(int side, const std::vector<int>& selectedRows);
    // Moves the rows one up (or down) past an unselected row; a block at the edge stays. The
    // rows selected afterwards.
    std::vector<int> moveRows(int side, const std::vector<int>& rows, bool up);
    // Moves the rows' pins to the end of the previous (or next) tab's side: left, right, top,
    // bottom, wrapping. The target side; `movedRows` gets the rows they take there.
    int moveToSide(int side, const std::vector<int>& rows, bool next, std::vector<int>* movedRows = nullptr);

    // The pins of a side (pinside::left ...), in the symbol's order.
    std::vector<pindef*> sidePins(int side) const;

    // The auto sequence ("Start Pin as:", "Start Name as:" and their "and:" choices).
    std::string startName = "1";
    std::string startNumber = "1";
    bool nameIncrease = true;
    bool numberIncrease = true;
    partPinDefaults defaults;

    // Adds pins at the end of a side from the auto sequence: 0, else the message shown (pins
    // added before it stay).
    int addPins(int side, int count);
    // A gap at the end of a side (dropped when the part is created).
    void addGap(int side);
    // Rows of a table pasted from a spreadsheet, one pin per line: number, name and optionally
    // type, ERC, hidden ("1", "yes", "hidden") and global net, separated by tabs (or commas).
    // Rows that cannot be pins are not added and are named in one message: the count added.
    int pasteTable(int side, const std::string& table, std::vector<std::string>* refused = nullptr);
    // Deletes the pins of rows of a side.
    void deleteRows(int side, const std::vector<int>& rows);
    // One cell edit applied to every given row of a side: 0, else the message shown for the
    // first row refused (the others are still applied).
    int editCell(int side, const std::vector<int>& rows, partColumn column, const std::string& value);
    // The text of a cell.
    std::string cellText(int side, int row, partColumn column) const;

    // "Create Part": the name and description, the gaps dropped, global nets kept on hidden
    // pins only, stored into the library the text leads to (resolvePartLibrary over the
    // library path; a new one made after question 628, Cancel keeping the wizard). 0, else the
    // message shown (628 after Cancel).
    int createPart(const std::string& name, const std::string& description, const std::string& libraryText,
                   std::string* message = nullptr);
    // Set by the part editor: "Create Part" hands the finished part and its library's path to
    // it (which stores the part into that library and saves it) instead of writing the file
    // here. 0, else the message shown.
    std::function<int(const symdef& part, const std::string& libraryPath)> deliver;
    // The library the last "Create Part" stored into.
    std::string createdIn;
    // "Start Package Definition upon completion": the package wizard on the part just created,
    // its package going into the library's companion (".plb"). 0, else what it answered.
    int startPackageDefinition(const std::string& name);

private:
    std::unique_ptr<symlib> shapes_;
    int addOne(int side, const std::string& name, const std::string& number, const partPinDefaults& d);
    void placeSide(int side);
    bool advanceSequence(bool several);
    int addSequence(int side, int count, const std::vector<partPinCopy>* pasted, size_t insertAfter);
};

// "Import Part": the names of the parts of the configured symbol libraries, and the part of a
// name (null when none has it).
std::vector<std::string> importablePartNames();
const symdef* findImportablePart(const std::string& name);
// What Import Part asks for the part to start from: the place-part dialog in its import mode,
// which the program installs; null after Cancel. Unset (a program without it), the window
// offers importablePartNames in a list.
using importPartChooser = std::function<const symdef*()>;
importPartChooser& partWizardImportChooser();

// The part editor's run of the Part Wizard: where "Create Part" delivers the part, and
// whether the designer asked for the package definition next (the editor opens it then).
struct partWizardDelivery {
    std::function<int(const symdef& part, const std::string& libraryPath)> deliver;
    bool startPackage = false;
    // What "Create Part" made: the library's path and the part's name.
    std::string library, part;
};

// The Part Wizard's window is the window layer's: it installs what shows it. Without one (no
// display) the command says so and answers -1. Run with a delivery (the part editor's), the
// part goes there; without, "Create Part" writes its library itself. 0 after "Create Part".
using partWizardRunner = std::function<int(partWizardDelivery*)>;
partWizardRunner setPartWizardRunner(partWizardRunner runner);
int runPartWizard(partWizardDelivery* delivery = nullptr);
// Told of a part the Part Wizard wrote into a library by itself (not through a delivery); the
// program's Parts pane installs it: the designs holding the library read it again and the pane
// shows the library with the part selected.
std::function<void(const std::string& library, const std::string& part)>& partWizardCreated();

// One side's pins as the table a grid shows: "Pin", "Pin Name", "Pin Type", "ERC", "Hidden",
// "Global Net". An edit goes to every selected row when the edited row is one of them; a gap's
// row is greyed.
class partPinTable : public editGridModel {
public:
    partPinTable(partWizardPins& pins, int side) : pins_(pins), side_(side) {}
    int rowCount() const override;
    int columnCount() const override { return 6; }
    std::string columnTitle(int column) const override;
    std::string cellText(int row, int column) const override;
    std::string setCellText(int row, int column, const std::string& text) override;
    bool rowEnabled(int row) const override;
    int side() const { return side_; }
    std::vector<int> selectedRows;

private:
    partWizardPins& pins_;
    int side_;
};

} // namespace capture

#pragma once
// Back annotation of an open schematic from a change file: the schematic is saved first (with
// the user's consent when it holds unsaved changes), the change file is opened, the translator
// of its format runs between opening and closing the cross-reference, and the loaded pages show
// the changed designators and pins. The schematic's new state is the user's to save.

#include <string>

namespace capture {

class schematic;

// What back annotation asks of the program that shows the schematic.
class backAnnotationHost {
public:
    virtual ~backAnnotationHost() = default;
    // Saves the schematic to its file: 0, or the save's code (the run then stops, unchanged).
    virtual int saveSchematic(schematic& root) = 0;
    // Clears the selections of the windows on the schematic before anything changes.
    virtual void clearSelections(schematic& /*root*/) {}
    // The windows on the schematic show what changed.
    virtual void refreshViews(schematic& /*root*/) {}
};

// Applies a change file of a layout netlist format to the schematic (its root is annotated):
// 0, the translation's code (2001-2005, 2623), 805 when the change file cannot be opened (its
// path in the log), 2636 without a schematic, 2669 when the save before was declined, 2007
// while another back annotation runs, or the save's code. Nothing is done for an empty format
// name or file path (0).
int applyBackAnnotation(schematic* design, const std::string& formatName, const std::string& changeFile,
                        backAnnotationHost& host);

// The Back Annotate command with a change file: the translator key null takes the configured
// layout format (LAYOUTFORMAT). The command without a file needs the Back Annotate dialog and
// is not taken here (2007).
int backAnnotate(schematic* design, const char* changeFile, const char* translatorKey, int flag,
                 backAnnotationHost& host);

// Raised while a back annotation is applied.
bool backAnnotationRunning();

} // namespace capture
